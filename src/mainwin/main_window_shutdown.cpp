/*
 * Hands TShutdown the window's own shut-down steps as callbacks: save settings, hide the window
 * and tray icon, leave the current book, and drop the views. The window's shut-down calls are
 * forwarded to it.
 */
#include "mainwin/main_window.h"

#include "book/file_manager.h"
#include "book/trash_book.h"
#include "mainwin/disk_watch.h"
#include "mainwin/shutdown.h"
#include "mainwin/window_modes.h"
#include "view/view.h"

void TForm1::BuildShutdown() {
  TShutdownWindow window;
  window.SaveSettings = [this] { SaveSettings(); };
  window.Hide = [this] {
    hide();
    if (QSystemTrayIcon* tray = WindowModes->TrayIcon()) tray->hide();
  };
  window.LeaveBook = [this] {
    // Books are closed from here on: no change on disk is followed any more.
    DiskWatch.reset();
    SetCurrentBook(nullptr);
  };
  window.DropViews = [this] {
    // The memo commands are detached before the views they use are destroyed.
    MemoCommands->Detach();
    PileView.reset();
    PageView.reset();
  };
  Closing = std::make_unique<TShutdown>(std::move(window), *Autosave, *IniFile, Prm, Dirs.ExeDir, TrashBook,
                                        FileManager, *Errors);
}

void TForm1::Shutdown() { Closing->Shutdown(); }

void TForm1::SetQuietShutdown(bool quiet) { Closing->SetQuietShutdown(quiet); }

bool TForm1::HaveBooksBeenLost() const { return Closing->HaveBooksBeenLost(); }
