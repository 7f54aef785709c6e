/*
 * Tests the page view, which shows the current memo of a book in one plain text editor laid over
 * the main window's panel below the title bar. Each test builds a page-kind TTestViewHost and
 * fills its book with ShowBook and a current index. It then drives the view through Dispatch of
 * memo commands, Qt test events or direct calls. Finally it checks the editor, the book and the
 * current index. Table-driven suites cover the wheel with and without focus or a held middle
 * button, and typing into a page that has no current memo.
 */
#include "case_name.h"
#include "test_view_host.h"

#include "view/page_paper.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

// A memo far longer than the page, one short line each: a line is a block.
QString LongMemo() {
  QStringList lines;
  for (int i = 0; i < 100; ++i) lines << QStringLiteral("line %1").arg(i);
  // Lines are joined with CR LF as memos keep them; the editor shows each line as one block, so
  // line i is block i.
  return lines.join(QStringLiteral("\r\n"));
}

// Zero-based line of the caret, read as its block number.
int CaretLine(const QPlainTextEdit& editor) { return editor.textCursor().blockNumber(); }

// Puts the caret at the start of the given block, without selecting anything.
void PutCaretAtLine(QPlainTextEdit& editor, int line) {
  QTextCursor cursor(editor.document()->findBlockByNumber(line));
  editor.setTextCursor(cursor);
}

