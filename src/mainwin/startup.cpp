#include "mainwin/startup.h"

#include "app/app_dirs.h"
#include "app/data_dir_claim.h"
#include "app/ini_file.h"
#include "app/vopa_prm.h"
#include "book/book.h"
#include "book/book_format.h"
#include "book/file_manager.h"
#include "book/keep_aside.h"
#include "book/messages.h"
#include "book/trash_book.h"
#include "book/vopa_error.h"
#include "book/whole_file_read.h"
#include "mainwin/error_boundary.h"

#include <QDir>
#include <QFileInfo>

namespace {

// "Book1.vopa", else the first free "BookN.vopa", so an unreadable book is never overwritten.
QString FreeNewBookPath(const QString& dir) {
  QString candidate = dir + NumberedBookFileName(1);
  for (int n = 2; QFileInfo::exists(candidate); ++n) candidate = dir + NumberedBookFileName(n);
  return candidate;
}

std::unique_ptr<TBook> NewBookFile() { return std::make_unique<TBook>(); }

}  // namespace

TStartup::TStartup(TAppDirs& dirs, TVopaPrm& prm, std::unique_ptr<TIniFile>& iniFile,
                   std::unique_ptr<TTrashBook>& trashBook, std::unique_ptr<TQumFileManager>& fileManager,
                   TErrorBoundary& errors)
    : Dirs(dirs), Prm(prm), IniFile(iniFile), TrashBook(trashBook), FileManager(fileManager), Errors(errors) {}

void TStartup::OpenSettings(TDataDirClaim& dataDirs) {
  IniFile = std::make_unique<TIniFile>(Dirs.ExeDir + QStringLiteral("vopamemo.ini"));
  Dirs.IniPath = IniFile->FileName();
  ResolveBookDirs(*IniFile, Dirs);
  if (!dataDirs.Claim({Dirs.BookDir, Dirs.ExtraDir}))
    throw EVopaError(
        Msg::DataFoldersInUse(QDir::toNativeSeparators(Dirs.BookDir), QDir::toNativeSeparators(Dirs.ExtraDir)));
}

TBook* TStartup::OpenBooks() {
  OpenTrashBook();
  FileManager = std::make_unique<TQumFileManager>(NewBookFile);
  TBook* startupBook = OpenStartupBook();
  Errors.Run([this] { IniFile->UpdateFile(); });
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
  if (trash && trash->LoadedForm == TBookForm::PlainText) {
    trash.reset();
    readError = Msg::NotBookForm();
  }
  if (!trash && QFileInfo::exists(path)) {
    // Keep what could not be read; the user may still rescue it by hand.
    const QString aside = KeepAside(path);
    Errors.Report(Msg::TrashReplaced(aside, readError));
  }
  if (!trash) trash = TQumFileManager::CreateNew<TTrashBook>(path);
  TrashBook = std::move(trash);
  ReportLoadNote(*TrashBook);
}

TBook* TStartup::TryOpenBook(const QString& path) {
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

TBook* TStartup::OpenReadableBook(const QString& path) {
  // Told as at start-up: missing, a folder, a device or FIFO, too large, not ours to read.
  TReadFailure failure;
  if (!IsReadableFile(path, &failure)) {
    Errors.Report(CannotOpenText(path, failure));
    return nullptr;
  }
  return TryOpenBook(path);
}

void TStartup::ReportLoadNote(TBook& book) {
  if (book.LoadNote.isEmpty()) return;
  Errors.Report(book.LoadNote);
  book.LoadNote.clear();
}

TBook* TStartup::OpenStartupBook() {
  if (TBook* book = TryOpenBook(Prm.StartupBook)) return book;
  Prm.SpecificBook = false;
  // A start-up book that could not be opened is not tried (and reported) twice.
  return OpenFirstOrNewBook(Prm.StartupBook);
}

TBook* TStartup::OpenFirstOrNewBook(const QString& failed) {
  const QString first = FindFirstBook(Dirs.BookDir, QString());
  if (first != failed)
    if (TBook* book = TryOpenBook(first)) return book;
  return FileManager->NewFile(FreeNewBookPath(Dirs.BookDir));
}
