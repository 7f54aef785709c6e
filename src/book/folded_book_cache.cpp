/*
 * Reads a book file as it is and turns each memo into its title, text and folded text, then caches
 * the result under a key made of the case mode and the path. Get checks the cached size and
 * modification time against the file's, moves a fresh hit to the front of the recency list, and
 * forgets a stale one. A miss is read without the lock, then inserted at the front, and the oldest
 * entries are evicted until the byte total fits. Forget keeps the list, the index and FBytes in
 * step.
 */
#include "book/folded_book_cache.h"

#include "book/book.h"
#include "book/book_file_reader.h"
#include "book/messages.h"
#include "book/vopa_error.h"

#include <QFileInfo>

namespace {

std::shared_ptr<const TFoldedBook> ReadFoldedBook(const QString& path, TFindOptions options) {
  TBook book;
  int damagedFrom = 0;
  if (!ReadBookFileAsItIs(book, path, damagedFrom)) throw EVopaError(Msg::CannotOpenFile(path, Msg::FileMissing()));
  auto folded = std::make_shared<TFoldedBook>();
  folded->DamagedFrom = damagedFrom;
  folded->Memos.reserve(book.Memos().size());
  for (const auto& memo : book.Memos()) {
    TFoldedMemo& added =
        folded->Memos.emplace_back(TFoldedMemo{MemoTitle(*memo), memo->Text(), TFoldedText(memo->Text(), options)});
    // An estimate at two bytes per UTF-16 unit: a title of 5, a text of 100 and a folded text of
    // 100 add sizeof(TFoldedMemo) + 410.
    folded->Bytes +=
        qint64(sizeof(TFoldedMemo)) + 2 * (added.Title.size() + added.Text.size() + added.Folded.Folded().size());
  }
  return folded;
}

}  // namespace

std::shared_ptr<const TFoldedBook> TFoldedBookCache::Get(const QString& path, TFindOptions options) {
  const QFileInfo file(path);
  const qint64 size = file.size();
  const QDateTime modified = file.lastModified();
  // The prefix keeps the two foldings of one file apart: the same path searched with and without
  // case sensitivity makes two entries.
  const QString key = (options.CaseSensitive ? u'C' : u'c') + path;
  {
    const QMutexLocker lock(&FLock);
    const auto found = FIndex.find(key);
    if (found != FIndex.end()) {
      if (found.value()->Size == size && found.value()->Modified == modified) {
        FEntries.splice(FEntries.begin(), FEntries, found.value());
        return FEntries.front().Book;
      }
      Forget(found);
    }
  }
  // Read without the lock: the other workers go on meanwhile.
  std::shared_ptr<const TFoldedBook> book = ReadFoldedBook(path, options);
  const QMutexLocker lock(&FLock);
  const auto found = FIndex.find(key);
  // Another thread may have read and inserted the same key meanwhile; forgetting it keeps one
  // entry per key and FBytes right.
  if (found != FIndex.end()) Forget(found);
  // A book larger than the whole limit is handed back uncached, since keeping it would evict every
  // other entry.
  if (book->Bytes > FMaxBytes) return book;
  FEntries.push_front({key, size, modified, book});
  FIndex.insert(key, FEntries.begin());
  FBytes += book->Bytes;
  while (FBytes > FMaxBytes) Forget(FIndex.find(FEntries.back().Key));
  return book;
}

void TFoldedBookCache::Forget(QHash<QString, std::list<TEntry>::iterator>::iterator at) {
  FBytes -= at.value()->Book->Bytes;
  FEntries.erase(at.value());
  FIndex.erase(at);
}
