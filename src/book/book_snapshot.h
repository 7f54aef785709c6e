#pragma once

#include "book/book_content.h"
#include "book/disk_stamp.h"
#include "book/memo.h"
#include "book/option_list.h"

#include <QString>
#include <memory>
#include <vector>

class TBook;
class THistoryKeeper;

// What a book's file is written from. The strings are shared with the book, not copied, and a
// memo being edited gives a copy of its editor's text, finished into the memo's text on the
// thread that writes; so taking one is cheap, and the book may go on changing meanwhile.
struct TBookSnapshot {
  struct TMemoPart {
    TOptionList Options;
    TTextLater Text;
  };

  explicit TBookSnapshot(const TBook& book);
  // The same file written with content's options and memos.
  TBookSnapshot(const TBookSnapshot& like, const TBookContent& content);

  TOptionList Options;
  // Where the file the snapshot replaces is kept first (none: nowhere).
  THistoryKeeper* History = nullptr;
  // The file the snapshot replaces as the book last read or wrote it (none: no check), and the
  // folder that must be reachable for any write.
  TDiskStamp Expected;
  TDiskRoot Root;
  // The file as the book last read or wrote it: what a merge with another writer's file starts from.
  std::shared_ptr<const TBookContent> Base;
  // The memos with text, top first: an empty memo is not stored.
  std::vector<TMemoPart> Memos;
};

// What a save writes of book. A memo without "ID" gets one first, in the book as well, so the
// file and the memo agree and the identity stays the same from then on; so does the count of
// changes in each changed memo's version.
TBookSnapshot SnapshotToSave(TBook& book);
