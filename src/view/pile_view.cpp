/*
 * Shows every memo of the current book as a paper stacked under the one before it in one scroll
 * area, whose vertical scroll bar moves over the stacked heights kept in Tops. Paper heights start
 * as estimates: papers in sight are measured on the spot by MeasureInSight, and papers within two
 * screens are sent in batches to a TPaperMeasurer, whose results come back through TakeMeasured
 * and are dropped once Generation has moved on. SyncInSight keeps Sighted, the papers in sight or
 * current, tells them so and places their editors. SuspendAlign and ResumeAlign pair up around
 * bulk changes: while AlignLock is above zero, restacking, syncing, feeding the measurer and
 * taking its heights wait, and the ResumeAlign that brings it to zero restacks once. Anchors keep
 * the current or top paper at the same screen offset when heights above it change.
 */
#include "view/pile_view.h"

#include "book/book.h"
#include "book/in_parallel.h"
#include "book/memo_id.h"
#include "view/aa_paper.h"
#include "view/pile_paper.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextLayout>
#include <QThread>
#include <QtMath>

#include <algorithm>

namespace {

constexpr int kEdgeScroll = 70;  // Up/Down at the first/last memo
constexpr int kSmoothStep = 20;  // pixels per step of a short scroll
constexpr int kSmoothPauseMs = 5;
constexpr int kBottomGap = 20;  // a paper or caret ends this far above the bottom edge
constexpr int kTabStopChars = 8;
// FeedMeasurer sends a batch once the summed text lengths, plus one per memo, reach this: forty
// memos of 399 characters add up to exactly 16000, so the fortieth closes the batch.
constexpr qsizetype kMeasureBatchChars = 16000;  // about 40 ordinary memos per job
const QColor kSheetColor(0xEE, 0xEE, 0xEE);

}  // namespace

// The single step equals kSmoothStep, so an arrow click on the scroll bar moves as far as one step
// of ScrollBy's animation.
TSBForPileView::TSBForPileView(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("PileView"));
  setFrameShape(QFrame::NoFrame);
  // A fixed scroll bar keeps the paper width, and so every paper's wrapping, stable.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(kSmoothStep);
  viewport()->setBackgroundRole(QPalette::Window);
  QPalette palette = viewport()->palette();
  palette.setColor(QPalette::Window, kSheetColor);
  viewport()->setPalette(palette);
  // Text typed while no memo is current arrives here first, from an input method too.
  setAttribute(Qt::WA_InputMethodEnabled);
}

// A key counts as typing when it carries text or is the paste shortcut; only then may OnTyping
// take it by returning true. Anything else, arrows and page keys included, goes to the scroll area
// and scrolls the sheet.
void TSBForPileView::keyPressEvent(QKeyEvent* event) {
  const bool typing = !event->text().isEmpty() || event->matches(QKeySequence::Paste);
  if (!(typing && OnTyping && OnTyping(event))) QAbstractScrollArea::keyPressEvent(event);
}

// Input method events are always offered to OnTyping first, with no check on their content.
void TSBForPileView::inputMethodEvent(QInputMethodEvent* event) {
  if (!(OnTyping && OnTyping(event))) QAbstractScrollArea::inputMethodEvent(event);
}

// The base handler runs first; the point is in viewport coordinates, which SheetPressed turns into
// pile coordinates by adding the scroll position.
void TSBForPileView::mousePressEvent(QMouseEvent* event) {
  QAbstractScrollArea::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) emit SheetPressed(event->position().toPoint());
}

bool TSBForPileView::focusNextPrevChild(bool next) {
  // A scroll area would scroll the newly focused child into view here.
  return QWidget::focusNextPrevChild(next);
}

// Only a change of width emits ViewportWidthChanged, which re-estimates every paper; any resize
// emits ViewportResized, which only updates the scroll range and what is in sight, so a
// height-only resize never re-estimates.
void TSBForPileView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (viewport()->width() != LastViewportWidth) {
    LastViewportWidth = viewport()->width();
    emit ViewportWidthChanged();
  }
  emit ViewportResized();
}

void TSBForPileView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  emit Shown();
}

