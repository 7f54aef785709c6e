/*
 * Decides whether a path may be replaced or removed by asking a swappable writability check about
 * the file itself, then its folder, and returns the first refusal found.
 */
#include "book/write_access.h"

#include "book/messages.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TWritableCheck& WritableCheck() {
  static TWritableCheck check = [](const QString& path) { return access(QFile::encodeName(path), W_OK) == 0; };
  return check;
}

QString ChangeRefusal(const QString& path) {
  const QFileInfo entry(QDir::cleanPath(path));
  const QString shown = QDir::toNativeSeparators(entry.filePath());
  // A link is left out of the file check, since removing it changes only the folder.
  if (entry.exists() && !entry.isSymLink() && !WritableCheck()(entry.filePath())) return Msg::FileWriteProtected(shown);
  // Saving renames a new file over the old one and deleting unlinks it: both change the folder.
  if (!WritableCheck()(entry.absolutePath()))
    return Msg::FolderWriteProtected(shown, QDir::toNativeSeparators(entry.absolutePath()));
  return QString();
}

QString ChangeRefusal(const QStringList& paths) {
  for (const QString& path : paths)
    if (QString refusal = ChangeRefusal(path); !refusal.isEmpty()) return refusal;
  return QString();
}
