// Huge memos on the real window (TForm1 started on its data directory, as the program starts):
// one line of 200,000 and of 1,000,000 characters, a 50 MB memo of ordinary lines, and a 20 MB
// text brought in through "読み込み...". Figures, as counters:
//   show_ms      the book holding the huge memo chosen (as a click in the book tree does) until
//                the memo's text is first painted (for the import: the file taken in until the
//                new book's text is painted),
//   start_ms     (50 MB) the window made and shown on that book until its text is painted,
//   key_ms       one key typed in the middle of the huge text, the memo made current by a
//                click, until its editor is painted (median of the keys; key_max_ms the slowest),
//                in the pile view or (page:1) in the page view,
//   resize_gap_ms the longest time the event loop left a ping unanswered around a resize,
//   save_gap_ms  the same around saving the modified huge memo, until the saver is done.
#include "book/book.h"
#include "book/current_book.h"
#include "book/file_manager.h"
#include "mainwin/main_window.h"

#include "event_loop_probes.h"
#include "realistic_memos.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

enum THugeKind : int { kLine200k, kLine1M, kLines50MB, kImport20MB };

// Realistic memos run together: one line, or ordinary lines of about byteCount bytes of UTF-8.
QString RealisticText(qsizetype charCount, qsizetype byteCount, bool oneLine) {
  QString text;
  qsizetype bytes = 0;
  for (int i = 0; text.size() < charCount && bytes < byteCount; ++i) {
    QString memo = RealisticMemoText(i) + QStringLiteral("\r\n");
    if (oneLine) memo.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    bytes += memo.toUtf8().size();
    text += memo;
  }
  if (text.size() > charCount) text.truncate(charCount);
  return text;
}

QString HugeText(int kind) {
  switch (kind) {
    case kLine200k:
      return RealisticText(200000, INT_MAX, true);
    case kLine1M:
      return RealisticText(1000000, INT_MAX, true);
    case kLines50MB:
      return RealisticText(INT_MAX, 50 << 20, false);
    default:
      return RealisticText(INT_MAX, 20 << 20, false);
  }
}

double Ms(qint64 nanoseconds) { return double(nanoseconds) / 1e6; }

// Notes the next paint of one editor's text area.
class TEditorPaintProbe : public QObject {
 public:
  explicit TEditorPaintProbe(QPlainTextEdit& editor) : Area(editor.viewport()) { Area->installEventFilter(this); }
  ~TEditorPaintProbe() override { Area->removeEventFilter(this); }
  void WaitForPaint() {
    Painted = false;
    RunEventLoopUntil([this] { return Painted; }, 2000);
  }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) Painted = true;
    return false;
  }

 private:
  QWidget* Area;
  bool Painted = false;
};

// Runs the event loop for a while, keeping the longest gap.
double LongestGapWhile(const std::function<void()>& action, const std::function<bool()>& done) {
  TGapMeter gaps;
  gaps.Start();
  action();
  RunEventLoopUntil(done, 120000);
  QElapsedTimer settle;
  settle.start();
  RunEventLoopUntil([&settle] { return settle.elapsed() > 300; });
  return gaps.Stop();
}

