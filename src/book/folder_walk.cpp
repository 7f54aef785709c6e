/*
 * Helpers for folder walks: one tells whether a link leads back into the folders being walked, the
 * other whether a folder belongs to this process's effective user and is writable.
 */
#include "book/folder_walk.h"

#include <unistd.h>

bool LinksBackUp(const QFileInfo& entry, const QStringList& walked) {
  if (!entry.isSymLink()) return false;
  const QString target = entry.canonicalFilePath();
  // A dangling link leads nowhere to walk.
  if (target.isEmpty()) return true;
  // The trailing separator keeps "/a/b" from matching a sibling "/a/bc"; a target of "/" stays "/"
  // and so holds every walked folder.
  const QString inside = target.endsWith(u'/') ? target : target + u'/';
  for (const QString& folder : walked)
    if (folder == target || folder.startsWith(inside)) return true;
  return false;
}

bool IsOwnFolder(const QString& dir) {
  const QFileInfo folder(dir);
  return folder.isDir() && folder.ownerId() == ::geteuid() && folder.isWritable();
}