TPileView::TPileView(TViewHost& host, QWidget* parent) : TView(host), Box(new TSBForPileView(parent)) {
  Control = Box;
  Box->hide();
  Box->setEnabled(false);
  Box->show();
  // The callback gets back the generation its batch was sent with, so TakeMeasured can tell
  // results made before a font change or book switch.
  Measurer = std::make_unique<TPaperMeasurer>([this](int generation, int textWidth, TPaperMeasurer::TBatch& batch) {
    TakeMeasured(generation, textWidth, batch);
  });
  // Each scroll re-syncs what is in sight, which measures newly visible papers and feeds the
  // measurer.
  QObject::connect(Box->verticalScrollBar(), &QScrollBar::valueChanged, Box, [this] { SyncInSight(); });
  QObject::connect(Box, &TSBForPileView::ViewportWidthChanged, Box, [this] { RelayoutAll(); });
  QObject::connect(Box, &TSBForPileView::ViewportResized, Box, [this] {
    UpdateScrollRange();
    SyncInSight();
  });
  // Measuring needs Box visible (see SyncInSight and FeedMeasurer), so showing it starts both.
  QObject::connect(Box, &TSBForPileView::Shown, Box, [this] {
    SyncInSight();
    FeedMeasurer();
  });
  QObject::connect(Box, &TSBForPileView::SheetPressed, Box, [this](QPoint at) { SheetPressed(at); });
  Box->SetOnTyping([this](QEvent* event) { return TypedIntoPile(event); });
  // UpdateFont fills Font, TextOption and LineHeight before any paper exists; SetPaperFocus then
  // finds no current paper and focuses the sheet itself.
  UpdateFont();
  SetPaperFocus(true);
}

TPileView::~TPileView() {
  // The measurer is reset first, before the papers its batches point at are destroyed.
  Measurer.reset();
  if (Box) Box->hide();
  Sighted.clear();
  FPapers.clear();
  delete Box.data();
}

// With a current paper the command goes to it; without one only focusing does anything, giving the
// sheet the keyboard so typed text reaches TypedIntoPile.
void TPileView::SetPaperFocus(bool focused) {
  TView::SetPaperFocus(focused);
  if (TPaper* paper = CurrentPaper())
    paper->DoCommand(focused ? pcFocus : pcUnfocus);
  else if (focused)
    Box->setFocus(Qt::OtherFocusReason);
}

// Returns true only when the event was resent to the current paper's focused editor; false lets
// the scroll area handle it.
bool TPileView::TypedIntoPile(QEvent* event) {
  // An empty book gets a memo to hold what is typed.
  if (FPapers.empty() && Host.InsertMemo(QString(), 0, nullptr) < 0) return false;
  TView::SetPaperFocus(true);
  if (!Host.GetCurrentMemo()) Host.SelectMemoAt(0);
  TPaper* paper = CurrentPaper();
  if (!paper || !paper->Editable()) return false;
  // Focusing before resending lets the very first keystroke land in the editor that has just taken
  // the keyboard.
  paper->DoCommand(pcFocus);
  QWidget* target = QApplication::focusWidget();
  // A focus still on Box would send the event straight back here.
  if (!target || target == Box) return false;
  QCoreApplication::sendEvent(target, event);
  return true;
}

void TPileView::SheetPressed(QPoint at) {
  if (FPapers.empty()) return;
  TView::SetPaperFocus(true);
  // The sheet shows below the last paper only: a click there goes to the end of the last memo,
  // as a click below the text does in an editor.
  const int y = ScrollPos() + at.y();
  // IndexAtY gives at most FPapers.size() for a point below the last paper; qMin lowers that to
  // the last index, so with three papers an IndexAtY of 3 selects paper 2.
  const int index = qMin(IndexAtY(y), int(FPapers.size()) - 1);
  Host.SelectMemoAt(index);
  TPaper* paper = CurrentPaper();
  if (!paper || !paper->Editable()) {
    ScrollBy(ShowCurrentDelta());
    return;
  }
  // Below Tops.Total() is bare sheet; otherwise the point is made relative to the paper's own top.
  if (y >= Tops.Total())
    paper->SetCaretToEnd();
  else
    paper->SetCaretNear(QPoint(at.x(), y - TopOf(index)));
  paper->DoCommand(pcFocus);
  ScrollBy(CaretDelta());
}

void TPileView::SetColors(const TColorSet& colors) {
  TView::SetColors(colors);
  for (auto& paper : FPapers) paper->SetColors(colors);
}

void TPileView::SetFontName(const QString& name) {
  TView::SetFontName(name);
  UpdateFont();
}

void TPileView::SetFontSize(int size) {
  TView::SetFontSize(size);
  UpdateFont();
}

void TPileView::UpdateFont() {
  Font = QFont(FontName);
  Font.setPointSize(FontSize);
  TextOption = QTextOption();
  TextOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Tab stops are eight average character widths of the pile's font.
  TextOption.setTabStopDistance(QFontMetricsF(Font).averageCharWidth() * kTabStopChars);
  QTextLayout sample(QStringLiteral("Xあ"), Font);
  sample.beginLayout();
  QTextLine line = sample.createLine();
  line.setLeadingIncluded(true);
  sample.endLayout();
  const QFontMetrics metrics(Font);
  // LineHeight is the taller of the sample line's laid-out height, rounded up, and the metrics
  // height plus any positive leading: a laid-out 17.2 gives 18, metrics 16 with leading 1 give 17,
  // so LineHeight is 18.
  LineHeight = qMax(qCeil(line.height()), metrics.height() + qMax(0, metrics.leading()));
  PaperEstimator = TPaperEstimator(Font);
  for (auto& paper : FPapers) paper->ApplyFont();
  PrepareEstimates();
  // Every height was measured with the old font.
  ++Generation;
  // Setting LaidOutWidth to -1 makes RelayoutAll re-estimate every paper even when the width is
  // unchanged.
  LaidOutWidth = -1;
  RelayoutAll();
}

