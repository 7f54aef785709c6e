/*
 * Draws a virtual, single-column list whose rows are only a count and a text callback, one row per
 * scroll-bar unit. It keeps two indexes: FItemIndex, the highlighted row, and FCurrentIndex, the
 * row the user committed to. Any change of the current row sets FIdxChanged, and only DoIdxChange
 * turns that into an IdxChange signal. Mouse presses and moves shift the highlight, and a release
 * commits it or puts it back. The right button shows the item menu, and the navigation keys commit
 * at once.
 */
#include "mainwin/memo_list_box.h"

#include "view/cell_painter.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kTextLeft = 2;
// -1 can be a real key target (Up from the first row), so "no navigation key" is marked with -2.
constexpr int kNoKey = -2;

}  // namespace

TQumColListBox::TQumColListBox(QWidget* parent)
    : QAbstractScrollArea(parent),
      SelectedColors(ColorsFor(clBlue)),
      PressedColors(ColorsFor(clRed)),
      NormalColors{clWindowText, clWindow, clNone} {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  // The scroll bar counts rows, not pixels: its value is the top row's index, and one step moves
  // one row.
  verticalScrollBar()->setSingleStep(1);
}

void TQumColListBox::SetOnData(TDataFunc onData) {
  FOnData = std::move(onData);
  viewport()->update();
}

void TQumColListBox::SetCount(int count) {
  FCount = std::max(count, 0);
  // Only the highlight is dropped here; FCurrentIndex keeps its value.
  if (FItemIndex >= FCount) FItemIndex = -1;
  UpdateScrollBar();
  viewport()->update();
}

void TQumColListBox::RepaintItem(int index) { viewport()->update(ItemRect(index)); }

void TQumColListBox::SetItemIndex(int index) {
  // The current index takes the value as given, even one out of range, while the highlight becomes
  // -1 for anything outside 0 to FCount-1.
  SetCurrentIndex(index);
  FItemIndex = index >= 0 && index < FCount ? index : -1;
  EnsureVisible(FItemIndex);
  viewport()->update();
}

void TQumColListBox::SetCurrentIndex(int index) {
  // Only a real change marks a report as pending; setting the same index twice leaves the flag as
  // it was.
  if (index != FCurrentIndex) FIdxChanged = true;
  FCurrentIndex = index;
}

void TQumColListBox::SetItemHeight(int height) {
  FItemHeight = std::max(height, 1);
  UpdateScrollBar();
  viewport()->update();
}

void TQumColListBox::SetItemOffset(int offset) {
  FItemOffset = offset;
  viewport()->update();
}

int TQumColListBox::TopIndex() const { return verticalScrollBar()->value(); }

int TQumColListBox::OverflowHeight() const { return FCount * FItemHeight - viewport()->height(); }

int TQumColListBox::ItemAt(QPoint pos) const {
  // Positions left of, right of, or above the viewport hit no item; below the last row, the index
  // check returns -1.
  if (pos.x() < 0 || pos.x() >= viewport()->width() || pos.y() < 0) return -1;
  const int index = TopIndex() + pos.y() / FItemHeight;
  return index < FCount ? index : -1;
}

QRect TQumColListBox::ItemRect(int index) const {
  return QRect(0, (index - TopIndex()) * FItemHeight, viewport()->width(), FItemHeight);
}

// At least 1, so paging and EnsureVisible still work in a viewport shorter than one row.
int TQumColListBox::FullRows() const { return std::max(viewport()->height() / FItemHeight, 1); }

TColorSet TQumColListBox::ColorsOfItem(int index) const {
  TColorSet colors = NormalColors;
  // While the item menu is shown, the highlighted row loses its colours and only the right-clicked
  // row is marked.
  if (index == FItemIndex && FPopupIndex < 0) colors = FLeftDown ? PressedColors : SelectedColors;
  if (index == FPopupIndex) colors = PressedColors;
  return colors;
}

void TQumColListBox::DoIdxChange() {
  if (FIdxChanged) emit IdxChange();
  FIdxChanged = false;
}

void TQumColListBox::EnsureVisible(int index) {
  if (index < 0) return;
  QScrollBar* bar = verticalScrollBar();
  // Scrolls only as far as needed. For example, with 10 full rows and the top at 5, index 20 sets
  // the top to 11, so 20 becomes the last full row.
  if (index < bar->value())
    bar->setValue(index);
  else if (index >= bar->value() + FullRows())
    bar->setValue(index - FullRows() + 1);
}

void TQumColListBox::UpdateScrollBar() {
  verticalScrollBar()->setPageStep(FullRows());
  // The top row can go no further than the count minus the full rows, so the last page is always
  // full; shorter lists do not scroll.
  verticalScrollBar()->setRange(0, std::max(FCount - FullRows(), 0));
}

void TQumColListBox::paintEvent(QPaintEvent*) {
  QPainter canvas(viewport());
  canvas.setFont(font());
  canvas.fillRect(viewport()->rect(), palette().color(QPalette::Base));
  for (int index = TopIndex(); index < FCount; ++index) {
    const QRect rect = ItemRect(index);
    // Rows are drawn from the top row down until one starts below the viewport, so only visible
    // rows ask for their text.
    if (rect.top() >= viewport()->height()) break;
    const QString text = FOnData ? FOnData(index) : QString();
    DrawCell(canvas, palette(), rect, ceAll, ColorsOfItem(index), QPoint(kTextLeft, FItemOffset), true, text);
  }
}

void TQumColListBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBar();
}

// Painting reads TopIndex itself, so a scroll only needs a repaint.
void TQumColListBox::scrollContentsBy(int, int) { viewport()->update(); }

// The selection follows the pointer while the left button is held; above or below
// the rows the list scrolls one item per move.
void TQumColListBox::TrackLeftButton(QPoint pos) {
  // x is fixed at 0, so dragging sideways out of the list still tracks the row under the pointer.
  int index = ItemAt(QPoint(0, pos.y()));
  // Above the viewport, the row just above the top is picked, and EnsureVisible scrolls to it;
  // below, the row just past the last full row is picked.
  if (pos.y() < 0 && TopIndex() > 0)
    index = TopIndex() - 1;
  else if (pos.y() >= viewport()->height() && TopIndex() + FullRows() < FCount)
    index = TopIndex() + FullRows();
  if (index < 0) return;
  FItemIndex = index;
  EnsureVisible(index);
  SetCurrentIndex(index);
  DoIdxChange();
}

void TQumColListBox::RightButtonDown(QPoint pos) {
  // With no menu set, right clicks neither select nor show anything.
  if (!FPopupOnItem) return;
  FPopupIndex = ItemAt(pos);
  if (FPopupIndex < 0) return;
  SetItemIndex(FPopupIndex);
  DoIdxChange();
}

void TQumColListBox::RightButtonUp(QPoint pos, QPoint globalPos) {
  if (!FPopupOnItem || FPopupIndex < 0) return;
  const QPointer<TQumColListBox> alive(this);
  // The menu is shown only when the button comes up on the same row it went down on.
  if (ItemAt(pos) == FPopupIndex) FPopupOnItem->exec(globalPos);
  // The menu runs modally and the list may be destroyed meanwhile, so nothing of it is touched
  // after that.
  if (!alive) return;
  // After the menu, the highlight goes back to the committed row.
  SetItemIndex(FCurrentIndex);
  FPopupIndex = -1;
}

// A release outside the rows puts the selection back on the current item.
void TQumColListBox::MouseUp(QPoint pos) {
  // A release over a row commits the highlight as current; DoIdxChange then reports it if it
  // differs.
  if (ItemAt(pos) < 0)
    SetItemIndex(FCurrentIndex);
  else
    SetCurrentIndex(FItemIndex);
  DoIdxChange();
  viewport()->update();
}

void TQumColListBox::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    FLeftDown = true;
    TrackLeftButton(pos);
  } else if (event->button() == Qt::RightButton) {
    FLeftDown = false;
    RightButtonDown(pos);
  }
  viewport()->update();
  event->accept();
}

// The second press of a double click acts as a press of its own.
void TQumColListBox::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TQumColListBox::mouseMoveEvent(QMouseEvent* event) {
  if (FLeftDown) {
    TrackLeftButton(event->position().toPoint());
    viewport()->update();
  }
  event->accept();
}

void TQumColListBox::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const bool leftUp = event->button() == Qt::LeftButton && FLeftDown;
  // FLeftDown is cleared on any left release, but leftUp is true only when this list saw the
  // press.
  if (event->button() == Qt::LeftButton) FLeftDown = false;
  if (event->button() == Qt::RightButton) {
    const QPointer<TQumColListBox> alive(this);
    RightButtonUp(pos, event->globalPosition().toPoint());
    // RightButtonUp may have destroyed the list through its menu.
    if (!alive) return;
  }
  if (leftUp || event->button() == Qt::RightButton) MouseUp(pos);
  // Click comes after the selection is committed, and only for a left press-and-release that ends
  // over a row.
  if (leftUp && ItemAt(pos) >= 0) emit Click();
  event->accept();
}

int TQumColListBox::KeyTarget(int key) const {
  // Keys move from the highlight, or from the current row when nothing is highlighted.
  const int from = FItemIndex >= 0 ? FItemIndex : FCurrentIndex;
  // A page is one row less than the full rows, so one row stays in view. For example, with 10 full
  // rows, PageDown from 5 targets 14.
  const int page = std::max(FullRows() - 1, 1);
  switch (key) {
    case Qt::Key_Up:
      return from - 1;
    case Qt::Key_Down:
      return from + 1;
    case Qt::Key_PageUp:
      return from - page;
    case Qt::Key_PageDown:
      return from + page;
    case Qt::Key_Home:
      return 0;
    case Qt::Key_End:
      return FCount - 1;
    default:
      return kNoKey;
  }
}

// The navigation keys move the selection and make the item current at once, so the
// list never shows a selection that differs from the current memo.
void TQumColListBox::keyPressEvent(QKeyEvent* event) {
  const int target = KeyTarget(event->key());
  // Keys with any modifier except the keypad one are left for shortcuts.
  if (target == kNoKey || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    event->ignore();
    return;
  }
  if (FCount > 0) {
    // Targets past either end are clamped, so Up on the first row and PageDown near the end stay
    // in range.
    FItemIndex = std::clamp(target, 0, FCount - 1);
    EnsureVisible(FItemIndex);
    SetCurrentIndex(FItemIndex);
    DoIdxChange();
    viewport()->update();
  }
  // On an empty list, the navigation key is still accepted but changes nothing.
  event->accept();
}

// The popup is shown by the right button handling, only for an item.
void TQumColListBox::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
