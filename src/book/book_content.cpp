#include "book/book_content.h"

#include "book/book.h"
#include "book/book_format.h"
#include "book/book_snapshot.h"

#include <algorithm>

namespace {

// What tells two versions of a memo apart besides their text: not the counts of changes, nor
// when a merge kept it beside another (each machine keeps its own time).
TOptionList WithoutRev(TOptionList options) {
  options.Set(kOptRev, QString());
  options.Set(kOptConflict, QString());
  return options;
}

}  // namespace

TBookContent ContentOf(const TBook& book) {
  TBookContent content{book.Options(), {}};
  content.Memos.reserve(book.Memos().size());
  for (const auto& memo : book.Memos()) content.Memos.push_back({memo->Options(), memo->Text()});
  return content;
}

TBookContent ContentOf(const TBookSnapshot& snapshot) {
  TBookContent content{snapshot.Options, {}};
  content.Memos.reserve(snapshot.Memos.size());
  for (const auto& memo : snapshot.Memos) content.Memos.push_back({memo.Options, memo.Text()});
  return content;
}

bool SameMemo(const TMemoContent& one, const TMemoContent& other) {
  if (one.Text != other.Text) return false;
  return one.Options == other.Options || WithoutRev(one.Options) == WithoutRev(other.Options);
}

bool SameBook(const TBookContent& one, const TBookContent& other) {
  return one.Options == other.Options &&
         std::equal(one.Memos.begin(), one.Memos.end(), other.Memos.begin(), other.Memos.end(), SameMemo);
}
