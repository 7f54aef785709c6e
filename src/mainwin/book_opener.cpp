#include "mainwin/book_opener.h"

#include "app/app_dirs.h"
#include "book/book.h"
#include "book/book_format.h"
#include "book/file_manager.h"
#include "book/trash_book.h"
#include "book/whole_file_read.h"
#include "mainwin/error_boundary.h"

#include <QFileInfo>

namespace {

// "Book1.vopa", else the first free "BookN.vopa", so an unreadable book is never overwritten.
QString FreeNewBookPath(const QString& dir) {
  QString candidate = dir + NumberedBookFileName(1);
  for (int n = 2; QFileInfo::exists(candidate); ++n) candidate = dir + NumberedBookFileName(n);
  return candidate;
}

}  // namespace

TBookOpener::TBookOpener(const TAppDirs& dirs, const std::unique_ptr<TTrashBook>& trashBook,
                         const std::unique_ptr<TQumFileManager>& fileManager, TErrorBoundary& errors)
    : Dirs(dirs), TrashBook(trashBook), FileManager(fileManager), Errors(errors) {}

TBook* TBookOpener::OpenFirstOrNewBook(const QString& failed) {
  const QString first = FindFirstBook(Dirs.BookDir, QString());
  if (first != failed)
    if (TBook* book = TryOpenBook(first)) return book;
  return FileManager->NewFile(FreeNewBookPath(Dirs.BookDir));
}

TBook* TBookOpener::TryOpenBook(const QString& path) {
  if (path.isEmpty()) return nullptr;
  // The trash left current at shut-down: opening its file as a second book would have two
  // objects saving over each other.
  if (QFileInfo(path) == QFileInfo(TrashBook->GetPath())) return TrashBook.get();
  TBook* book = nullptr;
  Errors.Run([this, &path, &book] {
    book = FileManager->OpenFile(path);
    if (book) ReportLoadNote(*book);
  });
  return book;
}

TBook* TBookOpener::OpenReadableBook(const QString& path) {
  // Told as at start-up: missing, a folder, a device or FIFO, too large, not ours to read.
  TReadFailure failure;
  if (!IsReadableFile(path, &failure)) {
    Errors.Report(CannotOpenText(path, failure));
    return nullptr;
  }
  return TryOpenBook(path);
}

void TBookOpener::ReportLoadNote(TBook& book) {
  if (book.LoadNote().isEmpty()) return;
  Errors.Report(book.LoadNote());
  book.SetLoadNote(QString());
}
