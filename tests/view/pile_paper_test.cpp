/*
 * Tests the pile view's papers through TTestViewHost: each test builds a host window with a pile
 * view, fills the book with ShowBook and then drives the editors with keys, mouse clicks, input
 * method events or scroll calls. Expected heights are written as a number of lines times a line
 * height measured with the view's paper font, plus 10 pixels. Other tests follow paper colours as
 * a transferred memo becomes current and then stops being current, which papers hold editors as
 * the view scrolls, and how ScrollBy steps the scroll bar.
 */
#include "test_view_host.h"

#include "view/colors.h"

#include <QInputMethodEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>

#include <gtest/gtest.h>

namespace {

// The height of one line as the papers' editors lay it out, Japanese included.
int LineHeightOf(const TTestViewHost& host) {
  // A Latin letter and a Japanese character are laid out together, so the line is as tall as a
  // line holding both scripts; leading is counted and qCeil rounds up to whole pixels, so a height
  // of 15.2 gives 16.
  QTextLayout layout(QString("Xあ"), host.PileView->PaperFont());
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLeadingIncluded(true);
  layout.endLayout();
  return qCeil(line.height());
}

// Short one-line memos "memo 0", "memo 1", ...
QStringList NumberedMemos(int count) {
  QStringList texts;
  for (int i = 0; i < count; ++i) texts << QString("memo %1").arg(i);
  return texts;
}

// Both the one-line memo and the empty one get two lines plus 10 pixels, one line more than their
// text. Paper 1's top equals paper 0's height, so papers stack with no gap between them.
TEST(PilePaperHeightTest, OneLineMemoIsTwoLinesAndTenPixels) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook({"one line", ""});
  const int line = LineHeightOf(host);
  for (int i : {0, 1}) {
    EXPECT_EQ(host.PaperAt(i).Height, 2 * line + 10);
    EXPECT_EQ(host.EditorAt(i).height(), 2 * line + 10);
  }
  EXPECT_EQ(host.PileView->TopOf(1), host.PileView->Papers()[0]->Height);
}

// "a\r\nb" holds two text lines, so the paper starts at 3 lines plus 10. After Return it must be 4
// lines plus 10 while the editor's scroll bar stays at 0: the paper grew before the caret reached
// the new line.
TEST(PilePaperHeightTest, EnterGrowsPaperBeforeCaretMoves) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook({"a\r\nb", "below"});
  host.SelectMemoAt(0);
  TMemoForPileView& editor = host.EditorAt(0);
  host.PaperAt(0).SetCaret(3);  // end of "b", the last text line
  const int line = LineHeightOf(host);
  ASSERT_EQ(host.PaperAt(0).Height, 3 * line + 10);

  QTest::keyClick(&editor, Qt::Key_Return);

  EXPECT_EQ(host.PaperAt(0).Height, 4 * line + 10);
  EXPECT_EQ(editor.verticalScrollBar()->value(), 0);
  // Position 4 is just after the typed newline, since "a\nb" is 3 characters long.
  EXPECT_EQ(editor.textCursor().position(), 4);
  EXPECT_EQ(editor.toPlainText(), "a\nb\n\n");
  EXPECT_EQ(host.PileView->TopOf(1), host.PaperAt(0).Height);
}

// Papers 30 to 39 are measured without editors; the height measured for each must equal the height
// it keeps, and its editor's height, once it is selected.
TEST(PilePaperHeightTest, PapersOutOfSightAreMeasuredLikeTheirEditors) {
  QStringList texts;
  const QString longText = QString("長い日本語の文章と some English words\tand a tab ").repeated(6);
  // A taller fallback font draws the smileys: those papers grow so the text still fits.
  const QStringList kinds = {longText, "short\r\n\r\nthird line", "☺", "😀 mixed 日本語\r\n☺ lines"};
  // The four kinds repeat every four memos and the index is appended, so no two texts are the
  // same.
  for (int i = 0; i < 40; ++i) texts << kinds[i % kinds.size()] + QString(" %1").arg(i);
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook(texts);
  for (int i = 30; i < 40; ++i) {
    // Just below the view: near enough for the workers to measure it, out of sight.
    host.SetScrollPos(host.PileView->TopOf(i) - host.PileView->ScrollBox()->viewport()->height() - 40);
    host.WaitUntilMeasured();
    // A null editor shows that the height came from measuring and not from an editor.
    ASSERT_EQ(host.PaperAt(i).Editor(), nullptr) << i;
    const int measured = host.PaperAt(i).Height;
    host.SelectMemoAt(i);
    EXPECT_EQ(host.PaperAt(i).Height, measured) << i;
    EXPECT_EQ(host.EditorAt(i).height(), measured) << i;
  }
}

