// Current book and memo, the memo list beside the view, and autosave on the real window.
#include "window_fixture.h"

#include "book/book.h"
#include "book/file_manager.h"
#include "book/memo.h"
#include "test_support.h"
#include "view/pile_view.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTimer>

namespace {

// Counts the events of one type that reach the watched object.
class TEventCounter : public QObject {
 public:
  // Keeps a reference to the caller's counter, which must outlive the filter's installation.
  TEventCounter(QEvent::Type type, int& count) : Type(type), Count(count) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == Type) ++Count;
    // Returning false lets every event go on to the watched object, so counting does not change
    // what is painted.
    return false;
  }

 private:
  QEvent::Type Type;
  int& Count;
};

TEST_F(WindowTest, EachBookRemembersItsLastMemo) {
  WriteBook(QStringLiteral("Books/zz/Other.vopa"), {QStringLiteral("x"), QStringLiteral("y")});
  Open({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  TBook* first = Form->GetCurrent().Book();
  Form->GetCurrent().SelectMemoAt(2);
  auto* other = Form->GetFileManager()->OpenFile(Home.filePath(QStringLiteral("Books/zz/Other.vopa")));
  Form->SetCurrentBook(other);
  // The other book has never had a selection, so none is current after switching to it.
  EXPECT_EQ(CurrentIndex(), -1);  // nothing remembered yet: none until a key or a click
  Form->GetCurrent().SelectMemoAt(1);
  Form->SetCurrentBook(first);
  EXPECT_EQ(CurrentIndex(), 2);
  Form->SetCurrentBook(other);
  EXPECT_EQ(CurrentIndex(), 1);
  // The list shows the other book's two memos, with row 1 selected from that book's own memory.
  EXPECT_EQ(List().Count(), 2);
  EXPECT_EQ(List().ItemIndex(), 1);
}

TEST_F(WindowTest, SelectMemoAtClamps) {
  Open({QStringLiteral("a"), QStringLiteral("b")});
  // 99 is clamped to the last index, 1. A negative index leaves no memo current instead of being
  // clamped.
  Form->GetCurrent().SelectMemoAt(99);
  EXPECT_EQ(CurrentIndex(), 1);
  Form->GetCurrent().SelectMemoAt(-1);
  EXPECT_EQ(Form->GetCurrent().Memo(), nullptr);
}

TEST_F(WindowTest, EnteringAMovedInMemoRemovesItsMarkOnlyThen) {
  Open({QStringLiteral("a"), QStringLiteral("b")});
  Book().MemoAt(1)->SetOption(kOptTransfered, QStringLiteral("True"));
  // Clearing the flag here means that Modified afterwards reflects only what selecting does.
  // Selecting memo 0 must not touch memo 1's mark.
  Book().ClearModified();
  Form->GetCurrent().SelectMemoAt(0);
  EXPECT_FALSE(Book().Modified());
  Form->GetCurrent().SelectMemoAt(1);
  EXPECT_EQ(Form->GetCurrent().Memo()->GetOption(kOptTransfered), QString());
  EXPECT_TRUE(Book().Modified());
}

// The list is refreshed only when the outermost guard ends. The inner guard ending leaves it at 1
// row even though the book then holds 2 memos, and later 3.
TEST_F(WindowTest, ListChangesInsideAnUpdateShowOnceItEnds) {
  Open({QStringLiteral("a")});
  {
    TUpdateGuard outer(Form->GetMemoCommands());
    {
      TUpdateGuard inner(Form->GetMemoCommands());
      Form->GetCurrent().InsertMemo(QStringLiteral("b"), 0, nullptr);
    }
    Form->GetCurrent().InsertMemo(QStringLiteral("c"), 0, nullptr);
    EXPECT_EQ(List().Count(), 1);
  }
  EXPECT_EQ(List().Count(), 3);
}

TEST_F(WindowTest, LeftClickOnTheListMakesTheMemoCurrentAndFocusesItsPaper) {
  Open({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  QWidget* rows = List().viewport();
  const int height = List().ItemHeight();
  // Pressing on row 0 and dragging to the middle of row 2 (y = 2.5 × height) makes row 2 current
  // before the button is released.
  QTest::mousePress(rows, Qt::LeftButton, {}, QPoint(20, height / 2));
  QTest::mouseMove(rows, QPoint(20, height * 2 + height / 2));
  EXPECT_EQ(CurrentIndex(), 2);
  QTest::mouseRelease(rows, Qt::LeftButton, {}, QPoint(20, height * 2 + height / 2));
  QApplication::processEvents();
  EXPECT_EQ(CurrentIndex(), 2);
  ASSERT_NE(FocusedEditor(), nullptr);
  // A paper's text ends with a line break after the memo text.
  EXPECT_EQ(FocusedEditor()->toPlainText(), QStringLiteral("c\n"));
}

TEST_F(WindowTest, RightClickMakesCurrentAndOpensTheMemoMenuOnlyOverTheSameItem) {
  Open({QStringLiteral("a & b"), QStringLiteral("b"), QStringLiteral("c")});
  QWidget* rows = List().viewport();
  const int height = List().ItemHeight();
  bool menuShown = false;
  // The memo menu blocks while it is shown. After 50 ms this records whether it is visible and
  // closes it, so the release below can return.
  QTimer::singleShot(50, [&] {
    menuShown = Form->GetPopupMemo()->isVisible();
    Form->GetPopupMemo()->close();
  });
  QTest::mousePress(rows, Qt::RightButton, {}, QPoint(20, height + 2));
  EXPECT_EQ(CurrentIndex(), 1);
  QTest::mouseRelease(rows, Qt::RightButton, {}, QPoint(20, height + 2));
  EXPECT_TRUE(menuShown);

  // Pressing on row 0 and releasing over row 2 makes row 0 current but opens no menu, and the
  // current memo stays 0.
  QTest::mousePress(rows, Qt::RightButton, {}, QPoint(20, 2));
  EXPECT_EQ(CurrentIndex(), 0);
  QTest::mouseRelease(rows, Qt::RightButton, {}, QPoint(20, height * 2 + 2));
  QApplication::processEvents();
  EXPECT_FALSE(Form->GetPopupMemo()->isVisible());
  EXPECT_EQ(CurrentIndex(), 0);
}

// A right click on the list leaves the papers unfocused; a click into a paper takes them back,
// so moving on to the next memo keeps the keyboard there.
TEST_F(WindowTest, AClickIntoAPaperAfterTheMemoMenuKeepsTheFocusInThePapers) {
  Open({QStringLiteral("a"), QStringLiteral("b")});
  QWidget* rows = List().viewport();
  QTest::mousePress(rows, Qt::RightButton, {}, QPoint(20, 2));
  QTest::mouseRelease(rows, Qt::RightButton, {}, QPoint(20, rows->height() - 2));
  QApplication::processEvents();
  QTest::mouseClick(PileEditor(0)->viewport(), Qt::LeftButton, {}, QPoint(30, 5));
  QApplication::processEvents();
  ASSERT_EQ(FocusedEditor(), PileEditor(0));
  // Alt+Down moves to the next memo. The focus must follow into its paper because the earlier
  // click took the focus back into the papers.
  Press(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(CurrentIndex(), 1);
  ASSERT_EQ(FocusedEditor(), PileEditor(1));
  QTest::keyClicks(FocusedEditor(), "x");
  EXPECT_TRUE(MemoText(1).contains(QLatin1Char('x')));
}

TEST_F(WindowTest, TypedAndInputMethodTextReachesTheDiskAtTheNextTick) {
  Open({QStringLiteral("a")});
  const QString path = Book().GetPath();
  // Lets the first idle pass run now, so that a write it might make cannot be mistaken for the
  // save tested below.
  QApplication::processEvents();  // the first idle pass has run
  Enter(0, 1);
  QTest::keyClicks(FocusedEditor(), "b");
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("日本語"));
  QApplication::sendEvent(FocusedEditor(), &commit);
  EXPECT_EQ(MemoText(0), QStringLiteral("ab日本語"));
  QApplication::processEvents();
  // Typing and idle events alone do not write the book. Writing waits for a timer tick.
  EXPECT_FALSE(ReadBytes(path).contains("<text>ab"));
  // The tick is called directly. The idle pass it arms runs in processEvents, and WaitForSaves
  // waits for the write to finish.
  Form->Timer1Timer();
  QApplication::processEvents();
  WaitForSaves();
  EXPECT_TRUE(ReadBytes(path).contains(QStringLiteral("ab日本語").toUtf8()));
  // A completed save clears the book's modified flag.
  EXPECT_FALSE(Book().Modified());
}

}  // namespace

namespace {

TEST_F(WindowTest, TheListRepaintsWhenTypingChangesATitle) {
  Open({QStringLiteral("old title")});
  Enter(0, 0);
  QApplication::processEvents();
  int paints = 0;
  // The counter is installed only after the pending paints have been processed, so only repaints
  // caused by the typing are counted.
  TEventCounter counter(QEvent::Paint, paints);
  List().viewport()->installEventFilter(&counter);
  QTest::keyClicks(FocusedEditor(), "new ");
  QApplication::processEvents();
  EXPECT_GT(paints, 0);
  // The typing went in before the old title, so the title is the first line with "new " prepended.
  EXPECT_EQ(MemoTitle(*Form->GetCurrent().Memo()), QStringLiteral("new old title"));
}

}  // namespace

namespace {

TEST_F(WindowTest, CtrlTabStepsThroughTheOpenBooksAndLeadsBackFromTheTrash) {
  WriteBook(QStringLiteral("Books/zz/Other.vopa"), {QStringLiteral("x")});
  Open({QStringLiteral("a")}, 0);
  TBook* test = Form->GetCurrent().Book();
  auto* other = Form->GetFileManager()->OpenFile(Home.filePath(QStringLiteral("Books/zz/Other.vopa")));
  // Opened files are kept newest first. Test, the current book, is last, so Ctrl+Tab wraps round
  // to Other.
  ASSERT_EQ(Form->GetFileManager()->Files().front().get(), other);  // newest first: Other, Test
  Press(Qt::Key_Tab, Qt::ControlModifier);                          // from the last book, wrapping to the first
  EXPECT_EQ(Form->GetCurrent().Book(), other);
  Press(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Form->GetCurrent().Book(), test);
  Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Form->GetCurrent().Book(), other);
  Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);  // from the first, wrapping to the last
  EXPECT_EQ(Form->GetCurrent().Book(), test);
  // The trash is not among them: out of it, next is the first open book and previous the last,
  // whichever book was used before it.
  Form->GetActions().acOpenTrash->trigger();
  Press(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Form->GetCurrent().Book(), other);
  Form->GetActions().acOpenTrash->trigger();
  Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Form->GetCurrent().Book(), test);
  // Switching between books does not reorder the list of open files.
  EXPECT_EQ(Form->GetFileManager()->Files().front().get(), other);
}

}  // namespace
