#pragma once

#include "app/app_dirs.h"
#include "app/data_dir_claim.h"
#include "app/vopa_prm.h"
#include "book/book_host.h"
#include "book/current_book.h"
#include "mainwin/main_actions.h"
#include "mainwin/memo_commands.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QSplitter;
class TAutosave;
class TErrorBoundary;
class TFindBar;
class TFindInBook;
class TQumColListBox;
class TShutdown;
class TStartup;
class TBook;
class TIniFile;
class TQumFileManager;
class TTrashBook;
class THistoryKeeper;
class TView;
class TViewHost;
class TTrashPanel;
class TTrashScreen;
class TBookCommands;
class TBookOpener;
class TBooksPane;
class TFindInAllBooks;
class TVopaFileBox;
class TDiskWatch;
class TSettingsCommand;
class TTextTransfer;
class TWindowModes;
class TVersionsCommands;
class QToolButton;

// The main window: owner of the settings, the trash, the open books and the views,
// and holder of the current book and memo.
class TForm1 : public QMainWindow, private TBookHost {
  Q_OBJECT
 public:
  // Runs the whole start-up in dataHome (the executable's directory or the per-user
  // data directory). Throws EVopaError when the book or extra directory cannot be made.
  explicit TForm1(const QString& dataHome, QWidget* parent = nullptr);
  ~TForm1() override;

  // The orderly shut-down; runs once, whatever asks for it first.
  void Shutdown();
  // Set before a shut-down asked for by a signal: nothing may wait for the user then.
  void SetQuietShutdown(bool quiet);
  // True when the shut-down could neither save nor rescue a book.
  bool HaveBooksBeenLost() const;

  // Text in and out (TTextTransfer).
  void OpenBook(const QString& path);
  void ImportBook(const QString& path);
  void VrTextDropTarget1FilesDrop(const QStringList& paths);
  // Runs a command: whatever it throws (a failed write, too little memory) reaches the user as
  // one message, and the program goes on.
  void RunCommand(const std::function<void()>& command);
  void VrTextDropTarget1TextDrop(const QString& text);

  const TVopaPrm& GetPrm() const { return Prm; }
  TTrashBook* GetTrashBook() const { return TrashBook.get(); }
  THistoryKeeper& GetHistory() const { return *History; }
  TQumFileManager* GetFileManager() const { return FileManager.get(); }
  TView* GetPileView() const { return PileView.get(); }
  TView* GetPageView() const { return PageView.get(); }
  TView* GetCurrentView() const { return MemoCommands ? MemoCommands->CurrentView() : nullptr; }
  TMemoCommands& GetMemoCommands() const { return *MemoCommands; }
  const TMainActions& GetActions() const { return Actions; }
  QMenu* GetPopupMemo() const { return PopupMemo; }
  TTrashPanel* GetTrashPanel() const;
  TWindowModes& GetWindowModes() const { return *WindowModes; }
  TBookCommands& GetBookCommands() const { return *BookCommands; }
  TFindInAllBooks& GetFindInAllBooks() const { return *FindInAllBooks; }

  // The current book and memo; every change of them and of the book's memo list goes through it.
  TCurrentBook& GetCurrent() { return Current; }
  // Also tells the book it is left or entered and shows it in the memo list and the title bar.
  void SetCurrentBook(TBook* book);
  void SetCurrentView(TView* view);
  // The window title: the current book, then the caption.
  void ShowCaption();
  // The current book's title in its title bar and in the window title.
  void ShowBookTitle();

  // Titles follow the memo texts; the list repaints the rows in sight.
  void RepaintMemoList();
  // Starts writing the modified books on the saver's worker (Ctrl+S and the autosave).
  void SaveOpenBooks();

  // The settings dialog (TSettingsCommand).
  void acShowOptionExecute();
  void ApplySettings(const TVopaPrm& prm);

 public slots:
  // Each tick arms one autosave pass at the next idle moment.
  void Timer1Timer();

