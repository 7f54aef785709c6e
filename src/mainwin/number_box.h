#pragma once

#include <QSpinBox>

// The spin box of every number setting: it takes digits typed with the input method on, and
// an entry it cannot take never leaves it blank: the value before stays, and it tells why.
class TNumberBox : public QSpinBox {
  Q_OBJECT
 public:
  explicit TNumberBox(QWidget* parent = nullptr) : QSpinBox(parent) {}

 signals:
  // An entry was refused; why names the numbers the box takes.
  void Refused(const QString& why) const;

 protected:
  bool event(QEvent* event) override;
  QValidator::State validate(QString& text, int& pos) const override;
  void fixup(QString& text) const override;

 private:
  void TellRange() const;
};
