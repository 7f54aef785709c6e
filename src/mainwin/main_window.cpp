/*
 * Builds the main window and routes its work to the controllers that own it. The constructor first
 * makes the error boundary, the view host, the book opener and the start-up. It then lays out the
 * frame, the memo list, the toolbars, the menus and the books pane, and opens settings and books
 * through FormCreate. Only after that does it build the controllers that need the opened books and
 * views. Commands are tied to actions through ConnectCommand or wrapped in RunCommand, so whatever
 * they throw reaches the error boundary. Resizes, splitter moves and activation keep the memo
 * list, the current view and the folder tree up to date.
 */
#include "mainwin/main_window.h"

#include "app/ini_file.h"
#include "book/book.h"
#include "book/file_manager.h"
#include "book/history_keeper.h"
#include "book/trash_book.h"
#include "folders/file_box.h"
#include "mainwin/autosave.h"
#include "mainwin/book_commands.h"
#include "mainwin/book_opener.h"
#include "mainwin/books_pane.h"
#include "mainwin/disk_watch.h"
#include "mainwin/error_boundary.h"
#include "mainwin/find_in_all_books.h"
#include "mainwin/find_in_book.h"
#include "mainwin/memo_list_box.h"
#include "mainwin/settings_command.h"
#include "mainwin/shutdown.h"
#include "mainwin/startup.h"
#include "mainwin/text_transfer.h"
#include "mainwin/trash_screen.h"
#include "mainwin/versions_commands.h"
#include "mainwin/window_modes.h"
#include "mainwin/window_view_host.h"
#include "view/view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Height of every pane title bar in pixels. It is also the least height resizeEvent will leave the
// books pane when it gives room to the memo list.
constexpr int kTitleBarHeight = 17;
constexpr int kBottomBarHeight = 19;
// Least width of the list pane and the right pane. With non-collapsible splitters, no drag can
// hide either pane.
constexpr int kMinPaneWidth = 100;
// Least height of the memo list. resizeEvent treats a list at or under it as squeezed.
constexpr int kMinMemoListHeight = 50;

// A fixed-height caption strip for the top of a pane. Plain text keeps a book title with markup
// characters from being read as rich text, and auto-fill makes its palette background paint.
QLabel* NewTitleBar(const QString& objectName, const QString& caption, QWidget* parent) {
  auto* bar = new QLabel(caption, parent);
  bar->setObjectName(objectName);
  bar->setFixedHeight(kTitleBarHeight);
  bar->setContentsMargins(4, 0, 4, 0);
  bar->setAutoFillBackground(true);
  bar->setTextFormat(Qt::PlainText);
  return bar;
}

// No child can be dragged to zero size, so each pane's minimum size always holds.
QSplitter* NewSplitter(Qt::Orientation orientation, const QString& objectName, int handleWidth, QWidget* parent) {
  auto* splitter = new QSplitter(orientation, parent);
  splitter->setObjectName(objectName);
  splitter->setHandleWidth(handleWidth);
  splitter->setChildrenCollapsible(false);
  return splitter;
}

// No margins and no spacing, so the stacked bars and panes sit edge to edge.
QVBoxLayout* NewColumn(QWidget* owner) {
  auto* column = new QVBoxLayout(owner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  return column;
}

}  // namespace

// Q_INIT_RESOURCE may not be used inside a namespace, so it sits in this file-scope function. It
// must run before the window icon is read from the ":/icons" resource.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

