#pragma once

#include <QList>
#include <QStringList>

// How an earlier text differs from today's, line by line.
struct TLineDiff {
  // One per line of the earlier text: true when the line is not one of today's.
  QList<bool> Changed;
  int OnlyEarlier = 0;  // lines of the earlier text that today's lacks
  int OnlyNow = 0;      // lines of today's text the earlier one lacks
};

// Lines common to both are a longest common subsequence of them; a middle part too large for
// that (after the common start and end are set aside) is compared by which lines occur at all.
TLineDiff DiffLines(const QStringList& earlier, const QStringList& now);