 protected:
  // Every event handler of the window runs inside the error boundary.
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // TBookHost: the trash shows its options panel and the extra colour in the title bar.
  void BookEntered(TBookKind kind) override;
  void BookLeft(TBookKind kind) override;
  void ConnectCurrentBook();
  void BuildFrame();
  void BuildMemoList();
  void BuildToolBars();
  void QumColListBox1IdxChange();
  void QumColListBox1Click();
  // Window resized or a splitter moved: the lists repaint and the view lays itself out again.
  void PanesResized();
  void FormCreate();
  void CreateViews();
  void LoadSettings();
  // The list font and item sizes to the memo list and the folder tree.
  void ApplyListLook();
  void SaveSettings();
  void ReportError(const QString& message);
  // The action runs command through RunCommand.
  void ConnectCommand(QAction* action, std::function<void()> command);
  // The shut-down's steps in the window.
  void BuildShutdown();
  void WatchDisk();
  TWindowBounds CurrentBounds() const;
  // Once the window is first laid out: the stored books pane height, the current book in sight.
  void ApplyFirstLayout();
  // The memo actions and the memo list's clicks, to the memo commands.
  void ConnectMemoCommands();
  void acTrashMemoExecute();
  void acChangeMemoTitleExecute();
  void acCopyExecute();
  void acPastAsNewMemoExecute();
  void acEnAAExecute();
  void BuildMenus();
  void KeepKeysAfterMenu(QMenu* menu);
  void BuildViewButtons();
  // The books pane, the trash screen and the book commands, and their handlers (window_books.cpp).
  void BuildBooksPane();
  void PointFoldersAtBookDir();
  // The folder tree and the move menu follow the current book.
  void ShowBookInFolders(TBook* book);
  // Once the books and the trash are open.
  void ConnectBookCommands();
  void N20Click();
  void N22Click();
  void PopupBook2Popup();
  void acChangeBookNameExecute();
  void SwitchView(TView* view);
  // The controllers that need the books, the trash and the views, once start-up made them.
  void BuildTextAndSettings();
  // Find in all books, once the books, the trash and the tree are there (window_find_in_all_books.cpp).
  void BuildFindInAllBooks();
  // The find bar above the view and finding in the current book (window_find_in_book.cpp).
  void BuildFindInBook();
  // Earlier versions of memos and books, once the books, the history and the tree are there (window_versions.cpp).
  void BuildVersions();

  TVopaPrm Prm;
  std::unique_ptr<TErrorBoundary> Errors;
  THeaderColors Headers;
  TAppDirs Dirs;
  TDataDirClaim DataDirs;
  std::unique_ptr<TIniFile> IniFile;
  // Before the books: their last saves keep files there.
  std::unique_ptr<THistoryKeeper> History;
  std::unique_ptr<TTrashBook> TrashBook;
  std::unique_ptr<TQumFileManager> FileManager;
  TCurrentBook Current;
  std::unique_ptr<TViewHost> ViewHost;
  std::unique_ptr<TView> PileView;
  std::unique_ptr<TView> PageView;
  TMainActions Actions;
  std::unique_ptr<TMemoCommands> MemoCommands;
  QMenu* PopupMemo = nullptr;
  std::unique_ptr<TBookOpener> Opener;
  std::unique_ptr<TStartup> Startup;
  std::unique_ptr<TAutosave> Autosave;
  std::unique_ptr<TDiskWatch> DiskWatch;
  std::unique_ptr<TShutdown> Closing;
  std::unique_ptr<TTrashScreen> TrashScreen;
  std::unique_ptr<TBooksPane> BooksPane;
  std::unique_ptr<TBookCommands> BookCommands;
  std::unique_ptr<TFindInAllBooks> FindInAllBooks;
  std::unique_ptr<TVersionsCommands> Versions;
  // The books pane's tree.
  TVopaFileBox* FileBox = nullptr;
  QWidget* ListPane = nullptr;
  QSplitter* PaneSplitter = nullptr;
  QSplitter* ListSplitter = nullptr;
  // The right pane (Panel2) over the search results.
  QSplitter* RightSplitter = nullptr;
  QWidget* Panel1 = nullptr;
  QWidget* Panel2 = nullptr;
  QLabel* Panel5 = nullptr;
  QLabel* BooksTitleBar = nullptr;
  TQumColListBox* QumColListBox1 = nullptr;
  QWidget* BottomBar = nullptr;
  QToolButton* miniPageBtn = nullptr;
  QToolButton* MiniPileViewBtn = nullptr;
  std::unique_ptr<TWindowModes> WindowModes;
  std::unique_ptr<TTextTransfer> TextTransfer;
  std::unique_ptr<TSettingsCommand> SettingsCommand;
  std::unique_ptr<TFindInBook> FindInBook;
  int BooksHeight = 0;
  bool FirstLayoutDone = false;
  QPointer<QWidget> FocusBeforeMenu;
  QLabel* SaveState = nullptr;
};
