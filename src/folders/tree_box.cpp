/*
 * Shows the open part of a node tree as a flat vector of row pointers: each open folder's rows
 * follow it directly, deeper by level, and the root is row -1 but never a row itself. The vertical
 * scroll bar's value is the top row's index, and every paint draws the rows from there straight
 * from their nodes. The current row and the current folder's span of rows are cached lazily, and
 * every change to the rows or the current nodes calls ResetCaches. Opening inserts the children
 * after the folder, and closing erases its whole subtree after clearing references into it. A left
 * press only marks a row, and the release opens, closes or picks a book; sort-file errors are
 * gathered and reported once the event is over.
 */
#include "folders/tree_box.h"

#include "book/vopa_error.h"
#include "folders/mouse_stay_timer.h"
#include "view/cell_painter.h"
#include "view/colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace {

// Pixel offsets added to a row's indent: the caption starts at 17 and the icon at 3.
constexpr int kTextLeft = 17;
constexpr int kIconLeft = 3;

}  // namespace

TVopaTreeBox::TVopaTreeBox(QWidget* parent)
    : QAbstractScrollArea(parent),
      NormalColors{clBlack, clWindow, clBtnShadow},
      HotColors(ColorsFor(clRed)),
      CurrentColors(ColorsFor(clBlue)),
      FolderColors{0x444466, 0xCCFFFF, clBtnShadow},
      DimmedColors{0x303030, 0xE0E0E0, clNone},
      RootNode(std::make_unique<TVopaNode>()),
      StayTimer(new TMouseStayTimer(this)) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A click in the tree leaves the keyboard with the memos.
  setFocusPolicy(Qt::NoFocus);
  // A step of one scrolls exactly one row, because the bar counts rows, not pixels.
  verticalScrollBar()->setSingleStep(1);
  // A rest during a drag is handled in FolderRested.
  connect(StayTimer, &TMouseStayTimer::Stayed, this, &TVopaTreeBox::FolderRested);
}

// Ends any running opening before the members are destroyed.
TVopaTreeBox::~TVopaTreeBox() { FinishOpening(); }

// Any negative row gives the root; the range check is an assert only.
TVopaNode* TVopaTreeBox::NodeAt(int row) const {
  if (row < 0) return RootNode.get();
  Q_ASSERT(row < Count());
  return Rows[size_t(row)];
}

// Linear search; -1 for null or for a node inside a closed folder.
int TVopaTreeBox::RowOf(const TVopaNode* node) const {
  const auto found = std::find(Rows.begin(), Rows.end(), node);
  return found == Rows.end() ? -1 : int(found - Rows.begin());
}

// Images must hold at least one image. With a height of 17 and a 16-pixel image the top is (17 -
// 16 + 2) / 2 = 1.
void TVopaTreeBox::UpdateImageTop() { ImageTop = (ItemHeight() - Images.front().height() + 2) / 2; }

void TVopaTreeBox::SetItemHeight(int height) {
  // At least 1, so the divisions by FItemHeight in RowAt, ShowRow and UpdateScrollBar never divide
  // by zero.
  FItemHeight = std::max(height, 1);
  UpdateScrollBar();
  viewport()->update();
}

// For example, 10 rows of 17 pixels in a 100-pixel viewport overflow by 70.
int TVopaTreeBox::OverflowHeight() const { return Count() * FItemHeight - viewport()->height(); }

int TVopaTreeBox::TopIndex() const { return verticalScrollBar()->value(); }

void TVopaTreeBox::SetTopIndex(int row) { verticalScrollBar()->setValue(row); }

void TVopaTreeBox::ShowRow(int row) {
  // Before the box is laid out it has no rows in sight to scroll among.
  if (!viewport()->isVisible() || viewport()->height() < FItemHeight) return;
  // With a 100-pixel viewport and 17-pixel rows 5 rows fit, so row 10 below top 3 gives top 6,
  // showing rows 6 to 10.
  const int visibleRows = viewport()->height() / FItemHeight;
  if (row < TopIndex())
    SetTopIndex(row);
  else if (row >= TopIndex() + visibleRows)
    SetTopIndex(row - visibleRows + 1);
}

