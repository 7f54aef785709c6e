#include "mainwin/book_commands.h"

#include "app/app_dirs.h"
#include "app/vopa_prm.h"
#include "book/book.h"
#include "book/book_format.h"
#include "book/current_book.h"
#include "book/deleted_books.h"
#include "book/file_manager.h"
#include "book/history_keeper.h"
#include "book/messages.h"
#include "book/trash_book.h"
#include "book/vopa_error.h"
#include "book/write_access.h"
#include "folders/file_box.h"
#include "folders/folder_paths.h"
#include "mainwin/books_pane.h"
#include "mainwin/deleted_books_window.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QInputDialog>
#include <QMessageBox>
#include <QScopeGuard>

namespace {

// The answer of a one-line input box, trimmed; Cancel gives the initial text back.
QString AskName(QWidget* parent, const QString& caption, const QString& prompt, const QString& initial) {
  bool accepted = false;
  const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, initial, &accepted);
  return accepted ? answer.trimmed() : initial;
}

// A line break would split the entry's line in its folder's sort file.
bool HasLineBreak(const QString& name) { return name.contains(u'\n') || name.contains(u'\r'); }

bool IsBookFile(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot >= 0 && name.mid(dot) == kBookExtension;
}

// What deleting the folder writes or removes: the folder, every folder and book file inside,
// hidden ones too; a link inside is removed with its folder and never followed.
QStringList FolderContentsToChange(const QString& folder) {
  QStringList paths{folder};
  // A linked folder goes as a link: what it points to is not ours to change.
  if (QFileInfo(QDir::cleanPath(folder)).isSymLink()) return paths;
  QDirIterator listing(folder, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
  while (listing.hasNext()) {
    listing.next();
    const QFileInfo entry = listing.fileInfo();
    if (!entry.isSymLink() && (entry.isDir() || IsBookFile(entry.fileName()))) paths.append(entry.filePath());
  }
  return paths;
}

}  // namespace

TBookCommands::TBookCommands(QWidget& window, TCurrentBook& current, TQumFileManager& files, TTrashBook& trash,
                             TVopaPrm& prm, const TAppDirs& dirs, TBooksPane& pane, QAction& changeBookName,
                             THistoryKeeper& history, TBookCommandsWindow services)
    : Window(window),
      Current(current),
      Files(files),
      Trash(trash),
      Prm(prm),
      Dirs(dirs),
      Pane(pane),
      ChangeBookName(changeBookName),
      History(history),
      Services(std::move(services)) {}

void TBookCommands::NewBookIn(const QString& folder) {
  const QString path = UniquePath(folder + kNewBookFileName);
  TBook* book = Files.NewFile(path);
  Pane.FileBox().AddPath(path, false);
  Services.SetCurrentBook(book);
  ChangeBookName.trigger();
}

void TBookCommands::NewFolderIn(const QString& folder) {
  const QString path = UniquePath(folder + Msg::NewFolderName()) + u'/';
  if (!QDir().mkdir(path)) {
    Services.Report(Msg::CannotMakeFolder(QDir::toNativeSeparators(path)));
    return;
  }
  Pane.FileBox().AddPath(path, true);
  Pane.FileBox().Locate(path);
  RenameFolder(path, Msg::NewFolderCaption());
}

void TBookCommands::RenameChosenEntry() {
  const TVopaFileBox& tree = Pane.FileBox();
  const QString path = tree.PopupPath();
  if (path == Dirs.BookDir)
    ChangeBookName.trigger();
  else if (tree.PopupNode()->IsFolder())
    RenameFolder(path, Msg::RenameFolderCaption());
  else
    RenameBook(Services.OpenBook(path));
}

void TBookCommands::RenameCurrentBook() {
  if (Current.Book() && Files.FindFile(Current.Book()->GetPath()) == Current.Book()) RenameBook(Current.Book());
}

void TBookCommands::RenameFolder(const QString& path, const QString& caption) {
  if (path == Dirs.BookDir) return;
  TVopaFileBox& tree = Pane.FileBox();
  tree.SetHotPath(path, true);
  const auto [parent, name] = SplitPath(path);
  const QString answer = AskName(&Window, caption, Msg::RenameFolderPrompt(), name);
  tree.SetHotPath(path, false);
  if (HasLineBreak(answer)) {
    Services.Report(Msg::LineBreakInName());
    return;
  }
  // A name that would put the folder elsewhere is refused like a name that is taken.
  if (answer.isEmpty() || answer == name || !IsPlainEntryName(answer)) return;
  QString renamed = parent + answer + u'/';
  Files.WaitForSaves();
  if (!NormalizeDir(renamed, false) || !MoveEntry(path, renamed)) return;
  tree.RenamePath(path, renamed);
  EntryMoved(path, renamed);
  if (Current.Book()) Pane.ShowBook(*Current.Book());
}

