// Saving every open book on the saver's worker while the books go on changing.
#include "book/book.h"
#include "book/book_file_writer.h"
#include "book/file_manager.h"
#include "book/vopa_error.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

namespace {

// Fixture: a manager rooted at a temporary folder, with every list the saver sends through
// Finished appended to Failures. Listener is declared after Manager, so it is destroyed first and
// the connection ends before the manager and its saver go.
class FileManagerSaveAll : public testing::Test {
 protected:
  FileManagerSaveAll() {
    Manager.SetBookRoot(Home.path() + u'/');
    QObject::connect(&Manager.Saver(), &TBookSaver::Finished, &Listener,
                     [this](const QStringList& failures) { Failures.append(failures); });
  }
  TBook* Create(const QString& name, const QString& text) {
    // NewFile writes the empty book at once, so setting the text afterwards leaves the book
    // modified and waiting for the next pass.
    TBook* book = Manager.NewFile(Home.filePath(name));
    book->MemoAt(0)->SetText(text);
    return book;
  }
  // One pass over every open book, waited for; its failures.
  QStringList SaveAll() {
    // Cleared first so the result holds only this pass's reports; the tests rely on Finished
    // having reached the lambda by the time WaitForSaves returns.
    Failures.clear();
    // StartSavingAll refuses, returning false, while another pass is still running.
    EXPECT_TRUE(Manager.StartSavingAll({}));
    Manager.WaitForSaves();
    return Failures;
  }
  QByteArray Bytes(const TBook* book) const { return ReadBytes(book->GetPath()); }

  QTemporaryDir Home;
  TQumFileManager Manager{[] { return std::make_unique<TBook>(); }};
  QObject Listener;
  QStringList Failures;
};

TEST_F(FileManagerSaveAll, AFailingBookDoesNotKeepTheOthersFromTheDisk) {
  // The folder must exist now, because NewFile writes the book there at once.
  QDir().mkpath(Home.filePath(QStringLiteral("gone")));
  TBook* kept = Create(QStringLiteral("Kept.vopa"), QStringLiteral("written"));
  TBook* lost = Create(QStringLiteral("gone/Lost.vopa"), QStringLiteral("cannot be written"));
  // Newest first: the failing book is tried before the other one.
  ASSERT_EQ(Manager.Files().front().get(), lost);
  // A file where its folder was: the book cannot go back to its place.
  ASSERT_TRUE(QDir(Home.filePath(QStringLiteral("gone"))).removeRecursively());
  // With a plain file named "gone", the path gone/Lost.vopa can no longer be written.
  WriteBytes(Home.filePath(QStringLiteral("gone")), "a file");

  const QStringList failures = SaveAll();
  // Only the lost book fails, and the kept book is still written after it, so one failure does not
  // end the pass.
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures.first().contains(lost->GetPath()));
  EXPECT_TRUE(lost->Modified());
  EXPECT_FALSE(kept->Modified());
  EXPECT_TRUE(Bytes(kept).contains("<text>written</text>"));
}

TEST_F(FileManagerSaveAll, OnlyModifiedBooksAreWritten) {
  TBook* changed = Create(QStringLiteral("changed.vopa"), QStringLiteral("typed"));
  TBook* untouched = Create(QStringLiteral("untouched.vopa"), QStringLiteral("as saved"));
  ASSERT_TRUE(SaveAll().isEmpty());
  changed->MemoAt(0)->SetText(QStringLiteral("typed again"));
  ASSERT_TRUE(QFile::remove(untouched->GetPath()));
  EXPECT_TRUE(SaveAll().isEmpty());
  EXPECT_FALSE(changed->Modified());
  EXPECT_TRUE(Bytes(changed).contains("<text>typed again</text>"));
  EXPECT_FALSE(QFile::exists(untouched->GetPath()));
}

TEST_F(FileManagerSaveAll, AnEditDuringTheWriteIsKeptForTheNextPass) {
  TBook* book = Create(QStringLiteral("Book.vopa"), QStringLiteral("before"));
  // The pass is running when the edits below are made, so it must not see them.
  ASSERT_TRUE(Manager.StartSavingAll({}));
  book->MemoAt(0)->SetText(QStringLiteral("during"));
  book->AddMemo(QStringLiteral("added"), 1);
  // A second pass is refused while the first one runs.
  EXPECT_FALSE(Manager.StartSavingAll({})) << "one pass at a time";
  Manager.WaitForSaves();
  EXPECT_TRUE(Bytes(book).contains("<text>before</text>")) << "the pass writes what it started from";
  EXPECT_FALSE(Bytes(book).contains("<text>added"));
  // The edits came after the pass took what it writes, so the book still counts as modified.
  EXPECT_TRUE(book->Modified());

  EXPECT_TRUE(SaveAll().isEmpty());
  EXPECT_TRUE(Bytes(book).contains("<text>during</text>"));
  EXPECT_TRUE(Bytes(book).contains("<text>added</text>"));
  EXPECT_FALSE(book->Modified());
}

TEST_F(FileManagerSaveAll, AFailedWriteKeepsThePreviousFileAndTheBookModified) {
  TBook* book = Create(QStringLiteral("Book.vopa"), QStringLiteral("saved before"));
  ASSERT_TRUE(SaveAll().isEmpty());
  const QByteArray before = Bytes(book);
  // 2000 of these characters take far more than 100 bytes, so the new file cannot fit under the
  // limit set below.
  book->MemoAt(0)->SetText(QString(2000, u'字'));
  QStringList failures;
  {
    // The limit holds only within this block, so later writes are not affected by it.
    TFileSizeLimit full(before.size() + 100);
    failures = SaveAll();
  }
  ASSERT_EQ(failures.size(), 1);
  // The failure is reported with the same text SaveFailureText builds for the file-too-large
  // error.
  EXPECT_EQ(failures.first(), SaveFailureText(book->GetPath(), EFBIG, QString())) << "told as before";
  // The old file is still whole, and the book stays modified so the next pass tries again.
  EXPECT_EQ(Bytes(book), before);
  EXPECT_TRUE(book->Modified());
}

// Whatever frees or moves a book first lets its write end, so a failure is not lost with it.
TEST_F(FileManagerSaveAll, ClosingABookDuringItsFailingWriteStillReportsTheFailure) {
  QDir().mkpath(Home.filePath(QStringLiteral("gone")));
  TBook* book = Create(QStringLiteral("gone/Book.vopa"), QStringLiteral("typed"));
  // A file where its folder was: the book cannot go back to its place.
  ASSERT_TRUE(QDir(Home.filePath(QStringLiteral("gone"))).removeRecursively());
  WriteBytes(Home.filePath(QStringLiteral("gone")), "a file");
  // The pass starts the failing write, and CloseFile is called while that write may still be
  // running.
  ASSERT_TRUE(Manager.StartSavingAll({}));
  // CloseFile has to save the modified book, cannot, and throws instead of freeing it.
  EXPECT_THROW(Manager.CloseFile(book), EVopaError);
  EXPECT_EQ(Manager.FindFile(book->GetPath()), book) << "a book that could not be saved stays open";
  EXPECT_TRUE(book->Modified());
}

}  // namespace
