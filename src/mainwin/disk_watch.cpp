#include "mainwin/disk_watch.h"

#include "book/book.h"
#include "book/book_format.h"
#include "book/current_book.h"
#include "book/disk_stamp.h"
#include "book/file_manager.h"
#include "book/messages.h"
#include "book/vopa_error.h"
#include "folders/entry_identity.h"
#include "folders/folder_paths.h"
#include "mainwin/error_boundary.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <algorithm>
#include <set>

namespace {

// Bursts of changes (a sync writing many files) are looked at once.
constexpr int kDebounceMs = 300;
// How long a book's file may be gone before the book is closed or written again.
constexpr qint64 kGoneGraceMs = 2000;
// How far back vanished books count together.
constexpr qint64 kVanishWindowMs = 5000;
constexpr int kManyBooks = 10;
constexpr int kReturnPollMs = 1000;
constexpr int kBottomBarNoteMs = 5000;

// The path the file with stamp's inode has now: renamed in its folder, moved into a folder beside
// it or one level up or down, or its folder renamed. Moves further away count as gone.
QString RenamedTo(const TDiskStamp& stamp, const QString& oldPath) {
  const TEntryIdentity wanted{stamp.Device, stamp.Inode};
  const auto foundIn = [&wanted](const QString& folder) -> QString {
    const QHash<QString, TEntryIdentity> entries = EntryIdentitiesIn(folder);
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
      if (entry.value() == wanted && entry.key().endsWith(kBookExtension)) return folder + entry.key();
    return {};
  };
  const auto subfolders = [](const QString& folder) {
    QStringList paths;
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
      paths << folder + name + u'/';
    return paths;
  };
  const QString folder = QFileInfo(oldPath).path() + u'/';
  const QString parent = QFileInfo(QDir::cleanPath(folder)).path() + u'/';
  QStringList places{folder};
  places << subfolders(folder) << parent << subfolders(parent);
  places.removeDuplicates();
  for (const QString& place : places)
    if (QString found = foundIn(place); !found.isEmpty()) return found;
  return {};
}

QString TitleOf(const QString& path) { return QFileInfo(path).completeBaseName(); }

}  // namespace

TDiskWatch::TDiskWatch(QWidget& window, TQumFileManager& files, TBook& trash, TCurrentBook& current, QLabel& saveState,
                       TErrorBoundary& errors, TDiskWatchServices services)
    : Window(window),
      Files(files),
      Trash(trash),
      Current(current),
      SaveState(saveState),
      Errors(errors),
      Services(std::move(services)) {
  Debounce.setSingleShot(true);
  ReturnPoll.setInterval(kReturnPollMs);
  connect(&Debounce, &QTimer::timeout, this, [this] { Errors.Run([this] { Check(); }); });
  connect(&ReturnPoll, &QTimer::timeout, this, [this] { Errors.Run([this] { LookForReturn(); }); });
  connect(&Watcher, &QFileSystemWatcher::fileChanged, this, &TDiskWatch::Arm);
  connect(&Watcher, &QFileSystemWatcher::directoryChanged, this, &TDiskWatch::Arm);
  // Told inside a save that may run within a command: looked at once the command is over.
  connect(&Files.Saver(), &TBookSaver::Diverted, this, [this](TBook* book, TSaveOutcome outcome, const QString& path) {
    QMetaObject::invokeMethod(
        this, [this, book, outcome, path] { Errors.Run([&] { Diverted(book, outcome, path); }); },
        Qt::QueuedConnection);
  });
  connect(&Current, &TCurrentBook::BookChanged, this, &TDiskWatch::Follow);
  Follow();
}

TDiskWatch::~TDiskWatch() = default;

std::vector<TBook*> TDiskWatch::Books() const {
  std::vector<TBook*> books{&Trash};
  for (const auto& file : Files.Files()) books.push_back(file.get());
  return books;
}

