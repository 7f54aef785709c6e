#include "book/text_find.h"

#include <QVarLengthArray>
#include <QtGlobal>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <algorithm>

namespace {

// NFKC makes full and half width one; its case-folding form also makes case one.
const icu::Normalizer2& NormalizerFor(TFindOptions options) {
  static const icu::Normalizer2* const folding = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status)) qFatal("ICU: no NFKC_Casefold data (%s)", u_errorName(status));
    return normalizer;
  }();
  static const icu::Normalizer2* const keepingCase = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status)) qFatal("ICU: no NFKC data (%s)", u_errorName(status));
    return normalizer;
  }();
  return options.CaseSensitive ? *keepingCase : *folding;
}

bool IsLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// A line break of the text, folded: never in a query, so only MatchEnd gives it a meaning.
constexpr QChar kFoldedBreak = u'\n';

// Where a match of query that agrees with text unit by unit before at (query's first matched
// units) ends, text's line breaks from at on taken as a blank of the query or as nothing; -1 when
// it does not. Every way of taking the breaks is followed at once, so a text full of them costs
// no more than the query's length per unit.
qsizetype MatchEnd(QStringView text, QStringView query, qsizetype at, qsizetype matched) {
  QVarLengthArray<qsizetype, 4> ways{matched};
  QVarLengthArray<qsizetype, 4> next;
  const auto add = [&next](qsizetype way) {
    if (next.isEmpty() || next.back() != way) next.append(way);
  };
  for (; at < text.size() && !ways.isEmpty(); ++at) {
    next.clear();
    const QChar unit = text[at];
    // The ways stay ascending, so a way met twice comes right after itself.
    for (const qsizetype way : ways) {
      if (unit == kFoldedBreak) {
        if (way > 0) add(way);
        if (query[way] == u' ') add(way + 1);
      } else if (unit == query[way]) {
        add(way + 1);
      }
    }
    if (!next.isEmpty() && next.back() == query.size()) return at + 1;
    ways = next;
  }
  return -1;
}

// The ASCII units from begin up to a line break that fold one to one: all but a last one that a
// following mark joins.
int AsciiRunEnd(const QChar* text, int begin, int size, const icu::Normalizer2& normalizer) {
  int end = begin;
  while (end < size && text[end].unicode() < 0x80 && !IsLineBreak(text[end])) ++end;
  if (end == size || text[end].unicode() < 0x80) return end;
  UChar32 next = 0;
  int after = end;
  U16_NEXT(reinterpret_cast<const char16_t*>(text), after, size, next);
  return normalizer.hasBoundaryBefore(next) ? end : end - 1;
}

// Folds non-ASCII units [begin, end), which start and end at normalization boundaries: what is
// normalized already goes as it is, the rest is cut where nothing joins across and each short
// segment normalized alone (a whole text in one call would be slow and lose the way back).
template <typename Same, typename Changed>
void FoldOthers(const QChar* text, int begin, int end, const icu::Normalizer2& normalizer, const Same& same,
                const Changed& changed) {
  const auto* units = reinterpret_cast<const char16_t*>(text);
  icu::UnicodeString folded;
  for (int at = begin; at < end;) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString rest(false, icu::ConstChar16Ptr(units + at), end - at);
    const int normalized = normalizer.spanQuickCheckYes(rest, status);
    if (U_FAILURE(status)) qFatal("ICU: %s", u_errorName(status));
    if (normalized > 0) same(at, at + normalized);
    at += normalized;
    if (at == end) break;
    int segmentEnd = at;
    UChar32 c = 0;
    U16_NEXT(units, segmentEnd, end, c);
    for (int next = segmentEnd; segmentEnd < end; segmentEnd = next) {
      U16_NEXT(units, next, end, c);
      if (normalizer.hasBoundaryBefore(c)) break;
    }
    const icu::UnicodeString segment(false, icu::ConstChar16Ptr(units + at), segmentEnd - at);
    normalizer.normalize(segment, folded, status);
    if (U_FAILURE(status)) qFatal("ICU: %s", u_errorName(status));
    changed(at, segmentEnd, QStringView(folded.getBuffer(), folded.length()));
    at = segmentEnd;
  }
}

}  // namespace

