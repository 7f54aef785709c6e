#pragma once

#include <QWidget>

class QAbstractItemModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeView;

// The panel of a search in every book: the query, its option, the progress with a way to stop
// it, and the results. It keeps the keys it uses (Escape closes it) from the window's shortcuts.
class TSearchResultsPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TSearchResultsPanel(QAbstractItemModel& results, QWidget* parent = nullptr);

  // Shows the panel with the query field focused, holding proposal unless it is empty.
  void Open(const QString& proposal);
  QString Query() const;
  bool CaseSensitive() const;
  void ShowRunning(bool running);
  void ShowStatus(const QString& text);

 signals:
  // The query or its option changed and the user paused, or pressed Return.
  void SearchRequested();
  void CancelRequested();
  void HitActivated(const QModelIndex& index);
  void Closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Close();

  QLineEdit* SearchText;
  QCheckBox* CaseSensitiveBox;
  QPushButton* CancelButton;
  QLabel* Status;
  QTreeView* Results;
  QTimer* Pause;
};
