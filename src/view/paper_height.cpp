#include "view/paper_height.h"

#include "view/display_cuts.h"
#include "view/lazy_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

namespace {

constexpr int kMinLines = 2;
constexpr int kPaperPadding = 10;

// Calls f for each piece of a line as an editor holds it, cut where a long line is cut.
template <typename F>
void ForEachPiece(QStringView line, F f) {
  if (line.size() <= kDisplayBlockLimit) {
    f(line);
    return;
  }
  const QString owned = line.toString();
  qsizetype start = 0;
  for (qsizetype cut = DisplayCutIn(owned, 0); cut >= 0; cut = DisplayCutIn(owned, start)) {
    f(line.sliced(start, cut - start));
    start = cut;
  }
  f(line.sliced(start));
}

// Calls f for each block of a memo text as an editor loads it: the text's lines (long ones in
// pieces) and the empty line after its last break; an empty memo loads as one empty line.
template <typename F>
void ForEachLoadedLine(QStringView text, F f) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    ForEachPiece(text.mid(start, i - start), f);
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // A text that ends with a break has an empty line after it, before the editor's own.
  if (!text.isEmpty()) ForEachPiece(text.mid(start), f);
  f(QStringView());
}

}  // namespace

void TPaperHeight::AddLine(qreal height) {
  ++LineCount;
  Pixels += qMax(LineHeight, qCeil(height));
}

void TPaperHeight::AddOrdinaryLines(int count) {
  LineCount += count;
  Pixels += count * LineHeight;
}

int TPaperHeight::Result() const { return Pixels + qMax(0, kMinLines - LineCount) * LineHeight + kPaperPadding; }

int ExactPaperHeight(QStringView memoText, const TPaperMetrics& metrics) {
  TPaperHeight height(metrics.LineHeight);
  QTextLayout layout;
  layout.setFont(metrics.Font);
  layout.setTextOption(metrics.Option);
  ForEachLoadedLine(memoText, [&](QStringView line) {
    layout.setText(line.toString());
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
      row.setLeadingIncluded(true);
      row.setLineWidth(metrics.TextWidth);
      height.AddLine(row.height());
    }
    layout.endLayout();
  });
  return height.Result();
}

int DocumentPaperHeight(QTextDocument& document, int lineHeight) {
  TPaperHeight height(lineHeight);
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  const auto* lazy = qobject_cast<const TLazyPlainLayout*>(layout);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    layout->blockBoundingRect(block);  // lays the block out unless the layout is lazy
    const QTextLayout* rows = block.layout();
    if (rows->lineCount() == 0 && lazy) height.AddOrdinaryLines(lazy->EstimatedLines(block));
    for (int i = 0; i < rows->lineCount(); ++i) height.AddLine(rows->lineAt(i).height());
  }
  return height.Result();
}

int NominalPaperHeight(const QTextDocument& document, int lineHeight) {
  TPaperHeight height(lineHeight);
  height.AddOrdinaryLines(document.lineCount());
  return height.Result();
}

namespace {

constexpr std::size_t kKeptWidths = 4;

// Texts are shared: the same buffer is the same text, without comparing it.
bool SameText(const QString& a, const QString& b) {
  return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

}  // namespace

std::optional<int> TMeasuredHeights::Of(const QString& text, int textWidth) const {
  return SameText(text, Text) ? At(textWidth) : std::nullopt;
}

std::optional<int> TMeasuredHeights::At(int textWidth) const {
  for (const auto& [width, height] : Heights)
    if (width == textWidth) return height;
  return std::nullopt;
}

void TMeasuredHeights::Keep(const QString& text, int textWidth, int height) {
  if (!SameText(text, Text)) {
    Text = text;
    Heights.clear();
  }
  std::erase_if(Heights, [textWidth](const auto& entry) { return entry.first == textWidth; });
  if (Heights.size() == kKeptWidths) Heights.erase(Heights.begin());
  Heights.emplace_back(textWidth, height);
}

void TMeasuredHeights::Retext(const QString& text, int textWidth) {
  if (SameText(text, Text)) return;
  const std::optional<int> height = At(textWidth);
  Clear();
  if (height) Keep(text, textWidth, *height);
}

void TMeasuredHeights::Clear() {
  Text = QString();
  Heights.clear();
}