TPaperClass TPileView::PaperClassFor(TMemoTypeNo memoType) const {
  return memoType == kAAMemo ? &CreatePileAAPaper : TView::PaperClassFor(memoType);
}

void TPileView::Activate() {
  TView::Activate();
  SetBook(Host.GetCurrentBook());
}

void TPileView::Deactivate() {
  TView::Deactivate();
  Book = nullptr;
  ClearPapers();
}

// Updates of the whole window are held while papers are made, then set back to what they were, so
// a hold by a caller stays in force.
void TPileView::SetBook(TBook* book) {
  if (book == Book) return;
  QWidget* window = Box->window();
  const bool wasUpdating = window->updatesEnabled();
  window->setUpdatesEnabled(false);
  // The lock keeps each PlacePaperAt from restacking; ResumeAlign restacks once after all are
  // placed.
  SuspendAlign();
  if (Book) ClearPapers();
  Book = book;
  if (Book) FPapers.reserve(size_t(Book->Count()));
  for (int i = 0; Book && i < Book->Count(); ++i) FPapers.push_back(CreatePaper(i, kMemoTypeFromMemo));
  // Line widths for the estimates are prepared for all papers before any is placed.
  PrepareEstimates();
  for (int i = 0; i < int(FPapers.size()); ++i) PlacePaperAt(i);
  ResumeAlign();
  window->setUpdatesEnabled(wasUpdating);
}

void TPileView::PrepareEstimates() {
  constexpr std::size_t kPapersPerThread = 512;
  // Each call gets a range [begin, end) of at most kPapersPerThread papers and touches only those
  // papers.
  InParallel(FPapers.size(), kPapersPerThread, [this](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) FPapers[i]->PrepareEstimate();
  });
}

// kMemoTypeFromMemo reads the type from the memo's own type option. The paper stays unplaced until
// PlacePaperAt.
std::unique_ptr<TPaper> TPileView::CreatePaper(int index, TMemoTypeNo memoType) {
  TSMemo* memo = Book->MemoAt(index);
  if (memoType == kMemoTypeFromMemo) memoType = MemoTypeOf(memo->GetOption(kOptType));
  std::unique_ptr<TPaper> paper = PaperClassFor(memoType)(*this);
  paper->Memo = memo;
  paper->Placed = false;
  return paper;
}

// Loading happens once per paper, relayout on every call; the nested lock holds restacking until
// the outermost ResumeAlign.
void TPileView::PlacePaperAt(int index) {
  Q_ASSERT(index >= 0 && index < int(FPapers.size()));
  TPaper& paper = *FPapers[size_t(index)];
  SuspendAlign();
  if (paper.LoadState == TLoadState::NotLoaded) paper.Load();
  paper.DoCommand(pcRelayout);
  ResumeAlign();
  paper.Placed = true;
}

void TPileView::ClearPapers() {
  // Sighted and Queued hold raw pointers into FPapers, so they are emptied before the papers go;
  // the final Restack leaves an empty stack and a zero scroll range.
  ++Generation;  // results of jobs still running belong to the papers that go now
  Sighted.clear();
  Queued.clear();
  while (!FPapers.empty()) FPapers.pop_back();
  Restack();
}

void TPileView::SetPaperAt(int index, std::unique_ptr<TPaper> paper) {
  Q_ASSERT(index >= 0 && index < int(FPapers.size()) && paper);
  // The old paper leaves Sighted before the assignment destroys it.
  Forget(FPapers[size_t(index)].get());
  FPapers[size_t(index)] = std::move(paper);
}

void TPileView::Forget(const TPaper* paper) { std::erase(Sighted, paper); }

// Null when no memo is current or the current index has no paper.
TPaper* TPileView::CurrentPaper() const {
  const int index = Host.GetCurrentIndex();
  if (!Host.GetCurrentMemo() || index < 0 || index >= int(FPapers.size())) return nullptr;
  return FPapers[size_t(index)].get();
}

