// Finding in the current book through the find bar: keys, count, wrap, highlights, both views.
#include "window_fixture.h"

#include "book/messages.h"
#include "mainwin/find_bar.h"
#include "view/memo_editor.h"
#include "view/pile_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace {

// One key press of a walk through the matches, with where it must land. Number is the match's
// place in the count of 4, and Wrapped says whether a wrap notice shows.
struct TStep {
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
  int Memo;
  // The match's start in the editor (one unit per line break).
  int EditorStart;
  int Number;
  bool Wrapped;
};

// Memo 2 has a line break before its second match: memo units and editor units differ there.
const QStringList kBook = {QStringLiteral("alpha x"), QStringLiteral("nothing"), QStringLiteral("x beta\r\nsecond x"),
                           QStringLiteral("gamma X")};

class FindInBookTest : public WindowTest {
 protected:
  TFindBar* Bar() const { return Child<TFindBar>("FindBar"); }
  QLineEdit* Field() const { return Child<QLineEdit>("FindText"); }
  QString Count() const { return Child<QLabel>("FindCount")->text(); }
  QString Notice() const { return Child<QLabel>("FindNotice")->text(); }
  bool PageShown() const { return Form->GetCurrentView() == Form->GetPageView(); }
  // The editor showing the current memo: the page editor in page view, or that memo's paper in the
  // pile.
  QPlainTextEdit* ShownEditor() const { return PageShown() ? PageEditor() : PileEditor(CurrentIndex()); }
  QString Selected() const { return ShownEditor()->textCursor().selectedText(); }
  int SelectionStart() const { return ShownEditor()->textCursor().selectionStart(); }
  // Counts extra selections, which is how matches are marked.
  static int Marks(const QPlainTextEdit* editor) { return int(editor->extraSelections().size()); }

  // Text typed into the focused widget one character at a time, Japanese too.
  void TypeText(const QString& text) {
    // Key_unknown with the character as text, so kana and kanji reach the field as typed text.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, c, {});
    QApplication::processEvents();
  }
  void OpenBarAndType(const QString& query) {
    Press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Bar()->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), Field());
    TypeText(query);
  }
  void WalkTheBook(const std::vector<TStep>& steps) {
    for (const TStep& step : steps) {
      SCOPED_TRACE(testing::Message() << "step to memo " << step.Memo << " at " << step.EditorStart);
      Press(step.Key, step.Modifiers);
      EXPECT_EQ(CurrentIndex(), step.Memo);
      EXPECT_EQ(SelectionStart(), step.EditorStart);
      EXPECT_EQ(Selected().toLower(), QStringLiteral("x"));
      EXPECT_EQ(Count(), Msg::FindCount(step.Number, 4));
      // Only plain F3 wraps forward in kWalk. Every other key that wraps goes backward and expects
      // the bottom notice.
      const QString notice = step.Key == Qt::Key_F3 && step.Modifiers == Qt::NoModifier ? Msg::FindWrappedToTop()
                                                                                        : Msg::FindWrappedToBottom();
      EXPECT_EQ(Notice(), step.Wrapped ? notice : QString());
    }
  }
};

// From match 1 (memo 0 at 6): F3 goes to #2, Return to #3, F3 to #4, and F3 wraps to #1. Shift+F3
// then wraps back to #4, and Shift+Return and Shift+F3 step back to #3 and #2.
const std::vector<TStep> kWalk = {
    {Qt::Key_F3, Qt::NoModifier, 2, 0, 2, false},    {Qt::Key_Return, Qt::NoModifier, 2, 14, 3, false},
    {Qt::Key_F3, Qt::NoModifier, 3, 6, 4, false},    {Qt::Key_F3, Qt::NoModifier, 0, 6, 1, true},
    {Qt::Key_F3, Qt::ShiftModifier, 3, 6, 4, true},  {Qt::Key_Return, Qt::ShiftModifier, 2, 14, 3, false},
    {Qt::Key_F3, Qt::ShiftModifier, 2, 0, 2, false},
};

