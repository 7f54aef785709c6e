#pragma once

#include <QHash>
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

// The identity of each entry of a folder by name, read with the folder's listing alone (no
// look at each entry, which would cost as much as the listing again); empty when the folder
// cannot be read.
QHash<QString, TEntryIdentity> EntryIdentitiesIn(const QString& folderPath);
