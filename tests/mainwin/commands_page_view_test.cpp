/*
 * Drives the page view, which shows the current memo in one editor, through keys, the wheel,
 * typing, new memos and view switches. Each test checks which memo is current, where the caret is
 * and which widget holds the focus. The tests build on the WindowTest fixture: Open takes the memo
 * texts and a current index, and ShowPage switches views. Press, Wheel, Click and Type send input
 * to the window, and CurrentIndex, PageEditor and PileEditor read back the result.
 */
#include "window_fixture.h"

#include "view/colors.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>

using PageViewCommands = WindowTest;

TEST_F(PageViewCommands, UpAndDownMoveTheCaretButNeverTheMemo) {
  Open({"A", "a\r\nb\r\nc", "C"}, 1);
  ShowPage();
  QPlainTextEdit* editor = PageEditor();
  // The window's actions take the keys whether the page or the memo list has the focus.
  QSignalSpy ups(Action("acUp"), &QAction::triggered);
  QSignalSpy downs(Action("acDown"), &QAction::triggered);
  // The same checks run twice, once with the editor focused and once with the memo list focused.
  // The caret and both spies are reset at the start of each pass, so the counts cover only that
  // pass.
  for (QWidget* focus : {static_cast<QWidget*>(editor), static_cast<QWidget*>(&List())}) {
    SCOPED_TRACE(focus->objectName().toStdString());
    focus->setFocus();
    editor->moveCursor(QTextCursor::Start);
    ups.clear();
    downs.clear();
    // Five presses are more than the memo's three lines. The caret stops on the last line and the
    // current memo stays at index 1.
    for (int press = 0; press < 5; ++press) Press(Qt::Key_Down);
    EXPECT_EQ(downs.count(), 5);
    EXPECT_EQ(CurrentIndex(), 1);
    EXPECT_EQ(editor->textCursor().blockNumber(), 2);  // the text's last line, not the empty one after it
    for (int press = 0; press < 5; ++press) Press(Qt::Key_Up);
    EXPECT_EQ(ups.count(), 5);
    EXPECT_EQ(CurrentIndex(), 1);
    EXPECT_EQ(editor->textCursor().blockNumber(), 0);
    EXPECT_TRUE(focus->hasFocus());
  }
}

TEST_F(PageViewCommands, WheelScrollsAFocusedEditorElseGoesToAnotherMemo) {
  QStringList lines;
  for (int line = 0; line < 80; ++line) lines << QStringLiteral("line %1").arg(line);
  Open({"A", lines.join("\r\n"), "C", "D"}, 1);
  ShowPage();
  QPlainTextEdit* editor = PageEditor();
  editor->setFocus();
  QScrollBar* bar = editor->verticalScrollBar();
  ASSERT_EQ(bar->value(), 0);
  Wheel(-1, Qt::NoModifier, editor->viewport());
  // With the editor focused, one notch down scrolls it by three lines here, and one notch back
  // returns it to 0 without changing the memo.
  EXPECT_EQ(bar->value(), 3);
  Wheel(1, Qt::NoModifier, editor->viewport());
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(CurrentIndex(), 1);

  // With the list focused, the same wheel over the editor changes the memo instead. Starting from
  // index 1 of four memos: a plain notch down goes to 2, a notch up goes back to 1, Shift with a
  // notch down goes to the last (3), and Shift with a notch up goes to the first (0).
  List().setFocus();
  struct TStep {
    int Notches;
    Qt::KeyboardModifiers Modifiers;
    int Current;
  };
  for (const TStep& step : {TStep{-1, Qt::NoModifier, 2}, TStep{1, Qt::NoModifier, 1}, TStep{-1, Qt::ShiftModifier, 3},
                            TStep{1, Qt::ShiftModifier, 0}}) {
    Wheel(step.Notches, step.Modifiers, editor->viewport());
    EXPECT_EQ(CurrentIndex(), step.Current) << step.Notches << " " << step.Modifiers.toInt();
  }
}

// Disabled until the page paper judges the middle button by the wheel event that led to the
// command: it asks QGuiApplication::mouseButtons(), which knows only of presses it has seen.
TEST_F(PageViewCommands, WheelWithTheMiddleButtonHeldGoesToAnotherMemoOverAFocusedEditor) {
  QStringList lines;
  for (int line = 0; line < 80; ++line) lines << QStringLiteral("line %1").arg(line);
  Open({"A", lines.join("\r\n"), "C"}, 1);
  ShowPage();
  QPlainTextEdit* editor = PageEditor();
  editor->setFocus();
  // The extra argument holds the middle button during the wheel. The memo is expected to change
  // even though the editor has focus, and the scroll bar is expected to stay at 0.
  Wheel(-1, Qt::NoModifier, editor->viewport(), Qt::MiddleButton);
  EXPECT_EQ(CurrentIndex(), 2);
  Wheel(1, Qt::NoModifier, editor->viewport(), Qt::MiddleButton);
  EXPECT_EQ(CurrentIndex(), 1);
  EXPECT_EQ(editor->verticalScrollBar()->value(), 0);
}

