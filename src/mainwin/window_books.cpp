// The books pane, the trash screen and the book commands, wired to the window.
#include "mainwin/main_window.h"

#include "book/book.h"
#include "book/file_manager.h"
#include "book/history_keeper.h"
#include "book/trash_book.h"
#include "folders/file_box.h"
#include "mainwin/book_commands.h"
#include "mainwin/book_opener.h"
#include "mainwin/books_pane.h"
#include "mainwin/trash_screen.h"
#include "mainwin/versions_commands.h"

#include <QAction>
#include <functional>

// Opener.get() is read now, so the opener must already exist; the lambdas read MemoCommands,
// FileManager, BookCommands, Versions and FileBox only when the pane calls them, so those may be
// built after the pane. The pane reaches the window only through these handlers.
void TForm1::BuildBooksPane() {
  BooksPane = std::make_unique<TBooksPane>(
      *this, *Panel1, *BooksTitleBar, *Panel5, *ListSplitter, *QumColListBox1, *PopupMemo, *Actions.acShowOption0,
      *Actions.acOpenTrash, *Actions.acRestoreDeletedBooks, Current, Dirs,
      TBooksPaneHandlers{
          .Run = std::bind_front(&TForm1::RunCommand, this),
          .Report = std::bind_front(&TForm1::ReportError, this),
          .ShowBook = std::bind_front(&TForm1::OpenBook, this),
          .OpenBook = std::bind_front(&TBookOpener::TryOpenBook, Opener.get()),
          .MoveCurrentMemoTo = [this](TBook* target) { MemoCommands->MoveCurrentMemoTo(target); },
          .BeforeMove = [this] { FileManager->WaitForSaves(); },
          .EntryMoved = [this](const QString& from, const QString& to) { BookCommands->EntryMoved(from, to); },
          .Popup = std::bind_front(&TForm1::PopupBook2Popup, this),
          .Rename = std::bind_front(&TForm1::N20Click, this),
          .NewBook = [this] { BookCommands->NewBookIn(BooksPane->PopupFolder()); },
          .NewFolder = [this] { BookCommands->NewFolderIn(BooksPane->PopupFolder()); },
          .Remove = std::bind_front(&TForm1::N22Click, this),
          .BookVersions = [this] { Versions->ShowBookVersions(FileBox->PopupPath()); },
      });
  // The file box belongs to the pane and lives as long as BooksPane; FileBox only borrows it.
  FileBox = &BooksPane->FileBox();
  // Emptying the trash runs through RunCommand, so its errors reach the window's error boundary.
  TrashScreen = std::make_unique<TTrashScreen>(*Panel2, *Panel5, Prm, Headers,
                                               [this] { RunCommand([this] { BookCommands->EmptyTrash(); }); });
}

// Opener.get() is bound at this point as well, so the opener is built first. Batch runs a change
// inside the scope of a TUpdateGuard on the memo commands, which ends when the change returns.
void TForm1::ConnectBookCommands() {
  BookCommands = std::make_unique<TBookCommands>(
      *this, Current, *FileManager, *TrashBook, Prm, Dirs, *BooksPane, *Actions.acChangeBookName, *History,
      TBookCommandsWindow{
          .Report = std::bind_front(&TForm1::ReportError, this),
          .OpenBook = std::bind_front(&TBookOpener::TryOpenBook, Opener.get()),
          .OpenFirstOrNewBook = [this] { return Opener->OpenFirstOrNewBook(); },
          .SetCurrentBook = std::bind_front(&TForm1::SetCurrentBook, this),
          .ShowBookTitle = std::bind_front(&TForm1::ShowBookTitle, this),
          .Batch =
              [this](const std::function<void()>& change) {
                TUpdateGuard update(*MemoCommands);
                change();
              },
      });
  // New books from the action go into the file box's current folder; the pane's popup uses its own
  // popup folder instead.
  ConnectCommand(Actions.acNewBook, [this] { BookCommands->NewBookIn(FileBox->CurrentFolderPath()); });
  ConnectCommand(Actions.acChangeBookName, [this] { acChangeBookNameExecute(); });
  // The book is read when the action fires, not when it is connected.
  ConnectCommand(Actions.acDeleteBook, [this] { BookCommands->DeleteBook(Current.Book()); });
  ConnectCommand(Actions.acRestoreDeletedBooks, [this] { BookCommands->RestoreDeletedBooks(); });
  // The step is an offset: -1 is the previous book, 1 the next.
  ConnectCommand(Actions.acPreviousBook, [this] { BookCommands->StepBook(-1); });
  ConnectCommand(Actions.acNextBook, [this] { BookCommands->StepBook(1); });
}

// The pane's Rename and Remove handlers act on the entry chosen in the pane, while
// acChangeBookNameExecute renames the current book.
void TForm1::N20Click() { BookCommands->RenameChosenEntry(); }

void TForm1::N22Click() { BookCommands->DeleteChosenEntry(); }

void TForm1::PopupBook2Popup() { BooksPane->PopupBook2Popup(); }

void TForm1::acChangeBookNameExecute() { BookCommands->RenameCurrentBook(); }

void TForm1::PointFoldersAtBookDir() { BooksPane->PointAtBookDir(); }

void TForm1::ShowBookInFolders(TBook* book) { BooksPane->ShowBook(*book); }

// The trash screen owns the trash panel and is told of each book the window enters or leaves.
TTrashPanel* TForm1::GetTrashPanel() const { return TrashScreen->Panel(); }

void TForm1::BookEntered(TBookKind kind) { TrashScreen->BookEntered(kind); }

void TForm1::BookLeft(TBookKind kind) { TrashScreen->BookLeft(kind); }