void TDiskWatch::Follow() {
  QStringList wanted;
  for (TBook* book : Books()) {
    if (QFileInfo::exists(book->GetPath())) wanted << book->GetPath();
    if (QFileInfo::exists(book->Dir())) wanted << book->Dir();
    // A folder's own watch does not tell when the folder itself is renamed away; its parent's does.
    const QString root = book->DiskRoot().Path;
    if (!root.isEmpty() && QFileInfo::exists(root)) wanted << QFileInfo(QDir::cleanPath(root)).path() + u'/';
  }
  wanted.removeDuplicates();
  QStringList watched = Watcher.files() + Watcher.directories();
  for (QString& path : watched)
    if (QFileInfo(path).isDir() && !path.endsWith(u'/')) path += u'/';
  QStringList gone;
  for (const QString& path : Watcher.files() + Watcher.directories())
    if (!wanted.contains(path) && !wanted.contains(path + u'/')) gone << path;
  if (!gone.isEmpty()) Watcher.removePaths(gone);
  QStringList added;
  for (const QString& path : wanted)
    if (!watched.contains(path)) added << path;
  // A watch on a file is lost when the file is replaced; the folder's watch tells of that.
  if (!added.isEmpty()) Watcher.addPaths(added);
}

void TDiskWatch::Arm() {
  if (!Debounce.isActive()) Debounce.start(kDebounceMs);
}

bool TDiskWatch::TreeMayDrop(const QStringList& vanishedBooks) {
  if (Holding()) return false;
  if (vanishedBooks.size() <= kManyBooks || TreeConfirmed) return true;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (qsizetype i = 0; i < vanishedBooks.size(); ++i) TreeVanished.push_back(now);
  Arm();
  return false;
}

bool TDiskWatch::MostAreGone(int goneBooks, int openBooks) const {
  const QDateTime since = QDateTime::currentDateTimeUtc().addMSecs(-kVanishWindowMs);
  const auto treeGone = std::count_if(TreeVanished.begin(), TreeVanished.end(),
                                      [&since](const QDateTime& when) { return when >= since; });
  return goneBooks * 2 > openBooks && std::max<qint64>(goneBooks, treeGone) > kManyBooks;
}

void TDiskWatch::Check() {
  // Stamps are settled when a pass ends: an own save in flight is no outside change.
  if (Files.Saver().Busy()) {
    Debounce.start(kDebounceMs);
    return;
  }
  if (Holding()) return;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const std::vector<TBook*> books = Books();
  std::vector<TBook*> changed;
  std::vector<TBook*> gone;
  for (TBook* book : books) {
    // Only the file's status, on the window's thread; the save looks at the content where needed.
    if (LooksTheSame(book->DiskStamp(), book->GetPath())) {
      GoneSince.erase(book);
      continue;
    }
    if (!book->DiskRoot().Reachable()) {
      std::vector<TBook*> under;
      std::copy_if(books.begin(), books.end(), std::back_inserter(under),
                   [book](TBook* other) { return other->DiskRoot().Path == book->DiskRoot().Path; });
      Hold(under, book->DiskRoot().Path);
      return;
    }
    if (QFileInfo::exists(book->GetPath()))
      changed.push_back(book);
    else if (!FollowRename(*book))
      gone.push_back(book);
  }
  std::erase_if(GoneSince,
                [&gone](const auto& entry) { return std::find(gone.begin(), gone.end(), entry.first) == gone.end(); });
  if (MostAreGone(int(gone.size()), int(books.size()))) {
    Hold(gone, QDir::toNativeSeparators(Files.RootFor(gone.front()->GetPath()).Path));
    return;
  }
  for (TBook* book : changed) Changed(*book);
  bool waiting = false;
  for (TBook* book : gone) {
    const QDateTime since = GoneSince.try_emplace(book, now).first->second;
    if (since.msecsTo(now) < kGoneGraceMs) {
      waiting = true;
      continue;
    }
    GoneSince.erase(book);
    Gone(*book);
  }
  if (waiting) {
    Debounce.start(int(kGoneGraceMs));
  } else if (!TreeVanished.empty()) {
    TreeVanished.clear();
    TreeConfirmed = true;
    Services.RefreshTree();
    TreeConfirmed = false;
  }
  Follow();
}

