#include "folders/entry_identity.h"

#include <sys/stat.h>
#include <QFile>

TEntryIdentity EntryIdentityOf(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return {};
  return {quint64(info.st_dev), quint64(info.st_ino)};
}