// A data directory whose book tree holds a small book and, once written, the huge one.
struct THugeWindow {
  THugeWindow() {
    QDir(Home.path()).mkpath(QStringLiteral("Books"));
    WriteBook(QStringLiteral("Small"), RealisticMemoText(2));
  }
  QString BookPath(const QString& title) const { return Home.path() + QStringLiteral("/Books/") + title + ".vopa"; }
  void WriteBook(const QString& title, const QString& firstMemo) const {
    TBook book;
    book.SetPath(BookPath(title));
    book.New();
    book.AddMemo(firstMemo, 0);
    book.AddMemo(RealisticMemoText(1), 1);
    book.Save();
  }
  // Starts and shows the window; the time until a memo's text is first painted.
  double Start() {
    QElapsedTimer clock;
    clock.start();
    TFirstPaintProbe probe;
    Form = std::make_unique<TForm1>(Home.path() + QLatin1Char('/'));
    Form->SetQuietShutdown(true);
    Form->resize(1000, 760);
    probe.Watch(Form.get());
    Form->show();
    probe.WaitForPaint(120000);
    return Ms(clock.nsecsElapsed());
  }
  // Shows a book as choosing it in the tree does; the time until its text is first painted.
  double Show(const QString& title) {
    QElapsedTimer clock;
    clock.start();
    TFirstPaintProbe probe(Form.get());
    Form->OpenBook(BookPath(title));
    probe.WaitForPaint(120000);
    return Ms(clock.nsecsElapsed());
  }
  // The editor holding the huge text, made current by a click into it.
  QPlainTextEdit* Editor() const {
    QPlainTextEdit* largest = nullptr;
    for (QPlainTextEdit* editor : Form->findChildren<QPlainTextEdit*>())
      if (editor->isVisible() &&
          (!largest || editor->document()->characterCount() > largest->document()->characterCount()))
        largest = editor;
    if (largest) QTest::mouseClick(largest->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    return largest;
  }

  QTemporaryDir Home;
  std::unique_ptr<TForm1> Form;
};

void MeasureKeys(benchmark::State& state, QPlainTextEdit& editor) {
  QTextCursor middle = editor.textCursor();
  middle.setPosition(editor.document()->characterCount() / 2);
  editor.setTextCursor(middle);
  // The pile follows the caret at a caret key, as it does when the user goes there.
  QTest::keyClick(&editor, Qt::Key_Right);
  QTest::keyClick(&editor, Qt::Key_Left);
  QApplication::processEvents();
  TEditorPaintProbe probe(editor);
  std::vector<double> keys;
  for (int i = 0; i < 20; ++i) {
    QElapsedTimer clock;
    clock.start();
    if (i % 2 == 0)
      QTest::keyClick(&editor, Qt::Key_A);
    else
      QTest::keyClick(&editor, Qt::Key_Backspace);
    probe.WaitForPaint();
    keys.push_back(Ms(clock.nsecsElapsed()));
  }
  std::sort(keys.begin(), keys.end());
  state.counters["key_ms"] = keys[keys.size() / 2];
  state.counters["key_max_ms"] = keys.back();
}

void MeasureResize(benchmark::State& state, TForm1& form) {
  double longest = 0;
  for (const int width : {850, 1000})
    longest = std::max(longest, LongestGapWhile([&] { form.resize(width, 760); }, [] { return true; }));
  state.counters["resize_gap_ms"] = longest;
}

void MeasureSave(benchmark::State& state, TForm1& form) {
  TQumFileManager& files = *form.GetFileManager();
  auto* save = form.findChild<QAction*>(QStringLiteral("acSave"));
  state.counters["save_gap_ms"] =
      LongestGapWhile([save] { save->trigger(); }, [&files] { return !files.Saver().Busy(); });
  files.WaitForSaves();
}

// The window started on the huge book alone.
double StartOnHugeBook(const QString& text) {
  THugeWindow window;
  QFile::remove(window.BookPath(QStringLiteral("Small")));
  window.WriteBook(QStringLiteral("Huge"), text);
  return window.Start();
}

void BM_HugeMemo(benchmark::State& state) {
  const int kind = int(state.range(0));
  const bool page = state.range(1) != 0;
  const QString text = HugeText(kind);
  state.counters["chars"] = double(text.size());
  for (auto _ : state) {
    if (kind == kLines50MB) state.counters["start_ms"] = StartOnHugeBook(text);
    THugeWindow window;
    window.Start();
    if (kind == kImport20MB) {
      const QString path = window.Home.path() + QStringLiteral("/import.txt");
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) state.SkipWithError("no text file");
      file.close();
      QElapsedTimer clock;
      clock.start();
      TFirstPaintProbe probe(window.Form.get());
      window.Form->ImportBook(path);
      probe.WaitForPaint(120000);
      state.counters["show_ms"] = Ms(clock.nsecsElapsed());
    } else {
      window.WriteBook(QStringLiteral("Huge"), text);
      state.counters["show_ms"] = window.Show(QStringLiteral("Huge"));
    }
    if (page) {
      // The page shows the current memo.
      window.Form->GetCurrent().SelectMemoAt(0);
      window.Form->findChild<QAction*>(QStringLiteral("acChangetoPageView"))->trigger();
    }
    QApplication::processEvents();
    QPlainTextEdit* editor = window.Editor();
    if (!editor) {
      state.SkipWithError("no memo editor shows");
      break;
    }
    MeasureKeys(state, *editor);
    MeasureResize(state, *window.Form);
    if (kind == kLines50MB) MeasureSave(state, *window.Form);
  }
}
BENCHMARK(BM_HugeMemo)
    ->Args({kLine200k, 0})
    ->Args({kLine1M, 0})
    ->Args({kLines50MB, 0})
    ->Args({kImport20MB, 0})
    ->Args({kLine1M, 1})
    ->Args({kLines50MB, 1})
    ->ArgNames({"kind", "page"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
