/*
 * Watches input for the whole application and acts on the events aimed at widgets inside Window,
 * except those in areas given to LeaveInputTo. From each input event it records the modifiers and
 * mouse buttons behind ShiftHeld and HeldButtons. It turns the routed action shortcuts and the
 * wheel into memo commands.
 */
#include "mainwin/memo_commands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

bool TMemoCommands::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  // Widgets outside the main window, and events that are not input, pass untouched.
  if (!widget || widget->window() != &Window) return false;
  if (!event->isInputEvent()) return false;
  for (const QPointer<QWidget>& area : OwnInputAreas)
    if (area && (area == widget || area->isAncestorOf(widget))) return false;
  // "While Shift is held" is judged by the input that led to a command.
  InputModifiers = static_cast<QInputEvent*>(event)->modifiers();
  if (event->type() == QEvent::Wheel || event->type() == QEvent::MouseButtonPress ||
      event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseMove)
    InputButtons = static_cast<QSinglePointEvent*>(event)->buttons();
  if (event->type() == QEvent::ShortcutOverride) {
    // Editors claim arrow keys and the like for themselves; these belong to the window's actions.
    auto* key = static_cast<QKeyEvent*>(event);
    // An ignored ShortcutOverride lets the shortcut fire instead of the focused editor. Returning
    // true keeps the editor from seeing it.
    if (RoutedKeys.contains(QKeySequence(key->keyCombination()))) {
      key->ignore();
      return true;
    }
  } else if (event->type() == QEvent::Wheel) {
    // Every wheel event in the window is taken from its widget and becomes memo commands.
    Run([this, event] { WheelToCommand(static_cast<QWheelEvent*>(event)); });
    return true;
  }
  return false;
}

void TMemoCommands::LeaveInputTo(QWidget* area) { OwnInputAreas.append(area); }

void TMemoCommands::WheelToCommand(QWheelEvent* event) {
  event->accept();
  // Deltas add up across events, keeping their sign. With the usual step of 120, two events of 60
  // give one command, and a single 240 gives two.
  WheelRest += event->angleDelta().y();
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  // One command per notch; fine-grained wheels add up to whole notches.
  while (qAbs(WheelRest) >= QWheelEvent::DefaultDeltasPerStep) {
    const bool up = WheelRest > 0;
    WheelRest += up ? -QWheelEvent::DefaultDeltasPerStep : QWheelEvent::DefaultDeltasPerStep;
    if (!ctrl)
      DoMemoCommand(up ? mcWheelUp : mcWheelDown);
    else if (shift)
      DoMemoCommand(up ? mcMoveTop : mcMoveBottom);
    else
      DoMemoCommand(up ? mcMoveUp : mcMoveDown);
  }
}

bool TMemoCommands::ShiftHeld() const {
  // Either the recorded input or the current keyboard state counts as Shift held.
  return (InputModifiers | QApplication::keyboardModifiers()).testFlag(Qt::ShiftModifier);
}

Qt::MouseButtons TMemoCommands::HeldButtons() const { return InputButtons | QApplication::mouseButtons(); }
