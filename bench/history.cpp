// What keeping earlier versions costs: a 10,000-memo book saved after one edit with the
// history on and off in the same run (the pass's time until the window hears of it, and the
// longest event-loop gap meanwhile), and the list of one memo's earlier texts over 500
// generations, as the versions window asks for it.
#include "book/book.h"
#include "book/book_file_writer.h"
#include "book/book_format.h"
#include "book/book_history.h"
#include "book/book_snapshot.h"
#include "book/file_manager.h"
#include "book/history_keeper.h"
#include "book/memo_versions.h"

#include "event_loop_probes.h"
#include "realistic_memos.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kSavedMemos = 10000;
constexpr int kGenerations = 500;

// Each iteration saves twice, the history on for one of the two, the order alternating, so
// both see the same machine; the figures are means per save.
void BM_SaveOneEdit(benchmark::State& state) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("Books"));
  THistoryKeeper keeper(dir.filePath(QStringLiteral("Extra/History")));
  keeper.SetBookDir(dir.filePath(QStringLiteral("Books/")));
  TQumFileManager manager([] { return std::make_unique<TBook>(); });
  TBook& book = *manager.NewFile(dir.filePath(QStringLiteral("Books/big.vopa")));
  FillRealisticBook(book, kSavedMemos);
  bool saved = false;
  QObject::connect(&manager.Saver(), &TBookSaver::Finished, [&saved](const QStringList& failures) {
    if (!failures.isEmpty()) qFatal("%s", qPrintable(failures.join(u'\n')));
    saved = true;
  });
  // The first save writes the book whole and thins the history: both once a run.
  book.SetHistory(&keeper);
  manager.Saver().WriteNow({&book});
  double passMs[2] = {0, 0};
  double longestGap[2] = {0, 0};
  int edit = 0;
  for (auto _ : state) {
    for (int withHistory : {edit % 2, 1 - edit % 2}) {
      book.SetHistory(withHistory ? &keeper : nullptr);
      book.MemoAt(1)->SetText(RealisticMemoText(++edit + kSavedMemos));
      TGapMeter gaps;
      gaps.Start();
      saved = false;
      QElapsedTimer pass;
      QTimer::singleShot(0, [&manager, &pass] {
        pass.start();
        manager.StartSavingAll({});
      });
      RunEventLoopUntil([&saved] { return saved; });
      passMs[withHistory] += double(pass.nsecsElapsed()) / 1e6;
      longestGap[withHistory] = qMax(longestGap[withHistory], gaps.Stop());
    }
  }
  const double saves = double(state.iterations());
  state.counters["pass_ms_off"] = passMs[0] / saves;
  state.counters["pass_ms_on"] = passMs[1] / saves;
  state.counters["on_per_off"] = passMs[1] / passMs[0];
  state.counters["gap_ms_off"] = longestGap[0];
  state.counters["gap_ms_on"] = longestGap[1];
}

// kGenerations generations of a book of state.range(0) memos, five minutes apart, each with a
// few memos changed, and one memo followed through them.
struct THistoryFixture {
  explicit THistoryFixture(int memoCount) {
    const QString path = Dir.filePath(QStringLiteral("Books/notes.vopa"));
    QDir(Dir.path()).mkpath(QStringLiteral("Books"));
    TBook book;
    for (int i = 0; i < memoCount; ++i) {
      TOptionList options;
      options.Set(kOptId, QStringLiteral("%1").arg(i, 16, 16, QLatin1Char('0')));
      book.AddMemo(RealisticMemoText(i), i, &options);
    }
    Id = book.MemoAt(memoCount / 2)->GetOption(kOptId);
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-qint64(kGenerations) * 300);
    for (int generation = 0; generation < kGenerations; ++generation) {
      // The followed memo changes every tenth generation, others at random.
      if (generation % 10 == 0) book.MemoAt(memoCount / 2)->SetText(RealisticMemoText(memoCount + generation));
      book.MemoAt(generation % memoCount)->SetText(RealisticMemoText(2 * memoCount + generation));
      SaveBookFile(TBookSnapshot(book), path);
      Bytes += QFileInfo(path).size();
      if (!History.Keep(QStringLiteral("notes.vopa"), path, start.addSecs(qint64(generation) * 300)).Kept())
        qFatal("generation not kept");
    }
  }
  QTemporaryDir Dir;
  TBookHistory History{Dir.filePath(QStringLiteral("History"))};
  QString Id;
  qint64 Bytes = 0;
};

void BM_ListMemoVersions(benchmark::State& state) {
  THistoryFixture fixture(int(state.range(0)));
  qsizetype versions = 0;
  for (auto _ : state) versions = FindMemoVersions(fixture.History, {fixture.Id}).size();
  state.counters["versions"] = double(versions);
  state.counters["history_MB"] = double(fixture.Bytes) / 1e6;
}

}  // namespace

BENCHMARK(BM_SaveOneEdit)->Unit(benchmark::kMillisecond)->Iterations(30);
// 100 memos: 500 generations fill the least room the history is given (50 MB); 1,000 memos:
// the room of a 5 GB book folder.
BENCHMARK(BM_ListMemoVersions)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);
