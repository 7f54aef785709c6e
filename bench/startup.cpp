// Start-up as the user waits for it: the real program (build/vopamemo, or $VOPA_PROGRAM)
// started as a process beside a data directory whose start-up book holds the generated
// notes, its real window shown until Qt paints a memo editor's text (Qt's own paint log,
// qt.widgets.painting, tells when). Under X ($DISPLAY, e.g. xvfb-run) the window is an X
// window and one width change is made with xdotool; without X the window is offscreen and
// the width change is skipped.
// Counters: shown_s, process start to the first paint of memo text; cpu_idle_s and idle_s,
// the CPU of the whole process (all threads, /proc/PID/stat) and the wall time until it
// is idle; width_cpu_s, the CPU from one width change until idle again.
#include "realistic_memos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <deque>
#include <map>
#include <memory>

namespace {

constexpr int kSampleMs = 50;
// Idle: the process used under 2 % of one core for a whole second.
constexpr int kQuietMs = 1000;
constexpr double kQuietCpuS = 0.02;

QString Program() {
  const QString given = qEnvironmentVariable("VOPA_PROGRAM");
  return given.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../vopamemo") : given;
}

// A directory holding a copy of the program and its data beside it, written once per book.
QString ProgramHome(int memos, int lines) {
  static std::map<std::pair<int, int>, std::unique_ptr<QTemporaryDir>> homes;
  auto& home = homes[{memos, lines}];
  if (!home) {
    home = std::make_unique<QTemporaryDir>();
    WriteRealisticBook(home->path(), memos, lines);
    QFile::copy(Program(), home->path() + QStringLiteral("/vopamemo"));
  }
  return home->path();
}

// User and system time of every thread of a process, in seconds.
double ProcessCpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  // Fields after the command name, which may hold blanks: state is field 3, utime 14, stime 15.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

class TStartedProgram {
 public:
  explicit TStartedProgram(const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
    Process.setProcessEnvironment(environment);
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.setProgram(home + QStringLiteral("/vopamemo"));
    Clock.start();
    Process.start();
    Process.waitForStarted();
  }
  ~TStartedProgram() {
    Process.terminate();
    if (!Process.waitForFinished(10000)) Process.kill();
    Process.waitForFinished();
  }
  TStartedProgram(const TStartedProgram&) = delete;
  TStartedProgram& operator=(const TStartedProgram&) = delete;

  // Seconds from the start to the first paint of a memo editor's text area: Qt draws the
  // editor and then its viewport, where the text is.
  double WaitForMemoText() {
    bool editorDrawn = false;
    while (Process.state() == QProcess::Running && Clock.elapsed() < 600000) {
      Process.waitForReadyRead(kSampleMs);
      while (Process.canReadLine()) {
        const QByteArray line = Process.readLine();
        if (!line.contains("Drawing")) continue;
        if (line.contains("TMemoForPileView") || line.contains("TMemoEditor")) editorDrawn = true;
        if (editorDrawn && line.contains("qt_scrollarea_viewport")) return double(Clock.nsecsElapsed()) / 1e9;
      }
    }
    return -1;
  }

  // CPU seconds of the process until it stays idle, and the wall seconds to that point.
  std::pair<double, double> WaitUntilIdle(double cpuFrom) {
    std::deque<std::pair<qint64, double>> samples;  // elapsed ms, CPU seconds
    while (Process.state() == QProcess::Running) {
      Process.waitForReadyRead(kSampleMs);
      Process.readAll();
      samples.emplace_back(Clock.elapsed(), ProcessCpuSeconds(Process.processId()));
      while (samples.size() > 1 && samples.back().first - samples[1].first >= kQuietMs) samples.pop_front();
      const auto& [firstMs, firstCpu] = samples.front();
      if (samples.back().first - firstMs >= kQuietMs && samples.back().second - firstCpu < kQuietCpuS)
        return {firstCpu - cpuFrom, double(firstMs) / 1000};
    }
    return {-1, -1};
  }

  double Cpu() const { return ProcessCpuSeconds(Process.processId()); }

  // Narrows the program's window by 100 pixels; false without X.
  bool ChangeWidth() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(Process.processId())});
    search.waitForFinished();
    const QString window = QString::fromLatin1(search.readAllStandardOutput()).split(u'\n').value(0);
    if (window.isEmpty()) return false;
    QProcess geometry;
    geometry.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    geometry.waitForFinished();
    int width = 0;
    int height = 0;
    for (const QString& line : QString::fromLatin1(geometry.readAllStandardOutput()).split(u'\n')) {
      if (line.startsWith(QStringLiteral("WIDTH="))) width = line.mid(6).toInt();
      if (line.startsWith(QStringLiteral("HEIGHT="))) height = line.mid(7).toInt();
    }
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), window,
                                                         QString::number(width - 100), QString::number(height)}) == 0;
  }

 private:
  QProcess Process;
  QElapsedTimer Clock;
};

void BM_Startup(benchmark::State& state) {
  const QString home = ProgramHome(int(state.range(0)), int(state.range(1)));
  double shown = 0;
  double cpu = 0;
  double idle = 0;
  double widthCpu = -1;
  for (auto _ : state) {
    QFile::remove(home + QStringLiteral("/vopamemo.ini"));
    TStartedProgram program(home);
    shown = program.WaitForMemoText();
    std::tie(cpu, idle) = program.WaitUntilIdle(0);
    state.SetIterationTime(shown);
    if (program.ChangeWidth()) widthCpu = program.WaitUntilIdle(program.Cpu()).first;
  }
  state.counters["shown_s"] = shown;
  state.counters["cpu_idle_s"] = cpu;
  state.counters["idle_s"] = idle;
  state.counters["width_cpu_s"] = widthCpu;
}
BENCHMARK(BM_Startup)
    ->Args({10000, 14})
    ->Args({100000, 14})
    ->Args({10000, 100})
    ->ArgNames({"memos", "lines"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
