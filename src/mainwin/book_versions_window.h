#pragma once

#include "book/book_history.h"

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

// A generation's memos as the window shows them, read off the GUI thread.
struct TBookVersionContent {
  QStringList Titles;
  QStringList Texts;
  QString Note;  // why it could not be read, or where it is damaged
};

// Lists a book's generations, newest first; shows the memos of the chosen one and the chosen
// memo's text, and hands the generation to restore on request.
class TBookVersionsWindow : public QDialog {
  Q_OBJECT
 public:
  TBookVersionsWindow(QWidget* parent, const QString& bookTitle, QList<THistoryGeneration> generations,
                      std::function<void(const THistoryGeneration&)> restore);

 private:
  void ShowGeneration(int row);
  void Loaded(const TBookVersionContent& content);
  void ShowMemo(int row);
  void Restore();

  QList<THistoryGeneration> Generations;
  std::function<void(const THistoryGeneration&)> OnRestore;
  TBookVersionContent Content;
  QFutureWatcher<TBookVersionContent> Reading;
  QListWidget* List = nullptr;
  QListWidget* Memos = nullptr;
  QLabel* Note = nullptr;
  QPlainTextEdit* Text = nullptr;
  QPushButton* RestoreButton = nullptr;
};
