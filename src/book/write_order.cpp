#include "book/write_order.h"

#include "book/book.h"

#include <QHash>
#include <QSet>
#include <functional>

std::vector<TOrderedWrite> WriteOrder(const std::vector<TBook*>& books) {
  std::vector<TOrderedWrite> order;
  QHash<TBook*, size_t> placed;
  QSet<TBook*> visiting;
  // Depth first: a book is placed once every book it waits for is.
  const std::function<void(TBook*)> visit = [&](TBook* book) {
    if (placed.contains(book) || visiting.contains(book)) return;
    visiting.insert(book);
    TOrderedWrite write{book};
    for (TBook* target : book->UnwrittenTargets()) {
      if (visiting.contains(target)) {
        write.KeepDepartures = true;  // the target waits for this book in turn
        continue;
      }
      visit(target);
      write.After.push_back(placed.value(target));
    }
    visiting.remove(book);
    placed.insert(book, order.size());
    order.push_back(std::move(write));
  };
  for (TBook* book : books)
    if (book && book->Modified()) visit(book);
  return order;
}
