#pragma once

#include <QString>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QWidget;
class TBook;
class TCurrentBook;
class TQumColListBox;
class TVopaFileBox;
class TVopaFileMenu;
struct TAppDirs;

// What the books pane asks of the window: each handler runs through Run, the window's error
// boundary, except Run itself and Report.
struct TBooksPaneHandlers {
  std::function<void(const std::function<void()>&)> Run;
  std::function<void(const QString&)> Report;
  // A book chosen in the tree or in the title bar's menu.
  std::function<void(const QString&)> ShowBook;
  // A book of the tree opened (the trash for its own file); nullptr, told, when it cannot be.
  std::function<TBook*(const QString&)> OpenBook;
  // Moves the current memo to the top of a book.
  std::function<void(TBook*)> MoveCurrentMemoTo;
  // A drop is about to move a book or folder on disk, and has moved it.
  std::function<void()> BeforeMove;
  std::function<void(const QString&, const QString&)> EntryMoved;
  // The tree's popup menu: before it shows, and its entries.
  std::function<void()> Popup;
  std::function<void()> Rename;
  std::function<void()> NewBook;
  std::function<void()> NewFolder;
  std::function<void()> Remove;
  std::function<void()> BookVersions;
};

// The books pane: the folder tree under its title bar, the tree's popup menu, the book title
// bar's menu of every book, the memo popup's move menu, and the pane's height in the list column.
class TBooksPane {
 public:
  // The tree goes under titleBar in panel, the lower part of listSplitter; the menus are the
  // window's, the move menu goes first into memoPopup. settings, openTrash and restoreDeleted
  // are the entries the menus share with the window.
  TBooksPane(QWidget& window, QWidget& panel, QLabel& titleBar, QLabel& bookTitleBar, QSplitter& listSplitter,
             const TQumColListBox& memoList, QMenu& memoPopup, QAction& settings, QAction& openTrash,
             QAction& restoreDeleted, const TCurrentBook& current, const TAppDirs& dirs, TBooksPaneHandlers handlers);

  TVopaFileBox& FileBox() const { return *Tree; }
  // The folder a new book or folder of the popup menu goes into: the right-clicked folder, or
  // the folder of the right-clicked book.
  QString PopupFolder() const;
  // The tree and the book menus list the book directory.
  void PointAtBookDir();
  // The tree marks the book and the move menu lists its folder.
  void ShowBook(const TBook& book);
  // The move menu lists the folder of the current book, wherever it moved.
  void FollowCurrentBook();
  // Deletion is offered for the right-clicked folder or book, never for the book directory;
  // restoring deleted books on a folder and below the rows.
  void PopupBook2Popup();
  // Gives the pane the height its tree needs, within half the list column.
  void FitBooksPanel();
  // Fitted already, the pane folds to its title bar; folded, it unfolds and fits.
  void ToggleBooksPane();

 private:
  void BuildTree();
  void BuildBookPopup(QWidget& window, QAction& settings, QAction& restoreDeleted);
  void BuildTitleBarMenu(QWidget& window, QLabel& bookTitleBar, QAction& openTrash);
  void BuildMoveMenu(QWidget& window, QMenu& memoPopup);
  // The move menus' entries: the current memo goes to the top of the chosen book.
  void MoveCurMemoTo(const QString& path);

  QWidget& Panel;
  QLabel& TitleBar;
  QSplitter& ListSplitter;
  const TQumColListBox& MemoList;
  const TCurrentBook& Current;
  const TAppDirs& Dirs;
  TBooksPaneHandlers Handlers;
  TVopaFileBox* Tree = nullptr;
  QAction* N22 = nullptr;
  QAction* N26 = nullptr;
  QAction* BookVersionsItem = nullptr;
  QAction* RestoreDeletedItem = nullptr;
  QAction* BooksItem = nullptr;
  TVopaFileMenu* VopaFileMenu1 = nullptr;
  TVopaFileMenu* VopaMovwMenuRoot = nullptr;
  TVopaFileMenu* VopaMoveMenuCur = nullptr;
};
