#pragma once

#include "book/book_history.h"

#include <QString>
#include <memory>

struct TAppDirs;
struct TVopaPrm;
class TBook;
class TBookOpener;
class TDataDirClaim;
class TErrorBoundary;
class THistoryKeeper;
class TIniFile;
class TQumFileManager;
class TTrashBook;

// How long and in how much room the settings keep earlier versions of books.
THistoryPolicy HistoryPolicyOf(const TVopaPrm& prm);

// The program's start on disk: the settings file and the directories it names, the trash, the
// open-book manager and the book to show first. What cannot be read is told, and the program starts
// all the same.
class TStartup {
 public:
  // Fills iniFile, trashBook and fileManager, the window's own, as the start goes.
  TStartup(TAppDirs& dirs, TVopaPrm& prm, std::unique_ptr<TIniFile>& iniFile, std::unique_ptr<TTrashBook>& trashBook,
           std::unique_ptr<TQumFileManager>& fileManager, std::unique_ptr<THistoryKeeper>& history, TBookOpener& opener,
           TErrorBoundary& errors);

  // Reads the settings file beside the data and claims the directories it names; throws
  // EVopaError when another running program uses them.
  void OpenSettings(TDataDirClaim& dataDirs);
  // The history of books, the trash, the open-book manager and the book to start on; the
  // settings file is written back at once, so a setting it lacks is there to edit.
  TBook* OpenBooks();

 private:
  void OpenTrashBook();
  TBook* OpenStartupBook();

  TAppDirs& Dirs;
  TVopaPrm& Prm;
  std::unique_ptr<TIniFile>& IniFile;
  std::unique_ptr<TTrashBook>& TrashBook;
  std::unique_ptr<TQumFileManager>& FileManager;
  std::unique_ptr<THistoryKeeper>& History;
  TBookOpener& Opener;
  TErrorBoundary& Errors;
};
