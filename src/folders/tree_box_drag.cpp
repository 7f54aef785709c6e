/*
 * Moves a tree row by dragging it inside the box. StartDrag records the selected row's node and
 * installs an application-wide filter for Escape. Each mouse move goes to DragOver, which picks a
 * drop target and mode from the row under the pointer and checks them against the drag style.
 * DropAt runs DoMove on an accepted drop, and every path ends in EndDrag, which resets the shared
 * Drag state and undoes the filter, cursor and hover timer. DoMove changes the node tree first and
 * then the flat Rows list, which must end up matching it.
 */
#include "folders/mouse_stay_timer.h"
#include "folders/tree_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <climits>

// The drag lives inside the box, as the system's own list drags do: the box keeps the mouse
// from the press and sees every move until the button comes up.

namespace {

// Thickness of the drop line; MarkRect starts it one pixel above the row boundary, so it straddles
// the two rows.
constexpr int kMarkHeight = 3;

}  // namespace

void TVopaTreeBox::StartDrag() {
  DragStarted = true;
  Drag = {};
  Drag.Active = true;
  // Selection must be a valid row index here; the dragged node is held by pointer for the whole
  // drag.
  Drag.DraggedNode = Rows[size_t(Selection)];
  // The keyboard stays where it is; Escape still ends the drag.
  qApp->installEventFilter(this);
  viewport()->update();
}

void TVopaTreeBox::EndDrag() {
  if (!Drag.Active) return;
  Drag = {};
  StayTimer->Release();
  qApp->removeEventFilter(this);
  viewport()->unsetCursor();
  viewport()->update();
}