// The order matters. Errors is made in the initializer list so every later step can report.
// WindowModes needs the panes from BuildFrame. FormCreate needs the memo list and Panel2's layout.
// BuildTextAndSettings and the later builders dereference the books, the trash, the tree and the
// views that FormCreate and BuildBooksPane create.
TForm1::TForm1(const QString& dataHome, QWidget* parent)
    : QMainWindow(parent), Errors(std::make_unique<TErrorBoundary>(*this, Prm)) {
  InitIconResources();
  QIcon programIcon;
  // Each size is a separate file in one icon, so the platform picks the closest size; size 16
  // loads ":/icons/vopamemo-16.png".
  for (int size : {16, 32, 48, 64, 128, 256}) programIcon.addFile(QStringLiteral(":/icons/vopamemo-%1.png").arg(size));
  QApplication::setWindowIcon(programIcon);
  setObjectName(QStringLiteral("Form1"));
  Dirs.ExeDir = dataHome;
  ViewHost = std::make_unique<TWindowViewHost>(*this);
  Opener = std::make_unique<TBookOpener>(Dirs, TrashBook, FileManager, *Errors);
  Startup = std::make_unique<TStartup>(Dirs, Prm, IniFile, TrashBook, FileManager, History, *Opener, *Errors);
  ConnectCurrentBook();
  Actions.Create(this);
  BuildFrame();
  BuildMemoList();
  BuildToolBars();
  BuildMenus();
  BuildBooksPane();
  BuildViewButtons();
  // It takes the panes built above, runs its commands through the error boundary, and asks for
  // PanesResized when it changes the layout.
  WindowModes = std::make_unique<TWindowModes>(
      *this, Prm, Actions, TWindowPanes{ListPane, PaneSplitter, Panel2, Panel5, BottomBar},
      [this](const std::function<void()>& command) { RunCommand(command); }, [this] { PanesResized(); });
  ConnectMemoCommands();
  ConnectCommand(Actions.FileExit1, [this] { close(); });
  ConnectCommand(Actions.acOpenTrash, [this] { SetCurrentBook(TrashBook.get()); });
  // Opens the settings and books and makes the views and MemoCommands; everything below depends on
  // them.
  FormCreate();
  BuildTextAndSettings();
  ConnectBookCommands();
  BuildFindInAllBooks();
  BuildVersions();
  // After start-up, so the keys routed through the window include the run-time shortcuts.
  MemoCommands->ConnectActions();
  ConnectCommand(Actions.acSave, [this] { SaveOpenBooks(); });
  // After the memo commands: Escape in the bar is the window's action too, and its memo command
  // must not undo the keyboard the closing bar gives to the paper.
  BuildFindInBook();
}

// Nothing may leave a destructor; what goes wrong still reaches standard error.
TForm1::~TForm1() {
  RunCommand([this] { Shutdown(); });
}

// Fills the callback sets that the two controllers use to call back into the window, then moves
// them in. Every callback captures this, so it is only valid while the window lives.
void TForm1::BuildTextAndSettings() {
  const auto run = [this](const std::function<void()>& command) { RunCommand(command); };
  TTextTransferWindow transfer;
  transfer.Run = run;
  transfer.ReportError = [this](const QString& message) { ReportError(message); };
  // Binds OpenReadableBook to the opener object itself; the other callbacks are lambdas that go
  // through the window.
  transfer.OpenReadableBook = std::bind_front(&TBookOpener::OpenReadableBook, Opener.get());
  transfer.OpenFirstOrNewBook = [this] { return Opener->OpenFirstOrNewBook(); };
  transfer.SetCurrentBook = [this](TBook* book) { SetCurrentBook(book); };
  transfer.ShowBookInFolders = [this](TBook* book) { ShowBookInFolders(book); };
  transfer.ShowCurrentInPile = [this] { MemoCommands->ShowCurrentInPile(); };
  // FileManager, TrashBook and FileBox are dereferenced here, so start-up and BuildBooksPane must
  // already have made them.
  TextTransfer = std::make_unique<TTextTransfer>(*this, std::move(transfer), Prm, Actions, Current, *FileManager,
                                                 *TrashBook, *FileBox);

  TSettingsWindow settings;
  settings.ShowCaption = [this] { ShowCaption(); };
  // A new list font or item size changes the row heights, so the visible rows repaint after it is
  // applied.
  settings.ShowListLook = [this] {
    ApplyListLook();
    RepaintMemoList();
  };
  settings.PanesResized = [this] { PanesResized(); };
  settings.CurrentView = [this] { return GetCurrentView(); };
  // The history's policy is derived from Prm again each time the settings change it.
  settings.HistoryPolicyChanged = [this] { History->SetPolicy(HistoryPolicyOf(Prm)); };
  // Needs both views, which CreateViews makes inside FormCreate.
  SettingsCommand = std::make_unique<TSettingsCommand>(*this, std::move(settings), Prm, Dirs.BookDir, Actions, run,
                                                       Current, *WindowModes, *PileView, *PageView);
}

// These public entry points only forward; they may be used only once the constructor has built
// TextTransfer and SettingsCommand.
void TForm1::OpenBook(const QString& path) { TextTransfer->OpenBook(path); }

void TForm1::ImportBook(const QString& path) { TextTransfer->ImportBook(path); }

void TForm1::VrTextDropTarget1FilesDrop(const QStringList& paths) { TextTransfer->FilesDrop(paths); }