// Memo 0 is added before ShowBook, so ShowBook({}) adds nothing; memos 1 and 2 are inserted while
// the view is shown.
TEST(PilePaperColorTest, CurrentTransferedAndOtherPapers) {
  TTestViewHost host(TViewKind::Pile);
  host.Book.AddMemo("plain", 0);
  TOptionList moved;
  moved.Set(kOptTransfered, "True");
  host.ShowBook({});
  host.InsertMemo("moved in", 1, &moved);
  host.InsertMemo("other", 2, nullptr);
  auto background = [&](int i) { return host.EditorAt(i).palette().color(QPalette::Base); };
  auto text = [&](int i) { return host.EditorAt(i).palette().color(QPalette::Text); };
  const TVopaPrm& prm = host.Params;

  EXPECT_EQ(background(0), ToQColor(host.PileView->Colors.BackColor));
  EXPECT_EQ(background(1), ToQColor(prm.TransferedPaperColors.BackColor));
  EXPECT_EQ(text(1), ToQColor(prm.TransferedPaperColors.FontColor));

  host.SelectMemoAt(1);
  EXPECT_EQ(background(1), ToQColor(prm.ActivePaperColors.BackColor));
  EXPECT_EQ(text(1), ToQColor(prm.ActivePaperColors.FontColor));
  // Becoming current clears the transferred option, so the memo reads as an empty string for it.
  EXPECT_EQ(host.Book.MemoAt(1)->GetOption(kOptTransfered), "");

  host.SelectMemoAt(2);
  // Once memo 2 is current, memo 1 takes the plain colours and not the transferred ones again.
  EXPECT_EQ(background(1), ToQColor(host.PileView->Colors.BackColor));
  EXPECT_EQ(text(1), ToQColor(host.PileView->Colors.FontColor));
  EXPECT_EQ(background(2), ToQColor(prm.ActivePaperColors.BackColor));
}

TEST(PilePaperInputTest, MousePressSelectsPaperAndFocusesIt) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook({"first", "second", "third"});
  host.SelectMemoAt(0);
  TMemoForPileView& editor = host.EditorAt(2);
  // Clicking inside paper 2's viewport makes memo 2 current and focuses its editor; paper 0 then
  // falls back to the plain background.
  QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(host.GetCurrentIndex(), 2);
  EXPECT_TRUE(editor.hasFocus());
  EXPECT_EQ(host.EditorAt(0).palette().color(QPalette::Base), ToQColor(host.PileView->Colors.BackColor));
}

TEST(PilePaperInputTest, InputMethodCommitAndJapaneseKeysReachTheMemo) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook({"memo"});
  host.SelectMemoAt(0);
  TMemoForPileView& editor = host.EditorAt(0);
  host.PaperAt(0).SetCaret(4);

  QInputMethodEvent preedit("にほんご", {});
  QApplication::sendEvent(&editor, &preedit);
  // A preedit string is only composition, so the book's text is unchanged until the commit event.
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), "memo");  // composition is not text yet
  QInputMethodEvent commit;
  commit.setCommitString("日本語");
  QApplication::sendEvent(&editor, &commit);
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), "memo日本語");

  // A key event with Key_unknown and only text still inserts the text into the memo and marks the
  // book modified.
  QTest::sendKeyEvent(QTest::Click, &editor, Qt::Key_unknown, QString("。"), Qt::NoModifier);
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), "memo日本語。");
  EXPECT_TRUE(host.Book.Modified());
}