TEST_F(PageViewCommands, TypingIntoAnEmptyBookCreatesAMemoAtTheTop) {
  Open({});
  ShowPage();
  QPlainTextEdit* editor = PageEditor();
  // The first key typed into an empty book is expected to create a memo at index 0 with the caret
  // after the key. The second key extends that same memo instead of starting another.
  Click(editor->viewport());
  QTest::keyClicks(editor, "x");
  ASSERT_EQ(Texts(Book()), QStringList({"x"}));
  EXPECT_EQ(CurrentIndex(), 0);
  EXPECT_EQ(editor->textCursor().position(), 1);
  QTest::keyClicks(editor, "y");
  EXPECT_EQ(Texts(Book()), QStringList({"xy"}));
}

TEST_F(PageViewCommands, AnotherMemoTakesTheFocusAwayAndANewMemoGetsIt) {
  Open({"A", "B"}, 0);
  ShowPage();
  QPlainTextEdit* editor = PageEditor();
  editor->setFocus();
  // Alt+Down moves to the next memo and takes the focus from the editor. Ctrl+N then inserts an
  // empty memo at index 0, makes it current and gives the editor the focus again.
  Press(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(CurrentIndex(), 1);
  EXPECT_FALSE(editor->hasFocus());
  Press(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Texts(Book()), QStringList({"", "A", "B"}));
  EXPECT_EQ(CurrentIndex(), 0);
  EXPECT_TRUE(editor->hasFocus());
}

TEST_F(PageViewCommands, SplitAndJoinDoNothing) {
  Open({"A", "first\r\nsecond"}, 1);
  ShowPage();
  PageEditor()->setFocus();
  PageEditor()->moveCursor(QTextCursor::Start);
  // Both actions are disabled in the page view. Their shortcuts, pressed anyway, leave the texts
  // and the current memo as they were.
  EXPECT_FALSE(Action("acDevide")->isEnabled());
  EXPECT_FALSE(Action("acJoint")->isEnabled());
  Press(Qt::Key_Return, Qt::ControlModifier);
  Press(Qt::Key_J, Qt::ControlModifier);
  EXPECT_EQ(Texts(Book()), QStringList({"A", "first\r\nsecond"}));
  EXPECT_EQ(CurrentIndex(), 1);
}

TEST_F(PageViewCommands, SwitchingViewsKeepsTheCurrentMemoMarked) {
  Open({"A", "B", "C"}, 1);
  ShowPage();
  EXPECT_EQ(PageEditor()->toPlainText().trimmed(), "B");
  EXPECT_TRUE(PageEditor()->isVisible());
  EXPECT_EQ(CurrentIndex(), 1);
  Click(Child<QAbstractButton>("miniPageBtn"));
  ASSERT_EQ(Form->GetCurrentView(), Form->GetPileView());
  EXPECT_FALSE(PageEditor()->isVisible());
  EXPECT_EQ(CurrentIndex(), 1);
  // The pile marks the current memo by painting its editor's base colour with the active paper
  // colour. The memo at index 0 must not have that colour.
  const QColor active = ToQColor(Form->GetPrm().ActivePaperColors.BackColor);
  EXPECT_EQ(PileEditor(1)->palette().color(QPalette::Base), active);
  EXPECT_NE(PileEditor(0)->palette().color(QPalette::Base), active);
}

// A memo moved into a book keeps its mark until it is seen: the pile shows such a book with no
// memo current, and the first key typed still reaches the top memo. The page view shows it at once.
TEST_F(PageViewCommands, ABookWithoutRememberedMemoShowsMovedInMemosMarkedAndTakesTheFirstKey) {
  Open({});
  for (const bool page : {false, true}) {
    SCOPED_TRACE(page ? "page view" : "pile view");
    Fill({"A", "B"}, 0);
    TBook* book = &Book();
    Press(Qt::Key_Delete, Qt::ControlModifier);  // a memo moved in makes the trash forget its current memo
    if (page) ShowPage();
    Action("acOpenTrash")->trigger();
    if (page) {
      EXPECT_EQ(CurrentIndex(), 0);
    } else {
      // In the pile view the trash has no current memo, yet its top memo is painted with the
      // transferred paper colour. processEvents runs pending events before the palette is read.
      EXPECT_EQ(CurrentIndex(), -1);
      QApplication::processEvents();
      const QColor moved = ToQColor(Form->GetPrm().TransferedPaperColors.BackColor);
      EXPECT_EQ(PileEditor(0)->palette().color(QPalette::Base), moved);
      // A key typed with no current memo goes to the top memo, which becomes current, and the memo
      // keeps its original A beside the z.
      Type("z");
      EXPECT_EQ(CurrentIndex(), 0);
      EXPECT_TRUE(Trash().MemoAt(0)->Text().contains(u'z')) << Trash().MemoAt(0)->Text().toStdString();
      EXPECT_TRUE(Trash().MemoAt(0)->Text().contains(u'A'));
    }
    // Going back to the pile view and to the original book makes the next pass start from the same
    // view and book.
    if (page) Click(Child<QAbstractButton>("miniPageBtn"));
    Form->SetCurrentBook(book);
  }
}