void TForm1::VrTextDropTarget1TextDrop(const QString& text) { TextTransfer->TextDrop(text); }

void TForm1::acShowOptionExecute() { SettingsCommand->Execute(); }

void TForm1::ApplySettings(const TVopaPrm& prm) { SettingsCommand->ApplySettings(prm); }

void TForm1::BuildFrame() {
  QPalette windowPalette = palette();
  // A light grey background shared by the window's frame, bars and panes.
  windowPalette.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
  setPalette(windowPalette);

  auto* menus = menuBar();
  menus->setObjectName(QStringLiteral("MainMenu1"));
  // The four menus start empty. BuildMenus fetches them by position 0 to 3 and names them File1,
  // Edit1, View1 and Help1, so this order must stay.
  for (const QString& caption : {QStringLiteral("ファイル(&Y)"), QStringLiteral("編集(&X)"), QStringLiteral("表示(&Z)"),
                                 QStringLiteral("ヘルプ(&W)")})
    menus->addMenu(caption);

  auto* central = new QWidget(this);
  auto* frame = NewColumn(central);
  PaneSplitter = NewSplitter(Qt::Horizontal, QStringLiteral("Splitter1"), 2, central);

  ListPane = new QWidget(PaneSplitter);
  ListPane->setObjectName(QStringLiteral("ListPane"));
  ListPane->setMinimumWidth(kMinPaneWidth);
  auto* listColumn = NewColumn(ListPane);
  listColumn->addWidget(NewTitleBar(QStringLiteral("MemosTitleBar"), QStringLiteral("Memos"), ListPane));
  // The memo list goes on top and Panel1 (the books pane) below it.
  ListSplitter = NewSplitter(Qt::Vertical, QStringLiteral("Splitter2"), 4, ListPane);
  QumColListBox1 = new TQumColListBox(ListSplitter);
  QumColListBox1->setObjectName(QStringLiteral("QumColListBox1"));
  QumColListBox1->setMinimumSize(50, kMinMemoListHeight);
  Panel1 = new QWidget(ListSplitter);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* booksColumn = NewColumn(Panel1);
  BooksTitleBar = NewTitleBar(QStringLiteral("BooksTitleBar"), QStringLiteral("Books"), Panel1);
  booksColumn->addWidget(BooksTitleBar);
  // Extra height goes to the memo list, so the books pane keeps its height when the window grows.
  ListSplitter->setStretchFactor(0, 1);
  listColumn->addWidget(ListSplitter, 1);

  // The right pane over the search results, which show only once asked for.
  RightSplitter = NewSplitter(Qt::Vertical, QStringLiteral("RightSplitter"), 4, PaneSplitter);
  // Holds the Panel5 title bar and, once CreateViews runs, the pile view's scroll box under it.
  Panel2 = new QWidget(RightSplitter);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setMinimumWidth(kMinPaneWidth);
  RightSplitter->setStretchFactor(0, 1);
  auto* rightColumn = NewColumn(Panel2);
  // Starts with no caption; it is filled in later.
  Panel5 = NewTitleBar(QStringLiteral("Panel5"), QString(), Panel2);
  rightColumn->addWidget(Panel5);
  // Extra width goes to the right pane, so the list pane keeps its width.
  PaneSplitter->setStretchFactor(1, 1);
  frame->addWidget(PaneSplitter, 1);
  // Moved by their handles' mouse events, which are not the window's: through the boundary.
  for (QSplitter* splitter : {PaneSplitter, ListSplitter, RightSplitter})
    connect(splitter, &QSplitter::splitterMoved, this, [this] { RunCommand([this] { PanesResized(); }); });

  // The stretch pushes the SaveState label to the right edge; Autosave writes the save state into
  // it.
  BottomBar = new QWidget(central);
  BottomBar->setObjectName(QStringLiteral("BottomBar"));
  BottomBar->setFixedHeight(kBottomBarHeight);
  auto* bottomRow = new QHBoxLayout(BottomBar);
  bottomRow->setContentsMargins(0, 0, 0, 0);
  bottomRow->setSpacing(0);
  bottomRow->addStretch();
  SaveState = new QLabel(BottomBar);
  SaveState->setObjectName(QStringLiteral("SaveState"));
  bottomRow->addWidget(SaveState);
  frame->addWidget(BottomBar);
  setCentralWidget(central);
}

