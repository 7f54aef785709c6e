/*
 * Builds what a book's file is written from: either from a live book, or from merged content that
 * keeps another snapshot's history, stamp, root and base. Both constructors drop memos whose text
 * is empty.
 */
#include "book/book_snapshot.h"

#include "book/book.h"

TBookSnapshot::TBookSnapshot(const TBook& book)
    : Options(book.Options()),
      History(book.History()),
      Expected(book.DiskStamp()),
      Root(book.DiskRoot()),
      Base(book.SharedBase()) {
  Memos.reserve(book.Memos().size());
  for (const auto& memo : book.Memos())
    if (!memo->TextEmpty()) Memos.push_back({memo->Options(), memo->TextLater()});
}

TBookSnapshot::TBookSnapshot(const TBookSnapshot& like, const TBookContent& content)
    : Options(content.Options), History(like.History), Expected(like.Expected), Root(like.Root), Base(like.Base) {
  Memos.reserve(content.Memos.size());
  // Each text is captured by value, so the snapshot holds its own string.
  for (const TMemoContent& memo : content.Memos)
    if (!memo.Text.isEmpty()) Memos.push_back({memo.Options, [text = memo.Text] { return text; }});
}

TBookSnapshot SnapshotToSave(TBook& book) {
  // Changes are counted before the snapshot is taken, so the options it takes already include
  // them.
  book.CountChanges();
  return TBookSnapshot(book);
}
