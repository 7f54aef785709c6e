#pragma once

#include "book/book_text.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TBook;
class TCurrentBook;
class TQumFileManager;
class TTrashBook;
class TVopaFileBox;
class TVrTextDropTarget;
struct TMainActions;
struct TVopaPrm;

// What text in and out asks of the window.
struct TTextTransferWindow {
  // The window's error boundary: whatever command throws reaches the user as one message.
  std::function<void(const std::function<void()>&)> Run;
  std::function<void(const QString& message)> ReportError;
  // Opens a book file or a text file; a missing or unreadable one is reported, and none returned.
  std::function<TBook*(const QString& path)> OpenReadableBook;
  // The first book of the tree, else a new one.
  std::function<TBook*()> OpenFirstOrNewBook;
  std::function<void(TBook* book)> SetCurrentBook;
  std::function<void(TBook* book)> ShowBookInFolders;
  std::function<void()> ShowCurrentInPile;
};

// Text into the program (the open command, files and text dropped on the window) and out of
// it (a book written as a text file).
class TTextTransfer {
 public:
  // Connects the open and export commands and makes the drop target of window.
  TTextTransfer(QWidget& window, TTextTransferWindow services, TVopaPrm& prm, TMainActions& actions,
                TCurrentBook& current, TQumFileManager& books, TTrashBook& trash, TVopaFileBox& folders);

  // Opens a file as a book (the open book when it is open already) and makes it current: a
  // book of the tree, or a book file from elsewhere, where it is; any other file (plain text,
  // the earlier form) as ImportBook takes it. A missing or unreadable file is reported.
  void OpenBook(const QString& path);
  // The open command: like OpenBook, and every file from outside the book tree becomes a new
  // book in the current folder, the file itself left as it was.
  void ImportBook(const QString& path);
  // Files dropped from another program, each taken as ImportBook takes it once the drop is over.
  void FilesDrop(const QStringList& paths);
  // Dropped text becomes a memo marked "Imported" at the top of a book.
  void TextDrop(const QString& text);
  // Writes every memo of book into a text file; throws EVopaError when it cannot.
  void ExportBook(const TBook& book, const QString& path, TTextEncoding encoding);

 private:
  // OpenBook and ImportBook: a book file from outside the tree stays where it is when
  // booksInPlace, else it is taken in like any other file.
  void ShowFileAsBook(const QString& path, bool booksInPlace);
  // Where new text goes when the trash (or nothing) is shown.
  TBook* BookForNewText();

  QWidget& Window;
  TTextTransferWindow Services;
  TVopaPrm& Prm;
  TCurrentBook& Current;
  TQumFileManager& Books;
  TTrashBook& Trash;
  TVopaFileBox& Folders;
  TVrTextDropTarget* VrTextDropTarget1;
};