void TDiskWatch::Changed(TBook& book) {
  if (!book.Modified()) {
    Reload(book);
    return;
  }
  // The save finds the file changed and writes this book beside it; Diverted reads the file then.
  Files.Saver().WriteNow({&book});
}

bool TDiskWatch::FollowRename(TBook& book) {
  const QString path = book.GetPath();
  const QString renamed = RenamedTo(book.DiskStamp(), path);
  if (renamed.isEmpty()) return false;
  const QString oldFolder = QFileInfo(path).path() + u'/';
  const QString newFolder = QFileInfo(renamed).path() + u'/';
  // A folder renamed takes every open book inside along.
  if (oldFolder != newFolder && !QFileInfo::exists(oldFolder) &&
      QFileInfo(path).fileName() == QFileInfo(renamed).fileName())
    Services.Moved(oldFolder, newFolder);
  else
    Services.Moved(path, renamed);
  return true;
}

void TDiskWatch::Gone(TBook& book) {
  if (&book == &Trash || book.Modified()) {
    // The book has nothing else on disk: it goes back to its place, and the user hears of it.
    book.SetModified();
    Files.Saver().WriteNow({&book});
    return;
  }
  Services.CloseBook(&book);
}

void TDiskWatch::Reload(TBook& book) {
  Files.WaitForSaves();
  // A link put in place of the book's file leads to a file that is not the book.
  if (LinkMoved(book.DiskStamp(), book.GetPath())) {
    WriteBeside(book);
    return;
  }
  TBook fresh;
  fresh.SetPath(book.GetPath());
  try {
    if (!fresh.LoadClean()) return;
  } catch (const EVopaError& error) {
    // Told once per change: the stamp moves on, so the same file is not read again and again.
    book.TakeDiskStamp(StampOfPath(book.GetPath()));
    Tell(Msg::CannotReloadFromDisk(QDir::toNativeSeparators(book.GetPath()), error.Message));
    return;
  }
  // Put in while the file was read: what was read is dropped.
  if (const QByteArray& link = fresh.DiskStamp().Link; !link.isEmpty() && link != book.DiskStamp().Link) {
    WriteBeside(book);
    return;
  }
  if (book.SameContentsAs(fresh)) {
    book.TakeDiskStamp(fresh.DiskStamp());
    return;
  }
  const bool current = &book == Current.Book();
  const TSMemo* memo = current ? Current.Memo() : book.LastMemo();
  const QString id = memo ? memo->GetOption(kOptId) : QString();
  const QString text = memo ? memo->Text() : QString();
  const int index = memo ? book.IndexOf(memo) : -1;
  const std::optional<TTextMatch> caret = current && memo ? Services.Selection() : std::nullopt;
  if (current) Services.SetCurrentBook(nullptr);
  book.TakeContentsOf(fresh);
  TSMemo* again = nullptr;
  if (!id.isEmpty())
    for (const auto& each : book.Memos())
      if (each->GetOption(kOptId) == id) again = each.get();
  if (!again && index >= 0 && book.Count() > 0) again = book.MemoAt(std::min(index, book.Count() - 1));
  book.SetLastMemo(again);
  if (current) {
    Services.SetCurrentBook(&book);
    // The caret stays where the text up to it is still the same (another writer's change below it).
    if (again && Current.Memo() == again && caret &&
        QStringView(again->Text()).startsWith(QStringView(text).left(caret->Start + caret->Length)))
      Services.Select(*caret);
  }
  ShowInBottomBar(Msg::ReloadedFromDisk(book.GetTitle()));
}

// The save finds the link and writes the book beside it; Diverted tells the user then.
void TDiskWatch::WriteBeside(TBook& book) {
  book.SetModified();
  Files.Saver().WriteNow({&book});
}

