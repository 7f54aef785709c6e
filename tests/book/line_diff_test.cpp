/*
 * These tests check DiffLines, which compares an earlier list of lines with the current one. It
 * marks each earlier line the current list lacks and counts the lines found only on each side. A
 * table of small cases is checked through a parameterised test named after each case. A separate
 * case uses lists large enough that the lines are compared by which lines occur at all, not by
 * their order.
 */
#include "book/line_diff.h"

#include <gtest/gtest.h>

namespace {

struct TDiffCase {
  const char* Name;
  QStringList Earlier;
  QStringList Now;
  // One flag per earlier line; the current lines get only a count, OnlyNow.
  QList<bool> Changed;
  int OnlyEarlier;
  int OnlyNow;
};

class LineDiffTest : public ::testing::TestWithParam<TDiffCase> {};

TEST_P(LineDiffTest, MarksTheEarlierLinesTodayLacks) {
  const TDiffCase& c = GetParam();
  const TLineDiff diff = DiffLines(c.Earlier, c.Now);
  EXPECT_EQ(diff.Changed, c.Changed);
  EXPECT_EQ(diff.OnlyEarlier, c.OnlyEarlier);
  EXPECT_EQ(diff.OnlyNow, c.OnlyNow);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineDiffTest,
    ::testing::Values(TDiffCase{"Same", {"a", "b"}, {"a", "b"}, {false, false}, 0, 0},
                      TDiffCase{"BothEmpty", {}, {}, {}, 0, 0}, TDiffCase{"AllNew", {}, {"a", "b"}, {}, 0, 2},
                      TDiffCase{"AllGone", {"a", "b"}, {}, {true, true}, 2, 0},
                      TDiffCase{"OneChanged", {"a", "b", "c"}, {"a", "B", "c"}, {false, true, false}, 1, 1},
                      TDiffCase{"Inserted", {"a", "c"}, {"a", "b", "c"}, {false, false}, 0, 1},
                      TDiffCase{"Removed", {"a", "b", "c"}, {"a", "c"}, {false, true, false}, 1, 0},
                      // A moved line is kept once only: the longest common run decides which.
                      TDiffCase{"Moved", {"x", "a", "b", "c"}, {"a", "b", "c", "x"}, {true, false, false, false}, 1, 1},
                      // Repeated lines pair up in order; the extra one is the change.
                      TDiffCase{"Repeated", {"a", "a", "b"}, {"a", "b"}, {false, true, false}, 1, 0},
                      TDiffCase{"Interleaved",
                                {"1", "2", "3", "4", "5"},
                                {"0", "2", "x", "4", "6"},
                                {true, false, true, false, true},
                                3,
                                3}),
    [](const ::testing::TestParamInfo<TDiffCase>& info) { return std::string(info.param.Name); });

// Texts too large for the table still mark the lines that occur nowhere today.
TEST(LineDiffLargeTest, ComparesAHugeMiddleByTheLinesItHolds) {
  QStringList earlier;
  QStringList now;
  // The current list is the earlier one reversed, so the two share almost no order, yet every line
  // but one still occurs on both sides.
  for (int i = 0; i < 3000; ++i) {
    earlier << QString::number(i);
    now << QString::number(2999 - i);
  }
  earlier[10] = QStringLiteral("only earlier");
  const TLineDiff diff = DiffLines(earlier, now);
  // Earlier lost "10" to "only earlier"; the current list still has "10" (at i = 2989). So each
  // side has exactly one line the other lacks.
  EXPECT_EQ(diff.OnlyEarlier, 1);
  EXPECT_TRUE(diff.Changed[10]);
  EXPECT_EQ(diff.OnlyNow, 1);
}

}  // namespace
