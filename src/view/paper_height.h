#pragma once

#include <QFont>
#include <QString>
#include <QStringView>
#include <QTextOption>

#include <optional>
#include <utility>
#include <vector>

class QTextDocument;

// What a pile paper's height depends on: the papers' font, wrapping and tab stops, the
// width the text wraps at, and the height of one ordinary line.
struct TPaperMetrics {
  QFont Font;
  QTextOption Option;
  qreal TextWidth = 0;
  int LineHeight = 0;
};

// A longer text keeps its estimate until it shows: its editor lays it out then, and measuring
// it from the text as well, on a worker or on the window's thread, would double that work.
inline constexpr qsizetype kLongestMeasuredText = 100000;

// A paper is as high as its lines plus 10 pixels, and at least two lines high. Each line
// counts the ordinary line height, or more when a taller fallback font draws part of it,
// so the editor's text always fits and never scrolls inside the paper.
class TPaperHeight {
 public:
  explicit TPaperHeight(int lineHeight) : LineHeight(lineHeight) {}
  void AddLine(qreal height);
  void AddOrdinaryLines(int count);
  int Lines() const { return LineCount; }
  int Result() const;

 private:
  int LineHeight;
  int LineCount = 0;
  int Pixels = 0;
};

// The height of the paper of a memo text (CR LF breaks), laid out exactly as the paper's
// editor lays out the text it loads (the text and one line break). Safe on any thread:
// it uses only its own QTextLayout and copies of the metrics.
int ExactPaperHeight(QStringView memoText, const TPaperMetrics& metrics);
// The same height read from an editor's document: the lines of the blocks laid out, and the
// estimate of those a lazy layout has not laid out yet.
int DocumentPaperHeight(QTextDocument& document, int lineHeight);
// The height of a paper whose lines all count the ordinary line height, from the document's line
// count alone; a lazy layout keeps estimates in that count.
int NominalPaperHeight(const QTextDocument& document, int lineHeight);

// The exact heights of one memo text at the text widths it was measured at, so a width that
// comes back costs no layout. A few widths are kept; the oldest goes first.
class TMeasuredHeights {
 public:
  std::optional<int> Of(const QString& text, int textWidth) const;
  // The height at a width, whatever text it was measured for (an editor's text moves on).
  std::optional<int> At(int textWidth) const;
  // A new text forgets the heights of the old one.
  void Keep(const QString& text, int textWidth, int height);
  // The text became text, and only the height at textWidth still holds for it.
  void Retext(const QString& text, int textWidth);
  void Clear();

 private:
  QString Text;
  std::vector<std::pair<int, int>> Heights;  // text width, height; newest last
};
