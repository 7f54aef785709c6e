#include "book/write_access.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TWritableCheck& WritableCheck() {
  static TWritableCheck check = [](const QString& path) { return access(QFile::encodeName(path), W_OK) == 0; };
  return check;
}

QString ChangeRefusal(const QString& path) {
  const QFileInfo entry(QDir::cleanPath(path));
  const QString shown = QDir::toNativeSeparators(entry.filePath());
  if (entry.exists() && !entry.isSymLink() && !WritableCheck()(entry.filePath()))
    return QStringLiteral("%1 は書き込みが禁止されているため、変更も削除もできません。").arg(shown);
  // Saving renames a new file over the old one and deleting unlinks it: both change the folder.
  if (!WritableCheck()(entry.absolutePath()))
    return QStringLiteral("%1 のあるフォルダ %2 は書き込みが禁止されているため、%1 を変更も削除もできません。")
        .arg(shown, QDir::toNativeSeparators(entry.absolutePath()));
  return QString();
}

QString ChangeRefusal(const QStringList& paths) {
  for (const QString& path : paths)
    if (QString refusal = ChangeRefusal(path); !refusal.isEmpty()) return refusal;
  return QString();
}
