/*
 * Finds books that the history holds under relative keys but whose files are gone from the book
 * folder, and copies each one's newest generation back. PlaceOf turns a key into a path inside
 * bookDir, and FreePathFor picks an unused name beside that path. RestoreDeletedBook throws
 * EVopaError when it cannot make the folder or copy the file.
 */
#include "book/deleted_books.h"

#include "book/book_format.h"
#include "book/free_book_path.h"
#include "book/messages.h"
#include "book/vopa_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// A key is a place in the book folder when it is relative and stays inside.
QString PlaceOf(const QString& key, const QString& bookDir) {
  // Absolute keys belong to books kept by their whole path, so they are never places in the
  // folder.
  if (key.isEmpty() || QDir::isAbsolutePath(key)) return {};
  const QString path = QDir::cleanPath(bookDir + key);
  // With bookDir "/books/", the key "../x" cleans to "/x", which does not start with "/books/" and
  // so gives no place.
  return path.startsWith(bookDir) ? path : QString();
}

QString FreePathFor(const QString& path) {
  const QFileInfo place(path);
  // The title drops the book extension when the name has one, so numbered names are built from the
  // bare title.
  const QString title =
      path.endsWith(kBookExtension) ? place.fileName().chopped(kBookExtension.size()) : place.fileName();
  return FreeBookPath(place.path() + u'/',
                      [&title](int number) { return number == 0 ? title : Msg::RestoredBookTitle(title, number); });
}

}  // namespace

QList<TDeletedBook> DeletedBooks(const TBookHistory& history, const QString& bookDir) {
  QList<TDeletedBook> deleted;
  for (const THistoryBook& book : history.Books()) {
    const QString place = PlaceOf(book.Key, bookDir);
    // Keys outside the folder, and books whose file is still there, are not deleted.
    if (place.isEmpty() || QFileInfo::exists(place)) continue;
    const QList<THistoryGeneration> generations = history.Generations(book.Key);
    // A book with no generation has nothing to restore from, so it is left out.
    if (!generations.isEmpty()) deleted.append({book.Key, generations.first()});
  }
  // Sorting by key gives the list a stable order.
  std::sort(deleted.begin(), deleted.end(), [](const TDeletedBook& a, const TDeletedBook& b) { return a.Key < b.Key; });
  return deleted;
}

QString RestoreDeletedBook(const TDeletedBook& book, const QString& bookDir) {
  const QString place = PlaceOf(book.Key, bookDir);
  // The folder may itself have been deleted with the book, so it is made again.
  const QString folder = QFileInfo(place).path();
  if (!QDir().mkpath(folder))
    throw EVopaError(Msg::BookNotRestored(QDir::toNativeSeparators(place), Msg::CannotMakeFolder(folder)));
  QString target = FreePathFor(place);
  // Copy refuses a target that exists: a name taken in between is never overwritten.
  QFile generation(book.Newest.Path);
  if (!generation.copy(target))
    throw EVopaError(Msg::BookNotRestored(QDir::toNativeSeparators(target), generation.errorString()));
  return target;
}
