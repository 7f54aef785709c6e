/*
 * Keeps, per memo identity, the latest version at which the memo was taken out of a book and the
 * latest time, in a map that Parse and Text turn to and from a ';'-separated list. Add merges a
 * repeated identity by joining versions and keeping the later time, so Parse, Joined and direct
 * calls all combine duplicates the same way. Covers asks whether a recorded removal has seen every
 * change of a given version.
 */
#include "book/removed_memos.h"

#include <QStringList>
#include <algorithm>

namespace {

constexpr QChar kBetweenRecords = u';';
constexpr QChar kBetweenFields = u'@';
const QString kTimeForm = QStringLiteral("yyyyMMddHHmmss");

}  // namespace

TRemovedMemos TRemovedMemos::Parse(const QString& text) {
  TRemovedMemos removed;
  for (const QString& record : text.split(kBetweenRecords, Qt::SkipEmptyParts)) {
    const QStringList fields = record.split(kBetweenFields);
    // A record needs exactly three '@' fields, an identity that is not blank and a time that
    // parses; any other record is skipped.
    if (fields.size() != 3 || fields[0].trimmed().isEmpty()) continue;
    QDateTime when = QDateTime::fromString(fields[2].trimmed(), kTimeForm);
    if (!when.isValid()) continue;
    // Read as UTC, to match the UTC time Text writes.
    when.setTimeSpec(Qt::UTC);
    removed.Add(fields[0].trimmed(), TMemoRev::Parse(fields[1]), when);
  }
  return removed;
}

QString TRemovedMemos::Text() const {
  QStringList records;
  for (const auto& [id, record] : Records)
    records << id + kBetweenFields + record.Rev.Text() + kBetweenFields + record.When.toUTC().toString(kTimeForm);
  return records.join(kBetweenRecords);
}

void TRemovedMemos::Add(const QString& id, const TMemoRev& rev, const QDateTime& when) {
  const auto [record, added] = Records.try_emplace(id, TRecord{rev, when});
  if (added) return;
  record->second.Rev = record->second.Rev.Joined(rev);
  record->second.When = std::max(record->second.When, when);
}

bool TRemovedMemos::Covers(const QString& id, const TMemoRev& rev) const {
  const auto record = Records.find(id);
  return record != Records.end() && record->second.Rev.Covers(rev);
}

void TRemovedMemos::ForgetBefore(const QDateTime& when) {
  // The comparison is strict, so a record made exactly at when stays.
  std::erase_if(Records, [&when](const auto& record) { return record.second.When < when; });
}

TRemovedMemos TRemovedMemos::Joined(const TRemovedMemos& other) const {
  TRemovedMemos joined = *this;
  for (const auto& [id, record] : other.Records) joined.Add(id, record.Rev, record.When);
  return joined;
}
