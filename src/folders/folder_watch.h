#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

// Tells when the entries of some folders change on disk: one Changed a moment after a burst
// of changes. The system tells of the changes (inotify on Linux), so watching costs nothing
// while nothing changes.
class TFolderWatch : public QObject {
  Q_OBJECT
 public:
  explicit TFolderWatch(QObject* parent = nullptr);

  // Watches these folders and no others; those that do not exist (now) are left out.
  void Follow(const QStringList& folders);
  // Changed comes again after a while even when the system tells of nothing: a folder that
  // is gone (an unmounted drive) cannot be watched for its return.
  void RetryLater();

 signals:
  void Changed();

 private:
  QFileSystemWatcher Watcher;
  QTimer Delay;
};
