/*
 * These tests check TQumFileManager using TProbeBook, a book that counts its Save calls, can note
 * its title in a journal, and throws on request. Books are made with NewFile, which writes at
 * once, or loaded with OpenFile. CreatedAndReopened closes every book and opens the files again,
 * so those books come from disk. The tests cover the newest-first order of Files, one object per
 * file even through links or "..", path rewriting by ReplacePath, and how CloseFile, CloseAll and
 * the destructor deal with books that fail to save. They also cover renaming and the writing of
 * rescue files.
 */
#include "book/file_manager.h"
#include "book/book.h"
#include "book/book_rescue.h"
#include "book/vopa_error.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A book that counts its saves and can be told to fail them.
class TProbeBook : public TBook {
 public:
  // The count and journal entry come before the Fail check, so a failed save is still counted. The
  // throw comes before TBook::Save, so a failing probe writes nothing.
  bool Save() override {
    ++Saves;
    if (Journal) *Journal << GetTitle();
    if (Fail) throw EVopaError("disk full");
    return TBook::Save();
  }
  // Number of Save calls, counting the one NewFile makes.
  int Saves = 0;
  bool Fail = false;
  // When set, each Save appends the book's title here; the test that sets it owns the list.
  QStringList* Journal = nullptr;
};

class FileManagerTest : public testing::Test {
 protected:
  QString PathOf(const QString& name) const { return Dir.filePath(name); }
  // The cast is sound only because the fixture's factory builds TProbeBook objects. A missing file
  // gives null, and the cast keeps it null.
  TProbeBook* Open(const QString& name) { return static_cast<TProbeBook*>(Manager.OpenFile(PathOf(name))); }
  TProbeBook* Create(const QString& name) { return static_cast<TProbeBook*>(Manager.NewFile(PathOf(name))); }
  // Creates both files, lets the manager forget them and opens them again, first then second.
  std::pair<TProbeBook*, TProbeBook*> CreatedAndReopened(const QString& first, const QString& second) {
    Create(first);
    Create(second);
    while (!Manager.Files().empty()) Manager.CloseFile(Manager.Files().front().get());
    // Each open goes to the front, so after this the second book is front and the first is behind
    // it.
    return {Open(first), Open(second)};
  }

  QTemporaryDir Dir;
  // Every book the manager creates comes from this factory.
  TQumFileManager Manager{[] { return std::make_unique<TProbeBook>(); }};
};

TEST_F(FileManagerTest, NewFileWritesAtOnceAndGoesToTheFront) {
  // Created in order a then b; each new book goes to the front of Files.
  TProbeBook* first = Create("a.vopa");
  TProbeBook* second = Create("b.vopa");
  EXPECT_TRUE(QFileInfo::exists(PathOf("a.vopa")));
  // One save, made by NewFile itself, so the file exists and the book is not modified.
  EXPECT_EQ(first->Saves, 1);
  EXPECT_FALSE(first->Modified());
  EXPECT_EQ(Manager.Files().front().get(), second);
  EXPECT_EQ(Manager.FindFile(PathOf("a.vopa")), first);
}

TEST_F(FileManagerTest, NewFileOnAnExistingFileThrowsAndCreatesNothing) {
  WriteBytes(PathOf("taken.vopa"), "keep");
  // NewFile refuses a path that already holds a file, adds no book, and leaves the file's bytes as
  // they were.
  EXPECT_THROW(Create("taken.vopa"), EVopaError);
  EXPECT_TRUE(Manager.Files().empty());
  EXPECT_EQ(ReadBytes(PathOf("taken.vopa")), "keep");
}

TEST_F(FileManagerTest, OpeningTheSamePathTwiceGivesTheSameObjectInPlace) {
  const auto [a, b] = CreatedAndReopened("a.vopa", "b.vopa");
  // Opening a path already open returns the same object without moving it: b, opened last, stays
  // in front.
  EXPECT_EQ(Open("a.vopa"), a);
  ASSERT_EQ(Manager.Files().size(), 2u);
  EXPECT_EQ(Manager.Files().front().get(), b);
  EXPECT_EQ(Open("missing.vopa"), nullptr);
}

TEST_F(FileManagerTest, PathsDifferingInCaseAreDifferentObjects) {
  const auto [upper, lower] = CreatedAndReopened("Book.vopa", "book.vopa");
  EXPECT_NE(upper, lower);
  // Lookups compare letter case exactly, so BOOK.vopa matches neither book.
  EXPECT_EQ(Manager.FindFile(PathOf("BOOK.vopa")), nullptr);
}