TFoldedText::TFoldedText(const QString& text, TFindOptions options) {
  const icu::Normalizer2& normalizer = NormalizerFor(options);
  const QChar* units = text.constData();
  const int size = int(text.size());
  // Written in place, grown should folding make the text longer, cut to size at the end.
  FFolded.resize(size);
  int used = 0;
  const auto room = [&](int count) {
    if (used + count > FFolded.size()) FFolded.resize(std::max<qsizetype>(FFolded.size() * 2, used + count));
    return FFolded.data() + used;
  };
  const auto same = [&](int begin, int end) {
    MapSame(used, begin);
    std::copy(units + begin, units + end, room(end - begin));
    used += end - begin;
  };
  const auto changed = [&](int begin, int end, QStringView folded) {
    // One unit for one unit, or the very same units, still map unit by unit.
    if (folded.size() == end - begin && (folded.size() == 1 || folded == QStringView(units + begin, end - begin)))
      MapSame(used, begin);
    else
      MapBlock(used, begin);
    std::copy(folded.begin(), folded.end(), room(int(folded.size())));
    used += int(folded.size());
  };
  const char16_t caseFold = options.CaseSensitive ? 0 : u'a' - u'A';
  for (int at = 0; at < size;) {
    const char16_t unit = units[at].unicode();
    int end = at + 1;
    if (unit == u'\r' || unit == u'\n') {
      if (unit == u'\r' && end < size && units[end] == u'\n') ++end;
      changed(at, end, QStringView(&kFoldedBreak, 1));
    } else if (unit < 0x80 && (end = AsciiRunEnd(units, at, size, normalizer)) > at) {
      MapSame(used, at);
      QChar* out = room(end - at);
      for (const QChar* c = units + at; c != units + end; ++c)
        *out++ = QChar(char16_t(c->unicode() + (unsigned(c->unicode() - u'A') < 26u ? caseFold : 0)));
      used += end - at;
    } else {
      // Up to the next ASCII unit, before which nothing joins; a first ASCII letter comes along
      // when a mark joins it.
      end = at + 1;
      while (end < size && units[end].unicode() >= 0x80) ++end;
      FoldOthers(units, at, end, normalizer, same, changed);
    }
    at = end;
  }
  FFolded.truncate(used);
  FPieces.push_back({used, size, false});
  FPieces.shrink_to_fit();
}

void TFoldedText::MapSame(int folded, int original) {
  // A piece unit by unit runs on as long as nothing else comes between.
  if (FPieces.empty() || FPieces.back().Block) FPieces.push_back({folded, original, false});
}

void TFoldedText::MapBlock(int folded, int original) { FPieces.push_back({folded, original, true}); }

size_t TFoldedText::PieceAt(int at) const {
  const auto after = std::upper_bound(FPieces.begin(), FPieces.end(), at,
                                      [](int folded, const TPiece& piece) { return folded < piece.Folded; });
  return size_t(after - FPieces.begin()) - 1;
}

int TFoldedText::StartOf(int at) const {
  const TPiece& piece = FPieces[PieceAt(at)];
  return piece.Block ? piece.Original : piece.Original + (at - piece.Folded);
}

int TFoldedText::EndOf(int at) const {
  const size_t index = PieceAt(at);
  const TPiece& piece = FPieces[index];
  return piece.Block ? FPieces[index + 1].Original : piece.Original + (at - piece.Folded) + 1;
}

TTextMatch TFoldedText::Original(int start, int length) const {
  if (FPieces.empty()) return {};
  if (start >= FFolded.size()) return {FPieces.back().Original, 0};
  const int begin = StartOf(start);
  if (length <= 0) return {begin, 0};
  return {begin, EndOf(start + length - 1) - begin};
}

QString FoldQuery(const QString& query, TFindOptions options) {
  QString folded = TFoldedText(query, options).Folded();
  // A line break pasted into a query is one more blank.
  folded.replace(kFoldedBreak, u' ');
  if (folded.trimmed().isEmpty()) return {};
  return folded;
}

std::optional<TTextMatch> FindFolded(QStringView folded, QStringView foldedQuery, qsizetype from) {
  if (foldedQuery.isEmpty()) return std::nullopt;
  // Qt's vectorised scan for the first unit, then a comparison, beats a skip table for the
  // short words people look for. Each query unit takes one text unit, so a match is never
  // shorter than the query.
  const QChar first = foldedQuery.front();
  const qsizetype last = folded.size() - foldedQuery.size();
  // A query's first blank may be a break of the text too. Each is looked for again only once
  // passed, so the text is scanned once for either.
  qsizetype nextFirst = folded.indexOf(first, from);
  qsizetype nextBreak = first == u' ' ? folded.indexOf(kFoldedBreak, from) : -1;
  for (; from <= last; ++from) {
    if (nextFirst >= 0 && nextFirst < from) nextFirst = folded.indexOf(first, from);
    if (nextBreak >= 0 && nextBreak < from) nextBreak = folded.indexOf(kFoldedBreak, from);
    from = nextFirst < 0 || (nextBreak >= 0 && nextBreak < nextFirst) ? nextBreak : nextFirst;
    if (from < 0 || from > last) break;
    const QStringView candidate = folded.sliced(from, foldedQuery.size());
    const auto differ = std::mismatch(candidate.begin(), candidate.end(), foldedQuery.begin());
    const auto same = differ.first - candidate.begin();
    if (same == foldedQuery.size()) return TTextMatch{int(from), int(same)};
    // Only a line break lets the match go on past a unit that differs.
    if (*differ.first != kFoldedBreak) continue;
    const qsizetype end = MatchEnd(folded, foldedQuery, from + same, same);
    if (end >= 0) return TTextMatch{int(from), int(end - from)};
  }
  return std::nullopt;
}

std::vector<TTextMatch> FindAll(const TFoldedText& text, const QString& foldedQuery) {
  std::vector<TTextMatch> matches;
  for (std::optional<TTextMatch> found = FindFolded(text.Folded(), foldedQuery); found;
       found = FindFolded(text.Folded(), foldedQuery, found->Start + found->Length))
    matches.push_back(text.Original(found->Start, found->Length));
  return matches;
}
