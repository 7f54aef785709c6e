#pragma once

#include <QString>
#include <memory>

struct TAppDirs;
class TBook;
class TErrorBoundary;
class TQumFileManager;
class TTrashBook;

// Opens books by their paths for every command that shows one: the open book when it is open
// already, else the book read from its file. What cannot be read is told, never thrown.
class TBookOpener {
 public:
  // trashBook and fileManager are the window's own, filled during the start.
  TBookOpener(const TAppDirs& dirs, const std::unique_ptr<TTrashBook>& trashBook,
              const std::unique_ptr<TQumFileManager>& fileManager, TErrorBoundary& errors);

  // The first book of the tree (unless it is the one that just failed), else a new "Book1.vopa".
  TBook* OpenFirstOrNewBook(const QString& failed = QString());
  // Like TryOpenBook, and a path that is no readable file is told as such.
  TBook* OpenReadableBook(const QString& path);
  // The open book or the book read from path; none (told) when it cannot be read.
  TBook* TryOpenBook(const QString& path);
  // Tells the user once that a book was read from a damaged file.
  void ReportLoadNote(TBook& book);

 private:
  const TAppDirs& Dirs;
  const std::unique_ptr<TTrashBook>& TrashBook;
  const std::unique_ptr<TQumFileManager>& FileManager;
  TErrorBoundary& Errors;
};
