/*
 * Shows a dialog that lists a book's saved generations and, for the chosen one, its memos and the
 * chosen memo's text. Each generation's file is read on a thread-pool worker. The constructor
 * fills the list and makes row 0 current, which triggers ShowGeneration. ShowGeneration clears the
 * panes, starts a QPromise on the global pool and points the Reading watcher at its future. When
 * the watcher finishes, Loaded stores the content and fills the memo list, whose row changes drive
 * ShowMemo. Restore passes the selected generation to the OnRestore callback and closes the dialog
 * as accepted.
 */
#include "mainwin/book_versions_window.h"

#include "book/book.h"
#include "book/book_file_reader.h"
#include "book/messages.h"
#include "book/vopa_error.h"
#include "view/paper_text.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QSplitter>
#include <QThreadPool>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kTimeFormat = QStringLiteral("yyyy/MM/dd HH:mm");

// An EVopaError, including the one raised here for a missing file, becomes the Note instead of
// leaving the function, so the worker still delivers a result. Titles and Texts are appended in
// the same loop, so index i of each belongs to the same memo.
TBookVersionContent ReadGeneration(const QString& path) {
  TBookVersionContent content;
  try {
    TBook book;
    int damagedFrom = 0;
    // The history's generations are only looked at: a damaged one is left as it is.
    if (!ReadBookFileAsItIs(book, path, damagedFrom)) throw EVopaError(Msg::FileMissing());
    for (const auto& memo : book.Memos()) {
      content.Titles << MemoTitle(*memo);
      content.Texts << memo->Text();
    }
    // damagedFrom stays 0 for an intact file. A positive value is put in the note together with
    // book.Count().
    if (damagedFrom > 0) content.Note = Msg::BookVersionDamaged(damagedFrom, book.Count());
  } catch (const EVopaError& error) {
    content.Note = Msg::BookVersionUnreadable(error.Message);
  }
  return content;
}

}  // namespace

TBookVersionsWindow::TBookVersionsWindow(QWidget* parent, const QString& bookTitle,
                                         QList<THistoryGeneration> generations,
                                         std::function<void(const THistoryGeneration&)> restore)
    : QDialog(parent), Generations(std::move(generations)), OnRestore(std::move(restore)) {
  setObjectName(QStringLiteral("BookVersionsWindow"));
  setWindowTitle(Msg::BookVersionsCaption(bookTitle));
  auto* column = new QVBoxLayout(this);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  List = new QListWidget(splitter);
  List->setObjectName(QStringLiteral("BookVersionsList"));
  auto* right = new QWidget(splitter);
  auto* rightColumn = new QVBoxLayout(right);
  rightColumn->setContentsMargins(0, 0, 0, 0);
  Note = new QLabel(right);
  Note->setObjectName(QStringLiteral("BookVersionNote"));
  Note->setWordWrap(true);
  auto* memoSplitter = new QSplitter(Qt::Vertical, right);
  Memos = new QListWidget(memoSplitter);
  Memos->setObjectName(QStringLiteral("BookVersionMemos"));
  Text = new QPlainTextEdit(memoSplitter);
  Text->setObjectName(QStringLiteral("BookVersionText"));
  Text->setReadOnly(true);
  Text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  rightColumn->addWidget(Note);
  rightColumn->addWidget(memoSplitter, 1);
  splitter->setStretchFactor(1, 1);
  column->addWidget(splitter, 1);

  auto* buttons = new QDialogButtonBox(this);
  RestoreButton = buttons->addButton(QStringLiteral("別のブックとして復元(&R)"), QDialogButtonBox::AcceptRole);
  RestoreButton->setObjectName(QStringLiteral("BookVersionsRestore"));
  RestoreButton->setDefault(true);
  RestoreButton->setEnabled(false);
  QPushButton* close = buttons->addButton(QStringLiteral("閉じる(&C)"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("BookVersionsClose"));
  column->addWidget(buttons);
  connect(RestoreButton, &QPushButton::clicked, this, &TBookVersionsWindow::Restore);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(List, &QListWidget::currentRowChanged, this, &TBookVersionsWindow::ShowGeneration);
  connect(Memos, &QListWidget::currentRowChanged, this, &TBookVersionsWindow::ShowMemo);
  // Loaded runs on the GUI thread when the watcher's current future finishes. A future that
  // setFuture has replaced no longer reaches it.
  connect(&Reading, &QFutureWatcherBase::finished, this, [this] { Loaded(Reading.result()); });
  resize(760, 500);

  List->setFocus();
  // With no generations, the list holds a single placeholder row with no flags, so it cannot be
  // chosen. The rest of the setup is skipped.
  if (Generations.isEmpty()) {
    List->addItem(Msg::NoMemoVersions());
    List->item(0)->setFlags(Qt::NoItemFlags);
    return;
  }
  for (const THistoryGeneration& generation : Generations)
    List->addItem(QStringLiteral("%1  %2 KB")
                      .arg(generation.Saved.toLocalTime().toString(kTimeFormat))
                      .arg((generation.Size + 1023) / 1024));
  // Making row 0 current emits currentRowChanged, which starts reading the first generation.
  List->setCurrentRow(0);
}

void TBookVersionsWindow::ShowGeneration(int row) {
  Content = {};
  Memos->clear();
  Text->clear();
  // Row -1, or a row past the list, disables Restore and leaves the memo panes empty.
  RestoreButton->setEnabled(row >= 0 && row < Generations.size());
  if (!RestoreButton->isEnabled()) return;
  Note->setText(Msg::VersionReading());
  // A large book would hold the window up while it is read: read it on a worker. Choosing
  // another generation meanwhile replaces what the watcher waits for.
  auto promise = std::make_shared<QPromise<TBookVersionContent>>();
  // The promise is shared with the task, so it lives as long as the worker needs it. The path is
  // copied into the task, so the worker never touches Generations.
  Reading.setFuture(promise->future());
  QThreadPool::globalInstance()->start([promise, path = Generations[row].Path] {
    promise->start();
    promise->addResult(ReadGeneration(path));
    promise->finish();
  });
}

void TBookVersionsWindow::Loaded(const TBookVersionContent& content) {
  // Content is kept because ShowMemo reads Texts by the memo row. Making row 0 current shows the
  // first memo's text.
  Content = content;
  Note->setText(Content.Note);
  Memos->addItems(Content.Titles);
  if (!Content.Titles.isEmpty()) Memos->setCurrentRow(0);
}

void TBookVersionsWindow::ShowMemo(int row) {
  // Out-of-range rows show empty text. This includes -1, which comes when Memos->clear() empties
  // the list.
  Text->setPlainText(row >= 0 && row < Content.Texts.size() ? ToEditorText(Content.Texts[row]) : QString());
}

void TBookVersionsWindow::Restore() {
  const int row = List->currentRow();
  // The check is made again here because the current row may be the placeholder or no row at all.
  if (row < 0 || row >= Generations.size()) return;
  OnRestore(Generations[row]);
  accept();
}
