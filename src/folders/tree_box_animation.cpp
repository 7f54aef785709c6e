#include "folders/tree_box.h"

#include "view/colors.h"

#include <QApplication>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <algorithm>

// Folding is shown frame by frame on a picture of the viewport: a gap slides open (or shut)
// 10 pixels a frame while the view scrolls, and the rows in it grow (or shrink) a pixel a
// frame, each frame followed by a pause of 15 ms. Opening plays on a timer and never goes
// past the bottom of the view, so however big the folder, the window keeps answering and
// the whole show is over within 300 ms; any click or key ends it at once.

namespace {

constexpr int kSlideStep = 10;
constexpr unsigned long kFramePause = 15;
// 10 slide and 8 growth frames: 270 ms of pauses at most.
constexpr int kMostSlideFrames = 10;
constexpr int kMostGrowthFrames = 8;

int StepToward(int value, int end, int step) {
  return value < end ? std::min(value + step, end) : std::max(value - step, end);
}

int CeilDiv(int value, int divisor) { return (value + divisor - 1) / divisor; }

// Watches the whole application for the user's next click or key.
class TInputWatch : public QObject {
 public:
  TInputWatch(QObject* parent, std::function<void()> seen) : QObject(parent), Seen(std::move(seen)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
        Seen();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  const std::function<void()> Seen;
};

}  // namespace

bool TVopaTreeBox::CanAnimate(int first, int last) const {
  const int visible = viewport()->height() / ItemHeight();
  const int top = TopIndex();
  // Rows folding out of sight would only cost pauses.
  return isVisible() && first <= top + visible && last >= top;
}

void TVopaTreeBox::ShowFrame() {
  Animating = true;
  viewport()->repaint();
  QThread::msleep(kFramePause);
}

void TVopaTreeBox::PaintRowsUp(QPainter& canvas, int fromRow, int bottom) {
  int y = bottom - ItemHeight();
  for (int row = fromRow; row >= 0 && y + ItemHeight() > 0; --row, y -= ItemHeight())
    PaintRow(canvas, row, QRect(0, y, viewport()->width(), ItemHeight()));
  FillGap(canvas, 0, y + ItemHeight());
}

void TVopaTreeBox::PaintRowsDown(QPainter& canvas, int fromRow, int y) {
  const int height = viewport()->height();
  for (int row = fromRow; row < Count() && y < height; ++row, y += ItemHeight())
    PaintRow(canvas, row, QRect(0, y, viewport()->width(), ItemHeight()));
  FillGap(canvas, y, height);
}

void TVopaTreeBox::PaintBlock(QPainter& canvas, int first, int last, int top, int bottom, int height) {
  const int width = viewport()->width();
  int y = top;
  for (int row = first; row <= last && y < bottom; ++row, y += height) {
    const QRect rect(0, y, width, height);
    canvas.save();
    canvas.setClipRect(rect.intersected(QRect(0, top, width, bottom - top)));
    PaintRow(canvas, row, rect);
    canvas.restore();
  }
  FillGap(canvas, y, bottom);
}

void TVopaTreeBox::FillGap(QPainter& canvas, int top, int bottom) {
  if (bottom > top) canvas.fillRect(0, top, viewport()->width(), bottom - top, ToQColor(Color, palette()));
}

void TVopaTreeBox::PaintSlide(TFold& fold) {
  const bool topMoves = fold.GapTop != fold.TopEnd;
  const bool bottomMoves = fold.GapBottom != fold.BottomEnd;
  fold.GapTop = StepToward(fold.GapTop, fold.TopEnd, fold.SlideStep);
  fold.GapBottom = StepToward(fold.GapBottom, fold.BottomEnd, fold.SlideStep);
  QPainter canvas(&Frame);
  // The rows above the gap end at its top edge, the rows below start at its bottom edge.
  if (topMoves) PaintRowsUp(canvas, fold.First - 1, fold.GapTop);
  if (bottomMoves) PaintRowsDown(canvas, fold.Last + 1, fold.GapBottom);
  FillGap(canvas, fold.GapTop, fold.GapBottom);
}

void TVopaTreeBox::StartOpening(int first, int last) {
  const int visible = viewport()->height() / ItemHeight();
  const int top = TopIndex();
  int newTop = top;
  if (last - newTop + 1 > visible) newTop = last - visible + 1;
  if (newTop > first - 1) newTop = first - 1;
  newTop = std::max(newTop, 0);

  TFold fold;
  fold.First = first;
  fold.Last = last;
  fold.RowCount = Count();
  fold.GapTop = fold.GapBottom = ItemHeight() * (first - top);
  fold.TopEnd = ItemHeight() * (first - newTop);
  // Rows that open below the view are never seen sliding in.
  fold.BottomEnd = std::min(ItemHeight() * (last - newTop + 1), viewport()->height());
  const int distance = std::max(std::abs(fold.TopEnd - fold.GapTop), std::abs(fold.BottomEnd - fold.GapBottom));
  fold.SlideStep = std::max(kSlideStep, CeilDiv(distance, kMostSlideFrames));
  fold.GrowthStep = std::max(1, CeilDiv(ItemHeight(), kMostGrowthFrames));
  Opening = fold;

  // The rows are in place at once; the frames only show how they got there.
  SetTopIndex(newTop);
  if (!FrameTimer) {
    FrameTimer = new QTimer(this);
    FrameTimer->setTimerType(Qt::PreciseTimer);
    FrameTimer->setInterval(int(kFramePause));
    connect(FrameTimer, &QTimer::timeout, this, &TVopaTreeBox::NextOpeningFrame);
    InputWatch = new TInputWatch(this, [this] { FinishOpening(); });
  }
  qApp->installEventFilter(InputWatch);
  Animating = true;
  NextOpeningFrame();
  FrameTimer->start();
}

void TVopaTreeBox::NextOpeningFrame() {
  // Rows that changed under the frames end the show.
  if (!Opening || Opening->RowCount != Count()) {
    FinishOpening();
    return;
  }
  TFold& fold = *Opening;
  if (fold.GapTop != fold.TopEnd || fold.GapBottom != fold.BottomEnd) {
    PaintSlide(fold);
  } else if (fold.Height < ItemHeight()) {
    fold.Height = std::min(fold.Height + fold.GrowthStep, ItemHeight());
    QPainter canvas(&Frame);
    PaintBlock(canvas, fold.First, fold.Last, fold.GapTop, fold.GapBottom, fold.Height);
  } else {
    FinishOpening();
    return;
  }
  viewport()->repaint();
}

void TVopaTreeBox::FinishOpening() {
  if (!Opening) return;
  Opening.reset();
  FrameTimer->stop();
  qApp->removeEventFilter(InputWatch);
  Animating = false;
  viewport()->update();
}

int TVopaTreeBox::AnimateClosing(int first, int last) {
  const int visible = viewport()->height() / ItemHeight();
  const int top = TopIndex();
  const int count = last - first + 1;
  int newTop = top;
  if (first <= top) newTop -= count;
  if ((Count() - count) - newTop < visible) newTop = Count() - visible - count;
  newTop = std::max(newTop, 0);

  TFold fold;
  fold.First = first;
  fold.Last = last;
  fold.GapTop = std::max(ItemHeight() * (first - top), 0);
  fold.GapBottom = std::min(ItemHeight() * (last - top + 1), viewport()->height());
  fold.TopEnd = fold.BottomEnd = ItemHeight() * (first - newTop);
  fold.SlideStep = kSlideStep;
  for (int height = ItemHeight() - 1; height >= 0; --height) {
    QPainter canvas(&Frame);
    if (height > 0)
      PaintBlock(canvas, std::max(first, top), last, fold.GapTop, fold.GapBottom, height);
    else
      FillGap(canvas, fold.GapTop, fold.GapBottom);
    canvas.end();
    ShowFrame();
  }
  while (fold.GapTop != fold.TopEnd || fold.GapBottom != fold.BottomEnd) {
    PaintSlide(fold);
    ShowFrame();
  }
  Animating = false;
  return newTop;
}
