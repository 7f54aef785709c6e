#pragma once

#include <QStringList>

class QLabel;
class QTimer;
class QWidget;
class TBook;
class TErrorBoundary;
class TQumFileManager;

// Writes the modified books on the saver's worker every ten seconds, at an idle moment, and on
// demand (Ctrl+S); tells each failure once and shows in the bottom bar whether saving works.
class TAutosave {
 public:
  // Timer1 becomes a child of window; the open books and trash are written from Start to Stop.
  TAutosave(QWidget& window, TQumFileManager& files, TBook& trash, QLabel& saveState, TErrorBoundary& errors);

  // Starts ticking and arms a first pass.
  void Start();
  // Each tick arms one pass at the next idle moment.
  void Timer1Timer();
  // Starts writing the modified books; a pass asked for while one writes follows it.
  void SaveOpenBooks();
  // No pass starts or reports from here on; the pass in flight is waited for, and whatever it
  // could not write is left modified.
  void Stop();

 private:
  void ApplicationEvents1Idle();
  // A pass ended: its failures are told, and a pass asked for meanwhile starts.
  void OpenBooksSaved(const QStringList& failures);
  // Shows the failures of one pass (none when it saved everything).
  void ReportSaveFailures(const QStringList& failures);

  TQumFileManager& Files;
  TBook& Trash;
  QLabel& SaveState;
  TErrorBoundary& Errors;
  QTimer* Timer1;
  bool IdleArmed = false;
  // A save was asked for while a pass was still writing.
  bool SaveAgain = false;
  bool Stopped = false;
  // The failures of the last pass, each already told to the user.
  QStringList SaveFailures;
};
