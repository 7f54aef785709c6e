/*
 * Builds a TBooksPane in a window laid out like the main window's list column, with a vertical
 * splitter holding a memo list over a panel with a title bar, and points it at a temporary book
 * directory of six books plus one book in a subfolder. The handlers given to the pane append each
 * call to Calls as text, so tests compare the exact order of runs, opens and moves. Tests click
 * the title bar to resize the pane, and drive the memo popup's move menu by emitting aboutToShow
 * in the order a user opening the menus would.
 */
#include "mainwin/books_pane.h"

#include "app/app_dirs.h"
#include "book/book.h"
#include "book/book_format.h"
#include "book/current_book.h"
#include "folders/file_box.h"
#include "mainwin/memo_list_box.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <map>

namespace {

// The pane on its own, in a list column like the window's: the memo list over the pane.
class BooksPaneTest : public ::testing::Test {
 protected:
  BooksPaneTest() {
    // The trailing slash matters because file and folder names are appended directly to BookDir
    // below.
    Dirs.BookDir = Home.path() + QStringLiteral("/Books/");
    // mkpath creates Books/ and Books/Sub in one call, so the files below have a folder to go in.
    QDir().mkpath(Dirs.BookDir + QStringLiteral("Sub"));
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
      Touch(Dirs.BookDir + QString::fromLatin1(name) + kBookExtension);
    Touch(Dirs.BookDir + QStringLiteral("Sub/Inner") + kBookExtension);
    auto* column = new QVBoxLayout(&Window);
    Splitter = new QSplitter(Qt::Vertical, &Window);
    column->addWidget(Splitter);
    // The list is the splitter's first child, so the panel is index 1, which PaneHeight reads.
    auto* list = new TQumColListBox(Splitter);
    auto* panel = new QWidget(Splitter);
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->setSpacing(0);
    TitleBar = new QLabel(QStringLiteral("Books"), panel);
    // A fixed height lets the folded pane's height be compared directly with the title bar's.
    TitleBar->setFixedHeight(17);
    panelColumn->addWidget(TitleBar);
    MemoPopup = new QMenu(&Window);
    MemoPopup->addAction(QStringLiteral("memo entry"));
    // The pane keeps references to these fixture members; Pane is declared last, so it is
    // destroyed before any of them.
    Pane = std::make_unique<TBooksPane>(Window, *panel, *TitleBar, BookBar, *Splitter, *list, *MemoPopup, Settings,
                                        OpenTrash, RestoreDeleted, Current, Dirs, Handlers());
    // The books must exist on disk before this call so the tree lists them.
    Pane->PointAtBookDir();
    Window.resize(200, 700);
    // 380 pixels is more than the seven rows need, which the first test checks before the first
    // click.
    Splitter->setSizes({300, 380});
    Window.show();
    // Waiting for exposure lets layout settle, so the splitter sizes and overflow heights are
    // real.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }

  // Opening for writing creates an empty file, which is enough for the tree to list it; QFile
  // closes it on return.
  static void Touch(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  }

  TBooksPaneHandlers Handlers() {
    TBooksPaneHandlers handlers;
    // The command runs synchronously, so whatever it logs lands right after its "run" entry.
    handlers.Run = [this](const std::function<void()>& command) {
      Calls << QStringLiteral("run");
      command();
    };
    handlers.OpenBook = [this](const QString& path) {
      // Paths are logged relative to BookDir, e.g. "open Sub/Inner.vopa".
      Calls << QStringLiteral("open ") + QDir(Dirs.BookDir).relativeFilePath(path);
      // Books keeps one TBook per path, and std::map nodes do not move, so the returned pointer
      // stays valid and the same path yields the same book.
      TBook& book = Books[path];
      book.SetPath(path);
      return &book;
    };
    handlers.MoveCurrentMemoTo = [this](TBook* target) { Calls << QStringLiteral("move to ") + target->FileName(); };
    return handlers;
  }

  int PaneHeight() const { return Splitter->sizes().at(1); }
  void ClickTitleBar() {
    QTest::mouseClick(TitleBar, Qt::LeftButton);
    QApplication::processEvents();
  }
  // The entries of the move menu and of its "Books" submenu, as the user opens them.
  QMenu* MoveMenu() {
    // The pane fills its move menu only on aboutToShow, so the popup signal must come first to
    // create it, then the submenu's own signal fills its entries.
    emit MemoPopup->aboutToShow();
    auto* move = MemoPopup->findChild<QMenu*>(QStringLiteral("MoveBookMenu"));
    EXPECT_NE(move, nullptr);
    emit move->aboutToShow();
    return move;
  }
  static QAction* Entry(QMenu* menu, const QString& text) {
    for (QAction* entry : menu->actions())
      if (entry->text() == text) return entry;
    // A non-fatal failure naming the missing text, so the test reports which entry was absent.
    ADD_FAILURE() << text.toStdString();
    return nullptr;
  }

  // Declared first, so the temporary directory is removed only after everything using it is gone.
  QTemporaryDir Home;
  TAppDirs Dirs;
  TCurrentBook Current;
  std::map<QString, TBook> Books;
  QStringList Calls;
  QWidget Window;
  QSplitter* Splitter = nullptr;
  QLabel* TitleBar = nullptr;
  QLabel BookBar;
  QMenu* MemoPopup = nullptr;
  QAction Settings{QStringLiteral("設定...")};
  QAction OpenTrash{QStringLiteral("ごみ箱")};
  QAction RestoreDeleted{QStringLiteral("削除したブックの復元...")};
  std::unique_ptr<TBooksPane> Pane;
};

// The first click fits the pane to its rows, the next folds it to its title bar, the next unfolds
// and fits it again; each click runs through the window's error boundary.
TEST_F(BooksPaneTest, TheTitleBarFitsFoldsAndUnfoldsThePane) {
  TVopaFileBox& tree = Pane->FileBox();
  ASSERT_EQ(tree.Count(), 7);
  // A negative overflow means the pane has more height than its rows need.
  ASSERT_LT(tree.OverflowHeight(), 0) << "more room than rows to begin with";
  ClickTitleBar();
  EXPECT_EQ(tree.OverflowHeight(), 0) << "fitted to its rows";
  const int fitted = PaneHeight();
  // Fitting shrinks the pane below its initial 380 pixels.
  EXPECT_LT(fitted, 380);
  ClickTitleBar();
  EXPECT_FALSE(tree.isVisible());
  // Folded, only the 17-pixel title bar remains.
  EXPECT_EQ(PaneHeight(), TitleBar->height());
  ClickTitleBar();
  EXPECT_TRUE(tree.isVisible());
  EXPECT_EQ(PaneHeight(), fitted);
  // Three clicks give three "run" entries and nothing else.
  EXPECT_EQ(Calls, QStringList(3, QStringLiteral("run")));
}

// An entry of the move menu opens its book and hands it to the memo move, within one boundary.
TEST_F(BooksPaneTest, AMoveMenuEntryOpensItsBookAndMovesTheCurrentMemoThere) {
  TBook sub;
  sub.SetPath(Dirs.BookDir + QStringLiteral("Sub/Inner") + kBookExtension);
  // Sub/Inner is below the top level of the book directory, which decides whether the "Books"
  // entry shows.
  Current.SetBook(&sub);
  Pane->ShowBook(sub);
  QMenu* move = MoveMenu();
  QAction* books = Entry(move, QStringLiteral("Books"));
  ASSERT_NE(books, nullptr);
  EXPECT_TRUE(books->isVisible()) << "a book below the top level offers the whole tree too";
  // Trace: Run logs "run", OpenBook logs "open Sub/Inner.vopa", and the move logs the opened
  // book's file name "Inner.vopa".
  Entry(move, QStringLiteral("Inner"))->trigger();
  // The "Books" submenu is filled lazily too, so it needs its own aboutToShow before entry C
  // exists.
  emit books->menu()->aboutToShow();
  Entry(books->menu(), QStringLiteral("C"))->trigger();
  EXPECT_EQ(Calls,
            (QStringList{"run", "open Sub/Inner.vopa", "move to Inner.vopa", "run", "open C.vopa", "move to C.vopa"}));

  TBook top;
  top.SetPath(Dirs.BookDir + QStringLiteral("A") + kBookExtension);
  Current.SetBook(&top);
  Pane->ShowBook(top);
  EXPECT_FALSE(Entry(MoveMenu(), QStringLiteral("Books"))->isVisible()) << "at the top level the list is the tree";
  // Cleared before the local top is destroyed, so Current is not left holding a pointer to it.
  Current.SetBook(nullptr);
}

}  // namespace
