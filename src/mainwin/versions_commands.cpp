/*
 * Opens windows that list a memo's or a book's stored versions, and restores the one chosen. A
 * memo version is inserted below the current memo, marked imported. A book version is copied
 * beside the book under a dated name, added to the tree and opened. Every command goes through
 * Services.Run, so an EVopaError thrown while restoring reaches the user. The actions' enabled
 * state is set at construction and again on each ActionsUpdated from MemoCommands.
 */
#include "mainwin/versions_commands.h"

#include "book/book_format.h"
#include "book/current_book.h"
#include "book/free_book_path.h"
#include "book/history_keeper.h"
#include "book/messages.h"
#include "book/trash_book.h"
#include "book/vopa_error.h"
#include "folders/file_box.h"
#include "folders/folder_paths.h"
#include "mainwin/book_versions_window.h"
#include "mainwin/main_actions.h"
#include "mainwin/memo_commands.h"
#include "mainwin/memo_versions_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A name without the book extension comes back whole.
QString BookTitleOf(const QString& path) {
  const QString name = SplitPath(path).second;
  return name.endsWith(kBookExtension) ? name.chopped(kBookExtension.size()) : name;
}

// "<title> (yyyyMMdd-HHmm).vopa" beside the book, with " 2", " 3", ... before the extension
// while the name is taken.
QString RestoredBookPath(const QString& bookPath, const QDateTime& saved) {
  const QString folder = SplitPath(bookPath).first;
  // The saved time is turned to local time before formatting, so the name follows the user's
  // clock.
  const QString base =
      QStringLiteral("%1 (%2)").arg(BookTitleOf(bookPath), saved.toLocalTime().toString("yyyyMMdd-HHmm"));
  // Number 0 gives the bare base; number 1 gives base plus " 2", number 2 gives base plus " 3".
  return FreeBookPath(
      folder, [&base](int number) { return number == 0 ? base : base + QStringLiteral(" %1").arg(number + 1); });
}

}  // namespace

TVersionsCommands::TVersionsCommands(QWidget& window, TMainActions& actions, TCurrentBook& current,
                                     TMemoCommands& memoCommands, const THistoryKeeper& history,
                                     const TTrashBook& trash, TVopaFileBox& tree, TVersionsWindow services)
    : Window(window),
      Actions(actions),
      Current(current),
      MemoCommands(memoCommands),
      History(history),
      Trash(trash),
      Tree(tree),
      Services(std::move(services)) {
  connect(Actions.acMemoVersions, &QAction::triggered, this, [this] { Services.Run([this] { ShowMemoVersions(); }); });
  connect(Actions.acBookVersions, &QAction::triggered, this, [this] {
    Services.Run([this] {
      // The same rule as UpdateActions, checked again when the command runs.
      if (Current.Book() && Current.Book() != &Trash) ShowBookVersions(Current.Book()->GetPath());
    });
  });
  connect(&MemoCommands, &TMemoCommands::ActionsUpdated, this, &TVersionsCommands::UpdateActions);
  UpdateActions();
}

void TVersionsCommands::UpdateActions() {
  Actions.acMemoVersions->setEnabled(Current.Book() && Current.Memo());
  // The trash is no book to restore beside.
  Actions.acBookVersions->setEnabled(Current.Book() && Current.Book() != &Trash);
}

void TVersionsCommands::ShowMemoVersions() {
  const TSMemo* memo = Current.Memo();
  if (!memo) return;
  // Ids joins the memo's own id with its joined ids. For example, id "a" and joined ids "b c" give
  // a, b, c; both empty give an empty list.
  TMemoVersionsSubject subject{
      .Title = MemoTitle(*memo),
      .Text = memo->Text(),
      .Ids = (memo->GetOption(kOptId) + u' ' + memo->GetOption(kOptJoinedIds)).split(u' ', Qt::SkipEmptyParts),
      .BookKey = History.KeyOf(Current.Book()->GetPath()),
      .TrashKey = History.KeyOf(Trash.GetPath()),
  };
  auto* window = new TMemoVersionsWindow(
      &Window, History.History(), std::move(subject),
      [this](const TMemoVersion& version) { Services.Run([this, &version] { RestoreMemo(version); }); });
  // Each trigger makes a new window, which is deleted when it closes.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->open();
}

void TVersionsCommands::ShowBookVersions(const QString& bookPath) {
  auto* window =
      new TBookVersionsWindow(&Window, BookTitleOf(bookPath), History.History().Generations(History.KeyOf(bookPath)),
                              [this, bookPath](const THistoryGeneration& generation) {
                                Services.Run([this, &bookPath, &generation] { RestoreBook(bookPath, generation); });
                              });
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->open();
}

void TVersionsCommands::RestoreMemo(const TMemoVersion& version) {
  // With no current memo, a MemoIndex of -1 gives below 0 and nothing is restored.
  const int below = Current.MemoIndex() + 1;
  if (below <= 0) return;
  TOptionList options;
  // An ASCII-art memo comes back as a picture.
  if (const QString type = version.Options.Get(kOptType); !type.isEmpty()) options.Set(kOptType, type);
  options.Set(kOptImported, kOptionTrue);
  {
    // The guard's scope ends before ShowCurrentInPile, so that call runs after the guard is gone.
    TUpdateGuard update(MemoCommands);
    const int index = Current.InsertMemo(version.Text, below, &options);
    if (index < 0) return;
    Current.SelectMemoAt(index);
  }
  MemoCommands.ShowCurrentInPile();
}

void TVersionsCommands::RestoreBook(const QString& bookPath, const THistoryGeneration& generation) {
  const QString path = RestoredBookPath(bookPath, generation.Saved);
  // QFile::copy writes a temporary file and renames it, never over a file that is there.
  QFile source(generation.Path);
  // The copy also fails when the dated name is already taken; the message carries the source
  // file's error.
  if (!source.copy(path))
    throw EVopaError(Msg::BookVersionNotRestored(QDir::toNativeSeparators(path), source.errorString()));
  // The copy is added to the tree before it is opened.
  Tree.AddPath(path, false);
  Services.OpenBook(path);
}
