#pragma once

#include <cstddef>
#include <vector>

// The heights of a stack of papers and the tops they give, as a Fenwick tree: changing one
// height, finding a top and finding the paper at a height each cost O(log n), so a big
// book's papers can turn exact one by one without re-adding every height below them.
class TStackedHeights {
 public:
  // Replaces every height: O(n).
  void Assign(const std::vector<int>& heights);
  int Count() const { return int(Heights.size()); }
  int Height(int index) const { return Heights[std::size_t(index)]; }
  void SetHeight(int index, int height);
  // The sum of the heights before index; Total() at Count().
  int Top(int index) const;
  int Total() const { return Top(Count()); }
  // The first paper whose bottom is below y: Count() when y is at or past the end.
  int IndexAt(int y) const;

 private:
  std::vector<int> Heights;
  // Tree[i - 1] holds the sum of the heights in (i - lowbit(i), i], 1-based.
  std::vector<int> Tree;
};