TEST_F(FindInBookTest, NextAndPreviousGoThroughThePileAndWrapWithANotice) {
  Open(kBook);
  Enter(0, 0);
  OpenBarAndType(QStringLiteral("x"));
  EXPECT_EQ(CurrentIndex(), 0);
  EXPECT_EQ(SelectionStart(), 6);
  EXPECT_EQ(Count(), Msg::FindCount(1, 4));
  // Typing stays in the bar while the matches change memos.
  WalkTheBook(kWalk);
  EXPECT_EQ(QApplication::focusWidget(), Field());
}

TEST_F(FindInBookTest, NextAndPreviousGoThroughThePageViewAndWrapWithANotice) {
  Open(kBook, 0);
  ShowPage();
  // Caret at the start, like Enter(0, 0) in the pile test, so both walks begin at memo 0's x.
  PageEditor()->moveCursor(QTextCursor::Start);
  OpenBarAndType(QStringLiteral("x"));
  EXPECT_EQ(SelectionStart(), 6);
  WalkTheBook(kWalk);
}

// With the caret at 1, the "ab" at 0 is behind it, so the first match is at 3: number 2 of 3 (0, 3
// and memo 1). Growing the query to "abcd" leaves only memo 1.
TEST_F(FindInBookTest, TheSearchStartsAtTheCaretAndFollowsTheQueryAsItIsTyped) {
  Open({QStringLiteral("ab abc"), QStringLiteral("abcd")});
  Enter(0, 1);
  OpenBarAndType(QStringLiteral("ab"));
  EXPECT_EQ(CurrentIndex(), 0);
  EXPECT_EQ(SelectionStart(), 3);
  EXPECT_EQ(Count(), Msg::FindCount(2, 3));
  TypeText(QStringLiteral("cd"));
  EXPECT_EQ(CurrentIndex(), 1);
  EXPECT_EQ(Selected(), QStringLiteral("abcd"));
  EXPECT_EQ(Count(), Msg::FindCount(1, 1));
}

TEST_F(FindInBookTest, AQueryFoundNowhereSaysSoInColourAndMovesNothing) {
  Open({QStringLiteral("first"), QStringLiteral("second")});
  Enter(1, 2);
  // The field's normal background, compared to show the not-found colour comes and goes.
  const QColor normal = Field()->palette().color(QPalette::Base);
  OpenBarAndType(QStringLiteral("zz"));
  EXPECT_EQ(Count(), Msg::FindNothing());
  EXPECT_NE(Field()->palette().color(QPalette::Base), normal);
  EXPECT_EQ(CurrentIndex(), 1);
  EXPECT_EQ(ShownEditor()->textCursor().position(), 2);
  // Two Backspaces empty "zz", and "fi" then matches "first" once, restoring the colour.
  Press(Qt::Key_Backspace);
  Press(Qt::Key_Backspace);
  TypeText(QStringLiteral("fi"));
  EXPECT_EQ(Count(), Msg::FindCount(1, 1));
  EXPECT_EQ(Field()->palette().color(QPalette::Base), normal);
}

TEST_F(FindInBookTest, BlanksOrAnEmptyBookFindNothingAndSayNothing) {
  Open({QStringLiteral("a b"), QStringLiteral("c d")});
  Enter(1, 0);
  // A query of blanks only: F3 moves nothing, shows no count and marks nothing.
  OpenBarAndType(QStringLiteral("  "));
  Press(Qt::Key_F3);
  EXPECT_EQ(CurrentIndex(), 1);
  EXPECT_EQ(Count(), QString());
  EXPECT_EQ(Marks(PileEditor(0)), 0);
  // An empty book has no current memo (-1), and a real query still finds nothing and shows no
  // count.
  Fill({}, -1);
  Field()->clear();
  TypeText(QStringLiteral("a"));
  Press(Qt::Key_F3);
  EXPECT_EQ(CurrentIndex(), -1);
  EXPECT_EQ(Count(), QString());
}

