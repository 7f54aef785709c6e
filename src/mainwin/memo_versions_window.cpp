/*
 * Shows the earlier texts of one memo and restores one of them on request. The constructor runs
 * FindMemoVersions on the global thread pool through a shared QPromise, and the Search watcher
 * hands the result to Found on the GUI thread. Found fills List and selects row 0, which reaches
 * ShowVersion through currentRowChanged. ShowVersion shows that text, a line-diff summary against
 * Subject.Text, and tints the lines marked as changed. Restore passes the current version to
 * OnRestore and then closes the dialog. List row i is Versions[i] only while Versions is
 * non-empty; the placeholder rows fall outside it, so Restore stays disabled while they show.
 */
#include "mainwin/memo_versions_window.h"

#include "book/book_format.h"
#include "book/line_diff.h"
#include "book/messages.h"
#include "view/paper_text.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QThreadPool>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kTimeFormat = QStringLiteral("yyyy/MM/dd HH:mm");
// The lines of a version that today's text lacks.
const QColor kChangedLine(0xFF, 0xF0, 0xC0);

// Splitting the editor form of the text makes line i here block i of Text after
// setPlainText(ToEditorText(...)) in ShowVersion, so the diff's Changed flags index the shown
// blocks directly.
QStringList LinesOf(const QString& memoText) { return ToEditorText(memoText).split(u'\n'); }

// Returns an empty string when every line is blank; the list label then ends in its two-space
// separator.
QString FirstLine(const QString& memoText) {
  for (const QString& line : LinesOf(memoText))
    if (!line.trimmed().isEmpty()) return line.trimmed();
  return {};
}

}  // namespace

