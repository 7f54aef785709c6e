#include "book/book_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <system_error>
#include <tuple>
#include <utility>

namespace {

constexpr qint64 kHourSecs = 3600;
constexpr qint64 kDaySecs = 24 * kHourSecs;
constexpr qsizetype kReadableKeyChars = 40;
const QString kSuffix = QStringLiteral(".vopa");
const QString kTimeFormat = QStringLiteral("yyyyMMdd-HHmmss");
const QString kKeyFileName = QStringLiteral("key.txt");
const QString kPassingSuffix = QStringLiteral(".part");

// Width of the slot a generation of this age falls in; 0 when it is too old to keep.
qint64 SlotWidth(qint64 ageSecs, const THistoryPolicy& policy) {
  if (ageSecs < policy.AllWithinSecs) return policy.SpacingSecs;
  if (ageSecs < policy.HourlyWithinSecs) return kHourSecs;
  if (ageSecs < policy.DailyWithinSecs) return kDaySecs;
  return 0;
}

// Slots are counted from the epoch in UTC, so they never move as time goes on and the one
// kept in a slot stays the one kept.
qint64 SlotOf(const QDateTime& time, qint64 width) { return time.toSecsSinceEpoch() / width; }

QString NameOf(const QDateTime& time) { return time.toUTC().toString(kTimeFormat) + kSuffix; }

// The time a generation's file name gives; invalid for any other file.
QDateTime TimeOfName(const QString& name) {
  if (name.size() != kTimeFormat.size() + kSuffix.size() || !name.endsWith(kSuffix)) return {};
  const QDate date = QDate::fromString(name.left(8), QStringLiteral("yyyyMMdd"));
  const QTime time = QTime::fromString(name.mid(9, 6), QStringLiteral("HHmmss"));
  const QDateTime stamp(date, time, Qt::UTC);
  return stamp.isValid() && NameOf(stamp) == name ? stamp : QDateTime();
}

mode_t TypeAt(const QString& path) {
  struct stat status {};
  return ::lstat(QFile::encodeName(QDir::cleanPath(path)).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}
// Whether path is a folder itself, no link to one.
bool IsRealFolder(const QString& path) { return TypeAt(path) == S_IFDIR; }
bool IsLink(const QString& path) { return TypeAt(path) == S_IFLNK; }

// The history's one way through its folders: what lies right in folder (under root) and is no link,
// newest name first; nothing when folder or root is a link. So nothing outside is ever walked,
// written through, read as a version or removed.
QFileInfoList EntriesIn(const QString& root, const QString& folder, QDir::Filters kind) {
  if (!IsRealFolder(root) || !IsRealFolder(folder)) return {};
  return QDir(folder).entryInfoList(kind | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
}

QList<THistoryGeneration> GenerationsIn(const QString& root, const QString& folder) {
  QList<THistoryGeneration> found;
  for (const QFileInfo& file : EntriesIn(root, folder, QDir::Files)) {
    const QDateTime time = TimeOfName(file.fileName());
    if (time.isValid()) found.append({time, file.lastModified(), file.filePath(), file.size()});
  }
  return found;
}

// What a generation's passing name (see Keep) left when the program died before the rename.
QStringList LeftoversIn(const QString& root, const QString& folder) {
  QStringList found;
  for (const QFileInfo& file : EntriesIn(root, folder, QDir::Files))
    if (file.fileName().endsWith(kPassingSuffix) &&
        TimeOfName(file.fileName().chopped(kPassingSuffix.size())).isValid())
      found.append(file.filePath());
  return found;
}

QString ReasonOf(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString KeyFileOf(const QString& folder) { return folder + QLatin1Char('/') + kKeyFileName; }

bool WroteKey(const QString& folder, const QString& key) {
  // QSaveFile writes through a link: one put in the key's place goes first, its target untouched.
  if (IsLink(KeyFileOf(folder))) QFile::remove(KeyFileOf(folder));
  QSaveFile file(KeyFileOf(folder));
  return file.open(QIODevice::WriteOnly) && file.write(key.toUtf8()) >= 0 && file.commit();
}

// The folder of a book, with the file naming its key, as the listing of books reads it. A link in
// its place goes (never its target); under a root that is a link nothing is made (ELOOP).
bool MadeFolder(const QString& root, const QString& folder, const QString& key) {
  if (IsLink(root)) {
    errno = ELOOP;
    return false;
  }
  if (IsLink(folder)) QFile::remove(folder);
  if (IsRealFolder(folder) && TypeAt(KeyFileOf(folder)) == S_IFREG) return true;
  std::error_code made;
  std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), made);
  if (made) {
    errno = made.value();
    return false;
  }
  return WroteKey(folder, key);
}

// A book folder without generations goes, with its key; one holding anything else stays.
void RemoveIfEmpty(const QString& root, const QString& folder) {
  if (!IsRealFolder(root) || !IsRealFolder(folder) || !GenerationsIn(root, folder).isEmpty()) return;
  QFile::remove(KeyFileOf(folder));
  QDir().rmdir(folder);
}

// A copy keeps the file's time, which the versions are shown by.
bool CopyWithTime(const QString& from, const QString& to, QString* error) {
  QFile source(from);
  if (!source.copy(to)) {
    *error = source.errorString();
    return false;
  }
  QFile copy(to);
  if (copy.open(QIODevice::ReadWrite))
    copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
  return true;
}

THistoryResult Failure(const QString& reason) { return {THistoryOutcome::Failed, reason, {}}; }

}  // namespace

QList<bool> ThinHistory(const QList<THistoryEntry>& entries, const QDateTime& now, qint64 bookTreeBytes,
                        const THistoryPolicy& policy) {
  QList<qsizetype> newestFirst(entries.size());
  std::iota(newestFirst.begin(), newestFirst.end(), 0);
  std::stable_sort(newestFirst.begin(), newestFirst.end(),
                   [&](qsizetype a, qsizetype b) { return entries[a].Time > entries[b].Time; });
  // The slot an entry falls in, none when it is too old to keep.
  using TSlot = std::tuple<QString, qint64, qint64>;
  const auto slotOf = [&](const THistoryEntry& entry) -> std::optional<TSlot> {
    // A clock set back makes a generation look younger than now: it counts as new.
    const qint64 width = SlotWidth(std::max<qint64>(0, entry.Time.secsTo(now)), policy);
    if (width == 0) return std::nullopt;
    return TSlot{entry.Book, width, SlotOf(entry.Time, width)};
  };
  // The last one seen of each slot is its oldest.
  std::map<TSlot, qsizetype> oldest;
  for (qsizetype i : newestFirst)
    if (const std::optional<TSlot> slot = slotOf(entries[i])) oldest[*slot] = i;

  const qint64 room = std::max(policy.MinSpaceBytes, bookTreeBytes * policy.SpacePercent / 100);
  std::set<TSlot> takenSlots;
  QList<bool> kept(entries.size(), false);
  qint64 used = 0;
  bool full = false;
  for (qsizetype i : newestFirst) {
    const THistoryEntry& entry = entries[i];
    const std::optional<TSlot> slot = slotOf(entry);
    if (!slot) continue;
    // A slot keeps its newest and its oldest, as saving keeps them.
    const bool newest = takenSlots.insert(*slot).second;
    if (!newest && oldest[*slot] != i) continue;
    // Once one does not fit, every older one goes too: the oldest go first, never a newer one.
    full = full || used + entry.Size > room;
    if (full) continue;
    used += entry.Size;
    kept[i] = true;
  }
  return kept;
}

TBookHistory::TBookHistory(QString root, THistoryPolicy policy) : Root(std::move(root)), Policy(policy) {}

QString TBookHistory::BookFolder(const QString& key) const {
  QString readable = key.section(QLatin1Char('/'), -1).left(kReadableKeyChars);
  for (QChar& c : readable)
    if (!c.isLetterOrNumber() && !QStringLiteral("-_.()").contains(c)) c = QLatin1Char('_');
  // A leading dot would hide the folder from listings, ours included.
  if (readable.startsWith(QLatin1Char('.'))) readable[0] = QLatin1Char('_');
  const QString hash =
      QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
  return Root + QLatin1Char('/') + (readable.isEmpty() ? hash : readable + QLatin1Char('-') + hash);
}

THistoryResult TBookHistory::Keep(const QString& key, const QString& path, const QDateTime& now) const {
  if (!QFileInfo::exists(path)) return {THistoryOutcome::NothingToKeep, {}, {}};
  const QString folder = BookFolder(key);
  if (!MadeFolder(Root, folder, key)) return Failure(QString::fromLocal8Bit(std::strerror(errno)));

  const QList<THistoryGeneration> earlier = GenerationsIn(Root, folder);
  const auto slotOf = [&](const QDateTime& time) {
    QList<THistoryGeneration> inSlot = earlier;
    inSlot.removeIf([&](const THistoryGeneration& generation) {
      return SlotOf(generation.Time, Policy.SpacingSecs) != SlotOf(time, Policy.SpacingSecs);
    });
    return inSlot;
  };
  const auto pathOf = [&](const QDateTime& time) { return folder + QLatin1Char('/') + NameOf(time); };
  QDateTime at = now;
  // A second save within the very second of the slot's first generation is named a second on.
  if (const QList<THistoryGeneration> inSlot = slotOf(at); !inSlot.isEmpty() && inSlot.last().Path == pathOf(at))
    at = at.addSecs(1);
  const QString target = pathOf(at);
  const QList<THistoryGeneration> slotBefore = slotOf(at);
  // The state the slot began with is what a mistaken overwrite needs back: never replaced.
  const QString slotStart = slotBefore.isEmpty() ? QString() : slotBefore.last().Path;

  const QByteArray source = QFile::encodeName(path);
  // Made under a passing name first: rename then puts it in place even over a generation
  // kept in the same second.
  const QString passing = target + kPassingSuffix;
  QFile::remove(passing);
  THistoryOutcome outcome = THistoryOutcome::Linked;
  // Following a book that is a link keeps the file it points to, not the link.
  if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, QFile::encodeName(passing).constData(), AT_SYMLINK_FOLLOW) !=
      0) {
    QString error;
    if (!CopyWithTime(path, passing, &error)) {
      QFile::remove(passing);
      return Failure(error);
    }
    outcome = THistoryOutcome::Copied;
  }
  if (::rename(QFile::encodeName(passing).constData(), QFile::encodeName(target).constData()) != 0) {
    const int error = errno;
    QFile::remove(passing);
    return Failure(ReasonOf(error));
  }

  // The new generation is the slot's latest; the one it follows is not needed.
  for (const THistoryGeneration& generation : slotBefore)
    if (generation.Path != target && generation.Path != slotStart) QFile::remove(generation.Path);
  return {outcome, {}, target};
}

