// A save replaces a book's file only when nobody else wrote it since the book read or wrote it.
#include "book/book.h"
#include "book/book_file_writer.h"
#include "book/book_format.h"
#include "book/disk_stamp.h"
#include "book/file_manager.h"
#include "book/history_keeper.h"
#include "test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <utility>

namespace {

struct TDiverted {
  TBook* Book;
  TSaveOutcome Outcome;
  QString Path;
};

class DiskCheck : public testing::Test {
 protected:
  DiskCheck() {
    QDir().mkpath(Root());
    Manager.SetBookRoot(Root());
    QObject::connect(&Manager.Saver(), &TBookSaver::Finished, &Listener,
                     [this](const QStringList& failures) { Failures.append(failures); });
    QObject::connect(&Manager.Saver(), &TBookSaver::Diverted, &Listener,
                     [this](TBook* book, TSaveOutcome outcome, const QString& path) {
                       Diversions.push_back({book, outcome, path});
                     });
  }
  QString Root() const { return Home.path() + QStringLiteral("/Books/"); }
  // A book written, then edited in memory only.
  TBook* EditedBook(const QString& name) {
    QDir().mkpath(Root() + QStringLiteral("sub"));
    TBook* book = Manager.NewFile(Root() + name);
    book->MemoAt(0)->SetText(QStringLiteral("mine before"));
    SaveAll();
    book->MemoAt(0)->SetText(QStringLiteral("mine after"));
    return book;
  }
  void SaveAll() {
    EXPECT_TRUE(Manager.StartSavingAll({}));
    Manager.WaitForSaves();
  }

