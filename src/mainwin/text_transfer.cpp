#include "mainwin/text_transfer.h"

#include "app/vopa_prm.h"
#include "book/book.h"
#include "book/book_format.h"
#include "book/book_text.h"
#include "book/current_book.h"
#include "book/file_manager.h"
#include "book/messages.h"
#include "book/text_trim.h"
#include "book/trash_book.h"
#include "book/vopa_error.h"
#include "book/whole_file_write.h"
#include "folders/file_box.h"
#include "folders/folder_paths.h"
#include "mainwin/main_actions.h"
#include "mainwin/text_drop_target.h"
#include "view/paper_text.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

struct TChosenFile {
  QString Path;  // empty when the dialog was cancelled
  QString Filter;
};

// A dialog of our own, so that it looks the same everywhere and tests can answer it.
TChosenFile AskPath(QWidget* parent, QFileDialog::AcceptMode mode, const QString& proposed, const QString& filter) {
  QFileDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("TextFileDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setNameFilter(filter);
  if (mode == QFileDialog::AcceptOpen) {
    dialog.setWindowTitle(Msg::OpenDialogCaption());
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setWindowTitle(Msg::SaveAsTextCaption());
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposed);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return {dialog.selectedFiles().first(), dialog.selectedNameFilter()};
}

// The export's file types and what each writes; the first is chosen unless the user picks
// another. Code page 932 stays for programs that read nothing else.
const std::pair<QString, TTextEncoding> kExportTypes[] = {{Msg::Utf8TextFilter(), TTextEncoding::Utf8},
                                                          {Msg::Cp932TextFilter(), TTextEncoding::Cp932}};

}  // namespace

TTextTransfer::TTextTransfer(QWidget& window, TTextTransferWindow services, TVopaPrm& prm, TMainActions& actions,
                             TCurrentBook& current, TQumFileManager& books, TTrashBook& trash, TVopaFileBox& folders)
    : Window(window),
      Services(std::move(services)),
      Prm(prm),
      Current(current),
      Books(books),
      Trash(trash),
      Folders(folders),
      VrTextDropTarget1(new TVrTextDropTarget(&window)) {
  QObject::connect(actions.acOpen, &QAction::triggered, &Window, [this] {
    Services.Run([this] {
      const QString path = AskPath(&Window, QFileDialog::AcceptOpen, {}, Msg::OpenDialogFilter()).Path;
      if (!path.isEmpty()) ImportBook(path);
    });
  });
  QObject::connect(actions.acSaveAsText, &QAction::triggered, &Window, [this] {
    Services.Run([this] {
      if (!Current.Book()) return;
      QStringList filters;
      for (const auto& [filter, encoding] : kExportTypes) filters << filter;
      const TChosenFile file = AskPath(&Window, QFileDialog::AcceptSave,
                                       Current.Book()->GetTitle() + QStringLiteral(".txt"), filters.join(u";;"));
      if (file.Path.isEmpty()) return;
      const auto* chosen = std::find_if(std::begin(kExportTypes), std::end(kExportTypes),
                                        [&file](const auto& type) { return type.first == file.Filter; });
      ExportBook(*Current.Book(), file.Path,
                 chosen == std::end(kExportTypes) ? kExportTypes[0].second : chosen->second);
    });
  });
  VrTextDropTarget1->SetWindow(&Window);
  VrTextDropTarget1->SetOnTextDrop([this](const QString& text) { Services.Run([this, &text] { TextDrop(text); }); });
  VrTextDropTarget1->SetOnFilesDrop([this](const QStringList& paths) { FilesDrop(paths); });
}

void TTextTransfer::OpenBook(const QString& path) { ShowFileAsBook(path, true); }

void TTextTransfer::ImportBook(const QString& path) { ShowFileAsBook(path, false); }

void TTextTransfer::ShowFileAsBook(const QString& path, bool booksInPlace) {
  TBook* book = Services.OpenReadableBook(path);
  if (!book) {
    // The row clicked may be a book another program deleted: it goes, and the book still shown
    // stays marked.
    if (!QFileInfo::exists(path)) Folders.RemovePath(path);
    if (Current.Book()) Services.ShowBookInFolders(Current.Book());
    return;
  }
  // Only a file in the program's own form may be written back where it lies: the first save of
  // anything else would turn it into a book file.
  const bool ownForm = book->LoadedForm() == TBookForm::Xml || book->LoadedForm() == TBookForm::Repaired;
  if (book != &Trash && !Folders.Locate(book->GetPath()) && !(booksInPlace && ownForm)) {
    // A file from outside the tree becomes a book of its own in the current folder; the
    // file itself stays as it was, and a book of the same name there is never replaced.
    book->SetPath(UniquePath(Folders.CurrentFolderPath() + book->GetTitle() + kBookExtension));
    book->SetModified();
    // A first write that fails is told, and the book is shown all the same: the autosave
    // writes it once it can.
    try {
      book->SaveIfModified();
    } catch (const EVopaError& error) {
      Services.ReportError(error.Message);
    }
    Folders.Locate(book->GetPath());
  }
  if (book == Current.Book()) return;
  Services.SetCurrentBook(book);
  Books.MoveToFront(book);
}

void TTextTransfer::FilesDrop(const QStringList& paths) {
  // After the drop has returned: the program the files came from does not wait on our messages.
  QTimer::singleShot(0, &Window, [this, paths] {
    for (const QString& path : paths) Services.Run([this, &path] { ImportBook(path); });
  });
}

void TTextTransfer::ExportBook(const TBook& book, const QString& path, TTextEncoding encoding) {
  QString error;
  if (!WriteWholeFile(path, BookAsText(book, encoding), &error))
    throw EVopaError(Msg::CannotWriteTextFile(QDir::toNativeSeparators(path), error));
}

void TTextTransfer::TextDrop(const QString& text) {
  const QString memoText = ToMemoText(TrimControls(text));
  if (memoText.isEmpty()) return;
  if (Prm.DropTextToSpecificBook) {
    TBook* book = nullptr;
    try {
      book = Books.OpenFile(Prm.DropTextBook);
    } catch (const EVopaError&) {
      book = nullptr;
    }
    if (!book) {
      // The drop book is gone: the memo goes to the book in sight, and the setting goes off.
      Prm.DropTextToSpecificBook = false;
    } else if (book != Current.Book()) {
      Services.SetCurrentBook(book);
    }
  }
  // Dropped text never goes into the trash, and never nowhere.
  if (!Current.Book() || Current.Book() == &Trash) Services.SetCurrentBook(BookForNewText());
  TOptionList options;
  options.Set(kOptImported, kOptionTrue);
  const int index = Current.InsertMemo(memoText, 0, &options);
  if (index < 0) return;
  Current.SelectMemoAt(index);
  Services.ShowCurrentInPile();
}

TBook* TTextTransfer::BookForNewText() {
  if (!Books.Files().empty()) return Books.Files().front().get();
  return Services.OpenFirstOrNewBook();
}
