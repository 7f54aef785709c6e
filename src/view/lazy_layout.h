#pragma once

#include <QPlainTextDocumentLayout>
#include <QTextBlock>

class QPlainTextEdit;

// The layout of an editor's document that never lays a huge text out whole: a block is laid
// out when it shows or holds the caret, and until then its height is estimated from its
// length. Whatever walks the blocks' rectangles (painting, the caret's place, the paper's
// height) then adds estimates instead of laying out everything before the block it wants.
class TLazyPlainLayout : public QPlainTextDocumentLayout {
  Q_OBJECT
 public:
  explicit TLazyPlainLayout(QPlainTextEdit& editor);

  // The height an estimated line counts, the one the paper counts for an ordinary line.
  void SetLineHeight(int height) { LineHeight = height; }

  QRectF blockBoundingRect(const QTextBlock& block) const override;
  // Whether the text is huge enough to be laid out lazily.
  bool Lazy() const;
  // The lines a block not laid out is estimated to take.
  int EstimatedLines(const QTextBlock& block) const;
  // A lazy layout counts each block not laid out as its estimated lines, so the document's
  // line count and line numbers hold estimates. A change of width forgets every block's lines.
  void EstimateAll();
  // Lays out the blocks that meet the band from top to bottom, starting with first at start;
  // whether any height changed from its estimate. Nothing is told: the band is laid out to
  // be painted.
  bool LayOutBand(const QTextBlock& first, qreal start, qreal top, qreal bottom);
  // Lays out a block and its neighbours, which caret moves may enter: whether any height
  // changed, and how far the block's top moved down.
  struct TAround {
    bool Changed = false;
    qreal Shift = 0;
  };
  TAround LayOutAround(const QTextBlock& block);

 protected:
  // Turns lazy when the text grows huge, before anything lays it out.
  void documentChanged(int from, int charsRemoved, int charsAdded) override;

 private:
  // The average character width, from samples across the text.
  void TakeAdvance();
  qreal Width() const;
  bool HoldsCaret(const QTextBlock& block) const;
  // How much the block's height changed from its estimate.
  qreal LayOut(const QTextBlock& block);
  void Estimate(const QTextBlock& from, const QTextBlock& to);
  QPlainTextEdit& Editor;
  struct TCaretBlock {
    int Position = -1;
    int Revision = -1;
    QTextBlock Block;
  };
  mutable TCaretBlock Caret;
  // Whether the text was huge at the last change: the average advance is taken when it turns so.
  bool WasLazy = false;
  qreal Advance = 0;  // of an average character
  int LineHeight = 0;
};
