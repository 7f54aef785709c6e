// The stack of paper heights against plain sums, through assignments and changes.
#include "view/stacked_heights.h"
#include "case_name.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Every top and every paper found at a height agree with adding the heights one by one.
void ExpectSameAsPlainSums(const TStackedHeights& stack, const std::vector<int>& heights) {
  ASSERT_EQ(stack.Count(), int(heights.size()));
  int top = 0;
  for (int i = 0; i < int(heights.size()); ++i) {
    EXPECT_EQ(stack.Height(i), heights[size_t(i)]) << i;
    EXPECT_EQ(stack.Top(i), top) << i;
    top += heights[size_t(i)];
  }
  EXPECT_EQ(stack.Total(), top);
  // y runs from 2 above the stack to 2 past its end. The expected index is the count of papers
  // ending at or above y: heights {10, 20} give 0 at y 9, 1 at y 10 and 2 at y 30, and a
  // zero-height paper at the front is skipped at y 0.
  for (int y = -2; y <= top + 2; ++y) {
    int expected = 0;
    for (int sum = 0; expected < int(heights.size()) && sum + heights[size_t(expected)] <= y; ++expected)
      sum += heights[size_t(expected)];
    EXPECT_EQ(stack.IndexAt(y), expected) << "y " << y;
  }
}

struct TStackCase {
  const char* name;
  std::vector<int> Heights;
};

class StackedHeightsTest : public ::testing::TestWithParam<TStackCase> {};

TEST_P(StackedHeightsTest, TopsAndPapersAtHeightsFollowEveryChange) {
  std::vector<int> heights = GetParam().Heights;
  TStackedHeights stack;
  stack.Assign(heights);
  ExpectSameAsPlainSums(stack, heights);
  // The fixed seed makes every run apply the same changes.
  std::mt19937 random(7);
  for (int change = 0; change < 20 && !heights.empty(); ++change) {
    const int index = int(random() % heights.size());
    // About one change in four sets a zero height, the rest a height from 0 to 49, so zero heights
    // come and go.
    const int height = int(random() % 4) == 0 ? 0 : int(random() % 50);
    heights[size_t(index)] = height;
    stack.SetHeight(index, height);
    ExpectSameAsPlainSums(stack, heights);
  }
}

const TStackCase kStacks[] = {
    {"Empty", {}},
    {"One", {30}},
    {"PowerOfTwo", {10, 20, 30, 40, 50, 60, 70, 80}},
    {"NotPowerOfTwo", {5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41}},
    {"ZeroHeights", {0, 10, 0, 0, 25, 0}},
    {"AllZero", {0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Table, StackedHeightsTest, ::testing::ValuesIn(kStacks), TCaseName());

}  // namespace