int TVopaTreeBox::RowAt(QPoint pos) const {
  if (pos.x() < 0 || pos.x() >= viewport()->width() || pos.y() < 0 || pos.y() >= viewport()->height()) return -1;
  // At y = 40 with top 2 and 17-pixel rows this is row 2 + 2 = 4; past the last row it gives -1.
  const int row = TopIndex() + pos.y() / FItemHeight;
  return row < Count() ? row : -1;
}

QRect TVopaTreeBox::RowRect(int row) const {
  // Rows above the top get a negative y.
  return QRect(0, (row - TopIndex()) * FItemHeight, viewport()->width(), FItemHeight);
}

void TVopaTreeBox::UpdateScrollBar() {
  // At least 1, so the page step is never 0. With 20 rows and 5 visible the range is 0 to 15,
  // letting the last row sit at the bottom.
  const int visible = std::max(viewport()->height() / FItemHeight, 1);
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setRange(0, std::max(Count() - visible, 0));
}

int TVopaTreeBox::LastRowBelow(int row) const {
  // A subtree's rows are the ones after row with a deeper level; the result is row itself for a
  // closed or empty folder.
  const int level = NodeAt(row)->Level();
  int last = row;
  while (last + 1 < Count() && Rows[size_t(last) + 1]->Level() > level) ++last;
  return last;
}

void TVopaTreeBox::ResetCaches() {
  FolderRangeCache.Valid = false;
  CurrentIndexValid = false;
}

TVopaNode* TVopaTreeBox::GetCurrentNode() { return CurrentNode; }

// Setting the same node keeps the cached row.
void TVopaTreeBox::SetCurrentNode(TVopaNode* node) {
  if (node == CurrentNode) return;
  CurrentNode = node;
  CurrentIndexValid = false;
}

int TVopaTreeBox::CurrentRow() {
  // The row is looked up once, then reused until ResetCaches or SetCurrentNode clears it.
  if (!CurrentIndexValid) {
    const TVopaNode* current = GetCurrentNode();
    CurrentIndexCache = current ? RowOf(current) : -1;
    CurrentIndexValid = true;
  }
  return CurrentIndexCache;
}

const TVopaTreeBox::TFolderRange& TVopaTreeBox::FolderRange() {
  if (!FolderRangeCache.Valid) {
    // -1 to -1 when there is no current folder or its row is not shown.
    const int first = FCurrentFolder ? RowOf(FCurrentFolder) : -1;
    FolderRangeCache = {first, first >= 0 ? LastRowBelow(first) : -1, true};
  }
  return FolderRangeCache;
}

TVopaTreeBox::TRowState TVopaTreeBox::StateOf(int row) {
  const TVopaNode* node = Rows[size_t(row)];
  // Later states override earlier ones: Hot beats Pressed or Current, which beat CurrentFolder.
  // The current node looks Pressed while its popup shows, the left button is down or a drag runs.
  TRowState state = node == FCurrentFolder ? TRowState::CurrentFolder : TRowState::Normal;
  if (node == GetCurrentNode()) state = PopupShown || LeftDown || Drag.Active ? TRowState::Pressed : TRowState::Current;
  const bool dropInto = Drag.Accept && Drag.DropMode == TDropMode::Into && node == Drag.DropTarget;
  if (node->Hot() || (row == Selection && LeftDown) || dropInto || (Drag.Active && node == Drag.DraggedNode))
    state = TRowState::Hot;
  return state;
}

void TVopaTreeBox::PaintRow(QPainter& canvas, int row, const QRect& rect) {
  const TVopaNode* node = Rows[size_t(row)];
  const TRowState state = StateOf(row);
  // Level 1 rows start at the left edge.
  const int indent = (node->Level() - 1) * ChildMargine;
  TColorSet colors = NormalColors;
  int edges = ceAll;
  switch (state) {
    case TRowState::Normal: {
      if (node->IsFolder()) colors.FontColor = FolderFontColor;
      const TFolderRange& range = FolderRange();
      edges = 0;
      // Plain rows inside the current folder are framed left and right, and the last also at the
      // bottom; First < row leaves out the folder's own row.
      if (range.First >= 0 && range.First < row && row <= range.Last)
        edges = ceLeft | ceRight | (row == range.Last ? ceBottom : 0);
      break;
    }
    case TRowState::Hot:
      colors = HotColors;
      break;
    case TRowState::Current:
      colors = CurrentColors;
      break;
    case TRowState::CurrentFolder:
      colors = FolderColors;
      break;
    case TRowState::Pressed:
      colors = DimmedColors;
      break;
  }
  QFont font = this->font();
  // Everything but a plain book row is bold.
  font.setBold(state != TRowState::Normal || node->IsFolder());
  canvas.setFont(font);
  const size_t image = size_t(node->ImageIndex());
  const QPixmap icon = node->ImageIndex() >= 0 && image < Images.size() ? Images[image] : QPixmap();
  DrawCell(canvas, palette(), rect, edges, colors, QPoint(indent + kTextLeft, ItemOffset), true, node->Caption(),
           QPoint(indent + kIconLeft, ImageTop), icon);
}

