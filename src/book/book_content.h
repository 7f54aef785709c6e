#pragma once

#include "book/option_list.h"

#include <QString>
#include <vector>

class TBook;
struct TBookSnapshot;

// A memo as values: what a merge compares and what it hands back.
struct TMemoContent {
  TOptionList Options;
  QString Text;
};

// A book as values, top memo first. The strings are shared with the book they were taken from.
struct TBookContent {
  TOptionList Options;
  std::vector<TMemoContent> Memos;
};

// The book as it is now, an editor's pending text included.
TBookContent ContentOf(const TBook& book);
// What a snapshot writes, its texts finished (on the thread that calls).
TBookContent ContentOf(const TBookSnapshot& snapshot);

// Whether two memos hold the same text and options, their versions and conflict marks aside.
bool SameMemo(const TMemoContent& one, const TMemoContent& other);
// Whether two books hold the same memos in the same order and the same options, versions aside.
bool SameBook(const TBookContent& one, const TBookContent& other);
