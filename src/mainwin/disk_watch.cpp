#include "mainwin/disk_watch.h"

#include "book/book.h"
#include "book/book_file_reader.h"
#include "book/book_format.h"
#include "book/book_merge.h"
#include "book/current_book.h"
#include "book/disk_stamp.h"
#include "book/file_manager.h"
#include "book/keep_aside.h"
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
// A file read cut short is read again once it stood still this long, and taken as it is after
// the longest wait.
constexpr int kSettlePollMs = 250;
constexpr qint64 kStillMs = 1000;
constexpr qint64 kSettleLongestMs = 30000;
// A sync service renames by writing the book anew under the new name: a file that new holding
// most of the book's memos is the book.
constexpr qint64 kNewFileMs = 10000;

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

// A book file in the folder of oldPath, written lately and open as no book, that holds most
// of the memos base held.
QString WrittenAnewAs(const TBookContent& base, const QString& oldPath, const std::vector<TBook*>& open) {
  QSet<QString> ids;
  for (const TMemoContent& memo : base.Memos) ids.insert(memo.Options.Get(kOptId));
  ids.remove(QString());
  if (ids.isEmpty()) return {};
  const QDateTime lately = QDateTime::currentDateTimeUtc().addMSecs(-kNewFileMs);
  const QDir folder = QFileInfo(oldPath).dir();
  for (const QFileInfo& file : folder.entryInfoList({u'*' + kBookExtension}, QDir::Files)) {
    if (file.isSymLink() || file.lastModified().toUTC() < lately) continue;
    QString path = file.filePath();
    if (std::any_of(open.begin(), open.end(), [&path](const TBook* book) { return book->GetPath() == path; })) continue;
    TBook candidate;
    int damagedFrom = 0;
    try {
      if (!ReadBookFileAsItIs(candidate, path, damagedFrom)) continue;
    } catch (const EVopaError&) {
      continue;
    }
    const auto shared = std::count_if(candidate.Memos().begin(), candidate.Memos().end(),
                                      [&ids](const auto& memo) { return ids.contains(memo->GetOption(kOptId)); });
    if (shared * 2 >= ids.size()) return path;
  }
  return {};
}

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
  SettlePoll.setInterval(kSettlePollMs);
  connect(&SettlePoll, &QTimer::timeout, this, [this] { Errors.Run([this] { LookAtUnsettled(); }); });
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
    if (Unsettled.contains(book)) continue;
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

