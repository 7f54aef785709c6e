#pragma once

#include <QFrame>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct TVopaPrm;

// The trash options shown under the view while the trash is the current book.
class TTrashPanel : public QFrame {
  Q_OBJECT
 public:
  // Changes take effect in prm at once; emptyTrash deletes every trash memo.
  TTrashPanel(TVopaPrm& prm, std::function<void()> emptyTrash, QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceDayField();
  void Apply();
  // Shows the days in force, with no leading zero.
  void ShowDays();
  // Says which numbers of days the field takes, when it refused one.
  void TellDayRange();

  TVopaPrm& Prm;
  QCheckBox* CheckTrash;
  QLineEdit* EditTrasjDay;
  QLabel* DayNote;
  // The input method composes text in the day field: it empties it for the text it composes.
  bool Composing = false;
  QPushButton* BtnNowBurn;
};
