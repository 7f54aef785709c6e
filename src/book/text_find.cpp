#include "book/text_find.h"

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
      changed(at, end, u" ");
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
  if (folded.trimmed().isEmpty()) return {};
  return folded;
}

qsizetype FindFolded(QStringView folded, QStringView foldedQuery, qsizetype from) {
  if (foldedQuery.isEmpty()) return -1;
  // Qt's vectorised scan for the first unit, then a comparison, beats a skip table for the
  // short words people look for.
  const QChar first = foldedQuery.front();
  const QStringView rest = foldedQuery.sliced(1);
  const qsizetype last = folded.size() - foldedQuery.size();
  for (from = folded.indexOf(first, from); from >= 0 && from <= last; from = folded.indexOf(first, from + 1))
    if (folded.sliced(from + 1, rest.size()) == rest) return from;
  return -1;
}

std::vector<TTextMatch> FindAll(const TFoldedText& text, const QString& foldedQuery) {
  std::vector<TTextMatch> matches;
  for (qsizetype at = FindFolded(text.Folded(), foldedQuery); at >= 0;
       at = FindFolded(text.Folded(), foldedQuery, at + foldedQuery.size()))
    matches.push_back(text.Original(int(at), int(foldedQuery.size())));
  return matches;
}
