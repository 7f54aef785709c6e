#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QWidget;
struct TVopaPrm;

// The one place where an error ends: whatever a command or handler throws (a failed write, too
// little memory, anything unexpected) reaches the user as one message box, and the program goes
// on. Nothing thrown is left to unwind through Qt's own frames, which clean nothing up on the way.
class TErrorBoundary {
 public:
  // Boxes open over window while it is shown, titled with the caption of prm.
  TErrorBoundary(QWidget& window, const TVopaPrm& prm) : Window(window), Prm(prm) {}

  // Runs command; what it throws is reported and leaves the window as the command left it.
  void Run(const std::function<void()>& command);
  // The action runs command through Run.
  void Connect(QAction* action, std::function<void()> command);
  // Tells the user (and standard error). Before the window shows, or once messages are held,
  // messages wait and are shown together by ShowPending.
  void Report(const QString& message);
  // From now on every message waits: the window is going away.
  void HoldMessages() { Held = true; }
  bool HasPending() const { return !Pending.isEmpty(); }
  void ShowPending();

 private:
  void ShowBox(const QString& message);

  QWidget& Window;
  const TVopaPrm& Prm;
  bool Held = false;
  bool ShowingBox = false;
  QStringList Pending;
};
