// Find in all books, wired to the window.
#include "mainwin/main_window.h"

#include "mainwin/find_in_all_books.h"

// The finder runs its commands through RunCommand, the error boundary, and shows a found book
// through OpenBook. FileBox and MemoCommands are dereferenced here, so both must already exist.
void TForm1::BuildFindInAllBooks() {
  FindInAllBooks = std::make_unique<TFindInAllBooks>(*RightSplitter, *Actions.acFindInAllBooks, Current, *FileManager,
                                                     *TrashBook, *FileBox, *MemoCommands,
                                                     TFindInAllBooksWindow{
                                                         .Run = std::bind_front(&TForm1::RunCommand, this),
                                                         .ShowBook = std::bind_front(&TForm1::OpenBook, this),
                                                     });
}
