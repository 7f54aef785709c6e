/*
 * Sets aside the equal start and end lines, then compares the middle parts: by a longest common
 * subsequence table when it is small enough, else by set membership. Earlier lines outside the
 * common lines are marked changed, and today's lines outside them are counted.
 */
#include "book/line_diff.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace {

// The table a longest common subsequence needs grows with the product of the line counts.
constexpr qint64 kMaxTableCells = qint64(4) << 20;

}  // namespace

TLineDiff DiffLines(const QStringList& earlier, const QStringList& now) {
  const qsizetype n = earlier.size();
  const qsizetype m = now.size();
  qsizetype head = 0;
  while (head < n && head < m && earlier[head] == now[head]) ++head;
  // The tail is limited to what the head left, so a line is never counted in both.
  qsizetype tail = 0;
  while (tail < n - head && tail < m - head && earlier[n - 1 - tail] == now[m - 1 - tail]) ++tail;

  TLineDiff diff;
  diff.Changed.fill(false, n);
  const qsizetype rows = n - head - tail;
  const qsizetype cols = m - head - tail;
  std::vector<bool> nowKept(size_t(cols), false);
  // Middles of 2000 lines each take 2001 × 2001 cells and fit under 4 << 20; 2100 each do not.
  if (qint64(rows + 1) * (cols + 1) <= kMaxTableCells) {
    // common[i][j]: the longest common subsequence of the middle parts from i and j on.
    std::vector<int> common(size_t((rows + 1) * (cols + 1)), 0);
    const auto at = [&common, cols](qsizetype i, qsizetype j) -> int& { return common[size_t(i * (cols + 1) + j)]; };
    for (qsizetype i = rows - 1; i >= 0; --i)
      for (qsizetype j = cols - 1; j >= 0; --j)
        at(i, j) = earlier[head + i] == now[head + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < rows && j < cols) {
      if (earlier[head + i] == now[head + j]) {
        nowKept[size_t(j++)] = true;
        ++i;
      } else if (at(i + 1, j) >= at(i, j + 1)) {
        diff.Changed[head + i++] = true;
      } else {
        ++j;
      }
    }
    // Earlier lines left after today's run out are all changed.
    for (; i < rows; ++i) diff.Changed[head + i] = true;
  } else {
    // A middle line counts as kept when it occurs anywhere in the other middle, so reordered lines
    // are not counted as changed.
    const QSet<QString> nowLines(now.begin() + head, now.end() - tail);
    const QSet<QString> earlierLines(earlier.begin() + head, earlier.end() - tail);
    for (qsizetype i = 0; i < rows; ++i) diff.Changed[head + i] = !nowLines.contains(earlier[head + i]);
    for (qsizetype j = 0; j < cols; ++j) nowKept[size_t(j)] = earlierLines.contains(now[head + j]);
  }
  diff.OnlyEarlier = int(std::count(diff.Changed.cbegin(), diff.Changed.cend(), true));
  // Today's lines never matched are the ones the earlier text lacks.
  diff.OnlyNow = int(std::count(nowKept.cbegin(), nowKept.cend(), false));
  return diff;
}
