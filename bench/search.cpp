// Every match of a common word in 1,000 books of 100 MB in all, found with the book search from a
// real event loop: with a fresh search (files in the OS cache, nothing folded yet) and repeated
// with the same one; the time to the first book announced and the longest the loop went
// unanswered; and grep -c over the same files as the floor.
#include "book/book.h"
#include "book/book_search.h"

#include "event_loop_probes.h"
#include "realistic_tree.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <QProcess>

namespace {

// In every memo's first line: every memo matches.
const QString kWord = QStringLiteral("メモ");

// CPU time of the whole process (every thread) so far.
double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct TOutcome {
  double CpuMs = 0;
  double FirstMs = 0;
  double GapMs = 0;
  qint64 Matches = 0;
  qint64 Memos = 0;
};

// One search from start to its end, the event loop running as in the program.
TOutcome SearchOnce(TBookSearch& search) {
  TOutcome outcome;
  QElapsedTimer clock;
  bool finished = false;
  bool first = true;
  const QMetaObject::Connection searched =
      QObject::connect(&search, &TBookSearch::BookSearched, [&](const TBookHits& hits) {
        if (first) outcome.FirstMs = double(clock.nsecsElapsed()) / 1e6;
        first = false;
        outcome.Matches += hits.MatchCount;
        outcome.Memos += qint64(hits.Memos.size());
      });
  const QMetaObject::Connection ended = QObject::connect(&search, &TBookSearch::Finished, [&](bool cancelled) {
    if (cancelled) qFatal("the search was cancelled");
    finished = true;
  });
  TGapMeter gaps;
  gaps.Start();
  const double cpuBefore = CpuMs();
  clock.start();
  search.Start(kWord, {}, RealisticTree().Sources);
  RunEventLoopUntil([&finished] { return finished; });
  outcome.GapMs = gaps.Stop();
  outcome.CpuMs = CpuMs() - cpuBefore;
  QObject::disconnect(searched);
  QObject::disconnect(ended);
  return outcome;
}

void Report(benchmark::State& state, const TOutcome& last, double firstMs, double gapMs, double cpuMs) {
  state.counters["cpu_ms"] = cpuMs / double(state.iterations());
  state.counters["first_ms"] = firstMs;
  state.counters["gap_ms"] = gapMs;
  state.counters["matches"] = double(last.Matches);
  state.counters["memos"] = double(last.Memos);
  state.counters["MB"] = double(RealisticTree().Bytes) / double(1 << 20);
}

// Runs one search per iteration and reports the worst first answer and gap, and the CPU in all.
template <typename SearchOnceMore>
void MeasureSearches(benchmark::State& state, const SearchOnceMore& searchOnceMore) {
  TOutcome outcome;
  double firstMs = 0;
  double gapMs = 0;
  double cpuMs = 0;
  for (auto _ : state) {
    outcome = searchOnceMore();
    firstMs = qMax(firstMs, outcome.FirstMs);
    gapMs = qMax(gapMs, outcome.GapMs);
    cpuMs += outcome.CpuMs;
  }
  Report(state, outcome, firstMs, gapMs, cpuMs);
}

// A fresh search each time: every book read, decoded and folded.
void BM_SearchCold(benchmark::State& state) {
  RealisticTree();
  MeasureSearches(state, [] {
    TBookSearch search;
    return SearchOnce(search);
  });
}

// The same search again: the folded books are kept.
void BM_SearchRepeated(benchmark::State& state) {
  RealisticTree();
  TBookSearch search;
  SearchOnce(search);
  MeasureSearches(state, [&search] { return SearchOnce(search); });
}

// The floor: grep counting the lines with the word in the same files, its output to a file.
void BM_Grep(benchmark::State& state) {
  const TRealisticTree& tree = RealisticTree();
  const QString output = tree.Dir.filePath(QStringLiteral("grep.txt"));
  for (auto _ : state) {
    QProcess grep;
    grep.setStandardOutputFile(output);
    grep.start(QStringLiteral("grep"), QStringList{QStringLiteral("-c"), kWord} + tree.Paths);
    if (!grep.waitForFinished(-1) || grep.exitCode() != 0) qFatal("grep failed");
  }
  state.counters["MB"] = double(tree.Bytes) / double(1 << 20);
}

}  // namespace

// grep first: it also brings every file into the OS cache.
BENCHMARK(BM_Grep)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_SearchCold)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SearchRepeated)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
