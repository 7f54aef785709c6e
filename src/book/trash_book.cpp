/*
 * Marks a new book as the trash, tells the host when it is entered or left, and stamps each memo
 * it accepts with the time it came; PurgeTrash later reads those stamps to delete old memos.
 */
#include "book/trash_book.h"

#include "book/book_format.h"
#include "book/book_host.h"
#include "book/date_text.h"

void TTrashBook::New() {
  TBook::New();
  TOptionList options = Options();
  options.Set(kOptType, kTypeTrash);
  SetOptions(options);
}

void TTrashBook::Activate(TBookHost& host) { host.BookEntered(TBookKind::Trash); }

void TTrashBook::Deactivate(TBookHost& host) { host.BookLeft(TBookKind::Trash); }

// The reference is taken first because memo is moved into the base class; the stamp goes on after
// the base has accepted it.
int TTrashBook::AcceptMemo(std::unique_ptr<TSMemo> memo, int index, TBook& from) {
  TSMemo& arrived = *memo;
  index = TBook::AcceptMemo(std::move(memo), index, from);
  arrived.SetOption(kOptTrashDateTime, DateTimeText(QDateTime::currentDateTime()));
  return index;
}

void PurgeTrash(TBook& trash, bool autoCleanup, int days, const QDateTime& now) {
  if (!autoCleanup) return;
  constexpr double kMsecsPerDay = 24.0 * 60 * 60 * 1000;
  // Walks from the last index down, so deleting memo i never shifts one not yet looked at.
  for (int i = trash.Count() - 1; i >= 0; --i) {
    TSMemo* memo = trash.MemoAt(i);
    QDateTime arrival = now;
    if (const auto stamped = ParseDateTimeText(memo->GetOption(kOptTrashDateTime)))
      arrival = *stamped;
    else
      memo->SetOption(kOptTrashDateTime, DateTimeText(now));
    // Part days count: with days 30, 30.5 days deletes and exactly 30 keeps.
    if (arrival.msecsTo(now) / kMsecsPerDay > days) trash.DeleteMemo(i);
  }
}
