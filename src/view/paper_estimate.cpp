#include "view/paper_estimate.h"

#include "book/in_parallel.h"
#include "view/paper_height.h"

#include <QFontMetricsF>
#include <QtMath>

#include <algorithm>

namespace {

constexpr int kTabStopChars = 8;

// Ideographs, kana, hangul and full-width forms take about one em.
bool IsWide(char16_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || QChar::isHighSurrogate(c);
}

}  // namespace

TPaperEstimator::TPaperEstimator(const QFont& font) : Advances(0x10000, 0) {
  const QFontMetricsF metrics(font);
  // FreeType's advances are in 64ths of a pixel: as integers they add up exactly.
  const auto units = [](qreal pixels) { return std::uint32_t(qMax(0, qRound(pixels * 64))); };
  const std::uint32_t other = units(metrics.averageCharWidth());
  const std::uint32_t wide = units(metrics.horizontalAdvance(QChar(0x3042)));
  for (std::size_t c = 128; c < Advances.size(); ++c)
    if (!QChar::isLowSurrogate(char32_t(c))) Advances[c] = IsWide(char16_t(c)) ? wide : other;
  for (char16_t c = 32; c < 127; ++c) Advances[c] = units(metrics.horizontalAdvance(QChar(c)));
  Advances[u'\t'] = other * kTabStopChars;
}

float TPaperEstimator::AddLineWidths(QStringView text, std::vector<float>& widths) const {
  // One pass, one load and one add per character: this loop runs over every character of a book.
  std::uint64_t width = 0;
  const char16_t* const end = text.utf16() + text.size();
  for (const char16_t* c = text.utf16(); c < end; ++c) {
    if (*c != u'\r' && *c != u'\n') {
      width += Advances[*c];
      continue;
    }
    widths.push_back(float(width) / 64);
    width = 0;
    if (*c == u'\r' && c + 1 < end && c[1] == u'\n') ++c;
  }
  return float(width) / 64;
}

float TPaperEstimator::AddLineWidthsInPieces(QStringView text, std::vector<float>& widths) const {
  constexpr qsizetype kPieceChars = qsizetype(1) << 20;
  if (text.size() <= kPieceChars) return AddLineWidths(text, widths);
  std::vector<qsizetype> starts{0};
  for (qsizetype at = kPieceChars; at < text.size(); at = starts.back() + kPieceChars) {
    const qsizetype lineFeed = text.indexOf(u'\n', at);
    if (lineFeed < 0) break;
    starts.push_back(lineFeed + 1);
  }
  starts.push_back(text.size());
  std::vector<std::vector<float>> pieces(starts.size() - 1);
  float last = 0;
  InParallel(pieces.size(), 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      // Every piece but the last ends with a line break: no line is cut.
      const float rest = AddLineWidths(text.sliced(starts[i], starts[i + 1] - starts[i]), pieces[i]);
      if (i + 1 == pieces.size()) last = rest;
    }
  });
  for (const std::vector<float>& piece : pieces) widths.insert(widths.end(), piece.begin(), piece.end());
  return last;
}

std::vector<float> TPaperEstimator::LineWidths(QStringView memoText) const {
  std::vector<float> widths;
  if (memoText.isEmpty()) return widths;
  const float last = AddLineWidthsInPieces(memoText, widths);
  widths.push_back(last);  // the last line, empty after a final break
  widths.push_back(0);     // the editor holds the text and a line break: an empty line ends it
  return widths;
}

int TPaperEstimator::Height(const std::vector<float>& lineWidths, qreal textWidth, int lineHeight) {
  TPaperHeight height(lineHeight);
  for (const float width : lineWidths) {
    height.AddOrdinaryLines(textWidth > 0 && width > textWidth ? qCeil(width / textWidth) : 1);
  }
  return height.Result();
}