bool TDiskWatch::FollowRename(TBook& book) {
  const QString path = book.GetPath();
  QString renamed = RenamedTo(book.DiskStamp(), path);
  if (renamed.isEmpty()) renamed = WrittenAnewAs(book.Base(), path, Books());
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

void TDiskWatch::Changed(TBook& book) {
  Files.WaitForSaves();
  // A link put in place of the book's file leads to a file that is not the book.
  if (LinkMoved(book.DiskStamp(), book.GetPath())) {
    WriteBeside(book);
    return;
  }
  TBook fresh;
  int damagedFrom = 0;
  try {
    if (!ReadBookFileAsItIs(fresh, book.GetPath(), damagedFrom)) return;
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
  // Cut short, or emptied to be written again: another writer may be half way.
  if (damagedFrom > 0 || fresh.LoadedForm() != TBookForm::Xml) {
    AwaitStill(book);
    return;
  }
  MergeIn(book, fresh, true);
}

void TDiskWatch::MergeIn(TBook& book, TBook& fresh, bool whole) {
  // Keys typed so far are a change of this side.
  book.CountChanges();
  const TBookContent ours = ContentOf(book);
  TBookContent theirs = ContentOf(fresh);
  TMergeResult merged = MergeBooks(book.Base(), ours, theirs, whole);
  book.TakeDiskStamp(fresh.DiskStamp());
  const bool takesAnything = !SameBook(merged.Book, ours);
  const bool fileLacksAnything = !whole || !SameBook(merged.Book, theirs);
  book.SetBase(std::move(theirs));
  if (takesAnything) {
    TakeIn(book, merged.Book);
    ShowInBottomBar(Msg::MergedFromElsewhere(book.GetTitle()));
  }
  if (!merged.KeptBoth.isEmpty()) Tell(Msg::KeptBothVersions(book.GetTitle(), merged.KeptBoth));
  if (fileLacksAnything) {
    // Written back at once, so that every copy of the book comes to the same memos.
    book.SetModified();
    Files.Saver().WriteNow({&book});
  } else {
    book.ClearModified();
  }
}

void TDiskWatch::TakeIn(TBook& book, const TBookContent& content) {
  const bool current = &book == Current.Book();
  const TSMemo* memo = current ? Current.Memo() : book.LastMemo();
  const QString id = memo ? memo->GetOption(kOptId) : QString();
  const QString text = memo ? memo->Text() : QString();
  const int index = memo ? book.IndexOf(memo) : -1;
  const std::optional<TTextMatch> caret = current && memo ? Services.Selection() : std::nullopt;
  if (current) Services.SetCurrentBook(nullptr);
  book.TakeContent(content);
  TSMemo* again = nullptr;
  if (!id.isEmpty())
    for (const auto& each : book.Memos())
      if (each->GetOption(kOptId) == id) again = each.get();
  if (!again && index >= 0 && book.Count() > 0) again = book.MemoAt(std::min(index, book.Count() - 1));
  book.SetLastMemo(again);
  if (!current) return;
  Services.SetCurrentBook(&book);
  if (!again || Current.Memo() != again || !caret) return;
  // The caret stays by the text around it: where the text before it is the same, else where the
  // text after it is (a change above it), else as near as the text allows.
  const QString& now = again->Text();
  const QStringView before = QStringView(text).left(caret->Start + caret->Length);
  const QStringView after = QStringView(text).mid(caret->Start);
  if (QStringView(now).startsWith(before))
    Services.Select(*caret);
  else if (QStringView(now).endsWith(after))
    Services.Select({int(now.size() - after.size()), 0});
  else
    Services.Select({int(std::min<qsizetype>(caret->Start, now.size())), 0});
}

void TDiskWatch::AwaitStill(TBook& book) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  if (Unsettled.try_emplace(&book, TUnsettled{now, now, StampOfPath(book.GetPath())}).second) {
    // Nothing is saved over a file another writer may be writing.
    book.SetHeld(true);
    SettlePoll.start();
  }
}

void TDiskWatch::Settled(TBook* book) {
  Unsettled.erase(book);
  if (std::find(Held.begin(), Held.end(), book) == Held.end()) book->SetHeld(false);
  if (Unsettled.empty()) SettlePoll.stop();
}

void TDiskWatch::LookAtUnsettled() {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  std::vector<TBook*> books;
  for (const auto& [book, unsettled] : Unsettled) books.push_back(book);
  for (TBook* book : books) {
    TUnsettled& unsettled = Unsettled.at(book);
    const TDiskStamp stamp = StampOfPath(book->GetPath());
    if (!stamp.Exists) {
      // Gone: the watch's own look decides.
      Settled(book);
      Arm();
      continue;
    }
    if (stamp != unsettled.Last) {
      unsettled.Last = stamp;
      unsettled.StillSince = now;
      continue;
    }
    if (unsettled.StillSince.msecsTo(now) < kStillMs) continue;
    TBook fresh;
    int damagedFrom = 0;
    try {
      if (!ReadBookFileAsItIs(fresh, book->GetPath(), damagedFrom)) continue;
    } catch (const EVopaError&) {
      damagedFrom = -1;
    }
    const bool sound = damagedFrom == 0 && fresh.LoadedForm() == TBookForm::Xml;
    if (!sound && unsettled.Since.msecsTo(now) < kSettleLongestMs) {
      unsettled.StillSince = now;
      continue;
    }
    Settled(book);
    if (!sound) {
      // Damaged for good: kept as it is, and the book merged with what could be read of it.
      try {
        const QString aside = KeepDamagedCopy(book->GetPath());
        Tell(Msg::DamagedChangeKeptAside(book->GetTitle(), QDir::toNativeSeparators(aside)));
      } catch (const EVopaError& error) {
        Tell(error.Message);
      }
    }
    MergeIn(*book, fresh, sound);
  }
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
    case TSaveOutcome::Merged:
      if (!book->LastSave().KeptBoth.isEmpty())
        Tell(Msg::KeptBothVersions(book->GetTitle(), book->LastSave().KeptBoth));
      // The merge is on disk; the book takes it in as any change of its file.
      Changed(*book);
      break;
    case TSaveOutcome::Conflict:
      // What another writer left could not be merged: this side went beside, the file waits.
      Tell(Msg::UnmergeableKeptBeside(book->GetTitle(), TitleOf(path)));
      Changed(*book);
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