// Returns -1 for a paper not in the pile; the current index and the papers on screen are tried
// before a full scan.
int TPileView::IndexOf(const TPaper* paper) const {
  // Papers asked about are nearly always current or in sight: those are looked at first.
  const int current = Host.GetCurrentIndex();
  if (current >= 0 && current < int(FPapers.size()) && FPapers[size_t(current)].get() == paper) return current;
  for (int i = IndexAtY(ScrollPos()); i < int(FPapers.size()) && TopOf(i) < ScrollPos() + VisibleHeight(); ++i)
    if (FPapers[size_t(i)].get() == paper) return i;
  auto found = std::find_if(FPapers.begin(), FPapers.end(), [paper](const auto& p) { return p.get() == paper; });
  return found == FPapers.end() ? -1 : int(found - FPapers.begin());
}

int TPileView::ScrollPos() const { return Box->verticalScrollBar()->value(); }

int TPileView::VisibleHeight() const { return Box->viewport()->height(); }

int TPileView::PaperWidth() const { return Box->viewport()->width(); }

QWidget* TPileView::Sheet() const { return Box->viewport(); }

// Paper width less the margin on both sides: a 600 pixel viewport gives 592.
int TPileView::TextWidth() const { return PaperWidth() - 2 * kPaperDocumentMargin; }

TPaperMetrics TPileView::Metrics() const { return {Font, TextOption, qreal(TextWidth()), LineHeight}; }

// Only the call that brings AlignLock to zero restacks; setting it to zero keeps an unmatched call
// from leaving it negative.
void TPileView::ResumeAlign() {
  if (--AlignLock > 0) return;
  AlignLock = 0;
  Restack();
}

void TPileView::Restack() {
  if (AlignLock > 0) return;
  RestackTops();
  SyncInSight();
}

// Rebuilds every top from each paper's current Height, then fits the scroll range to the new
// total.
void TPileView::RestackTops() {
  std::vector<int> heights(FPapers.size());
  for (size_t i = 0; i < FPapers.size(); ++i) heights[i] = FPapers[i]->Height;
  Tops.Assign(heights);
  UpdateScrollRange();
}

// Indices outside Tops are ignored, since Tops can lag FPapers until the next restack.
void TPileView::StackHeightOf(int index) {
  if (index >= 0 && index < Tops.Count()) Tops.SetHeight(index, FPapers[size_t(index)]->Height);
}

// The index is clamped to [0, Count]; Count itself is allowed, the place after the last paper,
// which Anchor reads as the top of index + 1.
int TPileView::TopOf(int index) const { return Tops.Top(qBound(0, index, Tops.Count())); }

// The maximum is the total less one screen and never below zero: a total of 3000 with 800 in sight
// scrolls from 0 to 2200; a total of 500 cannot scroll.
void TPileView::UpdateScrollRange() {
  QScrollBar* bar = Box->verticalScrollBar();
  bar->setPageStep(VisibleHeight());
  bar->setRange(0, qMax(0, Tops.Total() - VisibleHeight()));
}

int TPileView::IndexAtY(int y) const { return qMin(Tops.IndexAt(y), int(FPapers.size())); }

// The current paper anchors while any part of it shows, else the paper at the top edge. Offset is
// its top less the scroll position, negative when it starts above the view: top 1200 at scroll
// 1000 gives 200.
TPileView::TAnchor TPileView::Anchor() const {
  const int top = ScrollPos();
  int index = Host.GetCurrentIndex();
  const bool currentInSight =
      index >= 0 && index < int(FPapers.size()) && TopOf(index) < top + VisibleHeight() && TopOf(index + 1) > top;
  if (!currentInSight) index = IndexAtY(top);
  if (index >= int(FPapers.size())) return {};
  return {index, TopOf(index) - top};
}

// The range is widened first so setValue is not clamped to the old maximum. With offset 200,
// papers above growing by 50 move the top to 1250, and the scroll goes to 1050.
void TPileView::KeepAnchor(const TAnchor& anchor) {
  UpdateScrollRange();
  if (anchor.Index < 0 || anchor.Index >= int(FPapers.size())) return;
  Box->verticalScrollBar()->setValue(TopOf(anchor.Index) - anchor.Offset);
}

void TPileView::SyncInSight() {
  // Syncing stops re-entry from heights that change while papers are told they are in sight.
  if (Syncing || AlignLock > 0) return;
  Syncing = true;
  if (Box->isVisible()) MeasureInSight();
  const int top = ScrollPos();
  const int bottom = top + VisibleHeight();
  std::vector<TPaper*> sighted;
  for (int i = IndexAtY(top); i < int(FPapers.size()) && TopOf(i) < bottom; ++i)
    sighted.push_back(FPapers[size_t(i)].get());
  // The current paper always counts as in sight, so it keeps its editor when scrolled off.
  if (TPaper* current = CurrentPaper(); current && std::find(sighted.begin(), sighted.end(), current) == sighted.end())
    sighted.push_back(current);
  for (TPaper* paper : Sighted)
    if (std::find(sighted.begin(), sighted.end(), paper) == sighted.end()) {
      paper->SetInSight(false);
      if (paper->Control) sighted.push_back(paper);  // it keeps the keyboard, and so its editor
    }
  for (TPaper* paper : sighted) paper->SetInSight(true);
  Sighted = std::move(sighted);
  PlaceEditors();
  Syncing = false;
  // Runs after Syncing is cleared, so measured results arriving later may sync again.
  FeedMeasurer();
}

