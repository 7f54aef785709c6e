#pragma once

#include "book/book_content.h"

#include <QDateTime>
#include <QStringList>

// What merging two versions of a book gave.
struct TMergeResult {
  TBookContent Book;
  // The titles of the versions kept beside another one, of memos both sides changed apart: one
  // version stays in place, the other follows it as a memo of its own, marked (kOptConflict).
  QStringList KeptBoth;
};

// Merges, memo by memo (by "ID"), the book as this program has it (ours) with the book's file as
// another writer left it (theirs), base being the file as this program last read or wrote it.
// A memo changed on one side takes that side; changed on both, both are kept; one side's removal
// holds unless the other side changed the memo since. The order is theirs, with memos only ours
// has after the memo they follow in ours. When theirs is not whole (read up to damage), a memo it
// lacks was not removed by it.
TMergeResult MergeBooks(const TBookContent& base, const TBookContent& ours, const TBookContent& theirs,
                        bool theirsWhole = true, const QDateTime& now = QDateTime::currentDateTimeUtc());
