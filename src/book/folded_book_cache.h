#pragma once

#include "book/text_find.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QtGlobal>

#include <list>
#include <memory>
#include <vector>

// A memo of a book read for searching: its title, its text and the text folded.
struct TFoldedMemo {
  QString Title;
  QString Text;
  TFoldedText Folded;
};

struct TFoldedBook {
  std::vector<TFoldedMemo> Memos;
  // Roughly what it holds in memory.
  qint64 Bytes = 0;
  // The line of the file where damage begins, the memos read only up to it; 0 for a sound file.
  int DamagedFrom = 0;
};

// Books read from disk and folded, kept so a search repeated over the same files neither reads
// nor decodes them again. A file whose size or modification time has changed is read again; the
// least recently used books go when the whole passes the limit. Safe to use from any thread.
class TFoldedBookCache {
 public:
  static constexpr qint64 kDefaultMaxBytes = qint64(256) << 20;
  explicit TFoldedBookCache(qint64 maxBytes = kDefaultMaxBytes) : FMaxBytes(maxBytes) {}

  // The book at path folded as options say, a damaged one up to the damage (the file left as it
  // is); throws EVopaError (the reader's message) when the file cannot be read.
  std::shared_ptr<const TFoldedBook> Get(const QString& path, TFindOptions options);

 private:
  struct TEntry {
    QString Key;
    qint64 Size = 0;
    QDateTime Modified;
    std::shared_ptr<const TFoldedBook> Book;
  };
  void Forget(QHash<QString, std::list<TEntry>::iterator>::iterator at);

  const qint64 FMaxBytes;
  QMutex FLock;
  // Most recently used first.
  std::list<TEntry> FEntries;
  QHash<QString, std::list<TEntry>::iterator> FIndex;
  qint64 FBytes = 0;
};
