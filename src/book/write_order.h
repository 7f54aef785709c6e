#pragma once

#include <cstddef>
#include <vector>

class TBook;

// One write of a save pass.
struct TOrderedWrite {
  TBook* Book;
  // The book gave memos to a book that waits for it: it is written with those memos still in
  // it, so that a crash before the other write leaves them in both files, never in none.
  bool KeepDepartures = false;
  // Positions of the writes before this one that must have succeeded first.
  std::vector<size_t> After{};
};

// The modified ones of books, and every book whose file lacks memos they gave it, each after
// the books it gave memos to.
std::vector<TOrderedWrite> WriteOrder(const std::vector<TBook*>& books);