// Stops when a round changes no height, after at most four rounds; papers still estimated then
// wait for the next sync.
void TPileView::MeasureInSight() {
  // Measuring a paper moves those below it, which may bring others into sight.
  for (int round = 0; round < 4; ++round) {
    const TAnchor anchor = Anchor();
    const int top = ScrollPos();
    const int bottom = top + VisibleHeight();
    bool changed = false;
    for (int i = IndexAtY(top); i < int(FPapers.size()) && TopOf(i) < bottom; ++i) {
      TPaper* paper = FPapers[size_t(i)].get();
      if (paper->HeightIsExact()) continue;
      const int before = paper->Height;
      paper->MeasureExact();
      if (paper->Height == before) continue;
      StackHeightOf(i);
      changed = true;
    }
    if (!changed) return;
    KeepAnchor(anchor);
  }
}

void TPileView::PlaceEditors() {
  for (TPaper* paper : Sighted)
    if (paper->Control) PlaceEditor(*paper);
}

void TPileView::PlaceEditor(TPaper& paper) {
  // The paper is listed in Sighted so a later sync tells it when it leaves sight.
  if (std::find(Sighted.begin(), Sighted.end(), &paper) == Sighted.end()) Sighted.push_back(&paper);
  // The rectangle is in viewport coordinates: the paper's top in the pile less the scroll
  // position.
  if (paper.Control)
    paper.PlaceControl(QRect(0, TopOf(IndexOf(&paper)) - ScrollPos(), PaperWidth(), paper.Height), VisibleHeight());
}

void TPileView::PaperHeightChanged(const TPaper& paper) {
  // While the pile places its papers it restacks them itself afterwards.
  if (AlignLock > 0) return;
  const int index = IndexOf(&paper);
  if (index < 0) return;
  StackHeightOf(index);
  UpdateScrollRange();
  // A sync in progress places the editors itself afterwards.
  if (!Syncing) SyncInSight();
}

void TPileView::RelayoutAll() {
  if (PaperWidth() != LaidOutWidth) {
    // Heights at another width: each paper takes the height measured before at this width,
    // or an estimate; only papers near the view are measured anew.
    LaidOutWidth = PaperWidth();
    const TAnchor anchor = Anchor();
    for (auto& paper : FPapers) paper->Estimate();
    RestackTops();
    KeepAnchor(anchor);
  }
  SyncInSight();
}

void TPileView::HoldMeasuring(bool hold) {
  MeasuringHeld = hold;
  FeedMeasurer();
}

// Runs from the paper two screens above the view's top to one past the paper two screens below its
// bottom: with 800 in sight at scroll 4000, from y 2400 to y 6400.
std::pair<int, int> TPileView::NearRange() const {
  constexpr int kNearScreens = 2;  // on each side of the view
  const int reach = kNearScreens * VisibleHeight();
  const int first = IndexAtY(ScrollPos() - reach);
  const int last = qMin(IndexAtY(ScrollPos() + VisibleHeight() + reach) + 1, int(FPapers.size()));
  return {first, last};
}

bool TPileView::MeasuringDone() const {
  if (Measurer->Pending() > 0) return false;
  const auto [first, last] = NearRange();
  for (int i = first; i < last; ++i)
    if (WaitsForWorkers(*FPapers[size_t(i)])) return false;
  return true;
}

bool TPileView::WaitsForWorkers(const TPaper& paper) {
  // Texts longer than kLongestMeasuredText are never sent to the workers; they keep their estimate
  // until MeasureInSight reaches them.
  return paper.AwaitsMeasuring() && paper.Memo->Text().size() <= kLongestMeasuredText;
}

