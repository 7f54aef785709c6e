#pragma once

#include "book/memo_rev.h"

#include <QDateTime>
#include <QString>
#include <map>

// Memos taken out of a book (deleted, sent to the trash, moved to another book, joined into
// another), each by its identity with the version it had and when: a copy of the book on another
// machine that still holds that version does not bring the memo back.
class TRemovedMemos {
 public:
  // "id@version@yyyyMMddHHmmss" (UTC), separated by ";"; what is not of that form is left out.
  static TRemovedMemos Parse(const QString& text);
  QString Text() const;

  bool Empty() const { return Records.empty(); }
  void Add(const QString& id, const TMemoRev& rev, const QDateTime& when);
  // Whether the memo id at version rev is one of those taken out (at that version or later).
  bool Covers(const QString& id, const TMemoRev& rev) const;
  void Forget(const QString& id) { Records.erase(id); }
  // Records older than when go: by then every copy of the book has long seen them.
  void ForgetBefore(const QDateTime& when);
  // Every record of both, each memo at its later version.
  TRemovedMemos Joined(const TRemovedMemos& other) const;

 private:
  struct TRecord {
    TMemoRev Rev;
    QDateTime When;
  };
  std::map<QString, TRecord> Records;
};
