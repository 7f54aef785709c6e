#include "mainwin/shutdown.h"

#include "app/ini_file.h"
#include "app/vopa_prm.h"
#include "book/book.h"
#include "book/book_rescue.h"
#include "book/file_manager.h"
#include "book/messages.h"
#include "book/trash_book.h"
#include "book/vopa_error.h"
#include "mainwin/autosave.h"
#include "mainwin/error_boundary.h"

#include <QDateTime>

TShutdown::TShutdown(TShutdownWindow window, TAutosave& autosave, TIniFile& iniFile, const TVopaPrm& prm,
                     QString rescueDir, std::unique_ptr<TTrashBook>& trashBook,
                     std::unique_ptr<TQumFileManager>& fileManager, TErrorBoundary& errors)
    : Window(std::move(window)),
      Autosave(autosave),
      IniFile(iniFile),
      Prm(prm),
      RescueDir(std::move(rescueDir)),
      TrashBook(trashBook),
      FileManager(fileManager),
      Errors(errors) {}

void TShutdown::Shutdown() {
  if (ShutDownDone) return;
  ShutDownDone = true;
  // The window is going: what goes wrong from here is told in one box at the end.
  Errors.HoldMessages();
  // A pass in flight ends first: what it could not write is saved or rescued below.
  Autosave.Stop();
  Errors.Run(Window.SaveSettings);
  Window.Hide();
  PurgeTrash(*TrashBook, Prm.AutoCleanup, Prm.DayAutoCleanup, QDateTime::currentDateTime());
  Window.LeaveBook();
  // The trash is saved with the books, in the order memos moved between them.
  CloseBooksRescuing();
  TrashBook.reset();
  Window.DropViews();
  IniFile.WriteString(QStringLiteral("Debug"), QStringLiteral("CloseQ"), QStringLiteral("前回多分正常終了"));
  Errors.Run([this] { IniFile.UpdateFile(); });
  // After a signal nobody may be there to answer; the messages went to standard error.
  if (!QuietShutdown) Errors.ShowPending();
}

void TShutdown::CloseBooksRescuing() {
  FileManager->CloseAll([this](TBook& book, const QString& error) { Errors.Report(RescueReport(book, error)); },
                        {TrashBook.get()});
  FileManager.reset();
}

QString TShutdown::RescueReport(TBook& book, const QString& error) {
  // A rescue file of memos that are on disk already would only bring them back twice.
  if (!HoldsMemosOffDisk(book)) return Msg::NotSavedMemosStayInFile(book.GetPath(), error);
  // Not the error boundary: a rescue that fails marks the books as lost.
  try {
    const QString rescued = WriteRescueFile(book, RescueDir);
    return Msg::NotSavedMemosRescuedTo(book.GetPath(), error, rescued);
  } catch (const EVopaError& rescueError) {
    BooksLost = true;
    return Msg::NotSavedRescueFailed(book.GetPath(), error, rescueError.Message);
  }
}
