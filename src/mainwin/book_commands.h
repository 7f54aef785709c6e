#pragma once

#include <QString>
#include <functional>

class QAction;
class QWidget;
class TBook;
class TBooksPane;
class TCurrentBook;
class THistoryKeeper;
class TQumFileManager;
class TTrashBook;
struct TAppDirs;
struct TVopaPrm;

// What the book commands ask of the window.
struct TBookCommandsWindow {
  std::function<void(const QString&)> Report;
  // A book of the tree opened (the trash for its own file); nullptr, told, when it cannot be.
  std::function<TBook*(const QString&)> OpenBook;
  // The first book of the tree, else a new one.
  std::function<TBook*()> OpenFirstOrNewBook;
  std::function<void(TBook*)> SetCurrentBook;
  // The current book's title, wherever it shows.
  std::function<void()> ShowBookTitle;
  // Runs a change of the current book's memos with the memo list repainted once, after it.
  std::function<void(const std::function<void()>&)> Batch;
};

// The commands on books and folders: each changes the disk first, then tells the open books and
// the folder tree. Failures they meet are told; the errors they throw are the caller's.
class TBookCommands {
 public:
  // changeBookName is the action that asks for the current book's new name.
  TBookCommands(QWidget& window, TCurrentBook& current, TQumFileManager& files, TTrashBook& trash, TVopaPrm& prm,
                const TAppDirs& dirs, TBooksPane& pane, QAction& changeBookName, THistoryKeeper& history,
                TBookCommandsWindow services);

  void NewBookIn(const QString& folder);
  void NewFolderIn(const QString& folder);
  // caption titles the box asking for the name: a new folder's or a renamed one's.
  void RenameFolder(const QString& path, const QString& caption);
  void RenameBook(TBook* book);
  // The current book, unless it is no book of its own file (the trash).
  void RenameCurrentBook();
  // Moves the book's memos to the top of the trash and deletes its file; false for the only book.
  bool DeleteBook(TBook* book);
  // An unmodified book whose file went elsewhere: another book becomes current, then it is closed.
  void CloseVanishedBook(TBook* book);
  void DeleteFolder(const QString& path);
  // The right-clicked folder or book of the tree is renamed or deleted; on no row the current book
  // is renamed.
  void RenameChosenEntry();
  void DeleteChosenEntry();
  // A book or folder got a new path (renamed, or moved by a drop): the open books, the books the
  // settings remember and the titles shown follow it.
  void EntryMoved(const QString& oldPath, const QString& newPath);
  // Shows the books the history holds that are gone from the book folder and writes the chosen
  // ones back; the tree shows them and the first becomes the current book.
  void RestoreDeletedBooks();
  // The previous (step < 0) or next open book.
  void StepBook(int step);
  // Deletes every memo of the trash for good; only while the trash is shown.
  void EmptyTrash();

 private:
  bool DeleteBooksUnder(const QString& folder, QString& failure);
  // Closes the open books whose paths begin with folder; throws when one cannot be saved.
  void CloseBooksUnder(const QString& folder);
  // Another book to show instead of the books whose paths begin with skip; none when there is none.
  TBook* BookOutside(const QString& skip);

  QWidget& Window;
  TCurrentBook& Current;
  TQumFileManager& Files;
  TTrashBook& Trash;
  TVopaPrm& Prm;
  const TAppDirs& Dirs;
  TBooksPane& Pane;
  QAction& ChangeBookName;
  THistoryKeeper& History;
  TBookCommandsWindow Services;
};
