#include "mainwin/main_window.h"

#include "book/book.h"
#include "book/trash_book.h"
#include "view/view_host.h"

#include <QLabel>

void TForm1::ConnectCurrentBook() {
  // The view first: the list and the actions show what the view shows.
  ::FollowCurrentBook(*ViewHost);
  connect(&Current, &TCurrentBook::BookChanged, this, [this](TBook* left) {
    if (left) left->Deactivate(*this);
    if (TBook* entered = Current.Book()) entered->Activate(*this);
  });
}

void TForm1::SetCurrentBook(TBook* book) {
  if (book == Current.Book()) return;
  {
    TUpdateGuard update(*MemoCommands);
    Current.SetBook(book);
    if (book) {
      if (book != TrashBook.get()) Prm.LastBook = book->GetPath();
      // The page view always shows a memo. The pile may show none current, so that memos moved
      // in keep their mark until seen; its first key, paste or click makes the top memo current.
      if (!Current.Memo() && GetCurrentView() == PageView.get()) Current.SelectMemoAt(0);
      Panel5->setText(book->GetTitle());
      ShowBookInFolders(book);
    } else {
      Panel5->clear();
    }
  }
  ShowCaption();
  MemoCommands->ShowCurrentInPile();
}

void TForm1::SetCurrentView(TView* view) { MemoCommands->SetCurrentView(view); }

void TForm1::ShowBookTitle() {
  if (Current.Book()) Panel5->setText(Current.Book()->GetTitle());
  ShowCaption();
}

void TForm1::ShowCaption() {
  // The task bar tells which book is open.
  setWindowTitle(Current.Book() ? Current.Book()->GetTitle() + QStringLiteral(" - ") + Prm.WindowCaption
                                : Prm.WindowCaption);
}