// A linked folder (even a link to its own folder) or ".." reaches a book already open: the
// same object, never a second one saving over the first.
TEST_F(FileManagerTest, APathThroughALinkGivesTheBookAlreadyOpen) {
  TProbeBook* book = Create("Book.vopa");
  ASSERT_TRUE(QFile::link(Dir.path(), PathOf("loop")));
  ASSERT_TRUE(QFile::link(PathOf("Book.vopa"), PathOf("alias.vopa")));
  QDir().mkdir(PathOf("sub"));
  // Each path reaches Book.vopa: through a link back to the folder, through that link twice,
  // through a link to the file, and through "..".
  for (const char* path : {"loop/Book.vopa", "loop/loop/Book.vopa", "alias.vopa", "sub/../Book.vopa"}) {
    EXPECT_EQ(Open(path), book) << path;
  }
  EXPECT_EQ(Manager.Files().size(), 1u);
  // The book keeps the path it was first opened with, not any path it was reached by.
  EXPECT_EQ(book->GetPath(), PathOf("Book.vopa"));
  EXPECT_EQ(Open("loop/BOOK.vopa"), nullptr) << "letter case still counts";
}

// Paths differing in case are different files, so a move follows exact paths only.
TEST_F(FileManagerTest, ReplacePathFollowsAMovedFolderOrFileExactly) {
  // The names only give four books; their paths are replaced by SetPath below, and ReplacePath
  // works on those strings alone.
  TProbeBook* inside = Create("x");
  TProbeBook* otherCase = Create("y");
  TProbeBook* deeper = Create("z");
  TProbeBook* longerName = Create("w");
  inside->SetPath("/books/Old/inner/old/a.vopa");
  otherCase->SetPath("/books/OLD/b.vopa");
  deeper->SetPath("/x/books/Old/c.vopa");
  longerName->SetPath("/books/a.vopa2");
  // A folder prefix ending in "/" moves only paths that start with exactly "/books/Old/":
  // "/books/OLD/" differs in case, and "/x/books/Old/" has it in the middle.
  Manager.ReplacePath("/books/Old/", "/books/New/");
  // A file path moves only on an exact match: "/books/a.vopa2" starts with "/books/a.vopa" but is
  // left alone.
  Manager.ReplacePath("/books/a.vopa", "/books/moved.vopa");
  EXPECT_EQ(inside->GetPath(), "/books/New/inner/old/a.vopa");
  // Dir follows the new path as well.
  EXPECT_EQ(inside->Dir(), "/books/New/inner/old/");
  EXPECT_EQ(otherCase->GetPath(), "/books/OLD/b.vopa");
  EXPECT_EQ(deeper->GetPath(), "/x/books/Old/c.vopa");
  EXPECT_EQ(longerName->GetPath(), "/books/a.vopa2");

  Manager.ReplacePath("/books/OLD/b.vopa", "/books/b.vopa");
  EXPECT_EQ(otherCase->GetPath(), "/books/b.vopa");
}

TEST_F(FileManagerTest, RemoveFileSavesAModifiedBookThenDeletesIt) {
  TProbeBook* book = Create("gone.vopa");
  book->MemoAt(0)->SetText("last words");
  QStringList journal;
  book->Journal = &journal;
  // The journal shows exactly one save, under the title "gone", before the file is deleted and the
  // book is dropped from Files.
  Manager.RemoveFile(book);
  EXPECT_EQ(journal, QStringList{"gone"});
  EXPECT_FALSE(QFileInfo::exists(PathOf("gone.vopa")));
  EXPECT_TRUE(Manager.Files().empty());
}

TEST_F(FileManagerTest, CloseFileThatCannotBeSavedStaysOpen) {
  TProbeBook* book = Create("stuck.vopa");
  book->SetModified();
  book->Fail = true;
  // CloseFile throws when the save fails and keeps the book, which stays modified.
  EXPECT_THROW(Manager.CloseFile(book), EVopaError);
  ASSERT_EQ(Manager.Files().size(), 1u);
  EXPECT_TRUE(book->Modified());
}

TEST_F(FileManagerTest, CloseAllReportsFailuresLastFirstAndFreesEverything) {
  TProbeBook* failing = Create("failing.vopa");
  TProbeBook* fine = Create("fine.vopa");
  failing->SetModified();
  failing->Fail = true;
  fine->MemoAt(0)->SetText("saved");
  QStringList reports;
  // fine was created last and so is in front. Only failing reports, with the text of its
  // exception, and CloseAll frees every book even when one fails.
  Manager.CloseAll([&](TBook& book, const QString& error) { reports << book.GetTitle() + ": " + error; });
  EXPECT_EQ(reports, QStringList{"failing: disk full"});
  EXPECT_TRUE(Manager.Files().empty());
  EXPECT_TRUE(ReadBytes(PathOf("fine.vopa")).contains("saved"));
}

TEST_F(FileManagerTest, DestructorSwallowsSaveFailures) {
  auto manager = std::make_unique<TQumFileManager>([] { return std::make_unique<TProbeBook>(); });
  auto* book = static_cast<TProbeBook*>(manager->NewFile(PathOf("late.vopa")));
  book->SetModified();
  book->Fail = true;
  // Destroying the manager still tries to save the failing book, but the exception does not
  // escape.
  EXPECT_NO_THROW(manager.reset());
}