void TForm1::BuildMemoList() {
  // The popup is handed to the memo list while still empty; BuildMenus adds its entries later.
  PopupMemo = new QMenu(this);
  PopupMemo->setObjectName(QStringLiteral("PopupMemo"));
  QumColListBox1->SetPopupOnItem(PopupMemo);
}

// The actions are connected before FormCreate makes MemoCommands, but the lambdas reach it only
// when they run. The list's signals come from its own events, so they are wrapped in RunCommand.
void TForm1::ConnectMemoCommands() {
  ConnectCommand(Actions.acTrashMemo, [this] { acTrashMemoExecute(); });
  ConnectCommand(Actions.acChangeMemoTitle, [this] { acChangeMemoTitleExecute(); });
  ConnectCommand(Actions.acCopy, [this] { acCopyExecute(); });
  ConnectCommand(Actions.acPastAsNewMemo, [this] { acPastAsNewMemoExecute(); });
  ConnectCommand(Actions.acEnAA, [this] { acEnAAExecute(); });
  connect(QumColListBox1, &TQumColListBox::IdxChange, this,
          [this] { RunCommand([this] { QumColListBox1IdxChange(); }); });
  connect(QumColListBox1, &TQumColListBox::Click, this, [this] { RunCommand([this] { QumColListBox1Click(); }); });
}

void TForm1::acTrashMemoExecute() { MemoCommands->acTrashMemoExecute(); }
void TForm1::acChangeMemoTitleExecute() { MemoCommands->acChangeMemoTitleExecute(); }
void TForm1::acCopyExecute() { MemoCommands->acCopyExecute(); }
void TForm1::acPastAsNewMemoExecute() { MemoCommands->acPastAsNewMemoExecute(); }
void TForm1::acEnAAExecute() { MemoCommands->acEnAAExecute(); }
void TForm1::QumColListBox1IdxChange() { MemoCommands->QumColListBox1IdxChange(); }
void TForm1::QumColListBox1Click() { MemoCommands->QumColListBox1Click(); }

// Both bars are fixed in place with 16-pixel icons.
void TForm1::BuildToolBars() {
  auto* memoBar = addToolBar(QStringLiteral("ToolBar1"));
  memoBar->setObjectName(QStringLiteral("ToolBar1"));
  memoBar->addAction(Actions.acNewMemo);
  auto* editBar = addToolBar(QStringLiteral("ToolBar2"));
  editBar->setObjectName(QStringLiteral("ToolBar2"));
  editBar->addAction(Actions.acNewBook);
  editBar->addSeparator();
  editBar->addActions({Actions.acMoveUp, Actions.acMoveDown});
  editBar->addSeparator();
  editBar->addActions({Actions.acDevide, Actions.acJoint});
  editBar->addSeparator();
  editBar->addAction(Actions.acTrashMemo);
  for (QToolBar* bar : {memoBar, editBar}) {
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
  }
  // Every action's shortcut works whether or not a menu or bar shows it.
  addActions(findChildren<QAction*>());
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // A memo list squeezed to its minimum gives the books pane 15 pixels back to it.
  auto* memoList = ListSplitter->widget(0);
  // Example: with a 400-pixel splitter, a 4-pixel handle and a 120-pixel books pane, the books
  // pane drops to 105 and the memo list gets 400 - 4 - 105 = 291. The books pane never goes under
  // kTitleBarHeight.
  if (memoList->height() <= kMinMemoListHeight) {
    QList<int> sizes = ListSplitter->sizes();
    sizes[1] = qMax(kTitleBarHeight, sizes[1] - 15);
    sizes[0] = ListSplitter->height() - ListSplitter->handleWidth() - sizes[1];
    ListSplitter->setSizes(sizes);
  }
  // Runs on every resize, whether or not the memo list was squeezed.
  PanesResized();
}

void TForm1::RepaintMemoList() { QumColListBox1->viewport()->update(); }

// Before FormCreate makes MemoCommands, GetCurrentView is null, and only the list repaints.
void TForm1::PanesResized() {
  RepaintMemoList();
  if (TView* view = GetCurrentView()) view->Notify(TViewNotify::vnRelayout);
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Books and folders made or removed by another program show when the user comes back.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && FileBox) FileBox->Refresh();
  if (event->type() == QEvent::WindowStateChange && WindowModes) WindowModes->WindowStateChanged();
}

// The close is always accepted, once Shutdown has run.
void TForm1::closeEvent(QCloseEvent* event) {
  Shutdown();
  event->accept();
}
