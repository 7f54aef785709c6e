#pragma once

#include <QString>
#include <QtGlobal>

// Which entry of a file system a path names: the same when the entry is renamed or moved
// within its file system, whatever its name.
struct TEntryIdentity {
  quint64 Device = 0;
  quint64 Inode = 0;

  bool Known() const { return Inode != 0; }
  friend bool operator==(const TEntryIdentity&, const TEntryIdentity&) = default;
};

// The entry itself (a link, not what it leads to); unknown when it cannot be read.
TEntryIdentity EntryIdentityOf(const QString& path);
