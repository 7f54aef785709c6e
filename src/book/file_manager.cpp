#include "book/file_manager.h"

#include "book/book.h"
#include "book/book_rescue.h"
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
  for (const auto& file : Files)
    if (file->GetPath() == path) return file.get();
  // A link or ".." leading to an open book's file is that book: a second object for the same
  // file would save over it. Canonical paths keep their case, as the file system does.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (canonical.isEmpty()) return nullptr;
  for (const auto& file : Files)
    if (QFileInfo(file->GetPath()).canonicalFilePath() == canonical) return file.get();
  return nullptr;
}

TBook* TQumFileManager::OpenFile(const QString& path) {
  if (TBook* open = FindFile(path)) return open;
  auto book = FileClass();
  book->SetHistory(History);
  if (!ReadAt(*book, path)) return nullptr;
  Files.insert(Files.begin(), std::move(book));
  return Files.front().get();
}

TBook* TQumFileManager::NewFile(const QString& path) {
  if (QFileInfo::exists(path)) throw EVopaError(Msg::AlreadyExists(path));
  auto book = FileClass();
  book->SetHistory(History);
  CreateAt(*book, path);
  Files.insert(Files.begin(), std::move(book));
  return Files.front().get();
}

void TQumFileManager::CloseFile(TBook* file) {
  // A failed save throws before the file is freed, so nothing is lost.
  if (const auto failures = Saver.WriteNow({file}); !failures.empty()) throw EVopaError(failures.front().Message);
  std::erase_if(Files, [file](const auto& open) { return open.get() == file; });
}

void TQumFileManager::RemoveFile(TBook* file) {
  const QString path = file->GetPath();
  // A deleted book can be brought back from its last generation: the file a save on closing
  // replaces, else the file as it is. Kept once, so a book emptied for deleting is not what
  // stays of it.
  const bool saved = file->Modified();
  CloseFile(file);
  if (History && !saved) History->Keep(path);
  if (QFileInfo::exists(path) && !QFile::remove(path)) throw EVopaError(Msg::CannotDelete(path));
}

void TQumFileManager::ReplacePath(const QString& oldPath, const QString& newPath) {
  if (oldPath.isEmpty()) return;
  for (const auto& file : Files) {
    const QString path = file->GetPath();
    // A substring elsewhere in the path, or another name that merely starts the same, is no match.
    if (path == oldPath || (oldPath.endsWith(u'/') && path.startsWith(oldPath)))
      file->SetPath(newPath + path.mid(oldPath.size()));
  }
}

void TQumFileManager::MoveToFront(TBook* file) {
  const auto found = std::find_if(Files.begin(), Files.end(), [file](const auto& open) { return open.get() == file; });
  if (found != Files.end()) std::rotate(Files.begin(), found, found + 1);
}

std::vector<TBook*> TQumFileManager::AllBooks(const std::vector<TBook*>& others) const {
  std::vector<TBook*> books;
  for (const auto& file : Files) books.push_back(file.get());
  books.insert(books.end(), others.begin(), others.end());
  return books;
}

bool TQumFileManager::StartSavingAll(const std::vector<TBook*>& others) { return Saver.Start(AllBooks(others)); }

void TQumFileManager::CloseAll(const TCloseFailure& onFailure, const std::vector<TBook*>& others) {
  for (const TBookSaver::TFailure& failure : Saver.WriteNow(AllBooks(others)))
    onFailure(*failure.Book, failure.Message);
  while (!Files.empty()) Files.pop_back();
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
