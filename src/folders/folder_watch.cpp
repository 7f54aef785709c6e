#include "folders/folder_watch.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Long enough to take a copy of many files or a sync run as one change, short enough for
// the tree to follow within 2 seconds.
constexpr int kSettleMs = 300;
constexpr int kRetryMs = 1000;

}  // namespace

TFolderWatch::TFolderWatch(QObject* parent) : QObject(parent) {
  Delay.setSingleShot(true);
  connect(&Watcher, &QFileSystemWatcher::directoryChanged, this, [this] { Delay.start(kSettleMs); });
  connect(&Delay, &QTimer::timeout, this, &TFolderWatch::Changed);
}

void TFolderWatch::Follow(const QStringList& folders) {
  QSet<QString> wanted;
  for (const QString& folder : folders)
    if (QFileInfo(folder).isDir()) wanted.insert(QDir::cleanPath(folder));
  QStringList gone;
  for (const QString& watched : Watcher.directories())
    if (!wanted.remove(watched)) gone << watched;
  if (!gone.isEmpty()) Watcher.removePaths(gone);
  if (!wanted.isEmpty()) Watcher.addPaths(wanted.values());
}

void TFolderWatch::RetryLater() {
  if (!Delay.isActive()) Delay.start(kRetryMs);
}