TEST_F(FindInBookTest, EscapeClosesTheBarLeavingTheMatchSelectedAndTheKeyboardInThePaper) {
  Open(kBook);
  Enter(0, 0);
  OpenBarAndType(QStringLiteral("beta"));
  ASSERT_EQ(CurrentIndex(), 2);
  EXPECT_GT(Marks(PileEditor(2)), 0);
  Press(Qt::Key_Escape);
  EXPECT_FALSE(Bar()->isVisible());
  EXPECT_EQ(CurrentIndex(), 2);
  EXPECT_EQ(FocusedEditor(), PileEditor(2));
  EXPECT_EQ(Selected(), QStringLiteral("beta"));
  EXPECT_EQ(Marks(PileEditor(2)), 0);
  // The keyboard works in the paper: typing replaces the match.
  Type("B");
  EXPECT_EQ(MemoText(2), QStringLiteral("x B\r\nsecond x"));
}

TEST_F(FindInBookTest, EscapeInThePageViewLeavesTheKeyboardInThePage) {
  Open(kBook, 0);
  ShowPage();
  OpenBarAndType(QStringLiteral("second"));
  Press(Qt::Key_Escape);
  EXPECT_FALSE(Bar()->isVisible());
  EXPECT_EQ(FocusedEditor(), PageEditor());
  Type("2");
  // "second" was selected in the page, so typing "2" replaces it in memo 2.
  EXPECT_EQ(MemoText(2), QStringLiteral("x beta\r\n2 x"));
}

TEST_F(FindInBookTest, F3WithTheBarClosedRepeatsTheLastSearchFromThePaper) {
  Open(kBook);
  Enter(0, 0);
  OpenBarAndType(QStringLiteral("x"));
  Press(Qt::Key_Escape);
  // The caret is at memo 0's match, so repeating the search goes on to memo 2's x at 0 and keeps
  // the bar closed.
  Press(Qt::Key_F3);
  EXPECT_FALSE(Bar()->isVisible());
  EXPECT_EQ(CurrentIndex(), 2);
  EXPECT_EQ(FocusedEditor(), PileEditor(2));
  EXPECT_EQ(Selected(), QStringLiteral("x"));
}

TEST_F(FindInBookTest, F3FromAPaperWhileTheBarIsOpenKeepsTheKeyboardInThePapers) {
  Open(kBook);
  Enter(0, 0);
  OpenBarAndType(QStringLiteral("x"));
  // Moves the keyboard back into memo 0. The first F3 lands on its x at 6 and the second on memo
  // 2.
  Enter(0, 0);
  Press(Qt::Key_F3);
  Press(Qt::Key_F3);
  EXPECT_EQ(CurrentIndex(), 2);
  EXPECT_EQ(FocusedEditor(), PileEditor(2));
  // Escape in a paper is the paper's, not the bar's.
  Press(Qt::Key_Escape);
  EXPECT_TRUE(Bar()->isVisible());
}

TEST_F(FindInBookTest, F3BeforeAnySearchOpensTheBar) {
  Open(kBook, 0);
  // With no search made yet, F3 has nothing to repeat and opens the bar instead.
  Press(Qt::Key_F3);
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), Field());
}

TEST_F(FindInBookTest, CtrlFProposesTheSelectedTextOfThePaper) {
  Open(kBook);
  Enter(2, 2);
  QTextCursor cursor = PileEditor(2)->textCursor();
  // Selects 2..6 of "x beta", which is "beta".
  cursor.setPosition(6, QTextCursor::KeepAnchor);
  PileEditor(2)->setTextCursor(cursor);
  Press(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Field()->text(), QStringLiteral("beta"));
  EXPECT_EQ(Field()->selectedText(), QStringLiteral("beta"));
  EXPECT_EQ(CurrentIndex(), 2);
  EXPECT_EQ(Selected(), QStringLiteral("beta"));
  EXPECT_EQ(Count(), Msg::FindCount(1, 1));
}

TEST_F(FindInBookTest, CaseCountsOnlyWhenAskedTo) {
  Open({QStringLiteral("abc ABC"), QStringLiteral("Abc")});
  Enter(0, 0);
  OpenBarAndType(QStringLiteral("ABC"));
  // Ignoring case, all three "abc" forms match. Exact case leaves only "ABC" at 4 in memo 0.
  EXPECT_EQ(Count(), Msg::FindCount(1, 3));
  EXPECT_EQ(SelectionStart(), 0);
  Click(Child<QCheckBox>("FindCaseSensitive"));
  EXPECT_EQ(Count(), Msg::FindCount(1, 1));
  EXPECT_EQ(SelectionStart(), 4);
  EXPECT_EQ(Marks(PileEditor(0)), 1);
  EXPECT_EQ(Marks(PileEditor(1)), 0);
}

