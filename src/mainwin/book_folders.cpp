/*
 * Builds the main window's books pane and the menus that list book files: a folder tree in Panel1
 * whose clicks open books, a right-click menu on its rows, the book title bar's list of books, and
 * the memo popup's move submenu. PointFoldersAtBookDir roots the tree and all three file menus at
 * the book directory. ShowBookInFolders and FolderEntryMoved then point the move menu's second
 * list at the current book's folder. Moves made in the tree wait for pending saves, then repoint
 * the open books and remembered paths. FitBooksPanel and ToggleBooksPane resize through
 * ListSplitter, treating its second pane as Panel1.
 */
#include "mainwin/main_window.h"

#include "book/book.h"
#include "book/book_format.h"
#include "book/file_manager.h"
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
#include <functional>

namespace {

// The tree's own minimum height; the unfolded panel's minimum adds the title bar's height to it.
constexpr int kMinBooksPane = 50;

// Runs a handler for the mouse button releases of a label standing in for a clickable bar.
class TClickWatcher : public QObject {
 public:
  // Parented to the bar, the watcher and its filter are destroyed with the bar.
  TClickWatcher(QWidget* bar, std::function<void(QMouseEvent*)> onClick) : QObject(bar), OnClick(std::move(onClick)) {
    bar->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    // Every release is consumed, whichever the button; each handler checks the button itself.
    if (event->type() != QEvent::MouseButtonRelease) return false;
    OnClick(static_cast<QMouseEvent*>(event));
    return true;
  }