void TPileView::FeedMeasurer() {
  if (MeasuringHeld || AlignLock > 0 || !Box->isVisible()) return;
  const TPaperMetrics metrics = Metrics();
  const auto [first, last] = NearRange();
  TPaperMeasurer::TBatch batch;
  qsizetype length = 0;
  const auto send = [&] {
    if (!batch.empty()) Measurer->Measure(Generation, metrics, std::move(batch));
    batch = {};
    length = 0;
  };
  // Filling stops once Pending reaches Capacity; Queued keeps a paper whose job is still running
  // from being sent twice.
  for (int i = first; i < last && Measurer->Pending() < Measurer->Capacity(); ++i) {
    const TPaper* paper = FPapers[size_t(i)].get();
    if (!WaitsForWorkers(*paper) || Queued.contains(paper)) continue;
    Queued.insert(paper);
    batch.push_back({paper, i, paper->Memo->Text(), 0});
    length += paper->Memo->Text().size() + 1;
    if (length >= kMeasureBatchChars) send();
  }
  // Sends what is left after the loop.
  send();
}

void TPileView::TakeMeasured(int generation, int textWidth, TPaperMeasurer::TBatch& batch) {
  // Queued is cleared even for stale or held results, so those papers can be sent again.
  for (const TPaperMeasurer::TItem& item : batch) Queued.erase(item.Paper);
  if (generation == Generation && AlignLock == 0) {
    const TAnchor anchor = Anchor();
    bool changed = false;
    for (const TPaperMeasurer::TItem& item : batch) {
      // A paper that moved or changed under the job is measured again when it is near.
      if (item.Index >= int(FPapers.size()) || FPapers[size_t(item.Index)].get() != item.Paper) continue;
      // A false return means the paper did not take the height, and its entry in the stack is left
      // alone.
      if (!FPapers[size_t(item.Index)]->TakeHeight(item.Height, item.Text, textWidth)) continue;
      StackHeightOf(item.Index);
      changed = true;
    }
    if (changed) {
      KeepAnchor(anchor);
      SyncInSight();
    }
  }
  // Each finished job makes room for another, so the pile keeps feeding until nothing near is
  // left.
  FeedMeasurer();
}

void TPileView::MemoChanged(TViewNotify kind, int index, int newIndex) {
  using enum TViewNotify;
  const bool inRange = index >= 0 && index < int(FPapers.size());
  switch (kind) {
    case vnInserted:
      // index may equal FPapers.size(), which appends.
      if (!Book || index < 0 || index > int(FPapers.size())) return;
      FPapers.insert(FPapers.begin() + index, CreatePaper(index, kMemoTypeFromMemo));
      PlacePaperAt(index);
      break;
    case vnDeleted:
      if (!inRange) return;
      Forget(FPapers[size_t(index)].get());
      FPapers.erase(FPapers.begin() + index);
      Restack();
      break;
    case vnMoved: {
      if (!inRange || newIndex < 0 || newIndex >= int(FPapers.size())) return;
      auto paper = std::move(FPapers[size_t(index)]);
      FPapers.erase(FPapers.begin() + index);
      FPapers.insert(FPapers.begin() + newIndex, std::move(paper));
      if (IsCurrent()) {
        SuspendAlign();
        PlacePaperAt(newIndex);
        ResumeAlign();
      }
      break;
    }
    case vnLeave:
      // Leave and enter act only on the paper whose memo is the host's current memo.
      if (inRange && FPapers[size_t(index)]->Memo == Host.GetCurrentMemo()) FPapers[size_t(index)]->DoCommand(pcLeave);
      break;
    case vnEnter:
      if (inRange && FPapers[size_t(index)]->Memo == Host.GetCurrentMemo()) {
        FPapers[size_t(index)]->DoCommand(pcEnter);
        if (PaperFocus) FPapers[size_t(index)]->DoCommand(pcFocus);
      }
      break;
    case vnShowCurrent:
      ScrollBy(ShowCurrentDelta());
      break;
    case vnRelayout:
      // Only the active view relays out, then scrolls to show the current memo.
      if (!IsCurrent()) return;
      RelayoutAll();
      Notify(vnShowCurrent);
      break;
    case vnShowCaret:
      ScrollBy(CaretDelta());
      break;
  }
}

void TPileView::MemoTypeChanged(TSMemo* memo, TMemoTypeNo memoType) {
  for (int i = 0; i < int(FPapers.size()); ++i) {
    if (FPapers[size_t(i)]->Memo != memo) continue;
    SuspendAlign();
    // The paper is replaced by one of the new type's class; the current one gets pcEnter before it
    // is placed.
    SetPaperAt(i, CreatePaper(i, memoType));
    if (i == Host.GetCurrentIndex()) FPapers[size_t(i)]->DoCommand(pcEnter);
    PlacePaperAt(i);
    ResumeAlign();
  }
}

int TPileView::FirstVisibleIndex() const {
  const int index = IndexAtY(ScrollPos());
  return index < int(FPapers.size()) ? index : -1;
}