TMemoVersionsWindow::TMemoVersionsWindow(QWidget* parent, const TBookHistory& history, TMemoVersionsSubject subject,
                                         std::function<void(const TMemoVersion&)> restore)
    : QDialog(parent), Subject(std::move(subject)), OnRestore(std::move(restore)) {
  setObjectName(QStringLiteral("MemoVersionsWindow"));
  setWindowTitle(Msg::MemoVersionsCaption(Subject.Title));
  auto* column = new QVBoxLayout(this);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  List = new QListWidget(splitter);
  List->setObjectName(QStringLiteral("MemoVersionsList"));
  auto* right = new QWidget(splitter);
  auto* rightColumn = new QVBoxLayout(right);
  rightColumn->setContentsMargins(0, 0, 0, 0);
  Summary = new QLabel(right);
  Summary->setObjectName(QStringLiteral("MemoVersionSummary"));
  Summary->setWordWrap(true);
  Text = new QPlainTextEdit(right);
  Text->setObjectName(QStringLiteral("MemoVersionText"));
  Text->setReadOnly(true);
  // Read-only, the text still takes the keyboard so that it can be scrolled and copied from.
  Text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  rightColumn->addWidget(Summary);
  rightColumn->addWidget(Text, 1);
  splitter->setStretchFactor(1, 1);
  column->addWidget(splitter, 1);

  auto* buttons = new QDialogButtonBox(this);
  RestoreButton = buttons->addButton(QStringLiteral("新しいメモとして復元(&R)"), QDialogButtonBox::AcceptRole);
  RestoreButton->setObjectName(QStringLiteral("MemoVersionsRestore"));
  RestoreButton->setDefault(true);
  RestoreButton->setEnabled(false);
  QPushButton* close = buttons->addButton(QStringLiteral("閉じる(&C)"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("MemoVersionsClose"));
  column->addWidget(buttons);
  connect(RestoreButton, &QPushButton::clicked, this, &TMemoVersionsWindow::Restore);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(List, &QListWidget::currentRowChanged, this, &TMemoVersionsWindow::ShowVersion);
  resize(760, 460);

  List->addItem(Msg::VersionsSearching());
  List->setFocus();
  // Connected before the early return, so it serves only the threaded search; Search.result()
  // reads the single result the worker adds.
  connect(&Search, &QFutureWatcherBase::finished, this, [this] { Found(Search.result()); });
  // With no ids there is nothing to search: the "none" message shows at once and no thread starts.
  if (Subject.Ids.isEmpty()) {
    Found({});
    return;
  }
  // The search reads every kept generation: off the GUI thread, on a copy of the store's place.
  auto promise = std::make_shared<QPromise<QList<TMemoVersion>>>();
  Search.setFuture(promise->future());
  QThreadPool::globalInstance()->start([promise, history, ids = Subject.Ids] {
    // The promise is started, given its one result, then finished; finish is what makes the
    // watcher emit finished on the GUI thread.
    promise->start();
    promise->addResult(FindMemoVersions(history, ids));
    promise->finish();
  });
}

// Returns an empty tag for the memo's current book, so Found adds no bracket. For any other key it
// returns the file name without kBookExtension, so "dir/Notes" + kBookExtension gives "Notes".
QString TMemoVersionsWindow::BookOf(const QString& key) const {
  if (key == Subject.BookKey) return {};
  if (key == Subject.TrashKey) return QStringLiteral("ごみ箱");
  const QString name = QFileInfo(key).fileName();
  return name.endsWith(kBookExtension) ? name.chopped(kBookExtension.size()) : name;
}

void TMemoVersionsWindow::Found(const QList<TMemoVersion>& versions) {
  Versions = versions;
  // Clearing also drops the "searching" row; the current row becomes -1, which reaches ShowVersion
  // and disables Restore.
  List->clear();
  if (Versions.isEmpty()) {
    List->addItem(Msg::NoMemoVersions());
    // With no flags the message cannot be selected, so the current row stays -1 and Restore stays
    // off.
    List->item(0)->setFlags(Qt::NoItemFlags);
    return;
  }
  for (const TMemoVersion& version : Versions) {
    // Each label is the save time in local time, then the book tag when there is one, then the
    // first non-blank line.
    QString label = version.Saved.toLocalTime().toString(kTimeFormat);
    if (const QString book = BookOf(version.Key); !book.isEmpty()) label += QStringLiteral("  [%1]").arg(book);
    List->addItem(label + QStringLiteral("  ") + FirstLine(version.Text));
  }
  // Fires currentRowChanged, so the newest version is shown without a click.
  List->setCurrentRow(0);
}

void TMemoVersionsWindow::ShowVersion(int row) {
  // Also covers -1 and the placeholder rows, which have no entry in Versions.
  const bool chosen = row >= 0 && row < Versions.size();
  RestoreButton->setEnabled(chosen);
  if (!chosen) {
    Text->clear();
    Summary->clear();
    return;
  }
  const QString& text = Versions[row].Text;
  Text->setPlainText(ToEditorText(text));
  // Compares the chosen version with today's text; OnlyEarlier and OnlyNow count the lines found
  // on one side only.
  const TLineDiff diff = DiffLines(LinesOf(text), LinesOf(Subject.Text));
  Summary->setText(diff.OnlyEarlier + diff.OnlyNow == 0 ? Msg::VersionSameAsNow()
                                                        : Msg::VersionDiffers(diff.OnlyEarlier, diff.OnlyNow));
  QList<QTextEdit::ExtraSelection> marks;
  for (QTextBlock block = Text->document()->firstBlock(); block.isValid(); block = block.next()) {
    // Blocks past the end of Changed, and unchanged ones, keep no mark.
    if (block.blockNumber() >= diff.Changed.size() || !diff.Changed[block.blockNumber()]) continue;
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(block);
    mark.format.setBackground(kChangedLine);
    // Without this only the characters would be tinted, not the whole line width.
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks.append(mark);
  }
  Text->setExtraSelections(marks);
}

void TMemoVersionsWindow::Restore() {
  const int row = List->currentRow();
  // Repeats ShowVersion's bounds, since the button is the only caller but the current row may be a
  // placeholder.
  if (row < 0 || row >= Versions.size()) return;
  OnRestore(Versions[row]);
  // The callback runs before accept, so the version is handed over while the dialog still exists.
  accept();
}
