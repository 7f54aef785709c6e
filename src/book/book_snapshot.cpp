#include "book/book_snapshot.h"

#include "book/book.h"

TBookSnapshot::TBookSnapshot(const TBook& book)
    : Options(book.Options()), History(book.History()), Expected(book.DiskStamp()), Root(book.DiskRoot()) {
  Memos.reserve(book.Memos().size());
  for (const auto& memo : book.Memos())
    if (!memo->TextEmpty()) Memos.push_back({memo->Options(), memo->TextLater()});
}

TBookSnapshot SnapshotToSave(TBook& book) {
  for (const auto& memo : book.Memos()) memo->EnsureId();
  return TBookSnapshot(book);
}
