#pragma once

#include <QString>
#include <functional>
#include <memory>

struct TVopaPrm;
class TAutosave;
class TBook;
class TErrorBoundary;
class TIniFile;
class TQumFileManager;
class TTrashBook;

// What the shut-down asks of the window, in this order.
struct TShutdownWindow {
  // Writes the window's settings into the settings file's text; throws EVopaError.
  std::function<void()> SaveSettings;
  // The window and its tray icon go away before the books are written.
  std::function<void()> Hide;
  // No book is current any more.
  std::function<void()> LeaveBook;
  // The views go, after the books they showed.
  std::function<void()> DropViews;
};

// The orderly end: the settings, the trash purged, every book saved or else rescued, then the
// messages gathered on the way in one box. Runs once, whatever asks for it first.
class TShutdown {
 public:
  // Frees trashBook and fileManager, the window's own; rescue files go to rescueDir when they
  // cannot go beside their book.
  TShutdown(TShutdownWindow window, TAutosave& autosave, TIniFile& iniFile, const TVopaPrm& prm, QString rescueDir,
            std::unique_ptr<TTrashBook>& trashBook, std::unique_ptr<TQumFileManager>& fileManager,
            TErrorBoundary& errors);

  void Shutdown();
  // Set before a shut-down asked for by a signal: nothing may wait for the user then.
  void SetQuietShutdown(bool quiet) { QuietShutdown = quiet; }
  // True when the shut-down could neither save nor rescue a book.
  bool HaveBooksBeenLost() const { return BooksLost; }

 private:
  void CloseBooksRescuing();
  QString RescueReport(TBook& book, const QString& error);

  TShutdownWindow Window;
  TAutosave& Autosave;
  TIniFile& IniFile;
  const TVopaPrm& Prm;
  QString RescueDir;
  std::unique_ptr<TTrashBook>& TrashBook;
  std::unique_ptr<TQumFileManager>& FileManager;
  TErrorBoundary& Errors;
  bool ShutDownDone = false;
  bool QuietShutdown = false;
  bool BooksLost = false;
};
