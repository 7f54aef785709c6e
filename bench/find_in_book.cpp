// Find in the book on the real window with a 10,000-memo book of realistic memos: one step to
// the next match (the action's trigger until the match is selected in its paper), median and
// worst over many steps, in the pile and in the page view, for a query found in most memos and
// for one found in a few far apart. first_ms: typing the query's last character, which folds the
// whole book once and finds the first match; cache_MiB: what the memory grew by meanwhile.
#include "book/current_book.h"
#include "mainwin/main_window.h"

#include "event_loop_probes.h"
#include "realistic_memos.h"
#include "shown_window.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMemos = 10000;

const QString kQueries[] = {QStringLiteral("milk"), QStringLiteral("メモ 77")};

// The window started on its data directory holding one big book, shown, every paper measured.
struct TBenchWindow {
  TBenchWindow() {
    WriteRealisticBook(Home.path(), kMemos);
    Form = std::make_unique<TForm1>(Home.path() + QLatin1Char('/'));
    Form->SetQuietShutdown(true);
    Exposed = ShowMeasured(*Form);
  }
  QAction* Action(const char* name) const { return Form->findChild<QAction*>(QString::fromLatin1(name)); }

  QTemporaryDir Home;
  std::unique_ptr<TForm1> Form;
  bool Exposed = false;
};

double ResidentMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}

double Ms(qint64 nanoseconds) { return double(nanoseconds) / 1e6; }

void BM_FindNext(benchmark::State& state) {
  const QString& query = kQueries[state.range(0)];
  TBenchWindow window;
  if (!window.Exposed) state.SkipWithError("the window did not show");
  if (state.range(1) != 0) window.Action("acChangetoPageView")->trigger();
  window.Form->GetCurrent().SelectMemoAt(0);
  window.Action("acFind")->trigger();
  auto* field = window.Form->findChild<QLineEdit*>(QStringLiteral("FindText"));
  QElapsedTimer clock;
  const double residentBefore = ResidentMiB();
  for (int i = 0; i < query.size(); ++i) {
    if (i == query.size() - 1) clock.start();
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, query.at(i), Qt::NoModifier);
  }
  state.counters["first_ms"] = Ms(clock.nsecsElapsed());
  state.counters["cache_MiB"] = ResidentMiB() - residentBefore;
  QApplication::processEvents();
  QAction* next = window.Action("acFindNext");
  std::vector<double> steps;
  for (auto _ : state) {
    const TSMemo* before = window.Form->GetCurrent().Memo();
    const std::optional<TTextMatch> selectedBefore = window.Form->GetCurrentView()->SelectionInCurrentMemo();
    clock.start();
    next->trigger();
    const qint64 elapsed = clock.nsecsElapsed();
    const std::optional<TTextMatch> selected = window.Form->GetCurrentView()->SelectionInCurrentMemo();
    if (!selected || selected->Length == 0 ||
        (window.Form->GetCurrent().Memo() == before && selected == selectedBefore))
      state.SkipWithError("the next match was not selected");
    state.SetIterationTime(double(elapsed) / 1e9);
    steps.push_back(Ms(elapsed));
    // The paint and whatever else waits runs between steps, as it would between key presses.
    QApplication::processEvents();
  }
  std::sort(steps.begin(), steps.end());
  if (!steps.empty()) {
    state.counters["median_ms"] = steps[steps.size() / 2];
    state.counters["worst_ms"] = steps.back();
  }
}
BENCHMARK(BM_FindNext)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"query", "page"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace
