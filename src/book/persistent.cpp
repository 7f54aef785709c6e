#include "book/persistent.h"

#include <QFile>

bool TQumPersistent::LoadClean() {
  const bool loaded = Load();
  FModified = !FLoadNote.isEmpty();
  return loaded;
}

bool TQumPersistent::SaveIfModified() {
  if (!FModified) return false;
  // A throwing save leaves Modified set so the next autosave tries again.
  const bool saved = Save();
  if (saved) FModified = false;
  return saved;
}

QString TQumFile::GetTitle() const {
  const qsizetype dot = FFileName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? FFileName : FFileName.left(dot);
}

bool TQumFile::Rename(const QString& newTitle) {
  const qsizetype dot = FFileName.lastIndexOf(QLatin1Char('.'));
  const QString target = FDir + newTitle + (dot < 0 ? QString() : FFileName.mid(dot));
  // QFile::rename refuses an existing target, as the move it stands for does.
  if (!QFile::rename(GetPath(), target)) return false;
  FollowMove(target);
  return true;
}

void TQumFile::SetPath(const QString& path) {
  FollowMove(path);
  OtherFile();
}

void TQumFile::FollowMove(const QString& path) {
  QString trimmed = path;
  while (trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
  const qsizetype separator = trimmed.lastIndexOf(QLatin1Char('/'));
  FDir = trimmed.left(separator + 1);
  FFileName = trimmed.mid(separator + 1);
}
