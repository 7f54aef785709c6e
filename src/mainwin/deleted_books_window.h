#pragma once

#include "book/deleted_books.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTreeWidget;

// "削除したブックの復元": the deleted books as a tree by folder, each with when its newest
// generation was saved. A folder row stands for every deleted book under it. 復元 or Enter
// closes the window accepted with the chosen row's books; Escape closes it.
class TDeletedBooksWindow : public QDialog {
  Q_OBJECT
 public:
  TDeletedBooksWindow(QList<TDeletedBook> books, QWidget* parent);

  // The book of the chosen row, or every book under the chosen folder.
  QList<TDeletedBook> Chosen() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill();
  void Restore();

  QList<TDeletedBook> Books;
  QTreeWidget* List;
  QPushButton* RestoreButton;
};