TEST_F(FileManagerTest, RenameKeepsDirAndExtensionAndRefusesExistingTargets) {
  TProbeBook* book = Create("old.vopa");
  Create("taken.vopa");
  // The new name has no extension; the book keeps its folder and ".vopa". A name taken by another
  // file is refused and changes nothing.
  EXPECT_FALSE(book->Rename("taken"));
  EXPECT_EQ(book->FileName(), "old.vopa");
  EXPECT_TRUE(book->Rename("new"));
  EXPECT_EQ(book->GetPath(), PathOf("new.vopa"));
  EXPECT_TRUE(QFileInfo::exists(PathOf("new.vopa")));
  EXPECT_FALSE(QFileInfo::exists(PathOf("old.vopa")));
}

}  // namespace

TEST_F(FileManagerTest, RescueAllWritesWhatTheFilesLackToRescueFilesAndLeavesTheFilesAsTheyWere) {
  auto [kept, changed] = CreatedAndReopened("kept.vopa", "changed.vopa");
  // Only changed gains a memo that is not on disk; kept holds nothing unsaved.
  changed->AddMemo(QStringLiteral("typed since the last save"), 0);
  const QByteArray changedOnDisk = ReadBytes(PathOf("changed.vopa"));
  TProbeBook unwritable;
  // unwritable is not managed, so it reaches RescueAll through the list; the probe throws if
  // anything tries to save it.
  unwritable.SetPath(PathOf("gone.vopa"));
  unwritable.AddMemo(QStringLiteral("nowhere to go"), 0);
  unwritable.Fail = true;

  // The rescue goes beside the book's own file, named "<title> (rescued …)". The original file is
  // left untouched and the book keeps its path. One line is returned per rescued book.
  const QStringList lines = Manager.RescueAll({&unwritable}, PathOf("fallback/"));

  const QStringList rescued = QDir(Dir.path()).entryList({QStringLiteral("changed (rescued *).vopa")});
  ASSERT_EQ(rescued.size(), 1);
  EXPECT_TRUE(ReadBytes(PathOf(rescued.front())).contains("typed since the last save"));
  EXPECT_EQ(ReadBytes(PathOf("changed.vopa")), changedOnDisk);
  EXPECT_EQ(changed->GetPath(), PathOf("changed.vopa"));
  EXPECT_EQ(kept->Saves, 0) << "its memos are all on disk";
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].contains(PathOf(rescued.front()))) << qPrintable(lines[0]);
  EXPECT_TRUE(lines[1].contains(PathOf("gone.vopa"))) << qPrintable(lines[1]);
  // Nothing was created at the unwritable book's own path.
  EXPECT_FALSE(QFileInfo::exists(PathOf("gone.vopa")));
}

// A rescue goes only where the program knows the place: never through a link that took the place of
// the book's folder, or of the whole book folder, while the book was open.
TEST_F(FileManagerTest, ARescueNeverGoesThroughAFolderThatBecameALink) {
  // Two cases: the whole book root is swapped for a link, or only the book's own folder.
  for (const QString& relinked : {QStringLiteral("Books"), QStringLiteral("Books/sub")}) {
    SCOPED_TRACE(relinked.toStdString());
    QTemporaryDir home;
    const QString books = home.filePath("Books/");
    QDir().mkpath(books + QStringLiteral("sub"));
    QDir().mkpath(home.filePath("Extra"));
    TQumFileManager manager{[] { return std::make_unique<TBook>(); }};
    manager.SetBookRoot(books);
    TBook* book = manager.NewFile(books + QStringLiteral("sub/Notes.vopa"));
    book->AddMemo(QStringLiteral("typed since the last save"), 0);
    const QString other = home.filePath("Other");
    QDir().mkpath(other);
    // The real folder is moved away and a link to Other put in its place, after the book was
    // opened.
    ASSERT_TRUE(QDir().rename(home.filePath(relinked), home.filePath("Away")));
    ASSERT_EQ(::symlink(QFile::encodeName(other).constData(), QFile::encodeName(home.filePath(relinked)).constData()),
              0);
    // Other gets a sub folder too, so the path through the link leads to a folder that exists.
    QDir().mkpath(other + QStringLiteral("/sub"));

    const QString rescued = WriteRescueFile(*book, home.filePath("Extra/"));
    // The rescue goes to the Extra fallback, and Other stays empty of files.
    EXPECT_TRUE(rescued.startsWith(home.filePath("Extra/"))) << rescued.toStdString();
    EXPECT_TRUE(ReadBytes(rescued).contains("typed since the last save"));
    QDirIterator inOther(other, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(inOther.hasNext());
  }
}
