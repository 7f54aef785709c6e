#pragma once

#include "book/book_file_writer.h"

#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TBook;

// Writes books on a worker thread, so the window goes on answering while a large book
// reaches the disk. A pass starts from snapshots taken on the calling thread: its books
// count as saved from then on, and a book whose write fails is modified again. An edit
// made during the write marks its book modified as usual, so a later pass saves it.
// A pass writes a book after the books it gave memos to (see WriteOrder), and not at all
// when one of those fails: a crash between two writes never leaves a memo in neither file.
class TBookSaver : public QObject {
  Q_OBJECT
 public:
  struct TFailure {
    TBook* Book;
    QString Message;
    // Nothing was written because the book's folder is out of reach.
    bool Unreachable = false;
  };
  // Runs on the writing thread after each book is written; false ends the pass there, as a
  // crash would.
  using TAfterWrite = std::function<bool(const QString& path)>;

  TBookSaver();
  // Waits for the pass in flight.
  ~TBookSaver() override;

  // Starts a pass over the modified ones of books, held ones left out; false, starting nothing,
  // while one is in flight.
  bool Start(const std::vector<TBook*>& books);
  // Waits for a pass in flight, then writes the modified ones of books on this thread, in the
  // same order, until no book is left to be written again; the books that could not be.
  std::vector<TFailure> WriteNow(const std::vector<TBook*>& books);
  bool Busy() const { return bool(InFlight); }
  // Blocks until the pass in flight is written and concluded. A book of a pass must not be
  // freed, moved or written otherwise before this.
  void Wait();

  // For tests that stop a pass between two writes.
  void SetAfterWrite(TAfterWrite afterWrite) { AfterWrite = std::move(afterWrite); }

 signals:
  // Ends each pass: one message per book that could not be written, those whose folder is out
  // of reach left to Diverted.
  void Finished(const QStringList& failures);
  // A book that did not simply replace its own file (see TSaveOutcome), in a pass or WriteNow.
  void Diverted(TBook* book, TSaveOutcome outcome, const QString& path);

 private:
  struct TPass;
  static std::shared_ptr<TPass> NewPass(const std::vector<TBook*>& books, bool leaveHeld);
  std::vector<TFailure> Settle(const TPass& pass);
  void Conclude();

  TAfterWrite AfterWrite;
  std::shared_ptr<TPass> InFlight;
  QThreadPool Worker;
};
