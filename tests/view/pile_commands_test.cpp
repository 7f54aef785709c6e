/*
 * Tests memo commands in the pile view, where each memo has its own paper and editor stacked in
 * one scroll box. The commands covered are Up and Down moving the caret within and across memos or
 * scrolling at the ends, Next without a current memo, Divide splitting at the caret, and Join
 * merging into the memo above, along with how memo ids survive the last two. Each test builds a
 * pile-kind host, selects a memo and sets a caret. It then dispatches one command and checks the
 * book, the current index, the caret and the scroll position.
 */
#include "case_name.h"
#include "test_view_host.h"

#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Marks a field as unused: a fixed starting scroll, or a scroll change left unchecked.
constexpr int kAny = INT_MIN;

// Memo 0 "one/two", memo 1 "three/four", then enough memos to scroll. The end of a memo is the
// end of its text (7 in memo 0), not the empty line its paper shows after it.
QStringList NavigationBook() {
  // Memo 0 shows as "one\ntwo\n" with its text ending at 7. Memo 1 shows as "three\nfour\n", with
  // "four" starting at 6 and the empty last line at 11.
  QStringList texts{"one\r\ntwo", "three\r\nfour"};
  for (int i = 2; i < 30; ++i) texts << QStringLiteral("memo %1").arg(i);
  return texts;
}

struct TNavigationCase {
  const char* name;
  int memo;  // current memo before, -1 for none
  int caret;
  int scrollFromEnd;  // scroll position before, counted from the end when >= 0
  TMemoCommand code;
  int expectMemo;
  int expectCaret;
  int expectScrollDelta;  // kAny when the view may scroll to the caret
};

void PrintTo(const TNavigationCase& c, std::ostream* os) { *os << c.name; }

// UpInsideMemo moves from the empty line at 11 to 6, the start of "four". At the very start or end
// of the pile the view scrolls 70 instead, with memo and caret kept.
const TNavigationCase kNavigation[] = {
    {"UpInsideMemo", 1, 11, kAny, mcUp, 1, 6, kAny},
    {"UpOnFirstLineGoesToStart", 1, 3, kAny, mcUp, 1, 0, kAny},
    {"UpAtStartGoesToEndOfMemoAbove", 1, 0, kAny, mcUp, 0, 7, kAny},
    {"UpAtStartOfFirstMemoScrolls", 0, 0, kAny, mcUp, 0, 0, -70},
    {"DownInsideMemo", 0, 0, kAny, mcDown, 0, 4, kAny},
    {"DownOnLastTextLineGoesToEnd", 0, 5, kAny, mcDown, 0, 7, kAny},
    {"DownAtEndGoesToStartOfMemoBelow", 0, 7, kAny, mcDown, 1, 0, kAny},
    {"DownAtEndOfLastMemoScrolls", 29, 7, 100, mcDown, 29, 7, 70},
    {"UpWithoutCurrentMemoScrolls", -1, 0, kAny, mcUp, -1, 0, -70},
    {"DownWithoutCurrentMemoScrolls", -1, 0, kAny, mcDown, -1, 0, 70},
};

class PileNavigationTest : public ::testing::TestWithParam<TNavigationCase> {};

TEST_P(PileNavigationTest, MovesCaretAndMemoOrScrolls) {
  const TNavigationCase& c = GetParam();
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook(NavigationBook());
  host.SelectMemoAt(c.memo);
  // The caret is set only when a memo is current.
  if (c.memo >= 0) host.PaperAt(c.memo).SetCaret(c.caret);
  const int maximum = host.PileView->ScrollBox()->verticalScrollBar()->maximum();
  // Starting from a scroll of 150, or 100 short of the maximum, leaves room for a 70-pixel scroll
  // either way.
  host.SetScrollPos(c.scrollFromEnd == kAny ? 150 : maximum - c.scrollFromEnd);
  const int before = host.ScrollPos();

  host.Dispatch(c.code);

  ASSERT_EQ(host.GetCurrentIndex(), c.expectMemo);
  if (c.expectMemo >= 0) {
    EXPECT_EQ(host.EditorAt(c.expectMemo).textCursor().position(), c.expectCaret);
  }
  if (c.expectScrollDelta != kAny) {
    EXPECT_EQ(host.ScrollPos() - before, c.expectScrollDelta);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PileNavigationTest, ::testing::ValuesIn(kNavigation), TCaseName());

TEST(PileNavigationEmptyBookTest, UpAndDownChangeNothing) {
  TTestViewHost host(TViewKind::Pile);
  // In an empty book, Up, Down and Next select nothing and the scroll stays at 0.
  host.ShowBook({});
  for (TMemoCommand code : {mcUp, mcDown, mcNext}) {
    host.Dispatch(code);
    EXPECT_EQ(host.GetCurrentMemo(), nullptr);
    EXPECT_EQ(host.ScrollPos(), 0);
  }
}

TEST(PileNoCurrentMemoTest, NextSelectsFirstVisibleMemo) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook(NavigationBook());
  // Memo 3's top is one pixel above the view, so it is still partly in sight and counts as the
  // first visible memo.
  host.SetScrollPos(host.PileView->TopOf(3) + 1);
  host.Dispatch(mcNext);
  EXPECT_EQ(host.GetCurrentIndex(), 3);
}

