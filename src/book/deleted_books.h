#pragma once

#include "book/book_history.h"

#include <QList>
#include <QString>

// A book of the book folder that is gone from it, and the newest generation the history holds.
struct TDeletedBook {
  QString Key;  // its path relative to the book folder
  THistoryGeneration Newest;
};

// Every book the history holds under a path in bookDir (with its trailing separator) where no
// file is now, by key. Books kept by their whole path (the trash, books from elsewhere) are none.
QList<TDeletedBook> DeletedBooks(const TBookHistory& history, const QString& bookDir);

// Writes the book (as DeletedBooks lists it for bookDir) from its newest generation back to
// its place, its folders made as needed;
// where a file of that name is now, to the first free restored name beside it (see
// Msg::RestoredBookTitle). Nothing is ever overwritten. The path written; throws EVopaError.
QString RestoreDeletedBook(const TDeletedBook& book, const QString& bookDir);