void TBookCommands::RenameBook(TBook* book) {
  // The trash keeps its own file.
  if (!book || book == &Trash) return;
  TVopaFileBox& tree = Pane.FileBox();
  const QString old = book->GetPath();
  const QString title = book->GetTitle();
  tree.SetHotPath(old, true);
  const QString answer = AskName(&Window, Msg::BookTitleCaption(), Msg::BookTitlePrompt(), title);
  tree.SetHotPath(old, false);
  if (HasLineBreak(answer)) {
    Services.Report(Msg::LineBreakInName());
    return;
  }
  if (answer.isEmpty() || answer == title || !IsPlainEntryName(answer)) return;
  Files.WaitForSaves();
  if (!book->Rename(answer)) return;
  tree.RenamePath(old, book->GetPath());
  EntryMoved(old, book->GetPath());
}

void TBookCommands::DeleteChosenEntry() {
  const TVopaFileBox& tree = Pane.FileBox();
  const QString path = tree.PopupPath();
  if (path == Dirs.BookDir) return;
  if (tree.PopupNode()->IsFolder())
    DeleteFolder(path);
  else
    DeleteBook(Services.OpenBook(path));
}

TBook* TBookCommands::BookOutside(const QString& skip) {
  for (const auto& file : Files.Files())
    if (!file->GetPath().startsWith(skip)) return file.get();
  const QString first = FindFirstBook(Dirs.BookDir, skip);
  return first.isEmpty() ? nullptr : Services.OpenBook(first);
}

bool TBookCommands::DeleteBook(TBook* book) {
  if (!book || book == &Trash) return false;
  if (const QString refusal = ChangeRefusal({book->GetPath(), Trash.GetPath()}); !refusal.isEmpty()) {
    Services.Report(Msg::BookNotDeleted(book->GetTitle(), refusal));
    return false;
  }
  if (book == Current.Book()) {
    TBook* other = BookOutside(book->GetPath());
    if (!other || other == book) return false;
    Services.SetCurrentBook(other);
  }
  // Written while it still holds its memos: its file, the history's last generation of it, is
  // what restoring it brings back.
  if (const auto failures = Files.Saver().WriteNow({book}); !failures.empty()) {
    Services.Report(Msg::BookNotDeleted(book->GetTitle(), failures.front().Message));
    return false;
  }
  // From the last memo to the first, each to the top: they end on top of the trash in their order.
  Services.Batch([this, book] {
    const bool trashShown = Current.Book() == &Trash;
    for (int index = book->Count() - 1; index >= 0; --index) {
      std::unique_ptr<TSMemo> memo = book->TakeMemo(index);
      if (trashShown)
        Current.AcceptMemo(std::move(memo), 0, *book);
      else
        Trash.AcceptMemo(std::move(memo), 0, *book);
    }
  });
  Pane.FileBox().RemovePath(book->GetPath());
  // The memos are in the trash already: a file left behind is told, and the book counts as
  // deleted, so that a folder being deleted goes on with its other books.
  try {
    Files.RemoveFile(book);
  } catch (const EVopaError& error) {
    Services.Report(error.Message);
  }
  return true;
}

void TBookCommands::CloseVanishedBook(TBook* book) {
  if (book == Current.Book()) {
    TBook* other = BookOutside(book->GetPath());
    Services.SetCurrentBook(other && other != book ? other : Services.OpenFirstOrNewBook());
  }
  if (book == Current.Book()) return;
  Pane.FileBox().RemovePath(book->GetPath());
  Files.CloseFile(book);
}

