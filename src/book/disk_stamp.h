#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct stat;

// What a file was like when this program last read or wrote it: enough to tell, before the
// next write, whether anyone else wrote it since.
struct TDiskStamp {
  bool Exists = false;
  qint64 Size = 0;
  qint64 ModifiedNs = 0;
  quint64 Device = 0;
  quint64 Inode = 0;
  // The content's hash, taken only where the file system keeps whole seconds: there two
  // writes of the same size within a second leave the same time.
  QByteArray Hash;
  // Where the path pointed as a symbolic link, empty when it was no link: a link put in its place
  // later is never followed, whatever file it leads to.
  QByteArray Link;

  bool operator==(const TDiskStamp&) const = default;
};

// The stamp of a file from its status and, when its time is coarse, its bytes; link as LinkAt
// told it for the file's path.
TDiskStamp StampOf(const struct stat& status, const QByteArray& bytes, const QByteArray& link = {});
// The target of the symbolic link at path, empty when path is no link.
QByteArray LinkAt(const QString& path);
// Whether path is now a symbolic link other than the one stamp saw there (or where it saw none).
bool LinkMoved(const TDiskStamp& stamp, const QString& path);
// The stamp of the file at path now (Exists false when there is none or it cannot be read).
TDiskStamp StampOfPath(const QString& path);
// Whether the file at path is still the one stamp describes; cheap unless its times are coarse.
bool StillTheSame(const TDiskStamp& stamp, const QString& path);
// The same without the content: one look at the file's status, whatever its file system. Misses
// only a rewrite of the same size within the same whole second, which StillTheSame catches.
bool LooksTheSame(const TDiskStamp& stamp, const QString& path);

// Which folder a file lives under, and that folder's identity when it was first seen: a drive
// unmounted, or the folder renamed and another made in its place, is another folder.
struct TDiskRoot {
  QString Path;
  quint64 Device = 0;
  quint64 Inode = 0;
  // The root as it is now; Path empty when path is empty or not a folder.
  static TDiskRoot At(const QString& path);
  // Whether the folder is there and the same one; a root with no path is always reachable.
  bool Reachable() const;
};