void TDiskWatch::Diverted(TBook* book, TSaveOutcome outcome, const QString& path) {
  const std::vector<TBook*> books = Books();
  // A book closed meanwhile is on disk already; nothing is left to do for it.
  if (std::find(books.begin(), books.end(), book) == books.end()) return;
  switch (outcome) {
    case TSaveOutcome::Conflict:
      // Typed while the save went beside: that goes beside too before the file is read.
      if (book->Modified()) {
        Files.Saver().WriteNow({book});
        return;
      }
      Reload(*book);
      Tell(Msg::ConflictKeptBeside(book->GetTitle(), TitleOf(path)));
      Services.RefreshTree();
      break;
    case TSaveOutcome::Relinked: {
      const QString title = book->GetTitle();
      const QString linked = book->GetPath();
      // The book goes on in the file written beside; the link is left as it was put.
      book->FollowMove(path);
      Services.Moved(linked, path);
      Tell(Msg::RelinkedKeptBeside(title, TitleOf(path)));
      break;
    }
    case TSaveOutcome::Recreated:
      Tell(Msg::WrittenAgainAtItsPlace(QDir::toNativeSeparators(path)));
      Services.RefreshTree();
      break;
    case TSaveOutcome::Unreachable: {
      std::vector<TBook*> under;
      std::copy_if(books.begin(), books.end(), std::back_inserter(under),
                   [book](TBook* other) { return other->DiskRoot().Path == book->DiskRoot().Path; });
      Hold(under, book->DiskRoot().Path);
      break;
    }
    case TSaveOutcome::Written:
      break;
  }
  Follow();
}

void TDiskWatch::Hold(const std::vector<TBook*>& books, const QString& folder) {
  for (TBook* book : books) {
    if (std::find(Held.begin(), Held.end(), book) != Held.end()) continue;
    book->SetHeld(true);
    Held.push_back(book);
  }
  GoneSince.clear();
  ReturnPoll.start();
  if (UnreachableNotice) return;
  UnreachableNotice =
      new QMessageBox(QMessageBox::Warning, Msg::DiskChangesCaption(),
                      Msg::BookFolderOutOfReach(QDir::toNativeSeparators(folder)), QMessageBox::Ok, &Window);
  UnreachableNotice->setObjectName(QStringLiteral("BookFolderUnreachable"));
  UnreachableNotice->setAttribute(Qt::WA_DeleteOnClose);
  UnreachableNotice->setModal(false);
  // Typing goes on into the memo: the notice never takes the keyboard from it.
  UnreachableNotice->setAttribute(Qt::WA_ShowWithoutActivating);
  UnreachableNotice->show();
}

void TDiskWatch::LookForReturn() {
  const bool reachable =
      std::all_of(Held.begin(), Held.end(), [](const TBook* book) { return book->DiskRoot().Reachable(); });
  const auto back =
      std::count_if(Held.begin(), Held.end(), [](const TBook* book) { return QFileInfo::exists(book->GetPath()); });
  // Books the user really deleted elsewhere may stay away; most coming back is the folder back.
  if (!reachable || back * 2 < qsizetype(Held.size())) return;
  for (TBook* book : Held) book->SetHeld(false);
  Held.clear();
  TreeVanished.clear();
  ReturnPoll.stop();
  if (UnreachableNotice) UnreachableNotice->close();
  ShowInBottomBar(Msg::BookFolderBack());
  Services.RefreshTree();
  Check();
}

void TDiskWatch::Tell(const QString& line) {
  // One notice at a time, gathering what happens while it is open.
  if (Notice) {
    Notice->setText(Notice->text() + QStringLiteral("\n\n") + line);
    return;
  }
  Notice = new QMessageBox(QMessageBox::Information, Msg::DiskChangesCaption(), line, QMessageBox::Ok, &Window);
  Notice->setObjectName(QStringLiteral("DiskChangeNotice"));
  Notice->setAttribute(Qt::WA_DeleteOnClose);
  Notice->setModal(false);
  Notice->setAttribute(Qt::WA_ShowWithoutActivating);
  Notice->show();
}

void TDiskWatch::ShowInBottomBar(const QString& note) {
  SaveState.setText(note);
  QTimer::singleShot(kBottomBarNoteMs, &SaveState, [label = &SaveState, note] {
    if (label->text() == note) label->clear();
  });
}
