#include "book/book_search.h"

#include "book/book.h"
#include "book/book_file_reader.h"
#include "book/vopa_error.h"

#include <QTimer>

#include <functional>

// Stand-in until the search runs off the GUI thread: one book per turn of the event loop.
struct TBookSearch::TRun {
  QString Query;
  std::vector<TSearchSource> Sources;
  size_t Next = 0;
  bool Cancelled = false;
};

namespace {

TMemoHit HitIn(int index, const TMemoSnapshot& memo, const QString& query, TFindOptions options) {
  const TFoldedText folded(memo.Text, options);
  const std::vector<TTextMatch> matches = FindAll(folded, query);
  TMemoHit hit;
  hit.MemoIndex = index;
  hit.Title = memo.Title;
  hit.MatchCount = int(matches.size());
  if (matches.empty()) return hit;
  hit.First = matches.front();
  const qsizetype lineStart = memo.Text.lastIndexOf(QLatin1Char('\n'), hit.First.Start) + 1;
  const qsizetype lineEnd = memo.Text.indexOf(QLatin1Char('\r'), hit.First.Start);
  hit.Snippet = memo.Text.mid(lineStart, lineEnd < 0 ? -1 : lineEnd - lineStart);
  hit.SnippetMatch = {int(hit.First.Start - lineStart), hit.First.Length};
  return hit;
}

std::vector<TMemoSnapshot> MemosOf(const TSearchSource& source) {
  if (source.Memos) return *source.Memos;
  TBook book;
  LoadBookFile(book, source.Path);
  std::vector<TMemoSnapshot> memos;
  for (const auto& memo : book.Memos()) memos.push_back({MemoTitle(*memo), memo->Text()});
  return memos;
}

}  // namespace

TBookSearch::TBookSearch(QObject* parent) : QObject(parent) {}

TBookSearch::~TBookSearch() { Cancel(); }

void TBookSearch::Start(const QString& query, TFindOptions options, std::vector<TSearchSource> sources) {
  Cancel();
  auto run = std::make_shared<TRun>();
  run->Query = FoldQuery(query, options);
  run->Sources = std::move(sources);
  Running = run;
  auto step = std::make_shared<std::function<void()>>();
  *step = [this, run, options, step] {
    if (run->Cancelled) return;
    if (run->Next == run->Sources.size()) {
      Running.reset();
      emit Finished(false);
      return;
    }
    TBookHits hits;
    hits.Source = int(run->Next);
    try {
      const std::vector<TMemoSnapshot> memos = MemosOf(run->Sources[run->Next]);
      for (size_t i = 0; i < memos.size(); ++i) {
        TMemoHit hit = HitIn(int(i), memos[i], run->Query, options);
        if (hit.MatchCount == 0) continue;
        hits.MatchCount += hit.MatchCount;
        hits.Memos.push_back(std::move(hit));
      }
    } catch (const EVopaError& e) {
      hits.Error = e.Message;
    }
    ++run->Next;
    if (!hits.Memos.empty() || !hits.Error.isEmpty()) emit BookSearched(hits);
    emit Progress(int(run->Next), int(run->Sources.size()));
    QTimer::singleShot(0, this, *step);
  };
  QTimer::singleShot(0, this, *step);
}

void TBookSearch::Cancel() {
  if (!Running) return;
  Running->Cancelled = true;
  Running.reset();
  emit Finished(true);
}

bool TBookSearch::IsRunning() const { return bool(Running); }