void TVopaTreeBox::paintEvent(QPaintEvent*) {
  QPainter canvas(viewport());
  // While a fold animates, only the prepared frame is shown.
  if (Animating) {
    canvas.drawPixmap(0, 0, Frame);
    return;
  }
  int bottom = 0;
  for (int row = TopIndex(); row < Count(); ++row) {
    const QRect rect = RowRect(row);
    if (rect.top() >= viewport()->height()) break;
    PaintRow(canvas, row, rect);
    bottom = rect.bottom() + 1;
  }
  // The space below the last row gets the background colour.
  if (bottom < viewport()->height())
    canvas.fillRect(QRect(0, bottom, viewport()->width(), viewport()->height() - bottom), ToQColor(Color, palette()));
  PaintDropMark(canvas);
}

void TVopaTreeBox::resizeEvent(QResizeEvent* event) {
  // The frames are laid out for the height; a scroll bar coming with the new rows only narrows them.
  if (event->size().height() != event->oldSize().height()) FinishOpening();
  QAbstractScrollArea::resizeEvent(event);
  // Runs after the base class so the viewport already has its new height.
  UpdateScrollBar();
}

// Nothing is shifted in pixels: each paint starts again from TopIndex.
void TVopaTreeBox::scrollContentsBy(int, int) { viewport()->update(); }

void TVopaTreeBox::UpdateNow() { viewport()->repaint(); }

void TVopaTreeBox::RedrawNode(const TVopaNode* node) {
  const int row = node ? RowOf(node) : -1;
  // Repaints at once, and does nothing for null or for a node not shown.
  if (row >= 0) viewport()->repaint(RowRect(row));
}

void TVopaTreeBox::SetHot(int row, bool hot) {
  NodeAt(row)->SetHot(hot);
  // The current node looks Pressed while this row is marked for the popup.
  PopupShown = hot;
  RedrawNode(GetCurrentNode());
  RedrawNode(NodeAt(row));
}

void TVopaTreeBox::Tolerating(const std::function<void()>& step) {
  // Only EVopaError is caught; any other exception goes on to the caller.
  try {
    step();
  } catch (const EVopaError& error) {
    ReportLater(error.Message);
  }
}

void TVopaTreeBox::ReportLater(const QString& message) {
  // A zero-delay timer is started only for the first message of a batch. Later messages join it
  // with duplicates dropped, and the timer sends the whole batch once, joined by line breaks.
  if (PendingErrors.isEmpty())
    QTimer::singleShot(0, this, [this] {
      const QString messages = PendingErrors.join(u'\n');
      PendingErrors.clear();
      if (OnError) OnError(messages);
    });
  if (!PendingErrors.contains(message)) PendingErrors.append(message);
}

void TVopaTreeBox::ReplaceRoot(std::unique_ptr<TVopaNode> root) {
  // Every reference into the old tree is cleared before the move frees it.
  FinishOpening();
  EndDrag();
  Rows.clear();
  FCurrentFolder = nullptr;
  CurrentNode = nullptr;
  FPopupIndex = -1;
  Selection = -1;
  RootNode = std::move(root);
  ResetCaches();
  UpdateScrollBar();
}

// Both do nothing here; subclasses may supply the work.
void TVopaTreeBox::Rebuild() {}

void TVopaTreeBox::FileItemClick(TVopaNode*) {}

