#pragma once

#include "book/text_find.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

// The bar above the view for finding in the current book: the query, the case switch, where the
// match is among all of them, and a note when the search went round the book's end.
class TFindBar : public QWidget {
  Q_OBJECT
 public:
  explicit TFindBar(QWidget* parent = nullptr);

  QString Query() const;
  TFindOptions Options() const;
  // Shows the bar with the keyboard in the field and all of its text selected; a proposed text
  // replaces the query.
  void Open(const QString& proposed);
  bool HasFocus() const;

  void ShowCount(int number, int count);
  void ShowNothingFound();
  // Nothing to say: the query is blank or the book is empty.
  void ShowNoCount();
  // The note on a search that went round; empty removes it.
  void ShowNotice(const QString& notice);

 signals:
  void QueryEdited();
  void OptionsChanged();
  void NextAsked();
  void PreviousAsked();
  void CloseAsked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MarkNothingFound(bool nothing);

  QLineEdit* Field;
  QCheckBox* CaseSensitive;
  QLabel* Count;
  QLabel* Notice;
};
