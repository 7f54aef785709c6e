// The memo that holds the keyboard is the current memo, whichever way the keyboard came to it,
// and keys typed into the pile itself reach a memo.
#include "window_fixture.h"

#include "book/book.h"
#include "view/pile_view.h"

#include <QAction>
#include <QScrollBar>

namespace {

QWidget* Sheet(const TPileView& pile) { return pile.ScrollBox()->viewport(); }

void ClickSheetAt(const TPileView& pile, QPoint at) {
  QTest::mouseClick(Sheet(pile), Qt::LeftButton, {}, at);
  QApplication::processEvents();
}

// Below the last paper, where only the pile's grey sheet shows.
QPoint BelowThePapers(const TPileView& pile) { return {Sheet(pile)->width() / 2, Sheet(pile)->height() - 5}; }

// A new user starts on a new book: one empty memo, a thin strip at the top and the grey sheet
// below it.
TEST_F(WindowTest, ANewUsersFirstWordsAfterAClickOnTheSheetReachTheBook) {
  Start();
  ASSERT_EQ(Book().Count(), 1);
  ClickSheetAt(Pile(), BelowThePapers(Pile()));
  EXPECT_EQ(CurrentIndex(), 0);
  EXPECT_EQ(FocusedEditor(), PileEditor(0));
  Type("first words");
  SaveWithKeys();
  EXPECT_EQ(TextsInBookFile(Root() + QStringLiteral("Books/Book1.vopa")), QStringList{QStringLiteral("first words")});
}

TEST_F(WindowTest, AClickBelowTheLastPaperTypesAtTheEndOfTheLastMemo) {
  for (int current : {-1, 0}) {
    SCOPED_TRACE(current);
    Open({QStringLiteral("a"), QStringLiteral("b\r\nc")}, current);
    ClickSheetAt(Pile(), BelowThePapers(Pile()));
    EXPECT_EQ(CurrentIndex(), 1);
    EXPECT_EQ(FocusedEditor(), PileEditor(1));
    Type("!");
    EXPECT_EQ(Texts(Book()), QStringList({QStringLiteral("a"), QStringLiteral("b\r\nc!")}));
  }
}

TEST_F(WindowTest, KeysThatReachThePileGoToTheCurrentMemo) {
  Open({QStringLiteral("a"), QStringLiteral("b")}, 1);
  Pile().ScrollBox()->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), Pile().ScrollBox());
  Type("xy");
  EXPECT_EQ(Texts(Book()), QStringList({QStringLiteral("a"), QStringLiteral("bxy")}));
}

TEST_F(WindowTest, TypingIntoABookWithoutMemosMakesOne) {
  Open({});
  ClickSheetAt(Pile(), BelowThePapers(Pile()));
  Type("new");
  ASSERT_EQ(Book().Count(), 1);
  EXPECT_EQ(MemoText(0), QStringLiteral("new"));
  EXPECT_EQ(CurrentIndex(), 0);
}

// Tab, or a panel or dialog closing, hands the keyboard to whichever paper comes next: the current
// memo takes it, and so a command acts on the memo typed into.
TEST_F(WindowTest, TheKeyboardArrivingAtAnotherPaperGoesToTheCurrentMemo) {
  for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::ActiveWindowFocusReason,
                                 Qt::PopupFocusReason, Qt::OtherFocusReason}) {
    SCOPED_TRACE(int(reason));
    Open({QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two")}, 1);
    PileEditor(0)->setFocus(reason);
    QApplication::processEvents();
    EXPECT_EQ(CurrentIndex(), 1);
    EXPECT_EQ(FocusedEditor(), PileEditor(1));
    Type("!");
    Press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Texts(Book()), QStringList({QStringLiteral("zero"), QStringLiteral("two")}));
  }
}

TEST_F(WindowTest, WithNoCurrentMemoThePaperGivenTheKeyboardBecomesCurrent) {
  Open({QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two")}, -1);
  PileEditor(2)->setFocus(Qt::BacktabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(CurrentIndex(), 2);
  EXPECT_TRUE(Action("acTrashMemo")->isEnabled());
  Type("!");
  EXPECT_EQ(MemoText(2), QStringLiteral("two!"));
}

// The real Tab key from the memo list, round the window and back: wherever a paper takes the
// keyboard, its memo is current.
TEST_F(WindowTest, TabRoundTheWindowNeverLeavesTheKeyboardInAMemoNotCurrent) {
  for (int current : {-1, 1}) {
    SCOPED_TRACE(current);
    Open({QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two")}, current);
    List().setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < 12; ++i) {
      Press(i % 4 == 3 ? Qt::Key_Backtab : Qt::Key_Tab, i % 4 == 3 ? Qt::ShiftModifier : Qt::NoModifier);
      for (int index = 0; index < Book().Count(); ++index)
        if (FocusedEditor() && FocusedEditor() == PileEditor(index)) {
          EXPECT_EQ(CurrentIndex(), index) << i;
        }
    }
  }
}

}  // namespace
