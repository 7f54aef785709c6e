#include "book/file_manager.h"

#include "book/book.h"
#include "book/book_rescue.h"
#include "book/disk_stamp.h"
#include "book/history_keeper.h"
#include "book/messages.h"
#include "book/vopa_error.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

TQumFileManager::TQumFileManager(TFileClass fileClass) : FileClass(std::move(fileClass)) {}

TQumFileManager::~TQumFileManager() {
  // Whoever wanted the failures reported closed the files already; nothing may escape here.
  try {
    CloseAll([](TBook&, const QString&) {});
  } catch (...) {
  }
}

TBook* TQumFileManager::FindFile(const QString& path) const {
  for (const auto& file : FFiles)
    if (file->GetPath() == path) return file.get();
  // A link or ".." leading to an open book's file is that book: a second object for the same
  // file would save over it. Canonical paths keep their case, as the file system does.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (canonical.isEmpty()) return nullptr;
  for (const auto& file : FFiles)
    if (QFileInfo(file->GetPath()).canonicalFilePath() == canonical) return file.get();
  return nullptr;
}

TBook* TQumFileManager::OpenFile(const QString& path) {
  if (TBook* open = FindFile(path)) return open;
  auto book = FileClass();
  book->SetHistory(History);
  book->SetDiskRoot(RootFor(path));
  if (!ReadAt(*book, path)) return nullptr;
  FFiles.insert(FFiles.begin(), std::move(book));
  return FFiles.front().get();
}

TBook* TQumFileManager::NewFile(const QString& path) {
  if (QFileInfo::exists(path)) throw EVopaError(Msg::AlreadyExists(path));
  auto book = FileClass();
  book->SetHistory(History);
  book->SetDiskRoot(RootFor(path));
  CreateAt(*book, path);
  FFiles.insert(FFiles.begin(), std::move(book));
  return FFiles.front().get();
}

void TQumFileManager::CloseFile(TBook* file) {
  // A failed save throws before the file is freed, so nothing is lost.
  if (const auto failures = FSaver.WriteNow({file}); !failures.empty()) throw EVopaError(failures.front().Message);
  std::erase_if(FFiles, [file](const auto& open) { return open.get() == file; });
}

void TQumFileManager::RemoveFile(TBook* file) {
  const QString path = file->GetPath();
  // A deleted book can be brought back from its last generation: the file a save on closing
  // replaces, else the file as it is. Kept once, so a book emptied for deleting is not what
  // stays of it.
  const bool saved = file->Modified();
  // A link put in place of its file leads elsewhere: that file is no generation of the book.
  const bool relinked = LinkMoved(file->DiskStamp(), path);
  CloseFile(file);
  if (History && !saved && !relinked) History->Keep(path);
  if (QFileInfo::exists(path) && !QFile::remove(path)) throw EVopaError(Msg::CannotDelete(path));
}

void TQumFileManager::ReplacePath(const QString& oldPath, const QString& newPath) {
  if (oldPath.isEmpty()) return;
  for (const auto& file : FFiles) {
    const QString path = file->GetPath();
    // A substring elsewhere in the path, or another name that merely starts the same, is no match.
    if (path == oldPath || (oldPath.endsWith(u'/') && path.startsWith(oldPath)))
      file->FollowMove(newPath + path.mid(oldPath.size()));
  }
}

TDiskRoot TQumFileManager::RootFor(const QString& path) const {
  if (!BookRoot.Path.isEmpty() && path.startsWith(BookRoot.Path)) return BookRoot;
  return TDiskRoot::At(QFileInfo(path).path());
}

void TQumFileManager::MoveToFront(TBook* file) {
  const auto found =
      std::find_if(FFiles.begin(), FFiles.end(), [file](const auto& open) { return open.get() == file; });
  if (found != FFiles.end()) std::rotate(FFiles.begin(), found, found + 1);
}

std::vector<TBook*> TQumFileManager::AllBooks(const std::vector<TBook*>& others) const {
  std::vector<TBook*> books;
  for (const auto& file : FFiles) books.push_back(file.get());
  books.insert(books.end(), others.begin(), others.end());
  return books;
}

bool TQumFileManager::StartSavingAll(const std::vector<TBook*>& others) { return FSaver.Start(AllBooks(others)); }

void TQumFileManager::CloseAll(const TCloseFailure& onFailure, const std::vector<TBook*>& others) {
  for (const TBookSaver::TFailure& failure : FSaver.WriteNow(AllBooks(others)))
    onFailure(*failure.Book, failure.Message);
  while (!FFiles.empty()) FFiles.pop_back();
}

QStringList TQumFileManager::RescueAll(const std::vector<TBook*>& others, const QString& fallbackDir) {
  WaitForSaves();
  QStringList lines;
  for (TBook* book : AllBooks(others)) {
    if (!HoldsMemosOffDisk(*book)) continue;
    try {
      lines.append(Msg::MemosRescuedTo(book->GetPath(), WriteRescueFile(*book, fallbackDir)));
    } catch (const std::exception& error) {
      // The last resort goes on to the next book, whatever stopped this one.
      lines.append(ErrorText(error));
    }
  }
  return lines;
}

bool TQumFileManager::ReadAt(TBook& book, const QString& path) {
  if (!QFileInfo::exists(path)) return false;
  book.SetPath(path);
  return book.LoadClean();
}

void TQumFileManager::CreateAt(TBook& book, const QString& path) {
  book.SetPath(path);
  book.New();
  book.SetModified();
  book.SaveIfModified();
}
