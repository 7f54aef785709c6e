/*
 * Cuts out the line around a text match, shortens it to about kSnippetLength characters around the
 * match, and reports where the match sits in the returned string.
 */
#include "book/search_snippet.h"

#include <algorithm>

namespace {

bool IsLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

}  // namespace

QString SnippetAround(const QString& text, TTextMatch match, TTextMatch& inSnippet) {
  const int matchEnd = match.Start + match.Length;
  int lineStart = match.Start;
  while (lineStart > 0 && !IsLineBreak(text[lineStart - 1])) --lineStart;
  int lineEnd = matchEnd;
  while (lineEnd < text.size() && !IsLineBreak(text[lineEnd])) ++lineEnd;
  int from = lineStart;
  int to = lineEnd;
  if (to - from > kSnippetLength) {
    // As much before the match as after it, the line's ends permitting.
    from = std::max(lineStart, match.Start - std::max(0, (kSnippetLength - match.Length) / 2));
    to = std::min(lineEnd, std::max(from + kSnippetLength, matchEnd));
    from = std::max(lineStart, std::min(from, to - kSnippetLength));
    // A character is never cut in half.
    if (from > lineStart && text[from].isLowSurrogate()) --from;
    if (to < lineEnd && text[to].isLowSurrogate()) ++to;
  }
  QString matched = text.mid(match.Start, match.Length);
  // A CR LF pair becomes one blank before single breaks do, so the match can end up shorter than
  // before.
  matched.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  std::replace_if(matched.begin(), matched.end(), IsLineBreak, u' ');
  // The reader sees where the line goes on.
  const QString before = from > lineStart ? QString(kSnippetEllipsis) : QString();
  const QString after = to < lineEnd ? QString(kSnippetEllipsis) : QString();
  // Positions are shifted by the leading ellipsis, and the length is the match's length after line
  // breaks were replaced.
  inSnippet = {int(before.size()) + match.Start - from, int(matched.size())};
  return before + text.mid(from, match.Start - from) + matched + text.mid(matchEnd, to - matchEnd) + after;
}
