#pragma once

#include "app/color_set.h"
#include "folders/vopa_node.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TMouseStayTimer;
class QTimer;

// Which drops the tree accepts for its own entries.
enum class TVopaTreeBoxDragStyle {
  tfbsCannotSort,           // none
  tfbsCanSortWithinFolder,  // within the entry's own folder
  tfbsCanMoveItem,          // books only, within their own folder
  tfbsCanMoveFolder,        // anywhere the tree allows
};

// Where a drop puts the dragged entry.
enum class TDropMode { None, Before, After, Into, AtEnd };

// A node tree shown as an owner-drawn virtual list of rows: indentation, icons, state colours,
// folding animation, right-click highlight and Ctrl-drag reordering. It stores no strings:
// every row is painted from its node.
class TVopaTreeBox : public QAbstractScrollArea {
  Q_OBJECT
 public:
  using TErrorEvent = std::function<void(const QString& message)>;

  explicit TVopaTreeBox(QWidget* parent = nullptr);
  ~TVopaTreeBox() override;

  // The node of a row; the root for -1.
  TVopaNode* NodeAt(int row) const;
  int RowOf(const TVopaNode* node) const;
  int Count() const { return int(Rows.size()); }
  void OpenRow(int row);
  void CloseRow(int row);
  // Leaves open only the current folder and its ancestors.
  void CloseOthers();
  void RedrawNode(const TVopaNode* node);
  void SetHot(int row, bool hot);
  void RemoveNode(TVopaNode* node);
  // Count × ItemHeight − the visible height; negative when the rows leave free room.
  int OverflowHeight() const;
  int TopIndex() const;
  void SetTopIndex(int row);
  // Scrolls as little as needed for the row to be seen whole.
  void ShowRow(int row);
  // The row under a viewport position, -1 for none.
  int RowAt(QPoint pos) const;

