#include "mainwin/autosave.h"

#include "book/file_manager.h"
#include "book/messages.h"
#include "mainwin/error_boundary.h"

#include <QLabel>
#include <QTimer>
#include <utility>

namespace {

constexpr int kAutosaveInterval = 10000;
constexpr int kRecoveryNoteMs = 60000;

}  // namespace

TAutosave::TAutosave(QWidget& window, TQumFileManager& files, TBook& trash, QLabel& saveState, TErrorBoundary& errors)
    : Files(files), Trash(trash), SaveState(saveState), Errors(errors), Timer1(new QTimer(&window)) {
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(kAutosaveInterval);
  QObject::connect(Timer1, &QTimer::timeout, Timer1, [this] { Timer1Timer(); });
  // Queued: a failure box never opens inside whatever waited for the pass.
  QObject::connect(
      &Files.Saver(), &TBookSaver::Finished, Timer1,
      [this](const QStringList& failures) { Errors.Run([&] { OpenBooksSaved(failures); }); }, Qt::QueuedConnection);
}

void TAutosave::Start() {
  Timer1->start();
  Timer1Timer();
}

void TAutosave::Timer1Timer() {
  if (IdleArmed) return;
  IdleArmed = true;
  // A zero timer runs once the event queue has run empty: the next idle moment.
  QTimer::singleShot(0, Timer1, [this] { Errors.Run([this] { ApplicationEvents1Idle(); }); });
}

void TAutosave::ApplicationEvents1Idle() {
  IdleArmed = false;
  // A pass armed just before the shut-down finds the books saved and freed.
  if (Stopped) return;
  SaveOpenBooks();
}

void TAutosave::SaveOpenBooks() {
  if (!Files.StartSavingAll({&Trash})) SaveAgain = true;
}

void TAutosave::Stop() {
  Stopped = true;
  Timer1->stop();
  Files.WaitForSaves();
}

void TAutosave::OpenBooksSaved(const QStringList& failures) {
  // The shut-down waited for the last pass and saves or rescues what it left modified.
  if (Stopped) return;
  ReportSaveFailures(failures);
  if (std::exchange(SaveAgain, false)) SaveOpenBooks();
}

void TAutosave::ReportSaveFailures(const QStringList& failures) {
  // Each failing book and error is told once; the autosave goes on trying quietly every
  // tick, the bottom bar shows that saving fails, and the pass that saves again says so.
  QStringList fresh;
  for (const QString& failure : failures)
    if (!SaveFailures.contains(failure)) fresh.append(failure);
  const bool recovered = failures.isEmpty() && !SaveFailures.isEmpty();
  SaveFailures = failures;
  if (!failures.isEmpty()) {
    SaveState.setText(Msg::SaveRetrying());
  } else if (recovered) {
    const QString note = Msg::SaveWorksAgain();
    SaveState.setText(note);
    // Long enough to be seen after the failure box; a later failure replaces it at once.
    QTimer::singleShot(kRecoveryNoteMs, &SaveState, [label = &SaveState, note] {
      if (label->text() == note) label->clear();
    });
  }
  if (!fresh.isEmpty()) Errors.Report(fresh.join(QStringLiteral("\n\n")));
}