// top is the paper's top on screen. c is the scroll that puts its bottom kBottomGap above the
// edge; if that would push the top off, the top is shown instead. At top 700, height 300, view
// 800: c = 220, top stays at 480. At top 100, height 1000: c = 320 would hide the top, so 100.
int TPileView::ShowCurrentDelta() const {
  const TPaper* paper = CurrentPaper();
  if (!paper) return 0;
  const int top = TopOf(Host.GetCurrentIndex()) - ScrollPos();
  const int height = VisibleHeight();
  int c = 0;
  if (top + paper->Height > height - kBottomGap) c = top + paper->Height - height + kBottomGap;
  return top - c < 0 ? top : c;
}

// Scrolls just enough to show the caret line: at y -30 it gives -30; at y 790, height 20, view
// 800, it gives 790 + 20 - 800 + 20 = 30.
int TPileView::CaretDelta() const {
  const TPaper* paper = CurrentPaper();
  const std::optional<QRect> caret = paper ? paper->CaretLine() : std::nullopt;
  if (!caret) return 0;
  const int y = TopOf(Host.GetCurrentIndex()) - ScrollPos() + caret->top();
  if (y < 0) return y;
  const int d = y + caret->height() - VisibleHeight() + kBottomGap;
  return d > 0 ? d : 0;
}

void TPileView::ScrollWithText(int shift) {
  if (shift != 0) Box->verticalScrollBar()->setValue(ScrollPos() + shift);
}

// The delta is clamped to the scroll range. Moves shorter than the box are animated in kSmoothStep
// steps with a repaint and short pause each: 65 goes through 20, 40 and 60, then 65.
void TPileView::ScrollBy(int delta) {
  if (delta == 0) return;
  QScrollBar* bar = Box->verticalScrollBar();
  const int p = bar->value();
  if (p + delta < 0) delta = -p;
  if (p + delta > bar->maximum()) delta = bar->maximum() - p;
  if (delta == 0) return;
  if (std::abs(delta) < Box->height()) {
    const int direction = delta > 0 ? 1 : -1;
    for (int off = kSmoothStep; off < std::abs(delta); off += kSmoothStep) {
      bar->setValue(p + direction * off);
      Box->viewport()->repaint();
      QThread::msleep(kSmoothPauseMs);
    }
  }
  bar->setValue(p + delta);
  Box->viewport()->repaint();
}

void TPileView::TurnPage(bool down) {
  const int index = Host.GetCurrentIndex();
  const TPaper* paper = CurrentPaper();
  const std::optional<QRect> caret = paper ? paper->CaretLine() : std::nullopt;
  if (!caret) return;
  // A page keeps the last line in sight, as an editor's own page keys do.
  const int step = (down ? 1 : -1) * qMax(LineHeight, VisibleHeight() - LineHeight);
  Box->verticalScrollBar()->setValue(ScrollPos() + step);
  // Papers that came in sight were measured: the tops are read after the scroll. Past the pile's
  // ends the caret goes to its first or last line.
  const int y = qBound(0, TopOf(index) + caret->center().y() + step, Tops.Total() - 1);
  const int target = IndexAtY(y);
  if (target != index) Host.SelectMemoAt(target);
  TPaper* current = CurrentPaper();
  if (!current || !current->Editable()) {
    ScrollBy(ShowCurrentDelta());
    return;
  }
  // A turn right after the last one, on the same paper and caret line, keeps that turn's x, so a
  // short line met on the way does not pull the caret's column left.
  const bool turnedOn = LastTurn.Paper == paper && LastTurn.Caret == *caret;
  const int x = turnedOn ? LastTurn.X : caret->left();
  current->SetCaretNear(QPoint(x, y - TopOf(target)));
  ScrollBy(CaretDelta());
  LastTurn = {current, current->CaretLine().value_or(QRect()), x};
}

void TPileView::SelectInCurrentMemo(TTextMatch match) {
  TPaper* paper = CurrentPaper();
  if (!paper) return;
  if (!paper->Editable()) {
    ScrollBy(ShowCurrentDelta());
    return;
  }
  // Papers keep their selections when left; only the match shows as one.
  for (TPaper* other : Sighted)
    if (auto* editor = qobject_cast<QPlainTextEdit*>(other->Control.data());
        editor && other != paper && editor->textCursor().hasSelection()) {
      QTextCursor cursor = editor->textCursor();
      cursor.clearSelection();
      editor->setTextCursor(cursor);
    }
  paper->Select(match);
  CenterCaret();
}

void TPileView::CenterCaret() {
  const TPaper* paper = CurrentPaper();
  const std::optional<QRect> caret = paper ? paper->CaretLine() : std::nullopt;
  if (!caret) return;
  const int y = TopOf(Host.GetCurrentIndex()) - ScrollPos() + caret->top();
  if (y >= 0 && y + caret->height() <= VisibleHeight() - kBottomGap) return;
  Box->verticalScrollBar()->setValue(ScrollPos() + y - (VisibleHeight() - caret->height()) / 2);
}