void TVopaTreeBox::CloseAll() {
  FinishOpening();
  // The rows are cleared even when closing fails and is reported.
  Tolerating([this] { RootNode->Close(); });
  Rows.clear();
  FCurrentFolder = nullptr;
  CurrentNode = nullptr;
  ResetCaches();
  UpdateScrollBar();
  viewport()->update();
}

void TVopaTreeBox::OpenRow(int row) {
  TVopaNode* node = NodeAt(row);
  if (!node->IsFolder() || node->Opened()) return;
  // Open may fail and be reported, leaving the folder closed and the rows unchanged.
  Tolerating([node] { node->Open(); });
  if (!node->Opened()) return;
  // Opening the root (row -1) leaves no current folder.
  FCurrentFolder = row < 0 ? nullptr : node;
  ResetCaches();
  std::vector<TVopaNode*> children;
  children.reserve(node->Children().size());
  for (const auto& child : node->Children()) children.push_back(child.get());
  InsertRows(row + 1, children);
  Selection = -1;
  viewport()->update();
}

void TVopaTreeBox::InsertRows(int at, const std::vector<TVopaNode*>& nodes) {
  FinishOpening();
  const bool animate = FAnimation && !nodes.empty() && isVisible();
  // The frame must be grabbed before the rows change, as the animation starts from it.
  const QPixmap before = animate ? viewport()->grab() : QPixmap();
  Rows.insert(Rows.begin() + at, nodes.begin(), nodes.end());
  ResetCaches();
  UpdateScrollBar();
  const int last = at + int(nodes.size()) - 1;
  if (before.isNull() || !CanAnimate(at, last)) return;
  Frame = before;
  StartOpening(at, last);
}

// Nodes about to be freed must not stay referred to; the current folder falls back to the
// nearest folder that survives.
static void Forget(TVopaNode*& reference, const TVopaNode* subtree, TVopaNode* survivor) {
  // The survivor itself is kept even when it lies inside the subtree.
  if (reference && reference != survivor && reference->IsWithin(subtree)) reference = survivor;
}

void TVopaTreeBox::CloseRow(int row) {
  if (row < 0 || row >= Count()) return;
  TVopaNode* node = Rows[size_t(row)];
  if (!node->IsFolder() || !node->Opened()) return;
  FinishOpening();
  const int first = row + 1;
  const int last = LastRowBelow(row);
  int top = TopIndex();
  // The closing frames are taken while the rows are still in place.
  if (FAnimation && last >= first && isVisible() && CanAnimate(first, last)) {
    Frame = viewport()->grab();
    top = AnimateClosing(first, last);
  }
  // The closed folder stays current when the current folder was inside it; references go before
  // Close frees the children.
  Forget(FCurrentFolder, node, node);
  Forget(CurrentNode, node, nullptr);
  Forget(Drag.DropTarget, node, nullptr);
  node->Close();
  // For example, row 2 with a subtree in rows 3 to 6 erases rows 3 to 6.
  Rows.erase(Rows.begin() + first, Rows.begin() + (last + 1));
  ResetCaches();
  UpdateScrollBar();
  // Set after UpdateScrollBar, whose smaller range would otherwise clamp it differently.
  SetTopIndex(top);
  Selection = -1;
  UpdateNow();
}

void TVopaTreeBox::RemoveNode(TVopaNode* node) {
  const int row = node ? RowOf(node) : -1;
  if (row < 0) return;
  FinishOpening();
  // Closing first takes the descendants out of Rows, so only the node's own row is left to erase,
  // and row keeps its index.
  CloseRow(row);
  int top = TopIndex();
  if (FAnimation && isVisible() && CanAnimate(row, row)) {
    Frame = viewport()->grab();
    top = AnimateClosing(row, row);
  }
  TVopaNode* parent = node->Parent();
  // When the node was a top-level entry, no current folder is left.
  Forget(FCurrentFolder, node, parent == RootNode.get() ? nullptr : parent);
  Forget(CurrentNode, node, nullptr);
  Forget(Drag.DropTarget, node, nullptr);
  std::unique_ptr<TVopaNode> removed = parent->TakeChild(node);
  Tolerating([parent] { parent->SaveOrder(); });
  // The node is freed only after every reference to it has been cleared.
  removed.reset();
  Rows.erase(Rows.begin() + row);
  UpdateScrollBar();
  ResetCaches();
  SetTopIndex(top);
  UpdateNow();
}

