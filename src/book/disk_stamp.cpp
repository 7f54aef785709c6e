/*
 * Records and compares a file's identity (its size, modification time in nanoseconds, device,
 * inode, any symbolic link target and, where times are whole seconds, a hash of its content) so a
 * later write can tell whether the file changed. LooksTheSame compares only the status and link;
 * StillTheSame adds a fresh hash when the stamp has one. TDiskRoot does the same by device and
 * inode for a folder.
 */
#include "book/disk_stamp.h"

#include "book/whole_file_read.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QHashFunctions>
#include <climits>

namespace {

// A zero nanosecond part is taken as a whole-second file system; a finer time that lands exactly
// on a second only costs an extra hash.
bool CoarseTime(const struct stat& status) { return status.st_mtim.tv_nsec == 0; }

// Told apart from the bytes the stamp was taken of, in memory within one run: Qt's own hash is
// enough, and several times faster than a digest.
QByteArray HashOf(const QByteArray& bytes) { return QByteArray::number(quint64(qHash(QByteArrayView(bytes), 0))); }

bool StatusOf(const QString& path, struct stat& status) {
  return ::stat(QFile::encodeName(path).constData(), &status) == 0;
}

TDiskStamp WithoutHash(const struct stat& status) {
  TDiskStamp stamp;
  stamp.Exists = true;
  stamp.Size = qint64(status.st_size);
  // Two seconds and 5 ns give 2000000005.
  stamp.ModifiedNs = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
  stamp.Device = quint64(status.st_dev);
  stamp.Inode = quint64(status.st_ino);
  return stamp;
}

}  // namespace

TDiskStamp StampOf(const struct stat& status, const QByteArray& bytes, const QByteArray& link) {
  TDiskStamp stamp = WithoutHash(status);
  // With fine times the bytes are ignored and the hash stays empty.
  if (CoarseTime(status)) stamp.Hash = HashOf(bytes);
  stamp.Link = link;
  return stamp;
}

QByteArray LinkAt(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat status {};
  // lstat does not follow the link, so any path that is not itself a link yields empty.
  if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) return {};
  QByteArray target(qsizetype(PATH_MAX), Qt::Uninitialized);
  const ssize_t size = ::readlink(name.constData(), target.data(), size_t(target.size()));
  // A link that cannot be read is still a link: it never reads as none.
  return size > 0 ? target.left(qsizetype(size)) : QByteArray("?");
}

bool LinkMoved(const TDiskStamp& stamp, const QString& path) {
  const QByteArray link = LinkAt(path);
  // A path that is no link now counts as unmoved here, even where the stamp saw one.
  return !link.isEmpty() && link != stamp.Link;
}

TDiskStamp StampOfPath(const QString& path) {
  // The link is read separately because stat follows it and describes the target file.
  const QByteArray link = LinkAt(path);
  struct stat status {};
  if (!StatusOf(path, status) || !S_ISREG(status.st_mode)) return {};
  if (!CoarseTime(status)) return StampOf(status, {}, link);
  const std::optional<QByteArray> bytes = ReadWholeFile(path);
  // A file that cannot be read gets a stamp with Exists false.
  return bytes ? StampOf(status, *bytes, link) : TDiskStamp{};
}

bool LooksTheSame(const TDiskStamp& stamp, const QString& path) {
  // A changed or new link fails even when it leads to an unchanged file.
  if (LinkAt(path) != stamp.Link) return false;
  struct stat status {};
  // With no regular file there now, the stamp matches only if it saw none either.
  if (!StatusOf(path, status) || !S_ISREG(status.st_mode)) return !stamp.Exists;
  TDiskStamp now = WithoutHash(status);
  // The old hash and link are carried over, so only the status fields decide.
  now.Hash = stamp.Hash;
  now.Link = stamp.Link;
  return now == stamp;
}

bool StillTheSame(const TDiskStamp& stamp, const QString& path) {
  if (!LooksTheSame(stamp, path)) return false;
  // Equal times prove little where the file system keeps whole seconds.
  return !stamp.Exists || stamp.Hash.isEmpty() || StampOfPath(path) == stamp;
}

TDiskRoot TDiskRoot::At(const QString& path) {
  struct stat status {};
  if (path.isEmpty() || !StatusOf(path, status) || !S_ISDIR(status.st_mode)) return {};
  return {path, quint64(status.st_dev), quint64(status.st_ino)};
}

bool TDiskRoot::Reachable() const {
  if (Path.isEmpty()) return true;
  const TDiskRoot now = At(Path);
  // At returns an empty path and zero ids for a missing folder; the path check keeps that from
  // passing.
  return now.Device == Device && now.Inode == Inode && !now.Path.isEmpty();
}