struct TSplitCase {
  const char* name;
  int caret;
  QString head;
  QString rest;
};

void PrintTo(const TSplitCase& c, std::ostream* os) { *os << c.name; }

class PileSplitTest : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(PileSplitTest, SplitsAtCaretAndEntersNewMemo) {
  const TSplitCase& c = GetParam();
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook({"alpha beta", "other"});
  host.SelectMemoAt(0);
  host.PaperAt(0).SetCaret(c.caret);

  // InMiddle: with the caret at 6 in "alpha beta", the head becomes "alpha" with its trailing
  // space trimmed, and the rest becomes "beta".
  host.Dispatch(mcDivide);

  ASSERT_EQ(host.Book.Count(), 3);
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), c.head);
  EXPECT_EQ(host.Book.MemoAt(1)->Text(), c.rest);
  EXPECT_EQ(host.Book.MemoAt(2)->Text(), "other");
  EXPECT_EQ(host.GetCurrentIndex(), 1);
  EXPECT_EQ(host.EditorAt(1).textCursor().position(), 0);
  // An empty head shows an empty editor; any other head shows with the editor's trailing break.
  EXPECT_EQ(host.EditorAt(0).toPlainText(), c.head.isEmpty() ? QString() : c.head + "\n");
}

INSTANTIATE_TEST_SUITE_P(Table, PileSplitTest,
                         ::testing::Values(TSplitCase{"AtStart", 0, "", "alpha beta"},
                                           TSplitCase{"InMiddle", 6, "alpha", "beta"},
                                           TSplitCase{"AtEnd", 10, "alpha beta", ""}),
                         TCaseName());

TEST(PileJoinTest, JoinsToMemoAboveWithCaretAtJoinPoint) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook({"", "A"});
  host.SelectMemoAt(0);
  // The typed trailing spaces are trimmed, leaving "B".
  QTest::keyClicks(&host.EditorAt(0), "B   ");
  ASSERT_EQ(host.Book.MemoAt(0)->Text(), "B");
  host.SelectMemoAt(1);

  host.Dispatch(mcJoin);

  ASSERT_EQ(host.Book.Count(), 1);
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), "B\r\nA");
  EXPECT_EQ(host.GetCurrentIndex(), 0);
  EXPECT_EQ(host.EditorAt(0).toPlainText(), "B\nA\n");
  // The caret lands at 2, the start of the lower memo's text after "B\n".
  EXPECT_EQ(host.EditorAt(0).textCursor().position(), 2);
}

TEST(PileJoinTest, JoinInFirstMemoDoesNothing) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook({"first", "second"});
  host.SelectMemoAt(0);
  // Clearing the flag first makes Modified reflect only the join, which finds no memo above and
  // changes nothing.
  host.Book.ClearModified();

  host.Dispatch(mcJoin);

  ASSERT_EQ(host.Book.Count(), 2);
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), "first");
  EXPECT_FALSE(host.Book.Modified());
}

// The first part of a split memo is the memo itself; the second is a new memo, identified on its own.
TEST(PileIdentityTest, SplitKeepsTheIdInTheFirstPartOnly) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook({"alpha beta", "other"});
  // EnsureId gives memo 0 an id to follow through the split.
  const QString id = host.Book.MemoAt(0)->EnsureId();
  host.SelectMemoAt(0);
  host.PaperAt(0).SetCaret(6);

  host.Dispatch(mcDivide);

  ASSERT_EQ(host.Book.Count(), 3);
  EXPECT_EQ(host.Book.MemoAt(0)->GetOption(kOptId), id);
  EXPECT_EQ(host.Book.MemoAt(1)->Text(), "beta");
  EXPECT_EQ(host.Book.MemoAt(1)->GetOption(kOptId), QString());
}

// The joined memo stays the upper one and remembers the lower one's identity.
TEST(PileIdentityTest, JoinKeepsTheUpperIdAndRecordsTheLowerOne) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook({"B", "A"});
  const QString upper = host.Book.MemoAt(0)->EnsureId();
  const QString lower = host.Book.MemoAt(1)->EnsureId();
  host.SelectMemoAt(1);

  host.Dispatch(mcJoin);

  ASSERT_EQ(host.Book.Count(), 1);
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), "B\r\nA");
  EXPECT_EQ(host.Book.MemoAt(0)->GetOption(kOptId), upper);
  // The merged memo keeps the upper id and records the lower one under kOptJoinedIds.
  EXPECT_EQ(host.Book.MemoAt(0)->GetOption(kOptJoinedIds), lower);
}

}  // namespace
