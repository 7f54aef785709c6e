#pragma once

#include "book/text_find.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A memo of an open book as it is now: title and text (sharing the memo's strings).
struct TMemoSnapshot {
  QString Title;
  QString Text;
};

// One book to search: its file, read off the GUI thread, or an open book's memos as they are,
// never its file.
struct TSearchSource {
  QString Path;
  QString Title;
  // The folder holding the book, relative to the book tree ("" at its top).
  QString Folder;
  std::optional<std::vector<TMemoSnapshot>> Memos;
};

// A memo with matches.
struct TMemoHit {
  int MemoIndex = 0;
  QString Title;
  int MatchCount = 0;
  // The first match in the memo's text.
  TTextMatch First;
  // One line of the text around the first match, and the match in it.
  QString Snippet;
  TTextMatch SnippetMatch;
};

// What one book gave: its memos with matches, or why it could not be searched (or not all of it).
struct TBookHits {
  // Index of the book in the sources the search was started with.
  int Source = 0;
  std::vector<TMemoHit> Memos;
  int MatchCount = 0;
  // Empty when the book was searched.
  QString Error;
  // Empty unless the book's file is damaged and was searched only up to the damage.
  QString Damage;
};

class QThreadPool;
class TFoldedBookCache;

// Searches books off the GUI thread; the answers come as signals on the thread that owns it. Books
// read from disk are kept folded, so searching them again reads nothing unless their files changed.
class TBookSearch : public QObject {
  Q_OBJECT
 public:
  explicit TBookSearch(QObject* parent = nullptr);
  ~TBookSearch() override;

  // Starts a search, cancelling the one running; books are announced in the sources' order.
  void Start(const QString& query, TFindOptions options, std::vector<TSearchSource> sources);
  void Cancel();
  bool IsRunning() const;
  // Runs on a worker before each book is searched; lets tests hold a search while it runs. Set it
  // only while no search runs.
  void SetBeforeBook(std::function<void()> hook) { FBeforeBook = std::move(hook); }

 signals:
  // A book with matches, or one that could not be searched, or not all of it.
  void BookSearched(const TBookHits& hits);
  void Progress(int searched, int total);
  void Finished(bool cancelled);

 private:
  struct TRun;
  // Searches books on a worker until none is left or the run is cancelled.
  void Work(const std::shared_ptr<TRun>& run);
  // Asks the owner's thread to announce what the workers have done, unless that is asked already.
  void Wake(const std::shared_ptr<TRun>& run);
  // Announces finished books in the sources' order, a few milliseconds' worth at a time.
  void Announce(int generation);

  std::shared_ptr<TRun> Running;
  // Each start and cancel makes the answers of the runs before stale.
  int FGeneration = 0;
  std::function<void()> FBeforeBook;
  std::shared_ptr<TFoldedBookCache> FCache;
  std::unique_ptr<QThreadPool> FPool;
};
