/*
 * Builds and runs the books pane: a folder tree of book files in the lower section of the list
 * splitter, and the tree's right-click menu. It also builds a menu of books on the book title bar
 * and a move-to-book submenu placed first in the memo popup. The constructor builds these in
 * order, and the tree comes first because the popup menu is installed on it. Tree events and menu
 * entries go through Handlers.Run, the window's error boundary, and the work itself is done by the
 * window's handlers. FitBooksPanel and ToggleBooksPane manage the pane's height by resizing the
 * splitter's two sections while keeping their total.
 */
#include "mainwin/books_pane.h"

#include "app/app_dirs.h"
#include "book/book.h"
#include "book/book_format.h"
#include "book/current_book.h"
#include "folders/file_box.h"
#include "folders/file_menu.h"
#include "folders/folder_paths.h"
#include "mainwin/memo_list_box.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>

namespace {

// This is the smallest height of the tree in pixels. ToggleBooksPane adds the title bar's height
// to it for the whole panel.
constexpr int kMinBooksPane = 50;

// Runs a handler for the mouse button releases of a label standing in for a clickable bar.
class TClickWatcher : public QObject {
 public:
  // The watcher is parented to the bar, so it is destroyed with the bar. It installs itself as the
  // bar's event filter at once.
  TClickWatcher(QWidget* bar, std::function<void(QMouseEvent*)> onClick) : QObject(bar), OnClick(std::move(onClick)) {
    bar->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    // Only button releases are consumed; presses and every other event still reach the label.
    if (event->type() != QEvent::MouseButtonRelease) return false;
    OnClick(static_cast<QMouseEvent*>(event));
    return true;
  }

 private:
  std::function<void(QMouseEvent*)> OnClick;
};

// This is the common setup of the three book menus: owned by owner, listing files with the book
// extension, and tied to menu and to the empty placeholder action target.
TVopaFileMenu* NewBookMenu(QObject* owner, const QString& name, QMenu* menu, QAction* target,
                           TVopaMenuRefreshTiming timing) {
  auto* bookMenu = new TVopaFileMenu(owner);
  bookMenu->setObjectName(name);
  bookMenu->SetFileExtention(kBookExtension);
  bookMenu->SetTargetMenu(menu, target);
  bookMenu->SetRefreshTiming(timing);
  return bookMenu;
}

}  // namespace

TBooksPane::TBooksPane(QWidget& window, QWidget& panel, QLabel& titleBar, QLabel& bookTitleBar, QSplitter& listSplitter,
                       const TQumColListBox& memoList, QMenu& memoPopup, QAction& settings, QAction& openTrash,
                       QAction& restoreDeleted, const TCurrentBook& current, const TAppDirs& dirs,
                       TBooksPaneHandlers handlers)
    : Panel(panel),
      TitleBar(titleBar),
      ListSplitter(listSplitter),
      MemoList(memoList),
      Current(current),
      Dirs(dirs),
      Handlers(std::move(handlers)) {
  // The order matters: BuildBookPopup installs its menu through Tree->SetPopupOnItem, so the tree
  // must exist first.
  BuildTree();
  BuildBookPopup(window, settings, restoreDeleted);
  BuildTitleBarMenu(window, bookTitleBar, openTrash);
  BuildMoveMenu(window, memoPopup);
}

void TBooksPane::BuildTree() {
  Tree = new TVopaFileBox(&Panel);
  Tree->setObjectName(QStringLiteral("FileBox"));
  Tree->SetDragStyle(TVopaTreeBoxDragStyle::tfbsCanMoveFolder);
  Tree->SetChildMargine(7);
  Tree->SetFolderFontColor(0x444466);
  Tree->SetSaveSort(true);
  Tree->SetFileExtention(kBookExtension);
  Tree->WatchDisk();
  Tree->setMinimumHeight(kMinBooksPane);
  Tree->SetOnFileItemClick(
      [this](const QString& path, TVopaFileBox*) { Handlers.Run([this, &path] { Handlers.ShowBook(path); }); });
  // One handler serves both file and folder moves; EntryMoved gets the old and the new path either
  // way.
  const auto moved = [this](const QString& from, const QString& to, TVopaFileBox*) {
    Handlers.Run([this, &from, &to] { Handlers.EntryMoved(from, to); });
  };
  Tree->SetOnFileMove(moved);
  Tree->SetOnFolderMove(moved);
  // A book written while its file or folder moves would come back at the old place.
  Tree->SetBeforeMove([this] { Handlers.Run(Handlers.BeforeMove); });
  Tree->SetOnError(Handlers.Report);
  Panel.layout()->addWidget(Tree);
  // The cast requires the panel's layout to be a QVBoxLayout. A stretch of 1 gives the tree all
  // the panel's spare height under the title bar.
  static_cast<QVBoxLayout*>(Panel.layout())->setStretchFactor(Tree, 1);
  // A left click on the pane's title bar folds or unfolds the pane. The watcher also swallows
  // releases of other buttons, but does nothing with them.
  new TClickWatcher(&TitleBar, [this](QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Handlers.Run([this] { ToggleBooksPane(); });
  });
}