TEST(PilePaperInputTest, PaperFollowsACompositionThatWrapsAndGivesItUp) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook({"memo", "below"});
  host.SelectMemoAt(0);
  TMemoForPileView& editor = host.EditorAt(0);
  host.PaperAt(0).SetCaret(4);
  const int line = LineHeightOf(host);
  ASSERT_EQ(host.PaperAt(0).Height, 2 * line + 10);

  // A long preedit wraps over several rows; the paper must grow to rows plus one line while the
  // memo text stays "memo".
  QInputMethodEvent preedit(QString("にほんごのぶんしょう").repeated(12), {});
  QApplication::sendEvent(&editor, &preedit);
  // The rows are counted from the first block's layout, which holds the preedit text as well.
  const int rows = editor.document()->firstBlock().layout()->lineCount();
  ASSERT_GE(rows, 3);
  EXPECT_EQ(host.PaperAt(0).Height, (rows + 1) * line + 10);
  EXPECT_EQ(editor.height(), host.PaperAt(0).Height);
  EXPECT_EQ(editor.verticalScrollBar()->value(), 0);
  EXPECT_EQ(host.PileView->TopOf(1), host.PaperAt(0).Height);
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), "memo");

  // Escape in the input method takes the composition back: so does the paper.
  QInputMethodEvent cancel;
  // An empty input method event clears the preedit, and the paper returns to 2 lines plus 10
  // pixels.
  QApplication::sendEvent(&editor, &cancel);
  EXPECT_EQ(host.PaperAt(0).Height, 2 * line + 10);
  EXPECT_EQ(host.PileView->TopOf(1), 2 * line + 10);
}

TEST(PilePaperInputTest, TabIsTypedIntoTheText) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook({"ab"});
  host.SelectMemoAt(0);
  host.PaperAt(0).SetCaret(1);
  // Tab is inserted at caret 1, between "a" and "b", and focus stays in the editor instead of
  // moving on.
  QTest::keyClick(&host.EditorAt(0), Qt::Key_Tab);
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), "a\tb");
  EXPECT_TRUE(host.EditorAt(0).hasFocus());
}

TEST(PileScrollTest, FocusingAPaperOutOfSightDoesNotScroll) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook(NumberedMemos(40));
  // Memo 30 gets focus without the view scrolling; only vnShowCurrent then scrolls, leaving the
  // paper's bottom 20 pixels above the viewport's bottom.
  host.SelectMemoAt(30);
  EXPECT_TRUE(host.EditorAt(30).hasFocus());
  EXPECT_EQ(host.ScrollPos(), 0);
  host.PileView->Notify(TViewNotify::vnShowCurrent);
  const TPaper& paper = *host.PileView->Papers()[30];
  EXPECT_EQ(host.PileView->TopOf(30) + paper.Height - host.ScrollPos(),
            host.PileView->ScrollBox()->viewport()->height() - 20);
}

TEST(PileScrollTest, ShortDistancesScrollInTwentyPixelSteps) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook(NumberedMemos(40));
  QSignalSpy steps(host.PileView->ScrollBox()->verticalScrollBar(), &QScrollBar::valueChanged);
  // Scrolling by 65 passes through 20, 40, 60 and 65, giving four valueChanged signals; 1000 moves
  // in one step, and -100000 stops at 0, also in one step.
  host.PileView->ScrollBy(65);
  EXPECT_EQ(steps.size(), 4);
  EXPECT_EQ(steps.at(0).at(0).toInt(), 20);
  EXPECT_EQ(steps.at(2).at(0).toInt(), 60);
  EXPECT_EQ(host.ScrollPos(), 65);
  steps.clear();
  host.PileView->ScrollBy(1000);
  EXPECT_EQ(steps.size(), 1);
  steps.clear();
  host.PileView->ScrollBy(-100000);
  EXPECT_EQ(host.ScrollPos(), 0);
  EXPECT_EQ(steps.size(), 1);
}

TEST(PileScrollTest, OnlyPapersInSightOrCurrentHaveEditors) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook(NumberedMemos(60));
  host.SelectMemoAt(50);
  // These checks use Editor(), not EditorAt, because EditorAt goes through EnsureEditor. Paper 0
  // is in sight and paper 50 is current, so both have editors; paper 40 has neither reason.
  EXPECT_NE(host.PaperAt(0).Editor(), nullptr);
  EXPECT_EQ(host.PaperAt(40).Editor(), nullptr);
  EXPECT_NE(host.PaperAt(50).Editor(), nullptr);
  // After scrolling to paper 40's top, paper 40 gets an editor and paper 0, now out of sight,
  // loses its editor.
  host.PileView->ScrollBy(host.PileView->TopOf(40));
  EXPECT_NE(host.PaperAt(40).Editor(), nullptr);
  EXPECT_EQ(host.PaperAt(0).Editor(), nullptr);
}

}  // namespace
