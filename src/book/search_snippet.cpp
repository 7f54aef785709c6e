#include "book/search_snippet.h"

#include <algorithm>

namespace {

bool IsLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

}  // namespace

QString SnippetAround(const QString& text, TTextMatch match, TTextMatch& inSnippet) {
  const int matchEnd = match.Start + match.Length;
  int from = match.Start;
  while (from > 0 && !IsLineBreak(text[from - 1])) --from;
  int to = matchEnd;
  while (to < text.size() && !IsLineBreak(text[to])) ++to;
  if (to - from > kSnippetLength) {
    // As much before the match as after it, the line's ends permitting.
    const int lineStart = from;
    const int lineEnd = to;
    from = std::max(lineStart, match.Start - std::max(0, (kSnippetLength - match.Length) / 2));
    to = std::min(lineEnd, std::max(from + kSnippetLength, matchEnd));
    from = std::max(lineStart, std::min(from, to - kSnippetLength));
    // A character is never cut in half.
    if (from > lineStart && text[from].isLowSurrogate()) --from;
    if (to < lineEnd && text[to].isLowSurrogate()) ++to;
  }
  QString matched = text.mid(match.Start, match.Length);
  matched.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  std::replace_if(matched.begin(), matched.end(), IsLineBreak, u' ');
  inSnippet = {match.Start - from, int(matched.size())};
  return text.mid(from, match.Start - from) + matched + text.mid(matchEnd, to - matchEnd);
}