TEST_F(FindInBookTest, ThePapersInSightMarkEveryMatchAndTheCurrentOneStandsOut) {
  QStringList texts;
  // 80 memos, so some papers start out of sight and get no editor until scrolled to.
  for (int i = 0; i < 80; ++i) texts << QStringLiteral("memo %1 x and x").arg(i);
  Open(texts);
  Enter(0, 0);
  OpenBarAndType(QStringLiteral("x"));
  EXPECT_EQ(Marks(PileEditor(0)), 2);
  EXPECT_EQ(Marks(PileEditor(1)), 2);
  const QList<QTextEdit::ExtraSelection> marks = PileEditor(0)->extraSelections();
  // Memo 0's two marks differ in background: one is the current match.
  EXPECT_NE(marks.at(0).format.background(), marks.at(1).format.background());
  // Only the match shows as a selection: the paper left lets go of its own.
  Press(Qt::Key_F3);
  Press(Qt::Key_F3);
  ASSERT_EQ(CurrentIndex(), 1);
  EXPECT_FALSE(PileEditor(0)->textCursor().hasSelection());
  // Papers that come into sight get their editors marked as well.
  SetScrollPos(Pile().ScrollBox()->verticalScrollBar()->maximum());
  QApplication::processEvents();
  ASSERT_NE(PileEditor(79), nullptr);
  EXPECT_EQ(Marks(PileEditor(79)), 2);
  Press(Qt::Key_Escape);
  EXPECT_EQ(Marks(PileEditor(79)), 0);
}

TEST_F(FindInBookTest, ThePageMarksEveryMatchOfTheMemoItShows) {
  Open(kBook, 0);
  ShowPage();
  OpenBarAndType(QStringLiteral("x"));
  // F3 moves from memo 0 to memo 2, whose two x's are both marked in the page.
  Press(Qt::Key_F3);
  EXPECT_EQ(Marks(PageEditor()), 2);
  Press(Qt::Key_Escape);
  EXPECT_EQ(Marks(PageEditor()), 0);
}

TEST_F(FindInBookTest, TypingIntoAPaperWhileTheBarIsOpenMarksAndCountsTheNewMatches) {
  Open(kBook);
  Enter(0, 0);
  OpenBarAndType(QStringLiteral("x"));
  ASSERT_EQ(Count(), Msg::FindCount(1, 4));
  // The caret goes to the end of "nothing", and "xx" adds two matches there: 4 + 2 = 6.
  Enter(1, 7);
  Type("xx");
  EXPECT_EQ(MemoText(1), QStringLiteral("nothingxx"));
  EXPECT_EQ(Marks(PileEditor(1)), 2);
  EXPECT_EQ(Count(), Msg::FindCount(3, 6));
  // The next search finds what was typed.
  Enter(0, 7);
  Press(Qt::Key_F3);
  EXPECT_EQ(CurrentIndex(), 1);
  EXPECT_EQ(SelectionStart(), 7);
}

TEST_F(FindInBookTest, NewAndRemovedMemosChangeTheCount) {
  Open(kBook);
  Enter(0, 0);
  OpenBarAndType(QStringLiteral("x"));
  ASSERT_EQ(Count(), Msg::FindCount(1, 4));
  // Inserting "x x" before memo 0 adds 2 matches, and the current match, still memo 0's x, becomes
  // number 3 of 6.
  Form->GetCurrent().InsertMemo(QStringLiteral("x x"), 0, nullptr);
  EXPECT_EQ(Count(), Msg::FindCount(3, 6));
  // Moving the new memo to the end puts the current match first again. Removing it brings the
  // total back to 4.
  Form->GetCurrent().MoveMemo(0, 4);
  EXPECT_EQ(Count(), Msg::FindCount(1, 6));
  Form->GetCurrent().RemoveMemo(4);
  EXPECT_EQ(Count(), Msg::FindCount(1, 4));
  Field()->setFocus();
  Press(Qt::Key_F3);
  // Two F3 presses go from memo 0 past memo 2's first x to its second, at 14 in the editor: number
  // 3.
  Press(Qt::Key_F3);
  EXPECT_EQ(CurrentIndex(), 2);
  EXPECT_EQ(SelectionStart(), 14);
  EXPECT_EQ(Count(), Msg::FindCount(3, 4));
}

