#include "book/book_search.h"

#include "book/folded_book_cache.h"
#include "book/messages.h"
#include "book/search_snippet.h"
#include "book/vopa_error.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QThreadPool>

#include <atomic>

struct TBookSearch::TRun {
  int Generation = 0;
  QString Query;
  TFindOptions Options;
  std::vector<TSearchSource> Sources;
  std::atomic<bool> Cancelled{false};
  // The next book a worker takes.
  std::atomic<size_t> Next{0};
  // A wake-up is on its way to the owner's thread.
  std::atomic<bool> Woken{false};
  QMutex Lock;
  // Books searched but not announced yet, by source (guarded by Lock).
  std::vector<std::optional<TBookHits>> Searched;
  // How many books have been announced (owner's thread only).
  size_t Announced = 0;
};

namespace {

// Announcing stops after this long and goes on at the next turn of the event loop, so that
// whatever the listeners do with the books, the window keeps answering.
constexpr qint64 kAnnounceSliceMs = 4;

// Adds the memo to hits when the query is in it: every match counted, the first one placed.
void AddMemo(TBookHits& hits, int index, const QString& title, const QString& text, const TFoldedText& folded,
             const QString& query) {
  const QString& haystack = folded.Folded();
  std::optional<TTextMatch> found = FindFolded(haystack, query);
  if (!found) return;
  TMemoHit hit;
  hit.MemoIndex = index;
  hit.Title = title;
  hit.First = folded.Original(found->Start, found->Length);
  for (; found; found = FindFolded(haystack, query, found->Start + found->Length)) ++hit.MatchCount;
  hit.Snippet = SnippetAround(text, hit.First, hit.SnippetMatch);
  hits.MatchCount += hit.MatchCount;
  hits.Memos.push_back(std::move(hit));
}

// An open book is searched as it is in memory; any other is read (or taken from the cache).
TBookHits SearchBook(const TSearchSource& source, TFindOptions options, const QString& query, TFoldedBookCache& cache,
                     const std::atomic<bool>& cancelled) {
  TBookHits hits;
  if (query.isEmpty()) return hits;
  try {
    if (source.Memos) {
      for (size_t i = 0; i < source.Memos->size() && !cancelled; ++i) {
        const TMemoSnapshot& memo = (*source.Memos)[i];
        AddMemo(hits, int(i), memo.Title, memo.Text, TFoldedText(memo.Text, options), query);
      }
      return hits;
    }
    const std::shared_ptr<const TFoldedBook> book = cache.Get(source.Path, options);
    for (size_t i = 0; i < book->Memos.size() && !cancelled; ++i) {
      const TFoldedMemo& memo = book->Memos[i];
      AddMemo(hits, int(i), memo.Title, memo.Text, memo.Folded, query);
    }
    if (book->DamagedFrom > 0)
      hits.Damage = Msg::BookSearchedUpToDamage(source.Title, book->DamagedFrom, int(book->Memos.size()));
  } catch (const std::exception& error) {
    hits = {};
    hits.Error = ErrorText(error);
  }
  return hits;
}

}  // namespace

TBookSearch::TBookSearch(QObject* parent)
    : QObject(parent), FCache(std::make_shared<TFoldedBookCache>()), FPool(std::make_unique<QThreadPool>()) {
  FPool->setMaxThreadCount(QThread::idealThreadCount());
}

TBookSearch::~TBookSearch() {
  // The workers post to this object: they must have ended before it goes. No signal now, the
  // listeners may be half gone.
  ++FGeneration;
  if (Running) Running->Cancelled = true;
  FPool->waitForDone();
}

void TBookSearch::Start(const QString& query, TFindOptions options, std::vector<TSearchSource> sources) {
  Cancel();
  auto run = std::make_shared<TRun>();
  run->Generation = ++FGeneration;
  run->Query = FoldQuery(query, options);
  run->Options = options;
  run->Sources = std::move(sources);
  run->Searched.resize(run->Sources.size());
  Running = run;
  const int workers = std::min(FPool->maxThreadCount(), int(run->Sources.size()));
  for (int i = 0; i < workers; ++i) FPool->start([this, run] { Work(run); });
  if (workers == 0) Wake(run);
}

void TBookSearch::Cancel() {
  if (!Running) return;
  Running->Cancelled = true;
  Running.reset();
  ++FGeneration;
  emit Finished(true);
}

bool TBookSearch::IsRunning() const { return bool(Running); }

void TBookSearch::Work(const std::shared_ptr<TRun>& run) {
  // Books are taken in the sources' order, so they finish about in the order they are announced.
  for (size_t index = run->Next++; index < run->Sources.size() && !run->Cancelled; index = run->Next++) {
    if (FBeforeBook) FBeforeBook();
    TBookHits hits = SearchBook(run->Sources[index], run->Options, run->Query, *FCache, run->Cancelled);
    hits.Source = int(index);
    {
      const QMutexLocker lock(&run->Lock);
      run->Searched[index] = std::move(hits);
    }
    Wake(run);
  }
}

void TBookSearch::Wake(const std::shared_ptr<TRun>& run) {
  if (run->Woken.exchange(true)) return;
  QMetaObject::invokeMethod(
      this, [this, generation = run->Generation] { Announce(generation); }, Qt::QueuedConnection);
}

void TBookSearch::Announce(int generation) {
  if (generation != FGeneration || !Running) return;
  const std::shared_ptr<TRun> run = Running;
  // Set before looking, so a book finished from now on wakes this again.
  run->Woken = false;
  QElapsedTimer slice;
  slice.start();
  const size_t total = run->Sources.size();
  const size_t before = run->Announced;
  while (run->Announced < total) {
    std::optional<TBookHits> hits;
    {
      const QMutexLocker lock(&run->Lock);
      hits.swap(run->Searched[run->Announced]);
    }
    if (!hits) break;
    ++run->Announced;
    if (!hits->Memos.empty() || !hits->Error.isEmpty() || !hits->Damage.isEmpty()) {
      emit BookSearched(*hits);
      // A listener may have cancelled or started another search.
      if (generation != FGeneration) return;
    }
    if (slice.elapsed() >= kAnnounceSliceMs) {
      Wake(run);
      break;
    }
  }
  if (run->Announced != before) {
    emit Progress(int(run->Announced), int(total));
    if (generation != FGeneration) return;
  }
  if (run->Announced < total) return;
  Running.reset();
  emit Finished(false);
}
