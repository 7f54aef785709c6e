/*
 * Runs the window's start-up: open the settings, load them, open the books, then make the views
 * and the memo commands. It then shows the start-up book and starts autosave, the disk watch and
 * the shut-down, in an order each later step depends on.
 */
#include "mainwin/main_window.h"

#include "book/file_manager.h"
#include "book/history_keeper.h"
#include "book/trash_book.h"
#include "mainwin/autosave.h"
#include "mainwin/disk_watch.h"
#include "mainwin/error_boundary.h"
#include "mainwin/startup.h"
#include "view/page_view.h"
#include "view/pile_view.h"

#include <QLayout>

void TForm1::FormCreate() {
  Startup->OpenSettings(DataDirs);
  LoadSettings();
  // After LoadSettings, so the shortcuts given at start-up replace the designed ones.
  Actions.SetRuntimeShortCuts();
  TBook* startupBook = Startup->OpenBooks();
  connect(History.get(), &THistoryKeeper::Failed, this, [this](const QString& message) { Errors->Report(message); });
  CreateViews();
  MemoCommands = std::make_unique<TMemoCommands>(
      TMemoCommands::TParts{.Current = Current,
                            .Actions = Actions,
                            .List = *QumColListBox1,
                            .Window = *this,
                            .Prm = Prm,
                            .Pile = PileView.get(),
                            .Trash = TrashBook.get(),
                            .Run = [this](const std::function<void()>& command) { RunCommand(command); }});
  PointFoldersAtBookDir();
  // The view is set before the book, so the start-up book has a view to appear in.
  SetCurrentView(PileView.get());
  SetCurrentBook(startupBook);
  // Uses SaveState from BuildFrame. BuildShutdown dereferences Autosave, so it must come after
  // this line.
  Autosave = std::make_unique<TAutosave>(*this, *FileManager, *TrashBook, *SaveState, *Errors);
  WatchDisk();
  BuildShutdown();
  Autosave->Start();
}

void TForm1::CreateViews() {
  auto pile = std::make_unique<TPileView>(*ViewHost, Panel2);
  // Only the pile view's scroll box goes into Panel2's column. The page view is parented to Panel2
  // but gets no layout slot here.
  Panel2->layout()->addWidget(pile->ScrollBox());
  PileView = std::move(pile);
  PileView->SetColors(Prm.PaperColors);
  PileView->SetFontName(Prm.PileFontName);
  PileView->SetFontSize(Prm.PileFontSize);
  PageView = std::make_unique<TPageView>(*ViewHost, Panel2);
  PageView->SetColors(Prm.PagePaperColors);
  PageView->SetFontName(Prm.PageFontName);
  PageView->SetFontSize(Prm.PageFontSize);
}

void TForm1::Timer1Timer() { Autosave->Timer1Timer(); }

void TForm1::SaveOpenBooks() { Autosave->SaveOpenBooks(); }
