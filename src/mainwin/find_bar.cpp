/*
 * A two-row find bar: a query field with previous and next arrows, a match count and a close
 * button, then a case option and a notice line. The bar only reports through signals (QueryEdited,
 * OptionsChanged, PreviousAsked, NextAsked, CloseAsked). Its owner searches and answers with
 * ShowCount, ShowNothingFound or ShowNoCount, which also turn the red nothing-found marking on or
 * off. The bar starts hidden; Open shows it and hands the field the keyboard with its whole text
 * selected.
 */
#include "mainwin/find_bar.h"

#include "book/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Wide enough for a few words, and still a few characters in a narrow pane.
constexpr int kFieldWidth = 240;
constexpr int kFieldMinimumWidth = 90;
// When nothing is found, the field's background turns pale red and the count's text dark red.
// Otherwise MarkNothingFound puts the bar's own colours back.
const QColor kNothingFoundBase(0xFF, 0xD8, 0xD8);
const QColor kNothingFoundText(0xC0, 0x00, 0x00);

QToolButton* NewButton(const QString& objectName, const QString& hint, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(objectName);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  // With NoFocus, a click on an arrow or on close leaves the keyboard in the field.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TFindBar::TFindBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FindBar"));
  // Two rows, so that a narrow right pane squeezes nothing into another: the field and its keys,
  // then the option and the wrap note.
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(4, 2, 2, 2);
  rows->setSpacing(2);
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  rows->addLayout(row);
  Field = new QLineEdit(this);
  Field->setObjectName(QStringLiteral("FindText"));
  Field->setClearButtonEnabled(true);
  // The filter turns Return and Enter in the field into next or previous.
  Field->installEventFilter(this);
  Field->setMinimumWidth(kFieldMinimumWidth);
  Field->setMaximumWidth(kFieldWidth);
  row->addWidget(Field, 1);
  auto* previous = NewButton(QStringLiteral("FindPrevious"), QStringLiteral("前を検索 (Shift+F3)"), this);
  previous->setArrowType(Qt::UpArrow);
  auto* next = NewButton(QStringLiteral("FindNext"), QStringLiteral("次を検索 (F3)"), this);
  next->setArrowType(Qt::DownArrow);
  row->addWidget(previous);
  row->addWidget(next);
  Count = new QLabel(this);
  Count->setObjectName(QStringLiteral("FindCount"));
  row->addWidget(Count);
  row->addStretch(0);
  auto* close = NewButton(QStringLiteral("FindClose"), QStringLiteral("閉じる (Esc)"), this);
  close->setText(QStringLiteral("×"));
  row->addWidget(close);
  auto* options = new QHBoxLayout;
  options->setSpacing(8);
  rows->addLayout(options);
  CaseSensitive = new QCheckBox(QStringLiteral("大文字と小文字を区別する"), this);
  CaseSensitive->setObjectName(QStringLiteral("FindCaseSensitive"));
  options->addWidget(CaseSensitive);
  Notice = new QLabel(this);
  Notice->setObjectName(QStringLiteral("FindNotice"));
  Notice->setWordWrap(true);
  options->addWidget(Notice, 1);

  // textEdited fires only on the user's editing, so the setText in Open emits no QueryEdited.
  connect(Field, &QLineEdit::textEdited, this, &TFindBar::QueryEdited);
  connect(CaseSensitive, &QCheckBox::toggled, this, &TFindBar::OptionsChanged);
  connect(previous, &QToolButton::clicked, this, &TFindBar::PreviousAsked);
  connect(next, &QToolButton::clicked, this, &TFindBar::NextAsked);
  connect(close, &QToolButton::clicked, this, &TFindBar::CloseAsked);
  hide();
}

QString TFindBar::Query() const { return Field->text(); }

TFindOptions TFindBar::Options() const { return {.CaseSensitive = CaseSensitive->isChecked()}; }

void TFindBar::Open(const QString& proposed) {
  // An empty proposal keeps the last query, so the bar reopens on it.
  if (!proposed.isEmpty()) Field->setText(proposed);
  show();
  Field->setFocus(Qt::ShortcutFocusReason);
  Field->selectAll();
}

// True only while the bar is shown and the focus sits in the field or another of its children.
bool TFindBar::HasFocus() const { return isVisible() && isAncestorOf(QApplication::focusWidget()); }

void TFindBar::ShowCount(int number, int count) {
  MarkNothingFound(false);
  Count->setText(Msg::FindCount(number, count));
}

void TFindBar::ShowNothingFound() {
  MarkNothingFound(true);
  Count->setText(Msg::FindNothing());
  Notice->clear();
}

void TFindBar::ShowNoCount() {
  MarkNothingFound(false);
  Count->clear();
  Notice->clear();
}

void TFindBar::ShowNotice(const QString& notice) { Notice->setText(notice); }

void TFindBar::MarkNothingFound(bool nothing) {
  QPalette field = Field->palette();
  // The colour taken back comes from the bar's palette, not the field's, so unmarking restores the
  // colour the mark replaced.
  field.setColor(QPalette::Base, nothing ? kNothingFoundBase : palette().color(QPalette::Base));
  Field->setPalette(field);
  QPalette count = Count->palette();
  count.setColor(QPalette::WindowText, nothing ? kNothingFoundText : palette().color(QPalette::WindowText));
  Count->setPalette(count);
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Field && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (key->modifiers().testFlag(Qt::ShiftModifier))
        emit PreviousAsked();
      else
        emit NextAsked();
      // Taken here, so that the line edit does not also handle the key itself.
      return true;
    }
  }
  // Every other key, and every other event, goes on to the field as usual.
  return QWidget::eventFilter(watched, event);
}