bool TBookCommands::DeleteBooksUnder(const QString& folder, QString& failure) {
  // Hidden books too: their memos must reach the trash before the folder goes. Linked folders
  // and books are only links here; removing the folder leaves what they point to alone.
  QDirIterator listing(folder, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (listing.hasNext()) {
    listing.next();
    const QFileInfo entry = listing.fileInfo();
    if (entry.isSymLink()) continue;
    if (entry.isDir()) {
      if (!DeleteBooksUnder(folder + entry.fileName() + u'/', failure)) return false;
    } else if (IsBookFile(entry.fileName())) {
      TBook* book = nullptr;
      // Why the book could not be opened goes into the message that keeps the folder.
      try {
        book = Files.OpenFile(entry.filePath());
      } catch (const EVopaError& error) {
        failure = error.Message;
      }
      if (!book || !DeleteBook(book)) {
        if (failure.isEmpty()) failure = Msg::CannotOpenOrTrashBook(QDir::toNativeSeparators(entry.filePath()));
        return false;
      }
    }
  }
  return true;
}

void TBookCommands::DeleteFolder(const QString& path) {
  TVopaFileBox& tree = Pane.FileBox();
  tree.SetHotPath(path, true);
  const auto unmark = qScopeGuard([&tree, &path] { tree.SetHotPath(path, false); });
  if (!path.startsWith(Dirs.BookDir) || path == Dirs.BookDir) return;
  QMessageBox ask(QMessageBox::Warning, Msg::DeleteFolderCaption(), Msg::DeleteFolderQuestion(),
                  QMessageBox::Ok | QMessageBox::Cancel, &Window);
  ask.setDefaultButton(QMessageBox::Cancel);
  if (ask.exec() != QMessageBox::Ok) return;
  // Checked before the first memo moves: a folder that stays must keep its books whole.
  const QStringList changed = FolderContentsToChange(path) << Trash.GetPath();
  if (const QString refusal = ChangeRefusal(changed); !refusal.isEmpty()) {
    Services.Report(Msg::FolderNotDeleted(QDir::toNativeSeparators(path), refusal));
    return;
  }
  if (Current.Book() && Current.Book()->GetPath().startsWith(path)) {
    TBook* other = BookOutside(path);
    if (!other) return;
    Services.SetCurrentBook(other);
  }
  // Folded first, so the books inside leave no rows to take away one by one.
  tree.CloseRow(tree.IndexOfPath(path));
  // A folder that is a link goes as a link: what it leads to, books and all, is no part of the
  // tree to delete (a link to "." would take the whole tree along).
  const bool link = QFileInfo(path.chopped(1)).isSymLink();
  QString failure;
  if (!link && !DeleteBooksUnder(path, failure)) {
    Services.Report(Msg::FolderNotDeleted(QDir::toNativeSeparators(path), failure));
    return;
  }
  CloseBooksUnder(path);
  tree.RemovePath(path);
  if (!(link ? QFile::remove(path.chopped(1)) : QDir(path).removeRecursively()))
    Services.Report(Msg::FolderPartlyDeleted(QDir::toNativeSeparators(path)));
}

void TBookCommands::CloseBooksUnder(const QString& folder) {
  // Books still open here were reached through a link: their files stay, saved first.
  std::vector<TBook*> inside;
  for (const auto& file : Files.Files())
    if (file->GetPath().startsWith(folder)) inside.push_back(file.get());
  for (TBook* book : inside) Files.CloseFile(book);
}

// Open books follow, so their next save writes to the new place and never brings the old file
// back; a remembered book is the same book under its new name.
void TBookCommands::EntryMoved(const QString& oldPath, const QString& newPath) {
  Files.ReplacePath(oldPath, newPath);
  History.Moved(oldPath, newPath);
  for (QString* remembered : {&Prm.StartupBook, &Prm.LastBook, &Prm.DropTextBook})
    *remembered = FollowMove(*remembered, oldPath, newPath);
  if (!Current.Book()) return;
  Pane.FollowCurrentBook();
  Services.ShowBookTitle();
}

void TBookCommands::RestoreDeletedBooks() {
  // No save or thinning may change the history while it is read and copied from.
  Files.WaitForSaves();
  TDeletedBooksWindow window(DeletedBooks(History.History(), Dirs.BookDir), &Window);
  if (window.exec() != QDialog::Accepted) return;
  Files.WaitForSaves();
  QStringList restored;
  for (const TDeletedBook& book : window.Chosen()) {
    try {
      restored.append(RestoreDeletedBook(book, Dirs.BookDir));
    } catch (const EVopaError& error) {
      Services.Report(error.Message);
    }
  }
  if (restored.isEmpty()) return;
  TVopaFileBox& tree = Pane.FileBox();
  tree.Refresh();
  for (const QString& path : restored) tree.Locate(path);
  if (TBook* first = Services.OpenBook(restored.first())) Services.SetCurrentBook(first);
}

// Steps through the open books without changing their order. The trash is not among
// them: from it the next book is the first open book and the previous one the last. With no
// book open (the trash was current at the last shut-down) both lead back to the book used
// before it, else the first book of the tree, else a new one, so the trash never holds the user.
void TBookCommands::StepBook(int step) {
  if (Files.Files().empty() && Current.Book() == &Trash) {
    TBook* back = Services.OpenBook(Prm.LastBook);
    Services.SetCurrentBook(back && back != &Trash ? back : Services.OpenFirstOrNewBook());
    return;
  }
  const auto& files = Files.Files();
  if (files.empty()) return;
  const int count = int(files.size());
  int index = -1;
  for (int i = 0; i < count; ++i)
    if (files[size_t(i)].get() == Current.Book()) index = i;
  int target;
  if (step < 0)
    target = index <= 0 ? count - 1 : index - 1;
  else
    target = index < count - 1 ? index + 1 : 0;
  Services.SetCurrentBook(files[size_t(target)].get());
}

void TBookCommands::EmptyTrash() {
  // The panel is shown only with the trash, but never empty another book by mistake.
  if (!Current.Book() || Current.Book() != &Trash || Current.Book()->Count() == 0) return;
  // Nothing comes back from here: ask first, with No for a hasty Enter.
  const QString question = Msg::EmptyTrashQuestion(Current.Book()->Count());
  if (QMessageBox::question(&Window, Prm.WindowCaption, question, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) != QMessageBox::Yes)
    return;
  Services.Batch([this] {
    for (int index = Current.Book()->Count() - 1; index >= 0; --index) Current.RemoveMemo(index);
  });
}