  QTemporaryDir Home;
  TQumFileManager Manager{[] { return std::make_unique<TBook>(); }};
  QObject Listener;
  QStringList Failures;
  std::vector<TDiverted> Diversions;
};

const QByteArray kTheirs = "<?xml version=\"1.0\"?><VopaMemoBook><Memo><text>theirs</text></Memo></VopaMemoBook>";

// Another writer in place (same file), the way sync services do (a new file renamed over it).
void RewriteInPlace(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(kTheirs);
}
void ReplaceByRename(const QString& path) {
  WriteBytes(path + QStringLiteral(".sync-tmp"), kTheirs);
  ASSERT_TRUE(::rename(QFile::encodeName(path + QStringLiteral(".sync-tmp")).constData(),
                       QFile::encodeName(path).constData()) == 0);
}

TEST_F(DiskCheck, AFileChangedByAnotherWriterIsMergedWithTheBookMemoByMemo) {
  for (const auto& change : {RewriteInPlace, ReplaceByRename}) {
    Diversions.clear();
    TBook* book = EditedBook(QStringLiteral("sub/Notes.vopa"));
    change(book->GetPath());
    SaveAll();
    const QByteArray merged = ReadBytes(book->GetPath());
    EXPECT_TRUE(merged.contains("<text>mine after</text>"));
    EXPECT_TRUE(merged.contains("<text>theirs</text>"));
    ASSERT_EQ(Diversions.size(), 1U);
    EXPECT_EQ(Diversions[0].Outcome, TSaveOutcome::Merged);
    EXPECT_EQ(QDir(Root() + QStringLiteral("sub")).entryList(QDir::Files), QStringList{"Notes.vopa"});
    EXPECT_TRUE(Failures.isEmpty());
    EXPECT_FALSE(book->Modified()) << "its memos are on disk";
    Manager.RemoveFile(book);
    for (const QString& name : QDir(Root() + QStringLiteral("sub")).entryList(QDir::Files))
      QFile::remove(Root() + "sub/" + name);
  }
}

// Cut short (another writer half way) or no book at all: no merge may take it for the whole book.
TEST_F(DiskCheck, AFileNoMergeCanReadIsLeftAsItIsAndTheBookGoesBeside) {
  for (const QByteArray& theirs : {kTheirs.left(kTheirs.size() / 2), QByteArray("plain text\n")}) {
    Diversions.clear();
    TBook* book = EditedBook(QStringLiteral("sub/Notes.vopa"));
    WriteBytes(book->GetPath(), theirs);
    SaveAll();
    EXPECT_EQ(ReadBytes(book->GetPath()), theirs);
    ASSERT_EQ(Diversions.size(), 1U);
    EXPECT_EQ(Diversions[0].Outcome, TSaveOutcome::Conflict);
    EXPECT_TRUE(Diversions[0].Path.startsWith(Root() + QStringLiteral("sub/Notes (競合 ")));
    EXPECT_TRUE(ReadBytes(Diversions[0].Path).contains("<text>mine after</text>"));
    EXPECT_TRUE(Failures.isEmpty());
    // The book still expects its own file as it was: the next save goes beside again, never over it.
    book->MemoAt(0)->SetText(QStringLiteral("mine later"));
    SaveAll();
    EXPECT_EQ(ReadBytes(book->GetPath()), theirs);
    Manager.RemoveFile(book);
    for (const QString& name : QDir(Root() + QStringLiteral("sub")).entryList(QDir::Files))
      QFile::remove(Root() + "sub/" + name);
  }
}

// Another writer's file lands after the save's last look, just before the save puts its own in place.
// Put in place at the last moment, after every look the save took: taken out again, never lost,
// and merged with the book.
TEST_F(DiskCheck, AFileThatLandsInsideASaveIsMergedNeverOverwritten) {
  struct TLanding {
    const char* Name;
    bool BookFileGone;  // the save puts the book back where its file went
  };
  THistoryKeeper history(Home.path() + QStringLiteral("/Extra/History"));
  Manager.SetHistory(&history);
  int number = 0;
  for (const TLanding& landing : {TLanding{"over the book's file", false}, TLanding{"where it had gone", true}}) {
    SCOPED_TRACE(landing.Name);
    Diversions.clear();
    const QString title = QStringLiteral("Late%1").arg(++number);
    TBook* book = EditedBook(QStringLiteral("sub/") + title + kBookExtension);
    const QString path = book->GetPath();
    if (landing.BookFileGone) {
      ASSERT_TRUE(QFile::remove(path));
    }
    bool landed = false;
    BeforeBookReplaced() = [&](const QString& at) {
      if (at != path || std::exchange(landed, true)) return;
      ReplaceByRename(path);
    };
    SaveAll();
    BeforeBookReplaced() = nullptr;
    ASSERT_TRUE(landed);
    EXPECT_TRUE(ReadBytes(path).contains("<text>theirs</text>"));
    EXPECT_TRUE(ReadBytes(path).contains("<text>mine after</text>"));
    ASSERT_EQ(Diversions.size(), 1U);
    EXPECT_EQ(Diversions[0].Outcome, TSaveOutcome::Merged);
    // Nothing is left beside the book, and the history holds the version the save replaced.
    QStringList beside = QDir(Root() + QStringLiteral("sub")).entryList(QDir::Files | QDir::Hidden);
    beside = beside.filter(title);
    EXPECT_EQ(beside.size(), 1) << beside.join(u' ').toStdString();
    const QList<THistoryGeneration> kept = history.History().Generations(history.KeyOf(path));
    if (!landing.BookFileGone) {
      // The merge replaced their file: that is the latest version kept.
      EXPECT_TRUE(!kept.isEmpty() && ReadBytes(kept.first().Path).contains("<text>theirs</text>"));
    }
    EXPECT_TRUE(Failures.isEmpty());
  }
}

TEST_F(DiskCheck, TheProgramsOwnSavesAndRenamesNeverCountAsAnotherWriter) {
  TBook* book = EditedBook(QStringLiteral("Own.vopa"));
  for (int i = 0; i < 3; ++i) {
    SaveAll();
    book->MemoAt(0)->SetText(QStringLiteral("again %1").arg(i));
  }
  const QString renamed = Root() + QStringLiteral("Renamed.vopa");
  ASSERT_TRUE(QFile::rename(book->GetPath(), renamed));
  Manager.ReplacePath(book->GetPath(), renamed);
  SaveAll();
  EXPECT_TRUE(Diversions.empty());
  EXPECT_TRUE(ReadBytes(renamed).contains("<text>again 2</text>"));
}

TEST_F(DiskCheck, ABookWhoseFileWentIsWrittenAgainAtItsPlaceWhileTheBookFolderIsThere) {
  TBook* deleted = EditedBook(QStringLiteral("Deleted.vopa"));
  TBook* inFolder = EditedBook(QStringLiteral("sub/InFolder.vopa"));
  for (TBook* book : {deleted, inFolder}) book->MemoAt(0)->SetText(QStringLiteral("mine last"));
  ASSERT_TRUE(QFile::remove(deleted->GetPath()));
  ASSERT_TRUE(QDir(Root() + QStringLiteral("sub")).removeRecursively());
  Diversions.clear();
  SaveAll();
  ASSERT_EQ(Diversions.size(), 2U);
  for (const TDiverted& diverted : Diversions) {
    EXPECT_EQ(diverted.Outcome, TSaveOutcome::Recreated);
    EXPECT_TRUE(ReadBytes(diverted.Path).contains("<text>mine last</text>")) << diverted.Path.toStdString();
  }
  EXPECT_FALSE(deleted->Modified() || inFolder->Modified());
}

TEST_F(DiskCheck, NothingIsWrittenWhileTheBookFolderIsAnotherFolderOrGone) {
  TBook* book = EditedBook(QStringLiteral("sub/Away.vopa"));
  const QString away = Home.path() + QStringLiteral("/Away");
  // Renamed away, then an empty folder where it was (an unmounted drive leaves one).
  ASSERT_TRUE(QDir().rename(Root(), away));
  for (const bool emptyInItsPlace : {false, true}) {
    if (emptyInItsPlace) QDir().mkpath(Root());
    Diversions.clear();
    SaveAll();
    ASSERT_EQ(Diversions.size(), 1U);
    EXPECT_EQ(Diversions[0].Outcome, TSaveOutcome::Unreachable);
    EXPECT_TRUE(Failures.isEmpty()) << "told once, by whoever handles the diversion";
    EXPECT_TRUE(book->Modified());
    EXPECT_FALSE(QFile::exists(book->GetPath()));
  }
  // Back: the book reaches its file.
  ASSERT_TRUE(QDir(Root()).removeRecursively());
  ASSERT_TRUE(QDir().rename(away, Root()));
  Diversions.clear();
  SaveAll();
  EXPECT_TRUE(Diversions.empty());
  EXPECT_TRUE(ReadBytes(book->GetPath()).contains("<text>mine after</text>"));
}

TEST_F(DiskCheck, WhereTheFileSystemKeepsWholeSecondsTheContentTells) {
  TBook* book = EditedBook(QStringLiteral("Coarse.vopa"));
  const QString path = book->GetPath();
  const QByteArray name = QFile::encodeName(path);
  const timespec whole[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
  Manager.CloseFile(book);
  // Read with a time of whole seconds, as such a file system keeps it.
  ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), whole, 0), 0);
  TBook* reread = Manager.OpenFile(path);
  ASSERT_TRUE(reread);
  // Same size, same inode, same second: only the content differs.
  QByteArray bytes = ReadBytes(path);
  ASSERT_TRUE(bytes.contains("mine after"));
  bytes.replace("mine after", "them after");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), whole, 0), 0);
  reread->MemoAt(0)->SetText(QStringLiteral("mine last"));
  SaveAll();
  ASSERT_EQ(Diversions.size(), 1U);
  // Their change kept no count of its own in the memo's version: both versions stay.
  EXPECT_EQ(Diversions[0].Outcome, TSaveOutcome::Merged);
  EXPECT_TRUE(ReadBytes(path).contains("them after"));
  EXPECT_TRUE(ReadBytes(path).contains("mine last"));
}