std::optional<TTextMatch> TPileView::SelectionInCurrentMemo() const {
  const TPaper* paper = CurrentPaper();
  return paper ? paper->Selection() : std::nullopt;
}

void TPileView::SetHighlight(const TFindHighlight& highlight) {
  TView::SetHighlight(highlight);
  // Papers without an editor take the highlight when they get one.
  for (auto& paper : FPapers)
    if (paper->Control) paper->ApplyHighlight();
}

void TPileView::PaperPressed(const TPaper& paper) {
  // The user works in the papers again: the memo made current next keeps the keyboard,
  // even when the memo list had taken the focus from them before.
  TView::SetPaperFocus(true);
  const int index = IndexOf(&paper);
  if (index >= 0) Host.SelectMemoAt(index);
}

void TPileView::PaperFocused(const TPaper& paper) {
  const int index = IndexOf(&paper);
  if (index < 0 || index == Host.GetCurrentIndex()) return;
  // The memo that holds the keyboard is the current memo, so commands act on what is typed in.
  // Tab, or a panel or dialog closing, hands the keyboard on to a paper: the current memo takes it.
  TView::SetPaperFocus(true);
  if (TPaper* current = CurrentPaper()) {
    current->DoCommand(pcFocus);
    // When the current memo's editor really took the keyboard it stays current; otherwise the
    // focused paper's memo becomes current.
    if (current->Control && current->Control->hasFocus()) return;
  }
  Host.SelectMemoAt(index);
}

void TPileView::PaperReleased() { ScrollBy(CaretDelta()); }

void TPileView::MoveToMemo(int index, bool caretAtEnd) {
  Host.SelectMemoAt(index);
  TPaper* paper = CurrentPaper();
  if (!paper || !paper->Editable()) {
    ScrollBy(ShowCurrentDelta());
    return;
  }
  if (caretAtEnd)
    paper->SetCaretToEnd();
  else
    paper->SetCaret(0);
  ScrollBy(CaretDelta());
}

void TPileView::BeforeCommand(TMemoCommand& code) {
  // The current paper sees the command first and may change it; the switch acts on the changed
  // code.
  if (TPaper* paper = CurrentPaper()) paper->HandleCommand(code);
  const int index = Host.GetCurrentIndex();
  switch (code) {
    case mcUp:
      if (index > 0)
        MoveToMemo(index - 1, true);
      else
        ScrollBy(-kEdgeScroll);
      // Up and Down are always consumed here, moving between memos or scrolling the sheet.
      code = mcDone;
      break;
    case mcDown:
      if (index == -1 || index == int(FPapers.size()) - 1)
        ScrollBy(kEdgeScroll);
      else
        MoveToMemo(index + 1, false);
      code = mcDone;
      break;
    case mcWheelUp:
    case mcWheelDown:
    case mcPrevious:
    case mcNext:
      // With no current memo, the first paper in sight becomes current and the command is
      // consumed.
      if (!Host.GetCurrentMemo()) {
        Host.SelectMemoAt(FirstVisibleIndex());
        code = mcDone;
      }
      break;
    case mcJoin:
      if (index > 0) JoinToPrevious(index, code);
      break;
    default:
      break;
  }
}

// Memos that are not both editable are left apart, and the command is consumed. After a join the
// code stays mcJoin.
void TPileView::JoinToPrevious(int index, TMemoCommand& code) {
  TPaper& upper = *FPapers[size_t(index - 1)];
  const TPaper& lower = *FPapers[size_t(index)];
  if (!upper.Editable() || !lower.Editable()) {
    code = mcDone;
    return;
  }
  upper.AppendMemoText(lower.Memo->Text());
  // A later look at earlier versions finds the lower memo's texts under the upper one.
  RecordJoin(*upper.Memo, *lower.Memo);
  // The upper memo becomes current before the lower one is removed.
  Host.SelectMemoAt(index - 1);
  Host.RemoveMemo(index);
  ScrollBy(CaretDelta());
}

void TPileView::AfterCommand(TMemoCommand& code) {
  switch (code) {
    case mcJoin:
    case mcDivide:
      // Join and divide move text between papers, so the caret is brought into view.
      ScrollBy(CaretDelta());
      break;
    case mcInsertNew:
      // A new memo is made to be written in: it takes the keyboard wherever it was.
      SetPaperFocus(true);
      ScrollBy(ShowCurrentDelta());
      break;
    case mcFirst:
    case mcPrevious:
    case mcNext:
    case mcLast:
    case mcMoveTop:
    case mcMoveUp:
    case mcMoveDown:
    case mcMoveBottom:
      ScrollBy(ShowCurrentDelta());
      break;
    default:
      break;
  }
}