// Clicking the viewport gives focus the way a user would; the assertion stops the helper when the
// click did not focus the editor.
void FocusEditor(TTestViewHost& host) {
  QTest::mouseClick(host.PageEditor().viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(host.PageEditor().hasFocus());
}

TEST(PageView, FillsThePanelBelowTheTitleBarWhileCurrent) {
  TTestViewHost host(TViewKind::Page);
  host.ShowBook({QStringLiteral("first")}, 0);
  QPlainTextEdit& editor = host.PageEditor();
  ASSERT_TRUE(editor.isVisible());
  EXPECT_EQ(editor.parentWidget(), host.Panel2);
  // With a 400-pixel panel and a 30-pixel title bar, the editor would cover y 30 to 400, that is
  // 370 pixels high, at full panel width.
  EXPECT_EQ(editor.geometry(),
            QRect(0, host.Panel5->height(), host.Panel2->width(), host.Panel2->height() - host.Panel5->height()));
  // The editor shows the empty line after the memo's text, hence the trailing break.
  EXPECT_EQ(editor.toPlainText(), QStringLiteral("first\n"));

  // Leaving the page view hides and empties the editor and drops the shown paper; making it
  // current again reloads the same memo.
  host.SetCurrentView(nullptr);
  EXPECT_FALSE(editor.isVisible());
  EXPECT_TRUE(editor.toPlainText().isEmpty());
  EXPECT_EQ(host.PageView->ShownPaper, nullptr);
  EXPECT_TRUE(host.Panel2->isVisible());  // the panel is the main window's, not the view's

  host.SetCurrentView(host.PageView);
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(editor.toPlainText(), QStringLiteral("first\n"));
}

TEST(PageView, UpAndDownMoveTheCaretButNeverTheMemo) {
  TTestViewHost host(TViewKind::Page);
  // Memo 1 shows as "b1\nb2\n": blocks 0 and 1 hold text, and block 2 is the empty last line that
  // Down must not reach.
  host.ShowBook({QStringLiteral("a1\r\na2\r\na3"), QStringLiteral("b1\r\nb2"), QStringLiteral("c1")}, 1);
  QPlainTextEdit& editor = host.PageEditor();
  struct TStep {
    TMemoCommand code;
    int expectLine;
  };
  // From the first line: up stays, down to the last line of the text and no further.
  const TStep steps[] = {{mcUp, 0}, {mcDown, 1}, {mcDown, 1}, {mcUp, 0}, {mcUp, 0}};
  // The same steps run twice, once with the editor focused and once with the memo list focused, so
  // the commands reach the editor whatever holds the focus.
  for (QWidget* focus : {static_cast<QWidget*>(&editor), host.MemoList}) {
    focus->setFocus();
    // Each pass starts from the first line, because the previous pass leaves the caret wherever
    // its last step put it.
    PutCaretAtLine(editor, 0);
    for (const TStep& step : steps) {
      host.Dispatch(step.code);
      EXPECT_EQ(host.GetCurrentIndex(), 1);
      // The widget name in the message tells which focus pass failed.
      EXPECT_EQ(CaretLine(editor), step.expectLine) << focus->objectName().toStdString();
    }
  }
  // Moving the caret only reads the memo: its text comes out unchanged.
  EXPECT_EQ(host.GetCurrentMemo()->Text(), QStringLiteral("b1\r\nb2"));
}

// One wheel case: which widget holds the focus, whether the middle button is down, the memo
// current afterwards, and the changes in scroll value and caret line.
struct TWheelCase {
  const char* name;
  bool focused;
  bool middleHeld;
  TMemoCommand code;
  int expectMemo;
  int expectScrollDelta;
  int expectCaretDelta;
};

// Lets gtest print a case by its name.
void PrintTo(const TWheelCase& c, std::ostream* os) { *os << c.name; }

const TWheelCase kWheel[] = {
    {"FocusedDownScrollsThreeLines", true, false, mcWheelDown, 1, 3, 3},
    {"FocusedUpScrollsThreeLines", true, false, mcWheelUp, 1, -3, -3},
    {"UnfocusedDownGoesToNextMemo", false, false, mcWheelDown, 2, 0, 0},
    {"UnfocusedUpGoesToPreviousMemo", false, false, mcWheelUp, 0, 0, 0},
    {"MiddleButtonHeldGoesToNextMemo", true, true, mcWheelDown, 2, 0, 0},
};

class PageWheelTest : public ::testing::TestWithParam<TWheelCase> {};

TEST_P(PageWheelTest, ScrollsInsideTheMemoOnlyWhenFocused) {
  const TWheelCase& c = GetParam();
  TTestViewHost host(TViewKind::Page);
  host.ShowBook({QStringLiteral("above"), LongMemo(), QStringLiteral("below")}, 1);
  QPlainTextEdit& editor = host.PageEditor();
  QScrollBar* bar = editor.verticalScrollBar();
  ASSERT_EQ(bar->value(), 0);  // a memo opens at its top
  if (c.focused)
    FocusEditor(host);
  else
    host.MemoList->setFocus();
  // The value is set again after the caret is placed, in case placing it scrolled the view.
  bar->setValue(10);
  PutCaretAtLine(editor, 15);
  bar->setValue(10);
  const int caretBefore = CaretLine(editor);
  QWindow* window = host.Window.windowHandle();
  // The middle button stays pressed over the window while the command runs and is released
  // afterwards.
  if (c.middleHeld) QTest::mousePress(window, Qt::MiddleButton, {}, QPoint(300, 100));

  host.Dispatch(c.code);

  if (c.middleHeld) QTest::mouseRelease(window, Qt::MiddleButton, {}, QPoint(300, 100));
  ASSERT_EQ(host.GetCurrentIndex(), c.expectMemo);
  // When the wheel moved to another memo, the editor holds that memo, so scroll and caret are not
  // compared.
  if (c.expectMemo != 1) return;
  EXPECT_EQ(bar->value(), 10 + c.expectScrollDelta);
  EXPECT_EQ(CaretLine(editor) - caretBefore, c.expectCaretDelta);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageWheelTest, ::testing::ValuesIn(kWheel), TCaseName());

TEST(PageView, WheelWithCaretOutOfSightStillScrollsByThreeLines) {
  TTestViewHost host(TViewKind::Page);
  host.ShowBook({LongMemo()}, 0);
  FocusEditor(host);
  QPlainTextEdit& editor = host.PageEditor();
  PutCaretAtLine(editor, 90);
  editor.verticalScrollBar()->setValue(0);
  host.Dispatch(mcWheelDown);
  EXPECT_EQ(editor.verticalScrollBar()->value(), 3);
  EXPECT_EQ(CaretLine(editor), 93);
}

enum class TInput { Key, InputMethod };

struct TTypingCase {
  const char* name;
  // The empty book and a book with one memo both end with no current memo before typing.
  QStringList memos;  // the book before; none current
  TInput input;
  QString typed;
};

void PrintTo(const TTypingCase& c, std::ostream* os) { *os << c.name; }

const TTypingCase kTyping[] = {
    {"KeyIntoEmptyBook", {}, TInput::Key, QStringLiteral("a")},
    {"InputMethodIntoEmptyBook", {}, TInput::InputMethod, QStringLiteral("日本語")},
    {"KeyWithoutCurrentMemo", {QStringLiteral("old")}, TInput::Key, QStringLiteral("a")},
};

class PageTypingTest : public ::testing::TestWithParam<TTypingCase> {};

TEST_P(PageTypingTest, CreatesAMemoAtTheTopWithTheCaretAfterTheText) {
  const TTypingCase& c = GetParam();
  TTestViewHost host(TViewKind::Page);
  host.ShowBook(c.memos, 0);
  // ShowBook picks index 0, then the current memo is cleared, so the editor is empty with nothing
  // behind it.
  host.Current().SetMemo(nullptr);
  QPlainTextEdit& editor = host.PageEditor();
  ASSERT_TRUE(editor.isVisible());
  ASSERT_TRUE(editor.toPlainText().isEmpty());
  FocusEditor(host);

  if (c.input == TInput::Key) {
    // A key click sends only the first character of the typed text.
    QTest::keyClick(&editor, c.typed.at(0).toLatin1());
  } else {
    // The input method first shows unfinished text, which is no memo yet.
    QInputMethodEvent preedit(QStringLiteral("にほんご"), {});
    QApplication::sendEvent(&editor, &preedit);
    EXPECT_EQ(host.Book.Count(), c.memos.size());
    // Only committed text creates a memo.
    QInputMethodEvent commit;
    commit.setCommitString(c.typed);
    QApplication::sendEvent(&editor, &commit);
  }

  // The new memo is inserted at index 0 and becomes current, and the caret ends after its text.
  ASSERT_EQ(host.Book.Count(), c.memos.size() + 1);
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), c.typed);
  EXPECT_EQ(host.GetCurrentIndex(), 0);
  EXPECT_EQ(editor.textCursor().position(), c.typed.size());
  EXPECT_TRUE(editor.hasFocus());

  // Further typing goes on in the new memo.
  QTest::keyClick(&editor, 'z');
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), c.typed + QLatin1Char('z'));
  EXPECT_EQ(host.Book.Count(), c.memos.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageTypingTest, ::testing::ValuesIn(kTyping), TCaseName());

