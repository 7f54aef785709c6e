/*
 * Keeps paper heights in a Fenwick tree: Assign builds it in O(n), SetHeight pushes one change up
 * the covering nodes, Top adds prefix nodes, and IndexAt descends it.
 */
#include "view/stacked_heights.h"

#include <bit>

void TStackedHeights::Assign(const std::vector<int>& heights) {
  Heights = heights;
  Tree = heights;
  const std::size_t n = Tree.size();
  for (std::size_t i = 1; i <= n; ++i) {
    // Each node adds its range into the next node covering it; node 2 feeds node 4.
    const std::size_t parent = i + (i & -i);
    if (parent <= n) Tree[parent - 1] += Tree[i - 1];
  }
}

void TStackedHeights::SetHeight(int index, int height) {
  const int delta = height - Heights[std::size_t(index)];
  if (delta == 0) return;
  Heights[std::size_t(index)] = height;
  for (std::size_t i = std::size_t(index) + 1; i <= Tree.size(); i += i & -i) Tree[i - 1] += delta;
}

int TStackedHeights::Top(int index) const {
  int sum = 0;
  for (std::size_t i = std::size_t(index); i > 0; i -= i & -i) sum += Tree[i - 1];
  return sum;
}

int TStackedHeights::IndexAt(int y) const {
  // Descends the tree: the longest run of papers whose heights add up to y or less.
  std::size_t position = 0;
  int rest = y;
  // With heights 10 and 20, y 15 skips paper 0 and returns 1; an empty tree returns 0.
  for (std::size_t step = std::bit_floor(Tree.size()); step > 0; step /= 2)
    if (position + step <= Tree.size() && Tree[position + step - 1] <= rest) {
      position += step;
      rest -= Tree[position - 1];
    }
  return int(position);
}
