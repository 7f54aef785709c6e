#include "mainwin/error_boundary.h"
#include "mainwin/main_window.h"

#include <QTimer>

void TForm1::RunCommand(const std::function<void()>& command) { Errors->Run(command); }

void TForm1::ConnectCommand(QAction* action, std::function<void()> command) {
  Errors->Connect(action, std::move(command));
}

void TForm1::ReportError(const QString& message) { Errors->Report(message); }

bool TForm1::event(QEvent* event) {
  // The handlers below it (closeEvent, changeEvent, showEvent, resizeEvent …) are the window's own.
  bool handled = true;
  Errors->Run([this, event, &handled] { handled = QMainWindow::event(event); });
  return handled;
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Problems met during start-up are shown over the window, once it is there.
  if (Errors->HasPending()) QTimer::singleShot(0, this, [this] { Errors->ShowPending(); });
  if (!FirstLayoutDone) QTimer::singleShot(0, this, [this] { RunCommand([this] { ApplyFirstLayout(); }); });
}