QList<THistoryGeneration> TBookHistory::Generations(const QString& key) const {
  return GenerationsIn(Root, BookFolder(key));
}

QList<THistoryBook> TBookHistory::Books() const {
  QList<THistoryBook> books;
  for (const QFileInfo& entry : EntriesIn(Root, Root, QDir::Dirs)) {
    const QString folder = entry.filePath();
    QFile keyFile(KeyFileOf(folder));
    const QList<THistoryGeneration> generations = GenerationsIn(Root, folder);
    if (generations.isEmpty() || IsLink(keyFile.fileName()) || !keyFile.open(QIODevice::ReadOnly)) continue;
    const QString key = QString::fromUtf8(keyFile.readAll());
    // A folder that is not the one its key names is none of ours.
    if (BookFolder(key) == folder) books.append({key, folder, generations.first().Time});
  }
  return books;
}

bool TBookHistory::Thin(const QDateTime& now, qint64 bookTreeBytes, QString* error) const {
  const QFileInfoList books = EntriesIn(Root, Root, QDir::Dirs);
  QList<THistoryEntry> entries;
  QStringList paths;
  for (const QFileInfo& book : books) {
    for (const THistoryGeneration& generation : GenerationsIn(Root, book.filePath())) {
      entries.append({book.fileName(), generation.Time, generation.Size});
      paths.append(generation.Path);
    }
  }
  const QList<bool> kept = ThinHistory(entries, now, bookTreeBytes, Policy);
  // Thinning runs where keeping does, never beside it: a passing name now is a leftover of a run that died.
  for (const QFileInfo& book : books) paths += LeftoversIn(Root, book.filePath());
  bool removedAll = true;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    if (i < kept.size() && kept[i]) continue;
    QFile file(paths[i]);
    if (file.remove()) continue;
    if (error && removedAll) *error = paths[i] + QStringLiteral(": ") + file.errorString();
    removedAll = false;
  }
  for (const QFileInfo& book : books) RemoveIfEmpty(Root, book.filePath());
  return removedAll;
}