TEST_F(DiskCheck, AHeldBookWaitsOutTheAutosaveButNotTheLastWrite) {
  TBook* book = EditedBook(QStringLiteral("Held.vopa"));
  book->SetHeld(true);
  SaveAll();
  EXPECT_TRUE(book->Modified());
  EXPECT_FALSE(ReadBytes(book->GetPath()).contains("mine after"));
  EXPECT_TRUE(Manager.Saver().WriteNow({book}).empty());
  EXPECT_TRUE(ReadBytes(book->GetPath()).contains("mine after"));
}

// What one user of a shared book folder can do to another: put a link where an open book's file
// was, to a file elsewhere that the other can write.
enum class TOutside : quint8 { File, Fifo, Nothing };
// How the book meets the link before it saves: not at all, by reading its file again, or by
// taking its path's stamp as it is now (what a failed reading again does).
enum class TMeeting : quint8 { None, ReadAgain, StampRetaken };
struct TRelinkCase {
  const char* Name;
  TOutside Outside;
  TMeeting Meeting;
};

void Relink(const QString& path, const QString& target) {
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
}

struct stat LinkStatus(const QString& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
  return status;
}

TEST_F(DiskCheck, ABookWhoseFileBecameALinkIsNeverReadOrWrittenThroughItAndGoesBeside) {
  const TRelinkCase cases[] = {
      {"file, read again", TOutside::File, TMeeting::ReadAgain},
      {"file, stamp retaken", TOutside::File, TMeeting::StampRetaken},
      {"fifo", TOutside::Fifo, TMeeting::None},
      {"fifo, stamp retaken", TOutside::Fifo, TMeeting::StampRetaken},
      {"nothing there yet", TOutside::Nothing, TMeeting::None},
  };
  THistoryKeeper history(Home.path() + QStringLiteral("/Extra/History"));
  Manager.SetHistory(&history);
  const QString elsewhere = Home.path() + QStringLiteral("/Elsewhere/");
  QDir().mkpath(elsewhere);
  int number = 0;
  for (const TRelinkCase& relink : cases) {
    SCOPED_TRACE(relink.Name);
    Diversions.clear();
    const QString title = QStringLiteral("Book%1").arg(++number);
    TBook* book = EditedBook(QStringLiteral("sub/") + title + kBookExtension);
    const QString path = book->GetPath();
    const QString outside = elsewhere + title + kBookExtension;
    if (relink.Outside == TOutside::File) WriteBytes(outside, kTheirs);
    if (relink.Outside == TOutside::Fifo) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(outside).constData(), 0600), 0);
    }
    Relink(path, outside);
    if (relink.Meeting == TMeeting::ReadAgain) {
      TBook fresh;
      fresh.SetPath(path);
      ASSERT_TRUE(fresh.LoadClean());
      book->TakeContentsOf(fresh);
      book->MemoAt(0)->SetText(QStringLiteral("mine after"));
    }
    if (relink.Meeting == TMeeting::StampRetaken) book->TakeDiskStamp(StampOfPath(path));
    SaveAll();
    switch (relink.Outside) {
      case TOutside::File:
        EXPECT_EQ(ReadBytes(outside), kTheirs);
        EXPECT_EQ(LinkStatus(outside).st_nlink, 1U) << "kept in the history";
        break;
      case TOutside::Fifo:
        EXPECT_TRUE(S_ISFIFO(LinkStatus(outside).st_mode));
        break;
      case TOutside::Nothing:
        EXPECT_FALSE(QFileInfo::exists(outside));
        break;
    }
    EXPECT_EQ(LinkAt(path), QFile::encodeName(outside));
    EXPECT_EQ(Diversions.size(), 1U);
    if (Diversions.size() != 1U) continue;
    EXPECT_EQ(Diversions[0].Outcome, TSaveOutcome::Relinked);
    EXPECT_TRUE(Diversions[0].Path.startsWith(Root() + QStringLiteral("sub/") + title + QStringLiteral(" (競合 ")));
    EXPECT_TRUE(S_ISREG(LinkStatus(Diversions[0].Path).st_mode));
    EXPECT_TRUE(ReadBytes(Diversions[0].Path).contains("<text>mine after</text>"));
    EXPECT_TRUE(Failures.isEmpty());
    EXPECT_FALSE(book->Modified()) << "its memos are on disk";
  }
}

