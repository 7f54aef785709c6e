#include "view/lazy_layout.h"

#include "view/display_cuts.h"
#include "view/paper_height.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

namespace {

// The longest document a text the pile measures whole can make: a cut adds a block separator.
constexpr qsizetype kLongestWholeDocument = kLongestMeasuredText + kLongestMeasuredText / kDisplayBlockLimit + 2;
constexpr int kSamples = 32;
constexpr qsizetype kSampleChars = 128;

}  // namespace

TLazyPlainLayout::TLazyPlainLayout(QPlainTextEdit& editor)
    : QPlainTextDocumentLayout(editor.document()), Editor(editor) {}

bool TLazyPlainLayout::Lazy() const {
  // Asked of the document itself: Qt may lay a new text out inside the edit that puts it in,
  // before it tells the change.
  return document()->characterCount() > kLongestWholeDocument;
}

void TLazyPlainLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
  const bool lazy = Lazy();
  if (lazy && !WasLazy) TakeAdvance();
  WasLazy = lazy;
  QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
  if (lazy) Estimate(document()->findBlock(from), document()->findBlock(from + charsAdded));
}

void TLazyPlainLayout::EstimateAll() {
  if (Lazy()) Estimate(document()->begin(), document()->lastBlock());
}

void TLazyPlainLayout::Estimate(const QTextBlock& from, const QTextBlock& to) {
  const int linesBefore = document()->lineCount();
  for (QTextBlock block = from; block.isValid(); block = block.next()) {
    if (block.isVisible() && block.layout()->lineCount() == 0) {
      const int lines = EstimatedLines(block);
      if (block.lineCount() != lines) block.setLineCount(lines);
    }
    if (block == to) break;
  }
  if (document()->lineCount() != linesBefore) emit documentSizeChanged(documentSize());
}

void TLazyPlainLayout::TakeAdvance() {
  const QFontMetricsF metrics(document()->defaultFont());
  qreal width = 0;
  qsizetype chars = 0;
  const int count = document()->characterCount();
  for (int sample = 0; sample < kSamples; ++sample) {
    const int at = int(qint64(count) * sample / kSamples);
    const QTextBlock block = document()->findBlock(at);
    const QString text = block.text().mid(at - block.position(), kSampleChars);
    width += metrics.horizontalAdvance(text);
    chars += text.size();
  }
  Advance = chars > 0 ? width / qreal(chars) : metrics.averageCharWidth();
}

qreal TLazyPlainLayout::Width() const {
  // The editor lays its text out at the width of its text area.
  return Editor.viewport()->width();
}

bool TLazyPlainLayout::HoldsCaret(const QTextBlock& block) const {
  // Asked for every block of a walk: the caret's block is found again only when it may move.
  const int caret = Editor.textCursor().position();
  if (caret != Caret.Position || document()->revision() != Caret.Revision)
    Caret = {caret, document()->revision(), document()->findBlock(caret)};
  return block == Caret.Block;
}

int TLazyPlainLayout::EstimatedLines(const QTextBlock& block) const {
  const qreal available = Width() - 2 * document()->documentMargin();
  if (available <= 0) return 1;
  const auto rows = [&](qsizetype length) { return qMax(1, qCeil(qreal(length) * Advance / available)); };
  // A block may gather several lines (see SetCutMemoText).
  const QString text = block.text();
  int lines = 0;
  qsizetype start = 0;
  for (qsizetype end = text.indexOf(QChar::LineSeparator); end >= 0; end = text.indexOf(QChar::LineSeparator, start)) {
    lines += rows(end - start);
    start = end + 1;
  }
  return lines + rows(text.size() - start);
}

QRectF TLazyPlainLayout::blockBoundingRect(const QTextBlock& block) const {
  // The editor reads the lines of the caret's block when it places or draws the caret.
  if (!block.isValid() || !block.isVisible() || block.layout()->lineCount() > 0 || !Lazy() || HoldsCaret(block))
    return QPlainTextDocumentLayout::blockBoundingRect(block);
  const qreal margin = document()->documentMargin();
  QRectF rect(0, 0, Width(), EstimatedLines(block) * LineHeight);
  if (!block.next().isValid()) rect.adjust(0, 0, 0, margin);
  return rect;
}

qreal TLazyPlainLayout::LayOut(const QTextBlock& block) {
  if (!block.isValid() || block.layout()->lineCount() > 0) return 0;
  const qreal estimate = blockBoundingRect(block).height();
  ensureBlockLayout(block);
  return blockBoundingRect(block).height() - estimate;
}

bool TLazyPlainLayout::LayOutBand(const QTextBlock& first, qreal start, qreal top, qreal bottom) {
  if (!Lazy()) return false;
  const QSignalBlocker quiet(this);
  bool changed = false;
  qreal y = start;
  for (QTextBlock block = first; block.isValid() && y <= bottom; block = block.next()) {
    if (y + blockBoundingRect(block).height() >= top) changed |= LayOut(block) != 0;
    y += blockBoundingRect(block).height();
  }
  return changed;
}

TLazyPlainLayout::TAround TLazyPlainLayout::LayOutAround(const QTextBlock& block) {
  if (!Lazy()) return {};
  const qreal above = LayOut(block.previous());
  const qreal own = LayOut(block);
  const qreal below = LayOut(block.next());
  return {above != 0 || own != 0 || below != 0, above};
}
