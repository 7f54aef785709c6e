/*
 * Checks SnippetAround, which turns a match in a memo text into a one-line snippet and reports
 * where the match lies within it. Lines the match spans are joined by single blanks. A long line
 * is cut to a window of 80 units around the match, with "…" marking each cut side. A cut never
 * splits a surrogate pair.
 */
#include "book/search_snippet.h"

#include <gtest/gtest.h>

#include <ostream>

// Defined in text_find_test.cpp; declared here so gtest prints TTextMatch values in failure
// messages.
void PrintTo(const TTextMatch& match, std::ostream* out);

namespace {

struct TSnippetCase {
  const char* Why;
  QString Text;
  TTextMatch Match;
  QString Snippet;
  TTextMatch InSnippet;
};

TEST(SearchSnippetTest, ShowsTheLineAroundTheMatchCutWhenLong) {
  const QString a50(50, u'a');
  const QString b50(50, u'b');
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  // In the long-line case the match at 100 keeps 39 units before and 40 after, and lands at 40
  // because the leading "…" takes index 0. With a 9000-unit first line, 37 before, "needle" and 37
  // after make 80 units. In the surrogate case a 39-unit cut before X (at 42) would start at unit
  // 3, the second half of the second emoji. The window starts at 2 instead, and X lands at 1+2+38
  // = 41.
  const std::vector<TSnippetCase> cases = {
      {"the match's line", "first\r\nthe match here\r\nlast", {11, 5}, "the match here", {4, 5}},
      {"first line", "match\nnext", {0, 5}, "match", {0, 5}},
      {"lines the match spans", "x\r\n会議\r\nメモ y\r\nz", {3, 6}, "会議 メモ y", {0, 5}},
      {"a long line cut around the match",
       a50 + a50 + "X" + b50 + b50,
       {100, 1},
       u'…' + QString(39, u'a') + "X" + QString(40, u'b') + u'…',
       {40, 1}},
      {"near the start of a long line", "X" + b50 + b50, {0, 1}, "X" + QString(79, u'b') + u'…', {0, 1}},
      {"near the end of a long line", a50 + a50 + "X", {100, 1}, u'…' + QString(79, u'a') + "X", {80, 1}},
      {"far into a long first line",
       QString(9000, u'a') + "needle" + QString(994, u'b') + "\r\nnext",
       {9000, 6},
       u'…' + QString(37, u'a') + "needle" + QString(37, u'b') + u'…',
       {38, 6}},
      {"no character cut in half",
       emoji + emoji + QString(38, u'a') + "X" + b50,
       {42, 1},
       u'…' + emoji + QString(38, u'a') + "X" + QString(40, u'b') + u'…',
       {41, 1}},
  };
  for (const TSnippetCase& c : cases) {
    SCOPED_TRACE(c.Why);
    TTextMatch inSnippet;
    EXPECT_EQ(SnippetAround(c.Text, c.Match, inSnippet), c.Snippet);
    EXPECT_EQ(inSnippet, c.InSnippet);
  }
}

}  // namespace
