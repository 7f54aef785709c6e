#include "book/vopa_error.h"

#include <new>

QString ErrorText(const std::exception& error) {
  if (const auto* vopa = dynamic_cast<const EVopaError*>(&error)) return vopa->Message;
  if (dynamic_cast<const std::bad_alloc*>(&error))
    return QStringLiteral("メモリが足りないため、処理を続けられませんでした。");
  return QStringLiteral("予期しないエラーが起きました: %1").arg(QString::fromLocal8Bit(error.what()));
}