bool TBookHistory::Rename(const QString& oldKey, const QString& newKey, QString* error) const {
  const QString from = BookFolder(oldKey);
  const QString to = BookFolder(newKey);
  if (from == to || GenerationsIn(Root, from).isEmpty()) return true;
  const auto fail = [error](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  // Nothing under the new key yet: the folder moves whole and is named by its new key.
  if (!QFileInfo::exists(to)) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
      return fail(to + QStringLiteral(": ") + ReasonOf(errno));
    if (!WroteKey(to, newKey)) return fail(KeyFileOf(to) + QStringLiteral(": ") + ReasonOf(errno));
    return true;
  }
  if (!MadeFolder(Root, to, newKey)) return fail(to + QStringLiteral(": ") + ReasonOf(errno));
  bool movedAll = true;
  for (const THistoryGeneration& generation : GenerationsIn(Root, from)) {
    const QString target = to + QLatin1Char('/') + QFileInfo(generation.Path).fileName();
    if (QFileInfo::exists(target)) {
      QFile::remove(generation.Path);
    } else if (::rename(QFile::encodeName(generation.Path).constData(), QFile::encodeName(target).constData()) != 0) {
      if (movedAll) fail(generation.Path + QStringLiteral(": ") + ReasonOf(errno));
      movedAll = false;
    }
  }
  RemoveIfEmpty(Root, from);
  return movedAll;
}

bool TBookHistory::RenameFolder(const QString& oldFolder, const QString& newFolder, QString* error) const {
  bool movedAll = true;
  for (const THistoryBook& book : Books()) {
    if (!book.Key.startsWith(oldFolder)) continue;
    QString failure;
    if (!Rename(book.Key, newFolder + book.Key.mid(oldFolder.size()), &failure)) {
      if (movedAll && error) *error = failure;
      movedAll = false;
    }
  }
  return movedAll;
}
