#pragma once

#include <QString>
#include <memory>

struct TAppDirs;
struct TVopaPrm;
class TBook;
class TDataDirClaim;
class TErrorBoundary;
class TIniFile;
class TQumFileManager;
class TTrashBook;

// The program's start on disk: the settings file and the directories it names, the trash, the
// open-book manager and the book to show first; later also every book opened by its path. What
// cannot be read is told, and the program starts all the same.
class TStartup {
 public:
  // Fills iniFile, trashBook and fileManager, the window's own, as the start goes.
  TStartup(TAppDirs& dirs, TVopaPrm& prm, std::unique_ptr<TIniFile>& iniFile, std::unique_ptr<TTrashBook>& trashBook,
           std::unique_ptr<TQumFileManager>& fileManager, TErrorBoundary& errors);

  // Reads the settings file beside the data and claims the directories it names; throws
  // EVopaError when another running program uses them.
  void OpenSettings(TDataDirClaim& dataDirs);
  // The trash, the open-book manager and the book to start on; the settings file is written
  // back at once, so a setting it lacks is there to edit.
  TBook* OpenBooks();

  // The first book of the tree (unless it is the one that just failed), else a new "Book1.vopa".
  TBook* OpenFirstOrNewBook(const QString& failed = QString());
  // Like TryOpenBook, and a path that is no readable file is told as such.
  TBook* OpenReadableBook(const QString& path);
  // The open book or the book read from path; none (told) when it cannot be read.
  TBook* TryOpenBook(const QString& path);

 private:
  void OpenTrashBook();
  TBook* OpenStartupBook();
  // Tells the user once that a book was read from a damaged file.
  void ReportLoadNote(TBook& book);

  TAppDirs& Dirs;
  TVopaPrm& Prm;
  std::unique_ptr<TIniFile>& IniFile;
  std::unique_ptr<TTrashBook>& TrashBook;
  std::unique_ptr<TQumFileManager>& FileManager;
  TErrorBoundary& Errors;
};
