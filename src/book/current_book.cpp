/*
 * Holds pointers to the current book and memo and announces every change by signal, so views and
 * lists follow without polling. Only SetBook and SetMemo change those pointers. The list
 * operations go through the book, clear the current memo first when it is removed or taken, and
 * then emit the matching signal.
 */
#include "book/current_book.h"

#include "book/book.h"
#include "book/memo.h"
#include "book/memo_id.h"
#include "book/option_list.h"

// Asked of the book each time, so the index stays right after inserts, moves and removals.
int TCurrentBook::MemoIndex() const { return CurrentBook && CurrentMemo ? CurrentBook->IndexOf(CurrentMemo) : -1; }

void TCurrentBook::SetBook(TBook* book) {
  if (book == CurrentBook) return;
  TBook* left = CurrentBook;
  if (left) {
    // The book left keeps its memo, so switching back to it later restores that memo through
    // LastMemo.
    left->SetLastMemo(CurrentMemo);
    // Cleared while CurrentBook is still the old book, so MemoLeaving reports an index in that
    // book.
    SetMemo(nullptr);
    disconnect(MemoWatch);
  }
  CurrentBook = book;
  if (book)
    MemoWatch = connect(book, &TBook::MemoChanged, this, [this](TSMemo* memo, TMemoAspect aspect) {
      if (const int index = CurrentBook->IndexOf(memo); index >= 0) emit MemoChanged(index, aspect);
    });
  // Sent while no memo is current; the new book's memo is entered only afterwards.
  emit BookChanged(left);
  if (book) SetMemo(book->LastMemo());
}

void TCurrentBook::SetMemo(TSMemo* memo) {
  if (memo == CurrentMemo) return;
  Q_ASSERT(!memo || (CurrentBook && memo->Book() == CurrentBook));
  // Sent before the pointer changes, so the index is still the old memo's.
  emit MemoLeaving(MemoIndex());
  CurrentMemo = memo;
  if (memo) memo->SetOption(kOptTransfered, QString());
  emit MemoEntered(MemoIndex());
}

void TCurrentBook::SelectMemoAt(int index) {
  TSMemo* memo = nullptr;
  if (index >= 0 && CurrentBook && CurrentBook->Count() > 0)
    memo = CurrentBook->MemoAt(qMin(index, CurrentBook->Count() - 1));
  SetMemo(memo);
}

void TCurrentBook::EnterAgain() {
  TSMemo* memo = CurrentMemo;
  // SetMemo ignores the same pointer, so clearing it first forces MemoLeaving and MemoEntered to
  // be sent.
  SetMemo(nullptr);
  SetMemo(memo);
}

int TCurrentBook::InsertMemo(const QString& text, int index, const TOptionList* options) {
  if (!CurrentBook) return -1;
  TOptionList fresh;
  if (options) {
    fresh = *options;
    DropIdentity(fresh);
  }
  const int used = CurrentBook->AddMemo(text, index, &fresh);
  if (used >= 0) emit MemoInserted(used);
  return used;
}

void TCurrentBook::RemoveMemo(int index) {
  if (!CurrentBook || index < 0 || index >= CurrentBook->Count()) return;
  // Leaving first lets MemoLeaving report an index the memo still holds.
  if (index == MemoIndex()) SetMemo(nullptr);
  // The memo lives until the views have let go of its paper.
  const std::unique_ptr<TSMemo> removed = CurrentBook->TakeMemo(index);
  emit MemoRemoved(index);
}

int TCurrentBook::MoveMemo(int from, int to) {
  if (!CurrentBook) return -1;
  const int moved = CurrentBook->MoveMemo(from, to);
  if (moved >= 0) emit MemoMoved(from, moved);
  return moved;
}

std::unique_ptr<TSMemo> TCurrentBook::TakeMemo(int index) {
  if (!CurrentBook || index < 0 || index >= CurrentBook->Count()) return nullptr;
  if (index == MemoIndex()) SetMemo(nullptr);
  std::unique_ptr<TSMemo> memo = CurrentBook->TakeMemo(index);
  emit MemoRemoved(index);
  return memo;
}

int TCurrentBook::AcceptMemo(std::unique_ptr<TSMemo> memo, int index, TBook& from) {
  Q_ASSERT(CurrentBook);
  const int used = CurrentBook->AcceptMemo(std::move(memo), index, from);
  emit MemoInserted(used);
  return used;
}
