/*
 * Reads a folder's listing once and pairs each name with the folder's device and the inode number
 * the listing reports, with no stat of each entry.
 */
#include "folders/entry_identity.h"

#include <dirent.h>
#include <sys/stat.h>
#include <QFile>
#include <memory>

QHash<QString, TEntryIdentity> EntryIdentitiesIn(const QString& folderPath) {
  QHash<QString, TEntryIdentity> identities;
  const QByteArray native = QFile::encodeName(folderPath);
  struct stat folder {};
  // The folder's own stat supplies the device for every entry; a folder that cannot be stat'ed
  // gives an empty map.
  if (::stat(native.constData(), &folder) != 0) return identities;
  // The deleter closes the stream on every return.
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(native.constData()), &::closedir);
  if (!listing) return identities;
  // Each listing has its own stream, which no other thread reads.
  while (const dirent* entry = ::readdir(listing.get()))  // NOLINT(concurrency-mt-unsafe)
    identities.insert(QFile::decodeName(entry->d_name), {quint64(folder.st_dev), quint64(entry->d_ino)});
  return identities;
}
