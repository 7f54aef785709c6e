#include "mainwin/number_box.h"

#include "book/messages.h"
#include "mainwin/number_entry.h"

#include <QInputMethodEvent>
#include <QLineEdit>

bool TNumberBox::event(QEvent* event) {
  const bool taken = QSpinBox::event(event);
  // The input method cleared the box for its text; refused, that text leaves it empty.
  if (event->type() == QEvent::InputMethod && !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty() &&
      lineEdit()->text().isEmpty())
    lineEdit()->setText(textFromValue(value()));
  return taken;
}

QValidator::State TNumberBox::validate(QString& text, int& pos) const {
  FoldWideDigits(text);
  const QValidator::State state = QSpinBox::validate(text, pos);
  // Only typing is ever refused: the box's own text always passes.
  if (state == QValidator::Invalid) TellRange();
  return state;
}

void TNumberBox::fixup(QString& text) const {
  QSpinBox::fixup(text);
  int pos = 0;
  // Left this way, the box goes back to the value before.
  if (QSpinBox::validate(text, pos) != QValidator::Acceptable) TellRange();
}

void TNumberBox::TellRange() const { emit Refused(Msg::NumberRange(minimum(), maximum())); }
