/*
 * Makes memo IDs, either random or derived from a memo's place and text, and records which IDs a
 * memo absorbed when memos are joined.
 */
#include "book/memo_id.h"

#include "book/book_format.h"
#include "book/memo.h"
#include "book/option_list.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

QString NewMemoId() {
  // 64 random bits as 16 zero-padded hex digits.
  return QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

QString MemoIdByPlace(int index, const QString& text) {
  constexpr qsizetype kIdLength = 16;
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(QByteArray::number(index) + '\n');
  hash.addData(text.toUtf8());
  // The first 16 hex digits of SHA-1 over the index and the text: the same place and text always
  // give the same ID.
  return QString::fromLatin1(hash.result().toHex().left(kIdLength));
}

void DropIdentity(TOptionList& options) {
  options.Set(kOptId, QString());
  options.Set(kOptJoinedIds, QString());
}

void RecordJoin(TSMemo& kept, TSMemo& absorbed) {
  const QChar blank = QLatin1Char(' ');
  QStringList ids = kept.GetOption(kOptJoinedIds).split(blank, Qt::SkipEmptyParts);
  // The absorbed memo is given an ID if it has none, so the join can always name it.
  ids.append(absorbed.EnsureId());
  ids.append(absorbed.GetOption(kOptJoinedIds).split(blank, Qt::SkipEmptyParts));
  // An ID joined twice is listed once.
  ids.removeDuplicates();
  kept.SetOption(kOptJoinedIds, ids.join(blank));
}
