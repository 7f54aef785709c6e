#pragma once

#include "book/book_history.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>

// Puts the book file a save or a deletion is about to replace into the history, names books
// by their place in the book folder, and thins the history now and then. Used from the GUI
// thread and from the saving thread; never blocks or fails what called it.
class THistoryKeeper : public QObject {
  Q_OBJECT
 public:
  // clock gives the time, in UTC, that generations are named by and thinned at.
  using TClock = std::function<QDateTime()>;
  explicit THistoryKeeper(const QString& root, THistoryPolicy policy = {},
                          TClock clock = &QDateTime::currentDateTimeUtc);

  // The book folder keys are relative to; books outside it are keyed by their whole path.
  void SetBookDir(const QString& dir);
  QString KeyOf(const QString& path) const;
  QString BookDir() const;

  // Keeps the file at path, if there is one; the first failure of the run is signalled.
  void Keep(const QString& path);
  // A book (path) or a folder (path with its trailing separator) got the new path: its earlier
  // versions go along. Callers wait for the saves first, as for any move.
  void Moved(const QString& oldPath, const QString& newPath);
  void SetPolicy(const THistoryPolicy& policy);
  // Thins the history when it was last thinned an hour ago or more, or never.
  void ThinIfDue();

  const TBookHistory& History() const { return Store; }

 signals:
  // Emitted once per run, from whichever thread failed.
  void Failed(const QString& message);

 private:
  void Tell(const QString& reason);

  const TClock Clock;
  mutable QMutex Lock;
  QString Dir;
  TBookHistory Store;
  QDateTime LastThinned;
  std::atomic_bool Told = false;
};
