#include "book/text_find.h"

// Stand-in until the folding lands: case only, one unit per unit.
TFoldedText::TFoldedText(const QString& text, TFindOptions options)
    : FFolded(options.CaseSensitive ? text : text.toCaseFolded()) {
  FStarts.resize(size_t(FFolded.size()));
  FEnds.resize(size_t(FFolded.size()));
  for (int i = 0; i < FFolded.size(); ++i) {
    FStarts[size_t(i)] = i;
    FEnds[size_t(i)] = i + 1;
  }
}

TTextMatch TFoldedText::Original(int start, int length) const {
  if (length <= 0) return {FStarts.empty() ? 0 : FStarts[size_t(start)], 0};
  const int begin = FStarts[size_t(start)];
  return {begin, FEnds[size_t(start + length - 1)] - begin};
}

QString FoldQuery(const QString& query, TFindOptions options) {
  if (query.trimmed().isEmpty()) return {};
  return options.CaseSensitive ? query : query.toCaseFolded();
}

std::vector<TTextMatch> FindAll(const TFoldedText& text, const QString& foldedQuery) {
  std::vector<TTextMatch> matches;
  if (foldedQuery.isEmpty()) return matches;
  for (qsizetype at = text.Folded().indexOf(foldedQuery); at >= 0;
       at = text.Folded().indexOf(foldedQuery, at + foldedQuery.size()))
    matches.push_back(text.Original(int(at), int(foldedQuery.size())));
  return matches;
}