void TVopaTreeBox::DragOver(QPoint pos) {
  StayTimer->Track(pos);
  Drag.Accept = false;
  const bool inside = viewport()->rect().contains(pos);
  const int row = inside ? RowAt(pos) : -1;
  TDropMode mode = TDropMode::None;
  if (row >= 0) {
    TVopaNode* target = Rows[size_t(row)];
    Drag.DropTarget = target;
    if (target->IsFolder()) StayTimer->Kick(pos);
    // Splits the row into four bands: with ItemHeight 20, a pointer 12 pixels below the row's top
    // gives 12*4/20 + 1 = 3, the third quarter.
    const int quarter = (pos.y() - RowRect(row).top()) * 4 / ItemHeight() + 1;
    if (quarter == 1)
      mode = TDropMode::Before;
    else if (quarter == 2)
      mode = target->IsFolder() ? TDropMode::Into : TDropMode::Before;
    else
      mode = target->IsFolder() && target->Opened() ? TDropMode::Into : TDropMode::After;
  } else if (inside) {
    // The pointer is inside the view but below the last row.
    mode = TDropMode::AtEnd;
  }
  Drag.DropMode = mode;
  Drag.Accept = mode != TDropMode::None;
  switch (mode) {
    case TDropMode::Before:
    case TDropMode::After:
      Drag.DropParent = Drag.DropTarget->Parent();
      break;
    case TDropMode::Into:
      Drag.DropParent = Drag.DropTarget;
      break;
    default:
      // None and AtEnd both fall back to the root; None is already refused.
      Drag.DropParent = RootNode.get();
  }
  // Nothing goes into itself or below itself; the end of the list is never the dragged row.
  if (Drag.Accept && (Drag.DropParent->IsWithin(Drag.DraggedNode) ||
                      (mode != TDropMode::AtEnd && Drag.DraggedNode == Drag.DropTarget)))
    Drag.Accept = false;
  if (Drag.Accept) Drag.Accept = CheckDrop();
  viewport()->setCursor(Drag.Accept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
  viewport()->update();
}

bool TVopaTreeBox::CheckDrop() {
  const bool sameFolder = Drag.DraggedNode->Parent() == Drag.DropParent;
  switch (DragStyle) {
    case TVopaTreeBoxDragStyle::tfbsCannotSort:
      return false;
    case TVopaTreeBoxDragStyle::tfbsCanSortWithinFolder:
      return sameFolder;
    case TVopaTreeBoxDragStyle::tfbsCanMoveItem:
      return sameFolder && !Drag.DraggedNode->IsFolder();
    case TVopaTreeBoxDragStyle::tfbsCanMoveFolder:
      return true;
  }
  return false;
}

// The drop is judged again at the release point, so a release outside the view or on a refused
// spot moves nothing.
void TVopaTreeBox::DropAt(QPoint pos) {
  DragOver(pos);
  if (Drag.Accept) DoMove();
  EndDrag();
}

void TVopaTreeBox::DoMove() {
  TVopaNode* dragged = Drag.DraggedNode;
  TVopaNode* target = Drag.DropTarget;
  TVopaNode* parent = Drag.DropParent;
  const TDropMode mode = Drag.DropMode;
  // Any running opening animation is stopped first, since its frames are painted from rows this
  // changes.
  FinishOpening();
  // Closing the dragged row takes its descendants out of Rows, so only its own row has to be
  // erased below.
  CloseRow(RowOf(dragged));
  TVopaNode* oldParent = dragged->Parent();
  std::unique_ptr<TVopaNode> taken = oldParent->TakeChild(dragged);
  Tolerating([oldParent] { oldParent->SaveOrder(); });
  // Into keeps position 0, the first child; AtEnd asks for INT_MAX, which the insert clamps to the
  // end. The target's index is read after the dragged node is taken out, so a sibling that was
  // below it already counts one less.
  int position = 0;
  if (mode == TDropMode::Before || mode == TDropMode::After)
    position = target->IndexInParent() + (mode == TDropMode::After ? 1 : 0);
  else if (mode == TDropMode::AtEnd)
    position = INT_MAX;
  // A closed folder takes the entry in by a rescan that frees the node.
  const bool shown = parent->Opened();
  if (!shown) {
    if (FCurrentFolder == dragged) FCurrentFolder = nullptr;
    if (CurrentNode == dragged) CurrentNode = nullptr;
  }
  Tolerating([&] { TVopaNode::AttachTo(std::move(taken), *parent, position); });
  Rows.erase(Rows.begin() + RowOf(dragged));
  if (shown) {
    // The new row follows the tree: Before takes the target's row, After or Into the row just
    // below it (for an opened folder, its first child's place), and AtEnd the end.
    int row = int(Rows.size());
    if (mode == TDropMode::Before)
      row = RowOf(target);
    else if (mode != TDropMode::AtEnd)
      row = RowOf(target) + 1;
    Rows.insert(Rows.begin() + row, dragged);
  }
  UpdateScrollBar();
  ResetCaches();
  UpdateNow();
}

void TVopaTreeBox::FolderRested(QPoint pos) {
  const int row = RowAt(pos);
  // Reached when the pointer rests on a folder during a drag; opening it changes the rows below,
  // so the drop is judged again at the same point.
  if (!Drag.Active || row < 0 || !Rows[size_t(row)]->IsFolder()) return;
  OpenRow(row);
  DragOver(pos);
}

void TVopaTreeBox::CancelDrag() {
  EndDrag();
  // The release that follows is no click either: the press is forgotten with the drag.
  LeftDown = false;
  Selection = -1;
}

bool TVopaTreeBox::eventFilter(QObject* watched, QEvent* event) {
  const bool escape = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
                      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
  // The filter is installed on the whole application for the drag; both Escape events are eaten,
  // and every other event goes on unchanged.
  if (Drag.Active && escape) {
    // A window shortcut on Escape would take the key before it is ever pressed here.
    if (event->type() == QEvent::ShortcutOverride)
      event->accept();
    else
      CancelDrag();
    return true;
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

QRect TVopaTreeBox::MarkRect() const {
  const int width = viewport()->width();
  switch (Drag.DropMode) {
    case TDropMode::Before:
    case TDropMode::After: {
      const QRect row = RowRect(RowOf(Drag.DropTarget));
      const int left = (Drag.DropTarget->Level() - 1) * ChildMargine;
      // Before puts the line one pixel above the row's top, After one pixel above the next row's
      // top: for a row spanning y 40 to 59, Before covers 39 to 41 and After 59 to 61. The line is
      // indented by the target's depth.
      const int top = (Drag.DropMode == TDropMode::Before ? row.top() : row.bottom() + 1) - 1;
      return QRect(left, top, width - left, kMarkHeight);
    }
    case TDropMode::AtEnd:
      return QRect(0, RowRect(Count() - 1).bottom(), width, kMarkHeight);
    // Into and None draw no line.
    default:
      return QRect();
  }
}

void TVopaTreeBox::PaintDropMark(QPainter& canvas) {
  if (!Drag.Active || !Drag.Accept) return;
  const QRect mark = MarkRect();
  if (!mark.isNull()) canvas.fillRect(mark, Qt::black);
}