void TVopaTreeBox::CloseOthers() {
  TVopaNode* current = FCurrentFolder;
  int currentRow = current ? RowOf(current) : -1;
  int row = 0;
  if (currentRow >= 0) {
    for (; row < currentRow; ++row) {
      TVopaNode* node = Rows[size_t(row)];
      // Ancestors of the current folder stay open. Closing a row above it moves its row up, so the
      // row is looked up again.
      if (node->Opened() && !current->IsWithin(node)) {
        CloseRow(row);
        currentRow = RowOf(current);
      }
    }
    row = currentRow + 1;
  }
  // Everything open after the current folder goes, its own subfolders included. With no current
  // folder, this loop starts at row 0 and closes everything.
  for (; row < Count(); ++row)
    if (Rows[size_t(row)]->Opened()) CloseRow(row);
}

void TVopaTreeBox::LeftButtonUp(Qt::KeyboardModifiers modifiers) {
  // The row under the pointer when the button went up, or -1.
  const int row = Selection;
  if (DragStarted || row < 0) {
    DragStarted = false;
    RedrawNode(GetCurrentNode());
    return;
  }
  TVopaNode* node = Rows[size_t(row)];
  const bool book = !node->IsFolder();
  if (book) {
    SetCurrentNode(node);
    FCurrentFolder = node->Parent();
    ResetCaches();
  } else if (node->Opened()) {
    CloseRow(row);
  } else {
    OpenRow(row);
  }
  // Alt inverts AutoClose: without AutoClose, Alt closes the other folders; with it, Alt keeps
  // them open.
  if (((modifiers & Qt::AltModifier) != 0) == !AutoClose) CloseOthers();
  viewport()->update();
  // A folder is never reported, so whatever closing others freed is not touched again.
  if (book) FileItemClick(node);
  Selection = -1;
}

void TVopaTreeBox::RightButtonDown(QPoint pos) {
  EndDrag();
  if (!PopupOnItem) return;
  // The row is marked only when a popup menu is set.
  FPopupIndex = RowAt(pos);
  if (FPopupIndex >= 0) SetHot(FPopupIndex, true);
}

void TVopaTreeBox::RightButtonUp(QPoint pos, QPoint globalPos) {
  if (!PopupOnItem) return;
  // exec runs a nested event loop in which the box itself may be destroyed.
  const QPointer<TVopaTreeBox> alive(this);
  // The menu shows only when the release is on the row that was pressed.
  if (RowAt(pos) == FPopupIndex) PopupOnItem->exec(globalPos);
  // The menu's command may have rebuilt the tree, or added or removed rows before the one
  // clicked: whatever row is marked now, the mark ends with the menu.
  if (!alive) return;
  PopupShown = false;
  for (TVopaNode* node : Rows) node->SetHot(false);
  viewport()->update();
}

void TVopaTreeBox::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    // The press only marks a row; the release acts on it.
    LeftDown = true;
    DragStarted = false;
    Selection = RowAt(pos);
    viewport()->update();
  } else if (event->button() == Qt::RightButton) {
    RightButtonDown(pos);
  }
  event->accept();
}

// The second click of a double click counts as another press, so its release acts again.
void TVopaTreeBox::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TVopaTreeBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (Drag.Active) {
    DragOver(pos);
  } else if (LeftDown && !DragStarted) {
    const int row = RowAt(pos);
    // While the button is held the mark follows the pointer; Ctrl with a row under the pointer
    // starts a drag.
    if (row != Selection) {
      Selection = row;
      viewport()->update();
    }
    if (row >= 0 && (event->modifiers() & Qt::ControlModifier)) StartDrag();
  }
  event->accept();
}

void TVopaTreeBox::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton && LeftDown) {
    // A drop is handled before the button-up handling runs.
    if (Drag.Active) DropAt(pos);
    LeftDown = false;
    LeftButtonUp(event->modifiers());
  } else if (event->button() == Qt::RightButton) {
    RightButtonUp(pos, event->globalPosition().toPoint());
  }
  event->accept();
}

// The popup is shown by the right button handling.
void TVopaTreeBox::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
