// Find in all books on the real window, over 1,000 books of 100 MB in all where every memo holds
// the word, timed from a real Return in the query field: until the results view has painted a
// viewport full of rows (the benchmark's time, the mean of the runs), until the search is done
// (done_ms, the mean), and the longest the event loop went unanswered meanwhile, the Return's own
// work included (gap_ms, the worst run), of which the key event alone (return_ms, the worst run).
// Cold: the first search of a freshly opened window, nothing folded yet (the files in the OS
// cache); repeated: the same search again in the same window.
#include "mainwin/main_window.h"
#include "mainwin/search_results_model.h"

#include "event_loop_probes.h"
#include "realistic_tree.h"
#include "shown_window.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// In every memo's first line: every memo matches.
const QString kWord = QStringLiteral("メモ");

double Ms(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// The window started on the tree's data directory, shown, idle, with the search panel open and
// the word in its query field.
struct TSearchWindow {
  TSearchWindow() {
    Form = std::make_unique<TForm1>(RealisticTree().Dir.path() + QLatin1Char('/'));
    Form->SetQuietShutdown(true);
    Exposed = ShowMeasured(*Form);
    Form->findChild<QAction*>(QStringLiteral("acFindInAllBooks"))->trigger();
    Field = Form->findChild<QLineEdit*>(QStringLiteral("SearchText"));
    Results = Form->findChild<QTreeView*>(QStringLiteral("SearchResults"));
    Running = Form->findChild<QPushButton*>(QStringLiteral("SearchCancel"));
    Field->setText(kWord);
    QApplication::processEvents();
  }
  const TSearchResultsModel& Model() const { return *static_cast<const TSearchResultsModel*>(Results->model()); }

  std::unique_ptr<TForm1> Form;
  bool Exposed = false;
  QLineEdit* Field = nullptr;
  QTreeView* Results = nullptr;
  // Enabled while the search runs.
  QPushButton* Running = nullptr;
};

// Notes when the results view has finished painting a viewport full of rows, or every row once
// the search is done.
class TFirstPageProbe : public QObject {
 public:
  TFirstPageProbe(const TSearchWindow& window, const QElapsedTimer& clock) : Window(window), Clock(clock) {
    Window.Results->viewport()->installEventFilter(this);
  }
  ~TFirstPageProbe() override { Window.Results->viewport()->removeEventFilter(this); }
  // When the first page was on screen; negative until then.
  double PageMs() const { return FPageMs; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (FPageMs >= 0 || event->type() != QEvent::Paint || !ShowsFirstPage()) return false;
    // Delivered here, so that the time includes the paint itself.
    watched->event(event);
    FPageMs = Ms(Clock);
    return true;
  }

 private:
  bool ShowsFirstPage() const {
    if (Window.Model().rowCount() == 0) return false;
    const QWidget* viewport = Window.Results->viewport();
    return Window.Results->indexAt(QPoint(1, viewport->height() - 1)).isValid() || !Window.Running->isEnabled();
  }

  const TSearchWindow& Window;
  const QElapsedTimer& Clock;
  double FPageMs = -1;
};

struct TOutcome {
  double FirstMs = -1;
  double DoneMs = 0;
  double GapMs = 0;
  double ReturnMs = 0;
};

// Return in the query field, then the event loop as in the program until the search is done and
// the first page painted.
TOutcome SearchOnce(TSearchWindow& window) {
  TOutcome outcome;
  QElapsedTimer clock;
  TFirstPageProbe probe(window, clock);
  TGapMeter gaps;
  gaps.Start();
  clock.start();
  QTest::keyClick(window.Field, Qt::Key_Return);
  outcome.ReturnMs = Ms(clock);
  if (!window.Running->isEnabled()) return outcome;
  RunEventLoopUntil([&window] { return !window.Running->isEnabled(); });
  outcome.DoneMs = Ms(clock);
  outcome.GapMs = gaps.Stop();
  RunEventLoopUntil([&probe] { return probe.PageMs() >= 0; }, 5000);
  outcome.FirstMs = probe.PageMs();
  return outcome;
}

void BM_SearchAllBooks(benchmark::State& state) {
  const bool repeated = state.range(0) != 0;
  const int expectedMemos = RealisticTree().Memos;
  std::unique_ptr<TSearchWindow> window;
  if (repeated) {
    window = std::make_unique<TSearchWindow>();
    SearchOnce(*window);
  }
  double doneMs = 0;
  double gapMs = 0;
  double returnMs = 0;
  for (auto _ : state) {
    if (!repeated) window = std::make_unique<TSearchWindow>();
    if (!window->Exposed) state.SkipWithError("the window did not show");
    const TOutcome outcome = SearchOnce(*window);
    if (outcome.FirstMs < 0 || window->Model().MemoCount() != expectedMemos) {
      state.SkipWithError("the search did not find every memo, or its results never painted");
      break;
    }
    state.SetIterationTime(outcome.FirstMs / 1e3);
    doneMs += outcome.DoneMs;
    gapMs = qMax(gapMs, outcome.GapMs);
    returnMs = qMax(returnMs, outcome.ReturnMs);
    if (!repeated) {
      window.reset();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  state.counters["done_ms"] = doneMs / double(qMax<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["gap_ms"] = gapMs;
  state.counters["return_ms"] = returnMs;
  state.counters["memos"] = expectedMemos;
  state.counters["MB"] = double(RealisticTree().Bytes) / double(1 << 20);
}
BENCHMARK(BM_SearchAllBooks)
    ->ArgName("repeated")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
