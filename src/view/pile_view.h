#pragma once

#include "view/paper_estimate.h"
#include "view/paper_height.h"
#include "view/paper_measurer.h"
#include "view/stacked_heights.h"
#include "view/view.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTextOption>
#include <functional>

#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

// The pile's scroll box. Its viewport holds the editors of the papers in sight only, so
// a book of any length scrolls over one small widget. It never scrolls by itself to a
// focused child: only the view decides the scroll position.
class TSBForPileView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TSBForPileView(QWidget* parent = nullptr);

  // Offered the keys, pastes and input-method text that reach the pile itself; true when taken.
  void SetOnTyping(std::function<bool(QEvent*)> onTyping) { OnTyping = std::move(onTyping); }

 signals:
  void ViewportWidthChanged();
  void ViewportResized();
  void Shown();
  // A press on the sheet where no paper is, at a point of the viewport.
  void SheetPressed(QPoint at);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::function<bool(QEvent*)> OnTyping;
  int LastViewportWidth = -1;
};

// Shows every memo of the current book, one paper per memo, stacked top to bottom.
class TPileView : public TView {
 public:
  explicit TPileView(TViewHost& host, QWidget* parent = nullptr);
  ~TPileView() override;

  // With no memo current the pile itself keeps the keyboard.
  void SetPaperFocus(bool focused) override;
  void MemoChanged(TViewNotify kind, int index, int newIndex) override;
  void SetColors(const TColorSet& colors) override;
  void SetFontName(const QString& name) override;
  void SetFontSize(int size) override;
  TPaperClass PaperClassFor(TMemoTypeNo memoType) const override;
  void BeforeCommand(TMemoCommand& code) override;
  void AfterCommand(TMemoCommand& code) override;
  void Activate() override;
  void Deactivate() override;
  void SetBook(TBook* book) override;
  void MemoTypeChanged(TSMemo* memo, TMemoTypeNo memoType) override;
  void SelectInCurrentMemo(TTextMatch match) override;
  std::optional<TTextMatch> SelectionInCurrentMemo() const override;
  void SetHighlight(const TFindHighlight& highlight) override;
  virtual std::unique_ptr<TPaper> CreatePaper(int index, TMemoTypeNo memoType);

  void PlacePaperAt(int index);
  // The estimates of all text papers, worked out on every core before they are placed.
  void PrepareEstimates();
  void ClearPapers();
  void SetPaperAt(int index, std::unique_ptr<TPaper> paper);
  TPaper* CurrentPaper() const;
  int FirstVisibleIndex() const;
  int ShowCurrentDelta() const;
  int CaretDelta() const;
  void ScrollBy(int delta);
  // Page Down and Page Up: the pile scrolls a page and the caret goes along with it, into
  // whichever paper is there, as in one long text.
  void TurnPage(bool down);
  // Text in sight moved down inside its paper by shift: the view moves with it at once.
  void ScrollWithText(int shift);

  // Paper support.
  int IndexOf(const TPaper* paper) const;
  void PaperHeightChanged(const TPaper& paper);
  // A paper's new editor: placed at the paper's place on the screen.
  void PlaceEditor(TPaper& paper);
  void PaperPressed(const TPaper& paper);
  // The keyboard came to a paper's editor other than by a click on it.
  void PaperFocused(const TPaper& paper);
  void PaperReleased();
  QWidget* Sheet() const;
  int PaperWidth() const;
  // The width the papers' text wraps at.
  int TextWidth() const;
  // Where the paper at index starts in the pile's content.
  int TopOf(int index) const;
  // What papers are measured with now.
  TPaperMetrics Metrics() const;
  const TPaperEstimator& Estimator() const { return PaperEstimator; }
  const QFont& PaperFont() const { return Font; }
  const QTextOption& PaperTextOption() const { return TextOption; }
  // Height of one text line in the papers' editors: text height plus leading of the
  // font and of the fallback font that draws Japanese, so no line outgrows it.
  int PaperLineHeight() const { return LineHeight; }
  // Papers get estimated heights when placed; those in sight are measured at once, those
  // within a few screens of the view on worker threads; the rest keep their estimates until
  // they come near, and a huge memo until it shows. True once every paper near the view
  // that the workers measure has its exact height.
  bool MeasuringDone() const;
  // Keeps the workers from starting more measuring (while true), for tests that look at
  // the pile before measuring ends.
  void HoldMeasuring(bool hold);

  TSBForPileView* ScrollBox() const { return Box.data(); }
  // One paper per memo of the book, in its order.
  const std::vector<std::unique_ptr<TPaper>>& Papers() const { return FPapers; }

 private:
  // A paper whose place on the screen is kept while heights above it change.
  struct TAnchor {
    int Index = -1;
    int Offset = 0;
  };

  // A key, paste or input-method text that reaches the pile itself goes to the current memo; with
  // none, to the top memo, which a book without memos gets first.
  bool TypedIntoPile(QEvent* event);
  void SheetPressed(QPoint at);
  void SuspendAlign() { ++AlignLock; }
  void ResumeAlign();
  void Restack();
  void RestackTops();
  // One paper's new height: O(log n), every top below follows.
  void StackHeightOf(int index);
  // The papers within a few screens of the view, [first, last).
  std::pair<int, int> NearRange() const;
  void UpdateScrollRange();
  int IndexAtY(int y) const;
  TAnchor Anchor() const;
  void KeepAnchor(const TAnchor& anchor);
  void SyncInSight();
  void MeasureInSight();
  void PlaceEditors();
  void Forget(const TPaper* paper);
  void RelayoutAll();
  static bool WaitsForWorkers(const TPaper& paper);
  void FeedMeasurer();
  void TakeMeasured(int generation, int textWidth, TPaperMeasurer::TBatch& batch);
  void UpdateFont();
  int ScrollPos() const;
  int VisibleHeight() const;
  void JoinToPrevious(int index, TMemoCommand& code);
  void MoveToMemo(int index, bool caretAtEnd);
  // Scrolls at once (no smooth steps), the current paper's caret line to the middle when out of sight.
  void CenterCaret();

  // Where the last page turn left the caret, and the column it keeps while pages are turned: a
  // short or empty line on the way does not pull the caret to the left for good.
  struct TPageTurn {
    const TPaper* Paper = nullptr;
    QRect Caret;
    int X = 0;
  };
  TPageTurn LastTurn;

  // Made in the parent widget given at construction and deleted by this view with its papers;
  // the QPointer notices a parent that is destroyed first.
  std::vector<std::unique_ptr<TPaper>> FPapers;
  TBook* Book = nullptr;
  QPointer<TSBForPileView> Box;
  QFont Font;
  QTextOption TextOption;
  TPaperEstimator PaperEstimator;
  int LineHeight = 0;
  int AlignLock = 0;
  TStackedHeights Tops;
  // Results of jobs started before a change of font or book are dropped.
  int Generation = 0;
  // The width the papers' heights were last taken or estimated at.
  int LaidOutWidth = -1;
  // Papers that hold an editor, whose place follows the scroll position.
  std::vector<TPaper*> Sighted;
  bool Syncing = false;
  std::unique_ptr<TPaperMeasurer> Measurer;
  // Papers sent to the workers and not back yet.
  std::unordered_set<const TPaper*> Queued;
  bool MeasuringHeld = false;
};
