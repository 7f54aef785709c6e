#pragma once

#include "book/book_history.h"
#include "book/memo_versions.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// What the window shows the versions of.
struct TMemoVersionsSubject {
  QString Title;
  QString Text;  // today's
  QStringList Ids;
  // The book the memo is in now, and the trash, by their history keys.
  QString BookKey;
  QString TrashKey;
};

// Lists the earlier texts of one memo, newest first, found in the history off the GUI thread;
// shows the chosen one beside today's differences, and hands it to restore on request.
class TMemoVersionsWindow : public QDialog {
  Q_OBJECT
 public:
  TMemoVersionsWindow(QWidget* parent, const TBookHistory& history, TMemoVersionsSubject subject,
                      std::function<void(const TMemoVersion&)> restore);

 private:
  void Found(const QList<TMemoVersion>& versions);
  void ShowVersion(int row);
  void Restore();
  QString BookOf(const QString& key) const;

  TMemoVersionsSubject Subject;
  std::function<void(const TMemoVersion&)> OnRestore;
  QList<TMemoVersion> Versions;
  QFutureWatcher<QList<TMemoVersion>> Search;
  QListWidget* List = nullptr;
  QLabel* Summary = nullptr;
  QPlainTextEdit* Text = nullptr;
  QPushButton* RestoreButton = nullptr;
};