 private:
  std::function<void(QMouseEvent*)> OnClick;
};

// Makes a menu of book files that fills menu at target's place, refreshing by timing; owner
// parents it.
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

void TForm1::BuildBooksPane() {
  FileBox = new TVopaFileBox(Panel1);
  FileBox->setObjectName(QStringLiteral("FileBox"));
  FileBox->DragStyle = TVopaTreeBoxDragStyle::tfbsCanMoveFolder;
  FileBox->ChildMargine = 7;
  FileBox->FolderFontColor = 0x444466;
  FileBox->SaveSort = true;
  FileBox->SetFileExtention(kBookExtension);
  FileBox->setMinimumHeight(kMinBooksPane);
  FileBox->OnFileItemClick = [this](const QString& path, TVopaFileBox*) {
    RunCommand([this, &path] { OpenBook(path); });
  };
  FileBox->OnFileMove = [this](const QString& from, const QString& to, TVopaFileBox*) { FolderEntryMoved(from, to); };
  // Folder moves share the file handler, so both repoint the open books and the remembered paths.
  FileBox->OnFolderMove = FileBox->OnFileMove;
  // A book written while its file or folder moves would come back at the old place.
  FileBox->BeforeMove = [this] { FileManager->WaitForSaves(); };
  FileBox->OnError = [this](const QString& message) { ReportError(message); };
  Panel1->layout()->addWidget(FileBox);
  // The tree takes the panel's spare height below its title bar.
  static_cast<QVBoxLayout*>(Panel1->layout())->setStretchFactor(FileBox, 1);
  new TClickWatcher(BooksTitleBar, [this](QMouseEvent* event) {
    // Only a left-button release folds or unfolds the pane.
    if (event->button() == Qt::LeftButton) ToggleBooksPane();
  });
}

void TForm1::BuildBookMenus() {
  PopupBook2 = new QMenu(this);
  PopupBook2->setObjectName(QStringLiteral("PopupBook2"));
  const auto item = [this](const char* name, const QString& caption) {
    QAction* action = PopupBook2->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  ConnectCommand(item("N20", QStringLiteral("名前の変更...")), [this] { N20Click(); });
  PopupBook2->addSeparator();
  ConnectCommand(item("N23", QStringLiteral("新規ブック...")), [this] { NewBookIn(PopupFolder()); });
  ConnectCommand(item("N24", QStringLiteral("新規フォルダ...")), [this] { NewFolderIn(PopupFolder()); });
  PopupBook2->addSeparator();
  PopupBook2->addAction(Actions.acShowOption0);
  PopupBook2->addSeparator();
  N22 = item("N22", QStringLiteral("フォルダ削除..."));
  N26 = item("N26", QStringLiteral("ブック削除"));
  // Both delete entries run the same handler.
  for (QAction* remove : {N22, N26}) ConnectCommand(remove, [this] { N22Click(); });
  connect(PopupBook2, &QMenu::aboutToShow, this, &TForm1::PopupBook2Popup);
  FileBox->PopupOnItem = PopupBook2;

  // The book title bar lists every book, and the trash under "Extra".
  SelectBookPopup = new QMenu(this);
  SelectBookPopup->setObjectName(QStringLiteral("SelectBookPopup"));
  // An empty action marks the place where VopaFileMenu1 is set to put its book entries.
  QAction* bookPlace = SelectBookPopup->addAction(QString());
  SelectBookPopup->addSeparator();
  QMenu* extra = SelectBookPopup->addMenu(QStringLiteral("Extra"));
  extra->addAction(Actions.acOpenTrash);
  VopaFileMenu1 = NewBookMenu(this, QStringLiteral("VopaFileMenu1"), SelectBookPopup, bookPlace,
                              TVopaMenuRefreshTiming::tmrOnPopup);
  VopaFileMenu1->OnFileItemClick = [this](const QString& path, TVopaFileMenu*) {
    RunCommand([this, &path] { OpenBook(path); });
  };
  // The list pops up at the pointer's screen position for a release of any button.
  new TClickWatcher(Panel5, [this](QMouseEvent* event) { SelectBookPopup->popup(event->globalPosition().toPoint()); });

  // The memo popup's move entry: every book under "Books", then the books beside the current one.
  auto* moveMenu = new QMenu(QStringLiteral("移動(ブック)"), PopupMemo);
  moveMenu->setObjectName(QStringLiteral("MoveBookMenu"));
  QMenu* books = moveMenu->addMenu(QStringLiteral("Books"));
  BooksItem = books->menuAction();
  QAction* rootPlace = books->addAction(QString());
  moveMenu->addSeparator();
  QAction* currentPlace = moveMenu->addAction(QString());
  // The submenu goes before PopupMemo's first action; on an empty menu value(0) gives nullptr, and
  // the submenu is appended.
  PopupMemo->insertMenu(PopupMemo->actions().value(0), moveMenu);
  VopaMovwMenuRoot =
      NewBookMenu(this, QStringLiteral("VopaMovwMenuRoot"), books, rootPlace, TVopaMenuRefreshTiming::tmrOnParentClick);
  VopaMoveMenuCur = NewBookMenu(this, QStringLiteral("VopaMoveMenuCur"), moveMenu, currentPlace,
                                TVopaMenuRefreshTiming::tmrOnParentClick);
  for (TVopaFileMenu* menu : {VopaMovwMenuRoot, VopaMoveMenuCur})
    menu->OnFileItemClick = [this](const QString& path, TVopaFileMenu*) {
      RunCommand([this, &path] { OnMoveCurMemoTo(path); });
    };
  // At the top level the second list already is the whole book directory.
  connect(PopupMemo, &QMenu::aboutToShow, this,
          [this] { BooksItem->setVisible(Current.Book() && Current.Book()->Dir != Dirs.BookDir); });
}

void TForm1::PointFoldersAtBookDir() {
  FileBox->SetRootPath(Dirs.BookDir);
  for (TVopaFileMenu* menu : {VopaFileMenu1, VopaMovwMenuRoot, VopaMoveMenuCur}) menu->SetRootPath(Dirs.BookDir);
}

void TForm1::ShowBookInFolders(TBook* book) {
  // The move menu's second list lists the books beside the one shown.
  VopaMoveMenuCur->SetRootPath(book->Dir);
  // A book outside the tree (the trash, a file opened from elsewhere) leaves no row marked.
  if (!FileBox->Locate(book->GetPath())) FileBox->SetCurrentPath(QString());
}

// Open books follow, so their next save writes to the new place and never brings the old file
// back; a remembered book is the same book under its new name.
void TForm1::FolderEntryMoved(const QString& oldPath, const QString& newPath) {
  FileManager->ReplacePath(oldPath, newPath);
  for (QString* remembered : {&Prm.StartupBook, &Prm.LastBook, &Prm.DropTextBook})
    *remembered = FollowMove(*remembered, oldPath, newPath);
  // With no current book, only the file manager and the settings needed repointing.
  if (!Current.Book()) return;
  VopaMoveMenuCur->SetRootPath(Current.Book()->Dir);
  ShowBookTitle();
}

void TForm1::FitBooksPanel() {
  // The panel may grow by the space the memo list's OverflowHeight leaves free: its negative.
  const int spare = -QumColListBox1->OverflowHeight();
  const int half = ListSplitter->height() / 2;
  const int pane = Panel1->height();
  const int upper = qMax(half, pane + spare);
  // With a 400-pixel splitter, a memo list OverflowHeight of -50, a 100-pixel panel and a tree
  // OverflowHeight of 150: spare is 50, upper is max(200, 150) = 200, and the wanted height of 100
  // + 150 = 250 is bounded to 200.
  const int wanted = qBound(Panel1->minimumHeight(), pane + FileBox->OverflowHeight(), qMax(upper, pane));
  QList<int> sizes = ListSplitter->sizes();
  // The first pane gains what the second loses, so the splitter's total stays the same.
  sizes[0] += sizes[1] - wanted;
  sizes[1] = wanted;
  ListSplitter->setSizes(sizes);
}

void TForm1::ToggleBooksPane() {
  const int titleHeight = BooksTitleBar->height();
  QList<int> sizes = ListSplitter->sizes();
  if (FileBox->isVisible()) {
    const int before = Panel1->height();
    FitBooksPanel();
    // When fitting changed the height, this toggle only fitted; the next one folds. The sizes read
    // above are still current here.
    if (ListSplitter->sizes()[1] != before) return;
    // Fitted already: fold the pane to its title bar.
    FileBox->hide();
    // Equal minimum and maximum keep the splitter handle from dragging the folded pane open.
    Panel1->setMinimumHeight(titleHeight);
    Panel1->setMaximumHeight(titleHeight);
    sizes[0] += sizes[1] - titleHeight;
    sizes[1] = titleHeight;
  } else {
    // The maximum is lifted before showing, or the panel would stay at the title bar's height.
    Panel1->setMaximumHeight(QWIDGETSIZE_MAX);
    FileBox->show();
    Panel1->setMinimumHeight(kMinBooksPane + titleHeight);
    sizes[0] += sizes[1] - (kMinBooksPane + titleHeight);
    sizes[1] = kMinBooksPane + titleHeight;
    // The panel opens at its minimum first, so the fitting starts from the unfolded size.
    ListSplitter->setSizes(sizes);
    FitBooksPanel();
    return;
  }
  ListSplitter->setSizes(sizes);
}