TEST_F(FindInBookTest, TheSelectionIsExactlyTheCharactersMatchedWhereFoldingChangesLengths) {
  struct TCase {
    const char* Text;
    const char* Query;
    int EditorStart;
    QString Selected;
  };
  // Each query matches after folding, but the selection covers exactly the characters in the memo.
  // For example, one "㍻" matches "平成", five half-width characters match "ガイド", and a space or no
  // break at all matches a line break. "か" must not match the "が" at 0. QTextCursor shows a
  // selected line break as U+2029.
  const TCase cases[] = {
      {"元号は㍻です", "平成", 3, QStringLiteral("㍻")},
      {"まずｶﾞｲﾄﾞを読む", "ガイド", 2, QStringLiteral("ｶﾞｲﾄﾞ")},
      {"まずガイドを読む", "ｶﾞｲﾄﾞ", 2, QStringLiteral("ガイド")},
      {"the ﬁle name", "FILE", 4, QStringLiteral("ﬁle")},
      {"コードＡＢＣ１２３", "abc1", 3, QStringLiteral("ＡＢＣ１")},
      {"がか", "か", 1, QStringLiteral("か")},
      {"会議の\r\nメモです", "の メ", 2, QStringLiteral("の\u2029メ")},
      {"東京\r\n都庁へ", "東京都庁", 0, QStringLiteral("東京\u2029都庁")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Open({QString::fromUtf8(c.Text)});
    Enter(0, 0);
    OpenBarAndType(QString::fromUtf8(c.Query));
    EXPECT_EQ(Count(), Msg::FindCount(1, 1));
    EXPECT_EQ(SelectionStart(), c.EditorStart);
    EXPECT_EQ(Selected(), c.Selected);
    EXPECT_EQ(Marks(PileEditor(0)), 1);
    Press(Qt::Key_Escape);
  }
}

// A match across the place where an editor cuts a long line, in a memo typed into since: the
// search reads the text from the editor.
TEST_F(FindInBookTest, AMatchAcrossTheCutOfALongLineIsFoundAndSelectedWhole) {
  const int needle = NeedleAcrossACutAt();
  const QString memo = MemoWithNeedleAcrossACut();
  // Run once in each view, with the book reopened each time.
  for (const bool page : {false, true}) {
    SCOPED_TRACE(page ? "page view" : "pile view");
    Open({"before", memo, "after"});
    if (page) ShowPage();
    // Typing "z" after "last" changes the memo in the editor only, so the match must be found in
    // the editor's text.
    Enter(1, int(memo.size()) - 2);  // after "last"
    Type("z");
    Enter(0, 0);
    OpenBarAndType(QStringLiteral("needle"));
    EXPECT_EQ(CurrentIndex(), 1);
    EXPECT_EQ(Count(), Msg::FindCount(1, 1));
    EXPECT_EQ(Form->GetCurrentView()->SelectionInCurrentMemo(), (TTextMatch{needle + 1, 6}));
    const QTextCursor selection = ShownEditor()->textCursor();
    const QTextDocument& document = *ShownEditor()->document();
    // The cut splits the memo's line into two editor blocks, so a whole selection starts and ends
    // in different blocks.
    EXPECT_NE(document.findBlock(selection.selectionStart()), document.findBlock(selection.selectionEnd()))
        << "the match spans a cut";
    EXPECT_EQ(static_cast<TMemoEditor*>(ShownEditor())->SelectedRawText(), QStringLiteral("NEEDLE"));
    EXPECT_EQ(Marks(ShownEditor()), 1);
    Press(Qt::Key_Escape);
  }
}

}  // namespace