// Selecting another memo leaves no focused widget in the window while the editor shows the new
// memo.
TEST(PageView, SwitchingMemosTakesTheFocusAway) {
  TTestViewHost host(TViewKind::Page);
  host.ShowBook({QStringLiteral("one"), QStringLiteral("two")}, 0);
  FocusEditor(host);
  host.SelectMemoAt(1);
  EXPECT_FALSE(host.PageEditor().hasFocus());
  EXPECT_EQ(host.Window.focusWidget(), nullptr);
  EXPECT_EQ(host.PageEditor().toPlainText(), QStringLiteral("two\n"));
}

TEST(PageView, ANewMemoGetsTheFocus) {
  TTestViewHost host(TViewKind::Page);
  host.ShowBook({QStringLiteral("one")}, 0);
  host.MemoList->setFocus();
  // The new memo takes index 0 and the focus moves from the list to the editor, so the existing
  // memo moves down to index 1.
  host.Dispatch(mcNewMemo);
  ASSERT_EQ(host.Book.Count(), 2);
  EXPECT_EQ(host.GetCurrentIndex(), 0);
  EXPECT_TRUE(host.PageEditor().hasFocus());
  QTest::keyClick(&host.PageEditor(), 'n');
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), QStringLiteral("n"));
  EXPECT_EQ(host.Book.MemoAt(1)->Text(), QStringLiteral("one"));
}

