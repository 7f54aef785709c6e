#pragma once

#include "view/editor_pending_text.h"
#include "view/lazy_layout.h"
#include "view/memo_editor.h"
#include "view/paper_height.h"
#include "view/view.h"

#include <vector>

class TPileView;
class TSimplePilePaper;

// The editor's document margin: the text wraps this far inside the paper on each side.
inline constexpr int kPaperDocumentMargin = 4;

// The borderless, word-wrapping editor of one text memo in the pile view.
class TMemoForPileView : public TMemoEditor {
  Q_OBJECT
 public:
  explicit TMemoForPileView(TSimplePilePaper& paper, QWidget* parent);
  // The pile's font and tab stops; estimated lines count the pile's line height.
  void TakePileFont(const TPileView& pile);
  // Cut loose when the paper goes; the editor itself is deleted later.
  void Detach() { Paper = nullptr; }
  TLazyPlainLayout& Layout() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  TSimplePilePaper* Paper;
};

// A text memo in the pile view. Its editor exists only while the paper is in sight
// or current; otherwise the paper is measured from the memo's text alone.
// The editor of a short text is as tall as its paper. The editor of a huge text (laid out
// lazily) covers only the part of the paper in sight and scrolls inside it, so that Qt's walks
// over the blocks start at the first one in sight; its line numbers then place the text: line
// n of the text starts kPaperDocumentMargin + n line heights below the paper's top.
class TSimplePilePaper : public TPaper {
 public:
  explicit TSimplePilePaper(TPileView& view);
  ~TSimplePilePaper() override;

  void SetColors(const TColorSet& colors) override;
  void Load() override;
  void Save() override;
  void HandleCommand(TMemoCommand& code) override;
  void DoCommand(TPaperCommand command) override;
  void SetInSight(bool inSight) override;

  // Heights are estimated from the text until measured exactly with the pile's metrics:
  // from the editor's document while it shows, else from a layout of the memo's text.
  // A height measured before at the pile's width is taken again instead of an estimate.
  void ApplyFont() override;
  // The text's line widths for the estimate.
  void PrepareEstimate() override;
  void Estimate() override;
  bool HeightIsExact() const override;
  void MeasureExact() override;
  // A paper with an editor is measured from the editor's own layout.
  bool AwaitsMeasuring() const override { return !Editor() && !HeightIsExact(); }
  bool TakeHeight(int height, const QString& text, int textWidth) override;
  bool Editable() const override { return true; }
  void SetCaret(int position) override;
  void SetCaretToEnd() override;
  void SetCaretNear(QPoint point) override;
  std::optional<QRect> CaretLine() const override;
  void AppendMemoText(const QString& memoText) override;
  void Select(TTextMatch stretch) override;
  std::optional<TTextMatch> Selection() const override;
  void ApplyHighlight() override;
  void PlaceControl(const QRect& paper, int sheetHeight) override;

  // Measures the paper exactly and restacks the pile when its height changed.
  void FitHeight();
  void MeasureLineHeight();
  // The editor's change handler: tells the memo of every edit at once; the memo reads the
  // text when it is needed (see TEditorPendingText).
  void WriteBack();
  // Enter typed into the editor: grows the paper before the caret moves down.
  void EnterKey();
  // Page Down or Page Up in the pile, from this paper's caret.
  void TurnPage(bool down);
  // Whether the editor covers only the part of the paper in sight.
  bool Windowed() const;

  TMemoForPileView* Editor() const;
  // The editor with the memo's text loaded.
  TMemoForPileView* EnsureEditor();
  // The editor, whose text may wait until it first shows (see LoadEditorText).
  TMemoForPileView* MakeEditor();
  // Loads the memo's text into an editor made while the pile was hidden, now that it shows.
  void LoadEditorText();
  bool EditorTextPending() const { return TextPending; }
  // The text as the editor holds it (or would hold it once created).
  QString EditorText() const;
  // Replaces the whole text as an edit (the change is written back), forgets the editor's
  // undo history and puts the caret.
  void ReplaceText(const QString& editorText, int caret);
  // Lays out the caret's block and those it may move into, before a key: the paper fits its
  // height, and the caret's line stays where it shows.
  void LayOutAroundCaret();
  // The editor of a huge text may have scrolled inside itself (to its caret, a page, or while a
  // drag selects): the pile moves with it, so the text stays where it shows.
  void FollowWindow();
  // The editor's mouse buttons and focus, told to the pile.
  void MousePressed();
  void MouseReleased();
  void FocusArrived();
  // Of one text line in the editor; 0 until measured.
  int LineHeight() const { return FLineHeight; }

 private:
  void SetHeight(int height);
  // Where the editor starts in the paper when line is its top line.
  int WindowTop(int line) const;
  // The caret's line in the editor's text, counting estimated lines.
  int CaretLineNumber() const;
  // Puts the editor where the pile shows the paper, after the editor scrolled by itself.
  void PlaceAgain();
  TPileView& Pile;
  // The top line of a windowed editor, as last placed or followed.
  int WindowLine = 0;
  // While loading, the editor scrolls to its caret on its own: the pile does not follow.
  int WindowQuiet = 0;
  TEditorPendingText EditedText;
  int FLineHeight = 0;
  bool TextPending = false;
  // Exact heights of the memo's text at the widths it was measured at, with the pile's font.
  TMeasuredHeights Measured;
  // The text the line widths of the estimate were taken from, with the pile's font.
  QString EstimatedText;
  std::vector<float> LineWidths;
  void ApplyColors();
  void ReleaseEditor();
  void Divide();
  bool MoveCaretVertically(QTextCursor::MoveOperation operation);
};

// The paper class of text memos in the pile view.
std::unique_ptr<TPaper> CreateSimplePilePaper(TPileView& pile);
