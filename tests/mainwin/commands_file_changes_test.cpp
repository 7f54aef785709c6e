// Commands that take memos out of a book or delete books: they change files on disk so that
// neither a crash nor a file that cannot be written loses a memo or brings one back.
#include "book/file_manager.h"
#include "book/write_access.h"
#include "mainwin/book_commands.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace {

// Root may write everywhere: the test names what the file system refuses while it lives.
class TReadOnly {
 public:
  // The current check is kept in Saved, and the replacement refuses exactly one path. Both sides
  // go through cleanPath, so a trailing slash or a doubled separator still matches the denied
  // path.
  explicit TReadOnly(const QString& path) : Saved(WritableCheck()) {
    WritableCheck() = [denied = QDir::cleanPath(path)](const QString& asked) {
      return QDir::cleanPath(asked) != denied;
    };
  }
  // Restoring on destruction lets the later cases and tests see the file system as writable again.
  ~TReadOnly() { WritableCheck() = Saved; }
  // Not copyable, so the saved check is restored exactly once.
  TReadOnly(const TReadOnly&) = delete;
  TReadOnly& operator=(const TReadOnly&) = delete;

 private:
  TWritableCheck Saved;
};

class FileChanges : public WindowTest {
 protected:
  QString Books() const { return Root() + QStringLiteral("Books/"); }
  TBook* OpenAt(const QString& relative) { return Form->GetFileManager()->OpenFile(Books() + relative); }
  void ShowFirstMemoOf(const QString& relative) {
    Form->OpenBook(Books() + relative);
    // Selecting the first memo makes it the current memo that the memo commands act on.
    Form->GetCurrent().SelectMemoAt(0);
  }
  // The memos of a book, open or on disk.
  QStringList MemosOf(const QString& relative) {
    // An open book is read from memory, since it may differ from its file; otherwise the file is
    // loaded, and an empty list means the load failed.
    if (TBook* open = Form->GetFileManager()->FindFile(Books() + relative)) return Texts(*open);
    TBook read;
    read.SetPath(Books() + relative);
    return read.Load() ? Texts(read) : QStringList();
  }
};

TEST_F(FileChanges, DeletingABookWritesItsMemosIntoTheTrashFileBeforeItsFileGoes) {
  WriteBook(QStringLiteral("Books/A.vopa"), {QStringLiteral("a")});
  Open({QStringLiteral("one"), QStringLiteral("two")});
  ASSERT_TRUE(Form->GetBookCommands().DeleteBook(OpenAt(QStringLiteral("Test.vopa"))));
  // The book's file is gone as soon as DeleteBook returns true.
  EXPECT_FALSE(QFile::exists(Books() + QStringLiteral("Test.vopa")));
  // No autosave ran: the process may die now.
  const QByteArray trash = ReadBytes(Trash().GetPath());
  EXPECT_TRUE(trash.contains("<text>one</text>")) << trash.constData();
  EXPECT_TRUE(trash.contains("<text>two</text>"));
}

TEST_F(FileChanges, NothingMovesOutOfOrIntoABookWhoseFileCannotBeChanged) {
  struct TCase {
    const char* Name;
    const char* Denied;
    std::function<void()> Act;
  };
  const std::function<void()> deleteBook = [this] {
    Form->GetBookCommands().DeleteBook(OpenAt(QStringLiteral("Folder/ro.vopa")));
  };
  const std::function<void()> deleteFolder = [this] {
    Form->GetBookCommands().DeleteFolder(Books() + QStringLiteral("Folder/"));
  };
  const std::function<void()> trashMemo = [this] {
    ShowFirstMemoOf(QStringLiteral("Folder/ro.vopa"));
    Form->GetActions().acTrashMemo->trigger();
  };
  const std::function<void()> moveOut = [this] {
    ShowFirstMemoOf(QStringLiteral("Folder/ro.vopa"));
    Form->RunCommand([this] { Form->GetMemoCommands().MoveCurrentMemoTo(OpenAt(QStringLiteral("Test.vopa"))); });
  };
  const std::function<void()> moveIn = [this] {
    ShowFirstMemoOf(QStringLiteral("Test.vopa"));
    Form->RunCommand([this] { Form->GetMemoCommands().MoveCurrentMemoTo(OpenAt(QStringLiteral("Folder/ro.vopa"))); });
  };
  // Denied paths are relative to Home; each case pairs one refused path with one command.
  const TCase cases[] = {
      {"book deleted, its file read-only", "Books/Folder/ro.vopa", deleteBook},
      {"book deleted, its folder read-only", "Books/Folder", deleteBook},
      {"folder deleted, a book inside read-only", "Books/Folder/ro.vopa", deleteFolder},
      {"folder deleted, itself read-only", "Books/Folder", deleteFolder},
      {"memo deleted, its book read-only", "Books/Folder/ro.vopa", trashMemo},
      {"memo deleted, the trash read-only", "Extra/Trash.vopa", trashMemo},
      {"memo moved out, its folder read-only", "Books/Folder", moveOut},
      {"memo moved in, the target read-only", "Books/Folder/ro.vopa", moveIn},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    // Rewritten every case, so each case starts from the memos r1 and r2, whatever the previous
    // case did.
    WriteBook(QStringLiteral("Books/Folder/ro.vopa"), {QStringLiteral("r1"), QStringLiteral("r2")});
    Open({QStringLiteral("t")});
    // A snapshot of the trash, so the last check can show that nothing was added to it.
    const QStringList trash = Texts(Trash());
    {
      TReadOnly denied(Home.filePath(QString::fromLatin1(test.Denied)));
      TBoxAnswers boxes;
      test.Act();
      // Processing events lets any report that was deferred arrive while boxes is still
      // collecting.
      QApplication::processEvents();
      // Exactly one report: the command must stop at the first refusal.
      ASSERT_EQ(boxes.Reports.size(), 1) << boxes.Reports.join('\n').toStdString();
      // The report names the refused path in native separators.
      EXPECT_TRUE(boxes.Reports.first().contains(QDir::toNativeSeparators(Home.filePath(test.Denied))))
          << boxes.Reports.first().toStdString();
      EXPECT_TRUE(boxes.Reports.first().contains(QStringLiteral("書き込みが禁止")))
          << boxes.Reports.first().toStdString();
    }
    // The refused command left both books and the trash exactly as they were.
    EXPECT_TRUE(QFile::exists(Books() + QStringLiteral("Folder/ro.vopa")));
    EXPECT_EQ(MemosOf(QStringLiteral("Folder/ro.vopa")), (QStringList{"r1", "r2"}));
    EXPECT_EQ(MemosOf(QStringLiteral("Test.vopa")), QStringList{"t"});
    EXPECT_EQ(Texts(Trash()), trash);
  }
}

}  // namespace