TEST(PageView, SplitIsConsumedWithoutEffect) {
  TTestViewHost host(TViewKind::Page);
  host.ShowBook({QStringLiteral("head\r\ntail")}, 0);
  QTextCursor cursor = host.PageEditor().textCursor();
  cursor.setPosition(3);
  host.PageEditor().setTextCursor(cursor);
  // In the page view Divide is swallowed: BeforeCommand turns it into mcNone. The book keeps one
  // memo, unchanged and unmodified, wherever the caret is.
  TMemoCommand code = mcDivide;
  host.PageView->BeforeCommand(code);
  EXPECT_EQ(code, mcNone);
  EXPECT_EQ(host.Book.Count(), 1);
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), QStringLiteral("head\r\ntail"));
  EXPECT_EQ(host.PageEditor().toPlainText(), QStringLiteral("head\ntail\n"));
  EXPECT_FALSE(host.Book.Modified());
}

TEST(PageView, EscapeOnlyClearsThePaperFocusFlag) {
  TTestViewHost host(TViewKind::Page);
  host.ShowBook({QStringLiteral("one")}, 0);
  FocusEditor(host);
  host.PageView->SetPaperFocus(true);
  // Escape clears only the PaperFocus flag; keyboard focus stays in the editor.
  host.Dispatch(mcEscape);
  EXPECT_FALSE(host.PageView->PaperFocus);
  EXPECT_TRUE(host.PageEditor().hasFocus());
}

TEST(PageView, EditsReachTheMemoTrimmedAndMarkTheBookAtOnce) {
  TTestViewHost host(TViewKind::Page);
  host.ShowBook({QStringLiteral("abc"), QStringLiteral("def")}, 1);
  host.SelectMemoAt(0);
  EXPECT_FALSE(host.Book.Modified()) << "showing memos changes nothing";
  FocusEditor(host);
  QPlainTextEdit& editor = host.PageEditor();
  editor.moveCursor(QTextCursor::End);

  // After Return and Tab the memo still reads "abc", because trailing blanks are trimmed away.
  QTest::keyClick(&editor, Qt::Key_Return);
  QTest::keyClick(&editor, Qt::Key_Tab);
  EXPECT_EQ(editor.toPlainText(), QStringLiteral("abc\n\n\t"));
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), QStringLiteral("abc"));
  // As in the pile: telling blanks from a real change would read the whole text at every key.
  EXPECT_TRUE(host.Book.Modified()) << "the book is marked at the edit, before the memo reads the text";

  QTest::keyClick(&editor, 'x');
  // Once 'x' follows, the blanks are inner text and are kept, with the line breaks stored as CR
  // LF.
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), QStringLiteral("abc\r\n\r\n\tx"));
  EXPECT_TRUE(host.Book.Modified());

  // Letting go of the paper empties the editor; the memo keeps what was typed last.
  QTest::keyClick(&editor, 'y');
  // Detaching saves the last typed 'y' into the memo before emptying the editor.
  host.PageView->TextPaper->Detach();
  EXPECT_TRUE(editor.toPlainText().isEmpty());
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), QStringLiteral("abc\r\n\r\n\txy"));
}

TEST(PageView, ContextMenuIsTheMemoPopup) {
  TTestViewHost host(TViewKind::Page);
  host.ShowBook({QStringLiteral("one")}, 0);
  bool shown = false;
  // The handler records the showing and queues a close, so a menu running its own event loop ends
  // and sendEvent returns.
  QObject::connect(host.Popup, &QMenu::aboutToShow, host.Popup, [&] {
    shown = true;
    QMetaObject::invokeMethod(
        host.Popup, [&] { host.Popup->close(); }, Qt::QueuedConnection);
  });
  QWidget* viewport = host.PageEditor().viewport();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(viewport, &event);
  EXPECT_TRUE(shown);
}

}  // namespace
