/*
 * Runs commands and handlers so that whatever they throw as a std::exception becomes a message.
 * Report writes each message to standard error, then shows it in a warning box, or keeps it in
 * Pending while messages are held or the window is hidden. ShowPending later joins the kept
 * messages into one box.
 */
#include "mainwin/error_boundary.h"

#include "app/vopa_prm.h"
#include "book/vopa_error.h"

#include <QAction>
#include <QMessageBox>
#include <cstdio>

void TErrorBoundary::Run(const std::function<void()>& command) {
  // EVopaError and std::bad_alloc are std::exceptions; ErrorText words each kind.
  try {
    command();
  } catch (const std::exception& error) {
    Report(ErrorText(error));
  }
}

void TErrorBoundary::Connect(QAction* action, std::function<void()> command) {
  QObject::connect(action, &QAction::triggered, &Window, [this, command = std::move(command)] { Run(command); });
}

void TErrorBoundary::Report(const QString& message) {
  std::fprintf(stderr, "vopamemo: %s\n", qPrintable(message));
  if (Held || !Window.isVisible()) {
    Pending.append(message);
    return;
  }
  ShowBox(message);
}

void TErrorBoundary::ShowPending() {
  if (Pending.isEmpty()) return;
  const QString messages = Pending.join(QStringLiteral("\n\n"));
  Pending.clear();
  ShowBox(messages);
}

void TErrorBoundary::ShowBox(const QString& message) {
  // A failing autosave must not stack a new box every ten seconds.
  if (ShowingBox) return;
  ShowingBox = true;
  // warning blocks until the box is closed; ShowingBox stays set all that time, so any other box
  // gives way.
  QMessageBox::warning(Window.isVisible() ? &Window : nullptr, Prm.WindowCaption, message);
  ShowingBox = false;
}
