/*
 * Keeps replaced book files in a TBookHistory under one mutex, keyed by their path relative to the
 * book folder. Keep and Moved turn paths into keys before locking, then call the store; any
 * failure goes through Tell, which signals only once per run. ThinIfDue rate-limits thinning to
 * once an hour and measures the book folder outside the lock.
 */
#include "book/history_keeper.h"

#include "book/messages.h"

#include <QDirIterator>
#include <QMutexLocker>

#include <utility>

namespace {

// One hour between thinnings.
constexpr qint64 kThinEverySecs = 3600;

// What the room for the history is a share of.
qint64 TreeBytes(const QString& dir) {
  qint64 bytes = 0;
  QDirIterator files(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) bytes += files.nextFileInfo().size();
  return bytes;
}

}  // namespace

THistoryKeeper::THistoryKeeper(const QString& root, THistoryPolicy policy, TClock clock)
    : Clock(std::move(clock)), Store(root, policy) {}

void THistoryKeeper::SetBookDir(const QString& dir) {
  const QMutexLocker locked(&Lock);
  Dir = dir;
}

QString THistoryKeeper::BookDir() const {
  const QMutexLocker locked(&Lock);
  return Dir;
}

QString THistoryKeeper::KeyOf(const QString& path) const {
  const QString dir = BookDir();
  // With Dir "/b/", "/b/x.vopa" is keyed "x.vopa"; a path outside it keeps its whole path.
  return !dir.isEmpty() && path.startsWith(dir) ? path.mid(dir.size()) : path;
}

void THistoryKeeper::Keep(const QString& path) {
  // KeyOf locks through BookDir, so it runs before Lock is taken here.
  const QString key = KeyOf(path);
  const QMutexLocker locked(&Lock);
  const THistoryResult result = Store.Keep(key, path, Clock());
  if (result.Outcome == THistoryOutcome::Failed) Tell(result.Error);
}

void THistoryKeeper::Moved(const QString& oldPath, const QString& newPath) {
  const QString oldKey = KeyOf(oldPath);
  const QString newKey = KeyOf(newPath);
  const QMutexLocker locked(&Lock);
  QString error;
  const bool folder = oldPath.endsWith(u'/');
  if (!(folder ? Store.RenameFolder(oldKey, newKey, &error) : Store.Rename(oldKey, newKey, &error))) Tell(error);
}

void THistoryKeeper::SetPolicy(const THistoryPolicy& policy) {
  const QMutexLocker locked(&Lock);
  Store = TBookHistory(Store.RootPath(), policy);
}

void THistoryKeeper::ThinIfDue() {
  const QDateTime now = Clock();
  const QString dir = BookDir();
  {
    const QMutexLocker locked(&Lock);
    // The time is recorded before thinning, so a second caller in the same hour returns at once
    // instead of thinning too.
    if (LastThinned.isValid() && LastThinned.secsTo(now) < kThinEverySecs) return;
    LastThinned = now;
  }
  // Walking the whole book folder may take long, so it runs without the lock.
  const qint64 treeBytes = TreeBytes(dir);
  const QMutexLocker locked(&Lock);
  QString error;
  if (!Store.Thin(now, treeBytes, &error)) Tell(error);
}

void THistoryKeeper::Tell(const QString& reason) {
  // exchange lets exactly one failure emit, whichever thread gets there first.
  if (!Told.exchange(true)) emit Failed(Msg::HistoryNotKept(Store.RootPath(), reason));
}
