/*
 * Brings the program up in two calls. OpenSettings opens the settings file beside the executable,
 * resolves the book and extra folders and claims them, throwing EVopaError when another instance
 * holds them. OpenBooks must follow, since it uses that file and those folders. It builds the
 * history keeper from the settings, then hands it to the trash book and to the file manager, and
 * opens the start-up book. Every object is created into a unique_ptr reference the caller owns.
 */
#include "mainwin/startup.h"

#include "app/app_dirs.h"
#include "app/data_dir_claim.h"
#include "app/ini_file.h"
#include "app/vopa_prm.h"
#include "book/book.h"
#include "book/book_format.h"
#include "book/file_manager.h"
#include "book/history_keeper.h"
#include "book/keep_aside.h"
#include "book/messages.h"
#include "book/trash_book.h"
#include "book/vopa_error.h"
#include "book/whole_file_read.h"
#include "mainwin/book_opener.h"
#include "mainwin/error_boundary.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

std::unique_ptr<TBook> NewBookFile() { return std::make_unique<TBook>(); }

}  // namespace

THistoryPolicy HistoryPolicyOf(const TVopaPrm& prm) {
  THistoryPolicy policy;
  // For example, 30 days gives 30 * 86400 = 2,592,000 seconds; the qint64 cast keeps large day
  // counts from overflowing int.
  policy.DailyWithinSecs = qint64(prm.HistoryDays) * 24 * 3600;
  // The hourly and keep-all windows never reach past the daily one, so a short HistoryDays narrows
  // them too.
  policy.HourlyWithinSecs = std::min(policy.HourlyWithinSecs, policy.DailyWithinSecs);
  policy.AllWithinSecs = std::min(policy.AllWithinSecs, policy.DailyWithinSecs);
  if (prm.HistorySpaceMB > 0) {
    policy.SpacePercent = 0;
    // MB shifted by 20 is bytes, e.g. 100 gives 104,857,600. A set size turns the percentage rule
    // off.
    policy.MinSpaceBytes = qint64(prm.HistorySpaceMB) << 20;
  }
  return policy;
}

namespace {}  // namespace

TStartup::TStartup(TAppDirs& dirs, TVopaPrm& prm, std::unique_ptr<TIniFile>& iniFile,
                   std::unique_ptr<TTrashBook>& trashBook, std::unique_ptr<TQumFileManager>& fileManager,
                   std::unique_ptr<THistoryKeeper>& history, TBookOpener& opener, TErrorBoundary& errors)
    : Dirs(dirs),
      Prm(prm),
      IniFile(iniFile),
      TrashBook(trashBook),
      FileManager(fileManager),
      History(history),
      Opener(opener),
      Errors(errors) {}

void TStartup::OpenSettings(TDataDirClaim& dataDirs) {
  IniFile = std::make_unique<TIniFile>(Dirs.ExeDir + QStringLiteral("vopamemo.ini"));
  Dirs.IniPath = IniFile->FileName();
  ResolveBookDirs(*IniFile, Dirs);
  if (!dataDirs.Claim({Dirs.BookDir, Dirs.ExtraDir}))
    throw EVopaError(
        Msg::DataFoldersInUse(QDir::toNativeSeparators(Dirs.BookDir), QDir::toNativeSeparators(Dirs.ExtraDir)));
}

TBook* TStartup::OpenBooks() {
  // Created first: the trash book and the file manager are both given this keeper below.
  History = std::make_unique<THistoryKeeper>(Dirs.ExtraDir + kHistoryFolderName, HistoryPolicyOf(Prm));
  History->SetBookDir(Dirs.BookDir);
  OpenTrashBook();
  TrashBook->SetHistory(History.get());
  TrashBook->SetDiskRoot(TDiskRoot::At(Dirs.ExtraDir));
  FileManager = std::make_unique<TQumFileManager>(NewBookFile);
  FileManager->SetHistory(History.get());
  FileManager->SetBookRoot(Dirs.BookDir);
  TBook* startupBook = OpenStartupBook();
  // The settings file is written through the error boundary, so a failed write is reported and
  // start-up goes on.
  Errors.Run([this] { IniFile->UpdateFile(); });
  // Failed reading of the settings surfaces only now, with the aside copy's name when one was
  // kept.
  if (!IniFile->ReadFailure().isEmpty())
    Errors.Report(Msg::CannotReadSettings(IniFile->FileName(), IniFile->ReadFailure()) +
                  (IniFile->KeptAsideAs().isEmpty() ? QString() : Msg::SettingsKeptAsideAs(IniFile->KeptAsideAs())));
  return startupBook;
}

void TStartup::OpenTrashBook() {
  const QString path = Dirs.ExtraDir + kTrashFileName;
  std::unique_ptr<TTrashBook> trash;
  QString readError;
  // Not the error boundary: a trash that cannot be read is kept aside and replaced below.
  try {
    trash = TQumFileManager::OpenExisting<TTrashBook>(path);
  } catch (const EVopaError& error) {
    readError = error.Message;
  }
  // Plain text is no trash: read as one, it would be saved back as a memo of raw text.
  if (trash && trash->LoadedForm() == TBookForm::PlainText) {
    trash.reset();
    readError = Msg::NotBookForm();
  }
  // Only an existing file is kept aside. A missing trash file is simply created new, without a
  // report.
  if (!trash && QFileInfo::exists(path)) {
    // Keep what could not be read; the user may still rescue it by hand.
    const QString aside = KeepAside(path);
    Errors.Report(Msg::TrashReplaced(aside, readError));
  }
  // Reached when the trash was missing, unreadable or plain text.
  if (!trash) trash = TQumFileManager::CreateNew<TTrashBook>(path);
  TrashBook = std::move(trash);
  Opener.ReportLoadNote(*TrashBook);
}

TBook* TStartup::OpenStartupBook() {
  if (TBook* book = Opener.TryOpenBook(Prm.StartupBook)) return book;
  Prm.SpecificBook = false;
  // A start-up book that could not be opened is not tried (and reported) twice.
  return Opener.OpenFirstOrNewBook(Prm.StartupBook);
}
