// The folder tree and the book menus over large book directories: what the user waits for
// when the books pane shows a folder of 10,000 books, when a folder of 1,000 or 10,000 books
// is clicked open in the pane, and when a book menu over 100 folders of 100 books is rebuilt
// as it opens.
#include "event_loop_probes.h"
#include "folders/file_box.h"
#include "folders/file_menu.h"
#include "folders/sort_file.h"

#include <benchmark/benchmark.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

namespace {

// Book names as people give them: Japanese and English words, dates and numbers mixed.
QString BookName(int n) {
  static const QStringList words = {"議事録",     "meeting", "買い物リスト", "ideas", "読書メモ", "project",
                                    "旅行の計画", "notes",   "レシピ",       "draft", "日記",     "todo"};
  return QStringLiteral("%1 %2 %3-%4 #%5.vopa")
      .arg(words[n % words.size()], words[(n / 7) % words.size()])
      .arg(2000 + n % 25)
      .arg(n % 12 + 1, 2, 10, QLatin1Char('0'))
      .arg(n);
}

void MakeBooks(const QString& folder, int count) {
  QDir().mkpath(folder);
  for (int n = 0; n < count; ++n) {
    QFile file(folder + BookName(n));
    file.open(QIODevice::WriteOnly);
  }
}

const QString& LargeFolder() {
  static QTemporaryDir home;
  static const QString root = [] {
    QString dir = home.path() + QStringLiteral("/Books/");
    MakeBooks(dir, 10000);
    return dir;
  }();
  return root;
}

const QString& ManyFolders() {
  static QTemporaryDir home;
  static const QString root = [] {
    QString dir = home.path() + QStringLiteral("/Books/");
    for (int f = 0; f < 100; ++f) MakeBooks(dir + QStringLiteral("フォルダ %1 folder/").arg(f), 100);
    return dir;
  }();
  return root;
}

// A new books pane pointed at the folder, its first screen painted.
void OpenAndPaint(const QString& root) {
  TVopaFileBox box;
  box.SetAnimation(false);
  box.SetSaveSort(true);
  box.SetFileExtention(QStringLiteral(".vopa"));
  box.resize(220, 400);
  box.SetRootPath(root);
  QPixmap screen(box.viewport()->size());
  box.viewport()->render(&screen);
  benchmark::DoNotOptimize(screen);
}

void BM_OpenFolderOf10000BooksWithoutSortFile(benchmark::State& state) {
  const QString& root = LargeFolder();
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(root + kSortFileName);
    state.ResumeTiming();
    // The scan also writes the sort file for the first time.
    OpenAndPaint(root);
  }
}
BENCHMARK(BM_OpenFolderOf10000BooksWithoutSortFile)->Unit(benchmark::kMillisecond);

void BM_OpenFolderOf10000BooksInSortedOrder(benchmark::State& state) {
  const QString& root = LargeFolder();
  OpenAndPaint(root);  // writes the sort file once
  for (auto _ : state) OpenAndPaint(root);
}
BENCHMARK(BM_OpenFolderOf10000BooksInSortedOrder)->Unit(benchmark::kMillisecond);

// A book directory holding one folder "Big" of count books.
QString FolderOfBooks(int count) {
  static std::map<int, std::unique_ptr<QTemporaryDir>> homes;
  auto& home = homes[count];
  if (!home) {
    home = std::make_unique<QTemporaryDir>();
    MakeBooks(home->path() + QStringLiteral("/Books/Big/"), count);
  }
  return home->path() + QStringLiteral("/Books/");
}

// When the watched widget paints, in ms on a clock.
class TPaintTimes : public QObject {
 public:
  TPaintTimes(QWidget* widget, const QElapsedTimer& clock) : Clock(clock) { widget->installEventFilter(this); }
  void Reset() {
    FirstMs = LastMs = -1;
    Frames = 0;
  }
  double First() const { return FirstMs; }
  double Last() const { return LastMs; }
  int Count() const { return Frames; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    LastMs = Clock.nsecsElapsed() / 1e6;
    if (FirstMs < 0) FirstMs = LastMs;
    ++Frames;
    return false;
  }

 private:
  const QElapsedTimer& Clock;
  double FirstMs = -1;
  double LastMs = -1;
  int Frames = 0;
};

// The shown books pane, the folder "Big" of range(0) books closed; each round clicks it open
// as the user does, with the animation. The time is that of the first paint after the click;
// "held_ms" is the longest the event loop went unanswered, "last_frame_ms" when the last frame
// of the opening was painted.
void BM_UnfoldFolderOfBooks(benchmark::State& state) {
  const QString root = FolderOfBooks(int(state.range(0)));
  TVopaFileBox box;
  box.SetSaveSort(true);
  box.SetFileExtention(QStringLiteral(".vopa"));
  box.resize(220, 400);
  box.SetRootPath(root);
  box.show();
  if (!QTest::qWaitForWindowExposed(&box)) state.SkipWithError("the pane never showed");
  QElapsedTimer clock;
  TPaintTimes paints(box.viewport(), clock);
  TGapMeter gaps;
  double held = 0;
  double lastFrame = 0;
  for (auto _ : state) {
    box.SetAnimation(false);
    box.CloseRow(0);
    box.SetAnimation(true);
    QCoreApplication::processEvents();
    paints.Reset();
    clock.start();
    gaps.Start();
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(40, box.ItemHeight() / 2));
    // The opening is over once no frame came for 200 ms.
    RunEventLoopUntil([&] { return paints.Last() >= 0 && clock.elapsed() - paints.Last() > 200; });
    held = std::max(held, gaps.Stop());
    lastFrame = std::max(lastFrame, paints.Last());
    state.SetIterationTime(paints.First() / 1e3);
  }
  state.counters["held_ms"] = held;
  state.counters["last_frame_ms"] = lastFrame;
  state.counters["frames"] = paints.Count();
}
BENCHMARK(BM_UnfoldFolderOfBooks)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The title bar's book menu as it pops up; with every submenu opened as well when all is set.
void RebuildMenu(benchmark::State& state, bool openEverySubmenu) {
  const QString& root = ManyFolders();
  QMenu popup;
  QAction* target = popup.addAction(QString());
  TVopaFileMenu menu;
  menu.SetTargetMenu(&popup, target);
  menu.SetFileExtention(QStringLiteral(".vopa"));
  menu.SetRootPath(root);
  for (auto _ : state) {
    menu.Refresh();
    if (!openEverySubmenu) continue;
    for (QAction* entry : popup.actions())
      if (entry->menu()) emit entry->menu()->aboutToShow();
  }
  state.counters["entries"] = double(popup.actions().size());
}

void BM_RebuildBookMenuOver100Folders(benchmark::State& state) { RebuildMenu(state, false); }
BENCHMARK(BM_RebuildBookMenuOver100Folders)->Unit(benchmark::kMillisecond);

void BM_RebuildBookMenuAndOpenAll100FoldersOf100Books(benchmark::State& state) { RebuildMenu(state, true); }
BENCHMARK(BM_RebuildBookMenuAndOpenAll100FoldersOf100Books)->Unit(benchmark::kMillisecond);

}  // namespace