void TBooksPane::BuildBookPopup(QWidget& window, QAction& settings, QAction& restoreDeleted) {
  auto* popup = new QMenu(&window);
  popup->setObjectName(QStringLiteral("PopupBook2"));
  // Each entry gets an object name and runs its handler through the error boundary. The handler is
  // copied into the connection, so it outlives the reference passed in.
  const auto item = [this, popup](const char* name, const QString& caption, const std::function<void()>& handler) {
    QAction* action = popup->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, popup, [this, handler] { Handlers.Run(handler); });
    return action;
  };
  item("N20", QStringLiteral("名前の変更..."), Handlers.Rename);
  BookVersionsItem = item("BookVersionsItem", QStringLiteral("ブックの以前の版..."), Handlers.BookVersions);
  popup->addSeparator();
  item("N23", QStringLiteral("新規ブック..."), Handlers.NewBook);
  item("N24", QStringLiteral("新規フォルダ..."), Handlers.NewFolder);
  // An entry of its own: it hides on book rows, while the window's action stays in its menu.
  RestoreDeletedItem = popup->addAction(restoreDeleted.text());
  RestoreDeletedItem->setObjectName(restoreDeleted.objectName() + QStringLiteral("Item"));
  QObject::connect(RestoreDeletedItem, &QAction::triggered, &restoreDeleted, &QAction::trigger);
  popup->addSeparator();
  popup->addAction(&settings);
  popup->addSeparator();
  // N22 and N26 call the same Remove handler; PopupBook2Popup enables only the one that fits the
  // clicked row.
  N22 = item("N22", QStringLiteral("フォルダ削除..."), Handlers.Remove);
  N26 = item("N26", QStringLiteral("ブック削除"), Handlers.Remove);
  // The window's Popup handler runs before each showing, so the entries can be set for the
  // right-clicked row.
  QObject::connect(popup, &QMenu::aboutToShow, popup, [this] { Handlers.Run(Handlers.Popup); });
  Tree->SetPopupOnItem(popup);
}

// The book title bar lists every book, and the trash under "Extra".
void TBooksPane::BuildTitleBarMenu(QWidget& window, QLabel& bookTitleBar, QAction& openTrash) {
  auto* menu = new QMenu(&window);
  menu->setObjectName(QStringLiteral("SelectBookPopup"));
  // An empty action handed to VopaFileMenu1 as its target, ahead of the separator and the Extra
  // submenu.
  QAction* bookPlace = menu->addAction(QString());
  menu->addSeparator();
  QMenu* extra = menu->addMenu(QStringLiteral("Extra"));
  extra->addAction(&openTrash);
  VopaFileMenu1 =
      NewBookMenu(&window, QStringLiteral("VopaFileMenu1"), menu, bookPlace, TVopaMenuRefreshTiming::tmrOnPopup);
  VopaFileMenu1->SetOnFileItemClick(
      [this](const QString& path, TVopaFileMenu*) { Handlers.Run([this, &path] { Handlers.ShowBook(path); }); });
  // Unlike the pane's title bar, this opens the menu on the release of any mouse button, at the
  // release point.
  new TClickWatcher(&bookTitleBar, [menu](QMouseEvent* event) { menu->popup(event->globalPosition().toPoint()); });
}

// The memo popup's move entry: every book under "Books", then the books beside the current one.
void TBooksPane::BuildMoveMenu(QWidget& window, QMenu& memoPopup) {
  auto* moveMenu = new QMenu(QStringLiteral("移動(ブック)"), &memoPopup);
  moveMenu->setObjectName(QStringLiteral("MoveBookMenu"));
  QMenu* books = moveMenu->addMenu(QStringLiteral("Books"));
  BooksItem = books->menuAction();
  QAction* rootPlace = books->addAction(QString());
  moveMenu->addSeparator();
  QAction* currentPlace = moveMenu->addAction(QString());
  // value(0) is null when the popup is empty, and insertMenu then appends the submenu instead of
  // placing it first.
  memoPopup.insertMenu(memoPopup.actions().value(0), moveMenu);
  VopaMovwMenuRoot = NewBookMenu(&window, QStringLiteral("VopaMovwMenuRoot"), books, rootPlace,
                                 TVopaMenuRefreshTiming::tmrOnParentClick);
  VopaMoveMenuCur = NewBookMenu(&window, QStringLiteral("VopaMoveMenuCur"), moveMenu, currentPlace,
                                TVopaMenuRefreshTiming::tmrOnParentClick);
  // Both move menus move the current memo. VopaMovwMenuRoot lists from the book directory, and
  // VopaMoveMenuCur lists from the folder that ShowBook and FollowCurrentBook set.
  for (TVopaFileMenu* menu : {VopaMovwMenuRoot, VopaMoveMenuCur})
    menu->SetOnFileItemClick(
        [this](const QString& path, TVopaFileMenu*) { Handlers.Run([this, &path] { MoveCurMemoTo(path); }); });
  // At the top level the second list already is the whole book directory.
  QObject::connect(&memoPopup, &QMenu::aboutToShow, moveMenu,
                   [this] { BooksItem->setVisible(Current.Book() && Current.Book()->Dir() != Dirs.BookDir); });
}