TEST_F(DiskCheck, ABookOpenedThroughALinkSavesThroughItAsBefore) {
  const QString target = Home.path() + QStringLiteral("/Elsewhere/Linked.vopa");
  WriteBytes(target, kTheirs);
  const QString link = Root() + QStringLiteral("Linked.vopa");
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
  TBook* book = Manager.OpenFile(link);
  ASSERT_TRUE(book);
  for (const QString& text : {QStringLiteral("mine"), QStringLiteral("mine again")}) {
    book->MemoAt(0)->SetText(text);
    SaveAll();
    EXPECT_TRUE(ReadBytes(target).contains("<text>" + text.toUtf8() + "</text>"));
  }
  EXPECT_TRUE(Diversions.empty());
  EXPECT_TRUE(Failures.isEmpty());
  EXPECT_EQ(LinkAt(link), QFile::encodeName(target));
}

TEST_F(DiskCheck, ADeletedBookWhoseFileBecameALinkKeepsNothingOfItsTargetInTheHistory) {
  THistoryKeeper history(Home.path() + QStringLiteral("/Extra/History"));
  Manager.SetHistory(&history);
  TBook* book = EditedBook(QStringLiteral("Deleted.vopa"));
  SaveAll();
  const QString outside = Home.path() + QStringLiteral("/Elsewhere/Secret.vopa");
  WriteBytes(outside, kTheirs);
  const QString path = book->GetPath();
  Relink(path, outside);
  Manager.RemoveFile(book);
  EXPECT_EQ(ReadBytes(outside), kTheirs);
  EXPECT_EQ(LinkStatus(outside).st_nlink, 1U);
}

}  // namespace
