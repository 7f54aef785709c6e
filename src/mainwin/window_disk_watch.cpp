/*
 * Builds the disk watch and gives it the window's side: setting the current book, reading and
 * restoring the selection in the current memo through the current view, closing a vanished book
 * and following moved entries. Each service reads the view, commands and tree only when called.
 */
#include "mainwin/main_window.h"

#include "book/trash_book.h"
#include "folders/file_box.h"
#include "mainwin/book_commands.h"
#include "mainwin/disk_watch.h"
#include "view/view.h"

void TForm1::WatchDisk() {
  TDiskWatchServices services;
  services.SetCurrentBook = [this](TBook* book) { SetCurrentBook(book); };
  services.Selection = [this]() -> std::optional<TTextMatch> {
    TView* view = GetCurrentView();
    return view ? view->SelectionInCurrentMemo() : std::nullopt;
  };
  services.Select = [this](TTextMatch match) {
    if (TView* view = GetCurrentView()) view->SelectInCurrentMemo(match);
  };
  services.CloseBook = [this](TBook* book) { BookCommands->CloseVanishedBook(book); };
  services.Moved = [this](const QString& oldPath, const QString& newPath) {
    BookCommands->EntryMoved(oldPath, newPath);
    // The tree is refreshed only after the book commands have taken up the new path.
    FileBox->Refresh();
  };
  services.RefreshTree = [this] { FileBox->Refresh(); };
  DiskWatch =
      std::make_unique<TDiskWatch>(*this, *FileManager, *TrashBook, Current, *SaveState, *Errors, std::move(services));
}