// OpenBook can return nullptr after reporting that the book cannot be opened; MoveCurrentMemoTo
// receives that value as it is.
void TBooksPane::MoveCurMemoTo(const QString& path) { Handlers.MoveCurrentMemoTo(Handlers.OpenBook(path)); }

// A right-clicked node is required, because PopupNode is dereferenced directly. For example,
// right-clicking a book in folder A gives A's path, and right-clicking A gives A itself.
QString TBooksPane::PopupFolder() const {
  const TVopaNode* node = Tree->PopupNode();
  return node->IsFolder() ? Tree->PopupPath() : PathOf(node->Parent());
}

void TBooksPane::PopupBook2Popup() {
  // The root row's path is the book directory itself. On it, deletion and versions are not
  // offered, but restoring deleted books is.
  const bool onRow = Tree->PopupPath() != Dirs.BookDir;
  const bool folder = Tree->PopupNode()->IsFolder();
  N22->setEnabled(onRow && folder);
  N26->setEnabled(onRow && !folder);
  BookVersionsItem->setEnabled(onRow && !folder);
  RestoreDeletedItem->setVisible(!onRow || folder);
}

void TBooksPane::PointAtBookDir() {
  Tree->SetRootPath(Dirs.BookDir);
  // All three menus start from the book directory; ShowBook later points VopaMoveMenuCur at the
  // shown book's folder.
  for (TVopaFileMenu* menu : {VopaFileMenu1, VopaMovwMenuRoot, VopaMoveMenuCur}) menu->SetRootPath(Dirs.BookDir);
}

void TBooksPane::ShowBook(const TBook& book) {
  VopaMoveMenuCur->SetRootPath(book.Dir());
  // A book outside the tree (the trash, a file opened from elsewhere) leaves no row marked.
  if (!Tree->Locate(book.GetPath())) Tree->SetCurrentPath(QString());
}

void TBooksPane::FollowCurrentBook() {
  if (Current.Book()) VopaMoveMenuCur->SetRootPath(Current.Book()->Dir());
}

// For example, take a splitter of 600, a panel of 100, a tree overflow of 150 and a memo-list
// overflow of 200. Then spare is -200, half is 300, upper is 300 and wanted is 250, so the upper
// section shrinks by 150. With a tree overflow of 400, wanted stops at 300.
void TBooksPane::FitBooksPanel() {
  const int spare = -MemoList.OverflowHeight();
  const int half = ListSplitter.height() / 2;
  const int pane = Panel.height();
  // The cap is half the splitter, raised when the memo list's negative overflow leaves room. The
  // outer qMax with pane keeps a panel already taller than the cap from being shrunk unless the
  // tree's overflow is negative.
  const int upper = qMax(half, pane + spare);
  const int wanted = qBound(Panel.minimumHeight(), pane + Tree->OverflowHeight(), qMax(upper, pane));
  QList<int> sizes = ListSplitter.sizes();
  // The upper section absorbs the difference, so the two sections keep their total height.
  sizes[0] += sizes[1] - wanted;
  sizes[1] = wanted;
  ListSplitter.setSizes(sizes);
}

void TBooksPane::ToggleBooksPane() {
  const int titleHeight = TitleBar.height();
  QList<int> sizes = ListSplitter.sizes();
  if (Tree->isVisible()) {
    const int before = Panel.height();
    FitBooksPanel();
    // This is compared with the height before fitting. If fitting changed it, this click was the
    // fit and the pane stays open.
    if (ListSplitter.sizes()[1] != before) return;
    // Fitted already: fold the pane to its title bar.
    Tree->hide();
    // Pinning both minimum and maximum to the title bar's height keeps the splitter from dragging
    // the folded pane open.
    Panel.setMinimumHeight(titleHeight);
    Panel.setMaximumHeight(titleHeight);
    sizes[0] += sizes[1] - titleHeight;
    sizes[1] = titleHeight;
  } else {
    // The maximum is released before showing the tree. The section is then set to the new minimum,
    // so FitBooksPanel grows it from there.
    Panel.setMaximumHeight(QWIDGETSIZE_MAX);
    Tree->show();
    Panel.setMinimumHeight(kMinBooksPane + titleHeight);
    sizes[0] += sizes[1] - (kMinBooksPane + titleHeight);
    sizes[1] = kMinBooksPane + titleHeight;
    ListSplitter.setSizes(sizes);
    // Returning here keeps the older sizes list from overwriting what FitBooksPanel just set.
    FitBooksPanel();
    return;
  }
  ListSplitter.setSizes(sizes);
}
