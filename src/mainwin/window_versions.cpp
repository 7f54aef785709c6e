// Earlier versions of memos and books, wired to the window.
#include "mainwin/main_window.h"

#include "folders/file_box.h"
#include "mainwin/versions_commands.h"

// Choices made in the versions windows run through RunCommand, and a restored book is shown
// through OpenBook. MemoCommands, History, TrashBook and FileBox are dereferenced now, so each
// must be built first.
void TForm1::BuildVersions() {
  Versions = std::make_unique<TVersionsCommands>(*this, Actions, Current, *MemoCommands, *History, *TrashBook, *FileBox,
                                                 TVersionsWindow{
                                                     .Run = std::bind_front(&TForm1::RunCommand, this),
                                                     .OpenBook = std::bind_front(&TForm1::OpenBook, this),
                                                 });
}