  virtual void Rebuild();
  virtual TVopaNode* GetCurrentNode();
  virtual void SetCurrentNode(TVopaNode* node);
  virtual void CloseAll();

  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int height);
  void SetItemOffset(int offset) { ItemOffset = offset; }
  void SetPopupOnItem(QMenu* menu) { PopupOnItem = menu; }
  void SetDragStyle(TVopaTreeBoxDragStyle style) { DragStyle = style; }
  bool Animation() const { return FAnimation; }
  void SetAnimation(bool animation) { FAnimation = animation; }
  void SetChildMargine(int margin) { ChildMargine = margin; }
  void SetColor(TColor color) { Color = color; }
  void SetFolderFontColor(TColor color) { FolderFontColor = color; }
  // Sort files that cannot be written are reported here, after the tree has changed.
  void SetOnError(TErrorEvent onError) { OnError = std::move(onError); }
  // Centres the icons in the rows; call after changing ItemHeight.
  void UpdateImageTop();

  // The row of the last right click, -1 for none.
  int PopupIndex() const { return FPopupIndex; }
  TVopaNode* CurrentFolder() const { return FCurrentFolder; }

 protected:
  virtual void FileItemClick(TVopaNode* node);
  virtual bool CheckDrop();
  virtual void DoMove();
  virtual void ResetCaches();

  // Runs a tree step whose sort file may fail to be written; the rows stay right and the
  // failure is reported once the event is over.
  void Tolerating(const std::function<void()>& step);
  // Repaints every row at once.
  void UpdateNow();
  void ReplaceRoot(std::unique_ptr<TVopaNode> root);
  // Inserts rows at a row index, showing them appear frame by frame with Animation.
  void InsertRows(int at, const std::vector<TVopaNode*>& nodes);
  void UpdateScrollBar();
  void SetCurrentFolder(TVopaNode* folder) { FCurrentFolder = folder; }
  void AddImage(const QPixmap& image) { Images.push_back(image); }

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

  // The drag (tree_box_drag.cpp).
  struct TDragState {
    bool Active = false;
    TVopaNode* DraggedNode = nullptr;
    TVopaNode* DropTarget = nullptr;
    TVopaNode* DropParent = nullptr;
    TDropMode DropMode = TDropMode::None;
    bool Accept = false;
  };
  const TDragState& DragState() const { return Drag; }

 private:
  enum class TRowState { Normal, Hot, Current, CurrentFolder, Pressed };
  struct TFolderRange {
    int First = -1;
    int Last = -1;
    bool Valid = false;
  };

  // Painting (tree_box.cpp).
  QRect RowRect(int row) const;
  TRowState StateOf(int row);
  void PaintRow(QPainter& canvas, int row, const QRect& rect);
  void PaintDropMark(QPainter& canvas);
  const TFolderRange& FolderRange();
  int CurrentRow();
  int LastRowBelow(int row) const;

  // Mouse (tree_box.cpp).
  void LeftButtonUp(Qt::KeyboardModifiers modifiers);
  void RightButtonDown(QPoint pos);
  void RightButtonUp(QPoint pos, QPoint globalPos);
  void ReportLater(const QString& message);

  // The drag (tree_box_drag.cpp).
  void StartDrag();
  void DragOver(QPoint pos);
  void DropAt(QPoint pos);
  void EndDrag();
  // Escape: the drag ends without a drop and the press is forgotten.
  void CancelDrag();
  QRect MarkRect() const;
  void FolderRested(QPoint pos);

  // Animation (tree_box_animation.cpp). Rows first … last fold in a gap between two edges.
  struct TFold {
    int First = 0;
    int Last = 0;
    int GapTop = 0;
    int GapBottom = 0;
    int TopEnd = 0;
    int BottomEnd = 0;
    int SlideStep = 0;
    int GrowthStep = 0;
    int Height = 0;    // of each growing row
    int RowCount = 0;  // when the opening began
  };
  // Sets the top row for rows first … last just inserted and shows them opening, frame by
  // frame from a timer.
  void StartOpening(int first, int last);
  void NextOpeningFrame();
  // Ends a running opening at once; the rows are in place already.
  void FinishOpening();
  // Shows rows first … last closing before they go; returns the new top row.
  int AnimateClosing(int first, int last);
  bool CanAnimate(int first, int last) const;
  void ShowFrame();
  void PaintRowsDown(QPainter& canvas, int fromRow, int y);
  void PaintRowsUp(QPainter& canvas, int fromRow, int bottom);
  void PaintBlock(QPainter& canvas, int first, int last, int top, int bottom, int height);
  void FillGap(QPainter& canvas, int top, int bottom);
  // Moves the gap's edges one step toward their ends and paints the rows around it.
  void PaintSlide(TFold& fold);

  int ItemOffset = 0;
  QPointer<QMenu> PopupOnItem;
  TVopaTreeBoxDragStyle DragStyle = TVopaTreeBoxDragStyle::tfbsCannotSort;
  bool AutoClose = false;
  bool FAnimation = true;
  int ChildMargine = 10;
  TColor Color = 0xFFFFFF;
  TColor FolderFontColor = 0x444466;
  TErrorEvent OnError;

  int FPopupIndex = -1;
  TVopaNode* FCurrentFolder = nullptr;
  int ImageTop = 0;

  TColorSet NormalColors;
  TColorSet HotColors;
  TColorSet CurrentColors;
  TColorSet FolderColors;
  TColorSet DimmedColors;

  std::unique_ptr<TVopaNode> RootNode;
  std::vector<TVopaNode*> Rows;
  std::vector<QPixmap> Images;
  TDragState Drag;

  int FItemHeight = 17;
  int Selection = -1;
  bool LeftDown = false;
  bool DragStarted = false;
  bool PopupShown = false;
  TVopaNode* CurrentNode = nullptr;
  int CurrentIndexCache = -1;
  bool CurrentIndexValid = false;
  TFolderRange FolderRangeCache;
  TMouseStayTimer* StayTimer = nullptr;
  // While a fold animates, the viewport shows this frame instead of the rows.
  QPixmap Frame;
  bool Animating = false;
  std::optional<TFold> Opening;
  QTimer* FrameTimer = nullptr;
  QObject* InputWatch = nullptr;
  QStringList PendingErrors;
};
