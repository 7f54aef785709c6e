#pragma once

#include "book/book.h"
#include "book/book_saver.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The open-book manager: every book opened or created during the run, most recent first.
class TQumFileManager {
 public:
  using TFileClass = std::function<std::unique_ptr<TBook>()>;
  // Called for a book whose save failed while it was being closed; the book is freed afterwards.
  using TCloseFailure = std::function<void(TBook& book, const QString& error)>;

  explicit TQumFileManager(TFileClass fileClass);
  // Closes every book (saving modified ones).
  ~TQumFileManager();

  // The open book at path, or at the file path leads to (through links), letter case kept.
  TBook* FindFile(const QString& path) const;
  // The open book for path, else the book read from disk (front of the list), else none.
  TBook* OpenFile(const QString& path);
  // Creates and writes a new book; throws EVopaError when a file exists at path.
  TBook* NewFile(const QString& path);
  // Saves the book if modified, after the books it gave memos to, then frees it; throws
  // EVopaError, freeing nothing, when one of those writes fails.
  void CloseFile(TBook* book);
  // Closes the book (saving it if modified), then deletes its file: the books that took its
  // memos hold them on disk before it goes.
  void RemoveFile(TBook* book);
  // Open books follow a move of oldPath to newPath: the book itself, or everything inside a
  // folder (a path with a trailing separator). Paths compare exactly, as the file system does.
  void ReplacePath(const QString& oldPath, const QString& newPath);
  // Books opened or created from now on keep the files their saves replace there.
  void SetHistory(THistoryKeeper* history) { History = history; }
  // The book folder as it is now: books under it are written only while it is this same folder;
  // a book elsewhere, only while its own folder is.
  void SetBookRoot(const QString& bookDir) { BookRoot = TDiskRoot::At(bookDir); }
  TDiskRoot RootFor(const QString& path) const;
  // The book becomes the most recently opened one.
  void MoveToFront(TBook* book);
  // Starts writing every modified open book and the modified ones of others on the saver's
  // worker; false while a pass is in flight. Saver.Finished tells the failures.
  bool StartSavingAll(const std::vector<TBook*>& others);
  // Blocks until the pass in flight is written; whatever moves, deletes or frees a book waits so.
  void WaitForSaves() { FSaver.Wait(); }
  // Saves every modified open book and the modified ones of others, each after the books it
  // gave memos to, then closes every book, last first; a save failure is handed to onFailure
  // instead of thrown.
  void CloseAll(const TCloseFailure& onFailure, const std::vector<TBook*>& others = {});
  // The last resort when the program cannot go on: once the pass in flight is written, every
  // open book and each of others that holds memos its file lacks goes to a rescue file (see
  // WriteRescueFile); no book's own file is written. One line per book, where its memos went or
  // why they could not go anywhere.
  QStringList RescueAll(const std::vector<TBook*>& others, const QString& fallbackDir);

  // A book of kind TKind read from path; none when there is no file or it cannot be read at all.
  template <class TKind>
  static std::unique_ptr<TKind> OpenExisting(const QString& path) {
    auto book = std::make_unique<TKind>();
    if (!ReadAt(*book, path)) return nullptr;
    return book;
  }
  // A new book of kind TKind, written to path at once.
  template <class TKind>
  static std::unique_ptr<TKind> CreateNew(const QString& path) {
    auto book = std::make_unique<TKind>();
    CreateAt(*book, path);
    return book;
  }

  // The open books, the most recently opened first.
  const std::vector<std::unique_ptr<TBook>>& Files() const { return FFiles; }
  TBookSaver& Saver() { return FSaver; }
  // What the books opened from now on are made as.
  void SetFileClass(TFileClass fileClass) { FileClass = std::move(fileClass); }

 private:
  std::vector<TBook*> AllBooks(const std::vector<TBook*>& others) const;
  static bool ReadAt(TBook& book, const QString& path);
  static void CreateAt(TBook& book, const QString& path);

  TFileClass FileClass;
  std::vector<std::unique_ptr<TBook>> FFiles;
  TBookSaver FSaver;
  THistoryKeeper* History = nullptr;
  TDiskRoot BookRoot;
};
