/*
 * Lets the user pick deleted books to restore from a two-column tree of folders and books. The
 * tree is built from each book's slash-separated key, with the newest saved time beside each book.
 * A folder row stands for every book whose key lies under it, and a book row for that book alone.
 * Chosen returns that set, and Restore accepts the dialog only when the set is not empty. Both
 * Enter on the list and the restore button go through Restore.
 */
#include "mainwin/deleted_books_window.h"

#include "book/book_format.h"

#include <QDialogButtonBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// What a row stands for: a book's key, or a folder's path with its trailing separator.
constexpr int kPlaceRole = Qt::UserRole;

}  // namespace

TDeletedBooksWindow::TDeletedBooksWindow(QList<TDeletedBook> books, QWidget* parent)
    : QDialog(parent), Books(std::move(books)) {
  setObjectName(QStringLiteral("DeletedBooksWindow"));
  setWindowTitle(QStringLiteral("削除したブックの復元"));
  resize(460, 360);
  List = new QTreeWidget(this);
  List->setObjectName(QStringLiteral("DeletedBooksList"));
  List->setHeaderLabels({QStringLiteral("ブック"), QStringLiteral("保存日時")});
  List->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  List->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  List->header()->setStretchLastSection(false);
  List->installEventFilter(this);
  auto* buttons = new QDialogButtonBox(this);
  RestoreButton = buttons->addButton(QStringLiteral("復元"), QDialogButtonBox::AcceptRole);
  RestoreButton->setObjectName(QStringLiteral("RestoreButton"));
  QPushButton* close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("CloseButton"));
  // Enter belongs to the list, which restores what it shows chosen; no button takes it too.
  for (QPushButton* button : {RestoreButton, close}) button->setAutoDefault(false);
  connect(RestoreButton, &QPushButton::clicked, this, &TDeletedBooksWindow::Restore);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* column = new QVBoxLayout(this);
  column->addWidget(List, 1);
  column->addWidget(buttons);
  Fill();
  connect(List, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { RestoreButton->setEnabled(current != nullptr); });
  RestoreButton->setEnabled(List->currentItem() != nullptr);
  List->setFocus();
}

// For example, the key A/B/Note creates folder rows A (place "A/") and B (place "A/B/") once;
// later keys with the same prefix reuse them. Folders are hashed by their full prefix, so two
// folders named B under different parents stay apart. The book row Note then goes under B.
void TDeletedBooksWindow::Fill() {
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon bookIcon = style()->standardIcon(QStyle::SP_FileIcon);
  QHash<QString, QTreeWidgetItem*> folders;
  QTreeWidgetItem* firstBook = nullptr;
  for (const TDeletedBook& book : Books) {
    const QStringList parts = book.Key.split(u'/');
    QTreeWidgetItem* parent = List->invisibleRootItem();
    QString folder;
    // Every part except the last is a folder, so a key without a slash puts the book at the top
    // level.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
      folder += parts[i] + u'/';
      QTreeWidgetItem*& row = folders[folder];
      if (!row) {
        row = new QTreeWidgetItem(parent, {parts[i]});
        row->setIcon(0, folderIcon);
        row->setData(0, kPlaceRole, folder);
      }
      parent = row;
    }
    QString title = parts.last();
    // Only a trailing book extension is removed from the shown title; the row's place keeps the
    // full key.
    if (title.endsWith(kBookExtension)) title.chop(kBookExtension.size());
    auto* row = new QTreeWidgetItem(
        parent, {title, book.Newest.Saved.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm"))});
    row->setIcon(0, bookIcon);
    row->setData(0, kPlaceRole, book.Key);
    // The first book row in the order of Books becomes current, so Restore starts enabled whenever
    // there is at least one book.
    if (!firstBook) firstBook = row;
  }
  List->expandAll();
  if (firstBook) List->setCurrentItem(firstBook);
}

QList<TDeletedBook> TDeletedBooksWindow::Chosen() const {
  const QTreeWidgetItem* row = List->currentItem();
  if (!row) return {};
  const QString place = row->data(0, kPlaceRole).toString();
  QList<TDeletedBook> chosen;
  for (const TDeletedBook& book : Books)
    if (place.endsWith(u'/') ? book.Key.startsWith(place) : book.Key == place) chosen.append(book);
  return chosen;
}

void TDeletedBooksWindow::Restore() {
  // Chosen is empty only when there is no current row, and the dialog then stays open.
  if (!Chosen().isEmpty()) accept();
}

bool TDeletedBooksWindow::eventFilter(QObject* watched, QEvent* event) {
  // Return and Enter on the list restore and are consumed; other keys, and events for other
  // watched objects, go on to QDialog.
  if (watched == List && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Restore();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
