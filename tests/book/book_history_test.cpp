/*
 * Tests the book history in two parts: ThinHistory's choice of which generations to keep, and
 * TBookHistory keeping, listing, thinning and renaming generations on disk. Keep stores the
 * current book file under a folder for its key, named from the given time, as a hard link or,
 * across file systems, as a copy. Generations and Books read those folders back newest first, and
 * Thin removes what the rule drops. Books are saved with WriteWholeFile, so a later save leaves an
 * earlier generation's content in place. Symlinks placed in the history check that nothing outside
 * it is ever walked or changed.
 */
#include "book/book_history.h"
#include "book/deleted_books.h"
#include "book/whole_file_write.h"
#include "test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Bytes in a mebibyte, for sizes and rooms given in MB.
constexpr qint64 kMb = 1024LL * 1024;

// Reads an ISO date and time with no zone as UTC by appending Z; for example, 2026-12-13T12:00:00
// becomes noon UTC.
QDateTime Utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text) + 'Z', Qt::ISODate); }

// On failure the check reports the path, and the zero-initialised struct is returned.
struct stat StatOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return info;
}

// Turns the times into ISO strings in the given order, so a whole list can be compared in one
// check.
QStringList TimesOf(const QList<THistoryGeneration>& generations) {
  QStringList times;
  for (const THistoryGeneration& generation : generations) times.append(generation.Time.toString(Qt::ISODate));
  return times;
}

// Each row is one input entry and whether ThinHistory keeps it. By size, the twelve kept 1 MB rows
// plus the 87 MB one make 99 MB; the next older 2 MB entry would make 101, so it and every older
// entry go.
TEST(BookHistoryThinTest, KeepsBySlotsOfAgeThenDropsTheOldestOverTheRoom) {
  struct Row {
    const char* Book;
    const char* Time;
    qint64 SizeMb;
    bool Kept;
    const char* Why;
  };
  // Now is 2026-12-13 12:00 UTC; a book tree of 1000 MB gives 100 MB of room.
  const Row rows[] = {
      {"a", "2026-12-13T12:00:00", 1, true, "last day: every five-minute slot"},
      {"a", "2026-12-13T11:55:00", 1, true, "last day: every five-minute slot"},
      {"a", "2026-12-13T11:49:00", 1, true, "newest of the 11:45 slot"},
      {"a", "2026-12-13T11:48:00", 1, false, "between the newest and the oldest of the slot"},
      {"a", "2026-12-13T11:47:00", 1, true, "oldest of the 11:45 slot: the state it began with"},
      {"b", "2026-12-13T11:48:00", 1, true, "slots are per book"},
      {"a", "2026-12-12T12:05:00", 1, true, "last day, at its far end"},
      {"a", "2026-12-11T10:50:00", 1, true, "week: newest of its hour"},
      {"a", "2026-12-11T10:20:00", 1, false, "week: between the newest and the oldest of the hour"},
      {"a", "2026-12-11T10:05:00", 1, true, "week: oldest of its hour"},
      {"a", "2026-12-11T09:55:00", 1, true, "week: another hour"},
      {"a", "2026-12-03T18:00:00", 1, true, "90 days: newest of its day"},
      {"a", "2026-12-03T06:00:00", 1, false, "90 days: between the newest and the oldest of the day"},
      {"a", "2026-12-03T01:00:00", 1, true, "90 days: oldest of its day"},
      {"a", "2026-12-02T23:00:00", 1, true, "90 days: another day"},
      {"a", "2026-10-14T12:00:00", 87, true, "fits the room: 99 MB with the newer ones"},
      {"b", "2026-09-15T12:00:00", 2, false, "would pass 100 MB: the oldest go first"},
      {"a", "2026-09-14T13:00:00", 0, false, "older still: goes though it takes no room"},
      {"a", "2026-09-13T11:00:00", 0, false, "older than 90 days"},
  };
  QList<THistoryEntry> entries;
  for (const Row& row : rows) entries.append({QString::fromLatin1(row.Book), Utc(row.Time), row.SizeMb * kMb});
  // Takes now and the tree size; the result has one flag per entry, in input order.
  const QList<bool> kept = ThinHistory(entries, Utc("2026-12-13T12:00:00"), 1000 * kMb);
  ASSERT_EQ(kept.size(), std::size(rows));
  for (qsizetype i = 0; i < kept.size(); ++i)
    EXPECT_EQ(kept[i], rows[i].Kept) << rows[i].Book << ' ' << rows[i].Time << ": " << rows[i].Why;
}

// A 10 MB tree gets a minimum room that fits one 30 MB generation but not two. A 600 MB tree gives
// room for both.
TEST(BookHistoryThinTest, RoomIsAtLeastTheMinimumForASmallTree) {
  const QDateTime now = Utc("2026-12-13T12:00:00");
  const QList<THistoryEntry> entries = {{"a", now.addSecs(-600), 30 * kMb}, {"a", now.addSecs(-1200), 30 * kMb}};
  EXPECT_EQ(ThinHistory(entries, now, 10 * kMb), QList<bool>({true, false}));
  EXPECT_EQ(ThinHistory(entries, now, 600 * kMb), QList<bool>({true, true}));
}

class BookHistoryTest : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  // Key matches Book's path below Books, and the history lives under Extra/History in the same
  // directory; both are declared after Dir because their initialisers read it.
  QString Book = Dir.filePath("Books/memo/仕事.vopa");
  TBookHistory History{Dir.filePath("Extra/History")};
  const QString Key = QStringLiteral("memo/仕事.vopa");

  // WriteWholeFile leaves any hard link to the previous file with the previous content.
  void SaveBook(const QByteArray& bytes) { ASSERT_TRUE(WriteWholeFile(Book, bytes)); }
};

// Within one five-minute slot, the second Keep adds a generation and the third replaces that
// latest one, so the slot's first state stays: 12:00:10, 12:03 and 12:04 leave 12:04 and 12:00:10.
TEST_F(BookHistoryTest, LaterGenerationsOfASlotReplaceOnlyItsLatestAndTheNextSlotAddsOne) {
  WriteBytes(Book, "v1");
  const THistoryResult first = History.Keep(Key, Book, Utc("2026-12-13T12:00:10"));
  EXPECT_EQ(first.Outcome, THistoryOutcome::Linked);
  // The file name is the given time as yyyyMMdd-hhmmss with .vopa.
  EXPECT_EQ(QFileInfo(first.Path).fileName(), "20261213-120010.vopa");
  EXPECT_EQ(TimesOf(History.Generations(Key)), QStringList({"2026-12-13T12:00:10Z"}));

  SaveBook("v2");
  EXPECT_EQ(History.Keep(Key, Book, Utc("2026-12-13T12:03:00")).Outcome, THistoryOutcome::Linked);
  SaveBook("v3");
  EXPECT_EQ(History.Keep(Key, Book, Utc("2026-12-13T12:04:00")).Outcome, THistoryOutcome::Linked);
  EXPECT_EQ(TimesOf(History.Generations(Key)), QStringList({"2026-12-13T12:04:00Z", "2026-12-13T12:00:10Z"}));

  SaveBook("v4");
  // 12:05 opens the next five-minute slot.
  EXPECT_EQ(History.Keep(Key, Book, Utc("2026-12-13T12:05:30")).Outcome, THistoryOutcome::Linked);
  const QList<THistoryGeneration> generations = History.Generations(Key);
  EXPECT_EQ(TimesOf(generations),
            QStringList({"2026-12-13T12:05:30Z", "2026-12-13T12:04:00Z", "2026-12-13T12:00:10Z"}));
  ASSERT_EQ(generations.size(), 3);
  EXPECT_EQ(ReadBytes(generations[0].Path), "v4");
  EXPECT_EQ(ReadBytes(generations[1].Path), "v3");
  EXPECT_EQ(ReadBytes(generations[2].Path), "v1");
  // Size is the generation's byte count: two, for v3.
  EXPECT_EQ(generations[1].Size, 2);
  EXPECT_TRUE(generations[0].Path.startsWith(History.BookFolder(Key) + '/'));
}

// On the same file system a generation shares the book's inode, so the link count is two. After a
// save replaces the book, the generation alone keeps the old bytes, with a link count of one.
TEST_F(BookHistoryTest, GenerationIsAHardLinkThatKeepsTheOldContentAfterASave) {
  WriteBytes(Book, "old content");
  const THistoryResult kept = History.Keep(Key, Book, Utc("2026-12-13T12:00:00"));
  ASSERT_TRUE(kept.Kept());
  const struct stat original = StatOf(Book);
  const struct stat generation = StatOf(kept.Path);
  EXPECT_EQ(generation.st_ino, original.st_ino);
  EXPECT_EQ(generation.st_dev, original.st_dev);
  EXPECT_EQ(generation.st_nlink, 2u);

  SaveBook("new content");
  EXPECT_EQ(ReadBytes(Book), "new content");
  EXPECT_EQ(ReadBytes(kept.Path), "old content");
  EXPECT_EQ(StatOf(kept.Path).st_nlink, 1u);
}

TEST_F(BookHistoryTest, UnwritableHistoryFailsAndLeavesTheBookUntouched) {
  WriteBytes(Book, "content");
  // A folder below a regular file cannot be made, not even by root.
  WriteBytes(Dir.filePath("Extra"), "a file, not a folder");
  const THistoryResult result = History.Keep(Key, Book, Utc("2026-12-13T12:00:00"));
  EXPECT_EQ(result.Outcome, THistoryOutcome::Failed);
  EXPECT_FALSE(result.Kept());
  EXPECT_FALSE(result.Error.isEmpty());
  // The book's content and its single link are unchanged.
  EXPECT_EQ(ReadBytes(Book), "content");
  EXPECT_EQ(StatOf(Book).st_nlink, 1u);
}

TEST_F(BookHistoryTest, OnAnotherFileSystemGenerationsAreCopiedWithTheirTime) {
  QTemporaryDir elsewhere(QStringLiteral("/dev/shm/book_history_XXXXXX"));
  // Runs only when /dev/shm is on a different device from the temporary directory.
  if (!elsewhere.isValid() || StatOf(elsewhere.path()).st_dev == StatOf(Dir.path()).st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  const TBookHistory history(elsewhere.filePath("History"));
  WriteBytes(Book, "v1");
  // Two days back, so a copy that took the current time as Saved would not match.
  const QDateTime written = QDateTime::currentDateTime().addDays(-2);
  {
    QFile book(Book);
    ASSERT_TRUE(book.open(QIODevice::ReadWrite));
    ASSERT_TRUE(book.setFileTime(written, QFileDevice::FileModificationTime));
  }
  const THistoryResult first = history.Keep(Key, Book, Utc("2026-12-13T12:00:00"));
  // Across devices Keep copies instead of linking, so the book keeps a single link, and the same
  // slot replacement applies to copies.
  EXPECT_EQ(first.Outcome, THistoryOutcome::Copied);
  EXPECT_EQ(StatOf(Book).st_nlink, 1u);
  SaveBook("v2");
  EXPECT_EQ(history.Keep(Key, Book, Utc("2026-12-13T12:03:00")).Outcome, THistoryOutcome::Copied);
  SaveBook("v3");
  EXPECT_EQ(history.Keep(Key, Book, Utc("2026-12-13T12:04:00")).Outcome, THistoryOutcome::Copied);
  const QList<THistoryGeneration> generations = history.Generations(Key);
  EXPECT_EQ(TimesOf(generations), QStringList({"2026-12-13T12:04:00Z", "2026-12-13T12:00:00Z"}));
  ASSERT_EQ(generations.size(), 2);
  EXPECT_EQ(ReadBytes(generations[0].Path), "v3");
  EXPECT_EQ(ReadBytes(generations[1].Path), "v1");
  // The copy keeps the book's modification time as Saved, compared to the second.
  EXPECT_EQ(generations[1].Saved.toSecsSinceEpoch(), written.toSecsSinceEpoch());
  EXPECT_EQ(ReadBytes(Book), "v3");
}

TEST_F(BookHistoryTest, BooksListsEveryKeyWithItsNewestGeneration) {
  WriteBytes(Book, "content");
  ASSERT_TRUE(History.Keep(Key, Book, Utc("2026-12-13T12:00:00")).Kept());
  ASSERT_TRUE(History.Keep(Key, Book, Utc("2026-12-13T12:10:00")).Kept());
  // A second key whose single generation is older.
  ASSERT_TRUE(History.Keep(QStringLiteral("old/消した.vopa"), Book, Utc("2026-12-01T08:00:00")).Kept());
  // A folder made directly in the root with no generations is not listed.
  QDir(History.RootPath()).mkdir(QStringLiteral("stray"));
  QStringList listed;
  for (const THistoryBook& book : History.Books())
    listed.append(book.Key + ' ' + book.Newest.toString(Qt::ISODate) + ' ' +
                  QString::number(book.Folder == History.BookFolder(book.Key)));
  listed.sort();
  EXPECT_EQ(listed, QStringList({"memo/仕事.vopa 2026-12-13T12:10:00Z 1", "old/消した.vopa 2026-12-01T08:00:00Z 1"}));
}

// A book file that does not exist gives NothingToKeep, and no history folder is created.
TEST_F(BookHistoryTest, BookNeverSavedHasNothingToKeep) {
  EXPECT_EQ(History.Keep(Key, Book, Utc("2026-12-13T12:00:00")).Outcome, THistoryOutcome::NothingToKeep);
  EXPECT_FALSE(QFileInfo::exists(Dir.filePath("Extra/History")));
}

// A book folder's name starts with the key's file name, but keys with the same file name get
// different folders. A leading dot is not kept at the start of a folder name, and a key with ..
// still gives a folder directly under the root.
TEST_F(BookHistoryTest, FoldersAreApartForKeysAlikeAndNeverHidden) {
  const QString root = Dir.filePath("Extra/History") + '/';
  const QString folder = History.BookFolder(Key);
  EXPECT_TRUE(folder.startsWith(root + QStringLiteral("仕事.vopa-"))) << folder.toStdString();
  EXPECT_NE(History.BookFolder(QStringLiteral("other/仕事.vopa")), folder);
  const QString hidden = History.BookFolder(QStringLiteral(".secret"));
  EXPECT_FALSE(hidden.mid(root.size()).startsWith('.')) << hidden.toStdString();
  EXPECT_EQ(History.BookFolder(QStringLiteral("a/../b")).mid(root.size()).count('/'), 0);
}

TEST_F(BookHistoryTest, ThinRemovesWhatTheRuleDropsAndEmptyFolders) {
  WriteBytes(Book, "content");
  const QString gone = QStringLiteral("gone.vopa");
  // Three generations in one hour of the last week, plus one more than 90 days old.
  for (const char* time : {"2026-12-11T10:20:00", "2026-12-11T10:35:00", "2026-12-11T10:50:00", "2026-09-01T12:00:00"})
    ASSERT_TRUE(History.Keep(Key, Book, Utc(time)).Kept());
  // gone.vopa has only a generation older than 90 days, so thinning empties its folder.
  ASSERT_TRUE(History.Keep(gone, Book, Utc("2026-08-01T12:00:00")).Kept());
  const QString stray = History.BookFolder(Key) + QStringLiteral("/notes.txt");
  WriteBytes(stray, "not ours");

  QString error;
  // Thinning at noon with a tree size of zero drops 10:35, as it lies between the newest and
  // oldest of its hour, and drops the September generation.
  EXPECT_TRUE(History.Thin(Utc("2026-12-13T12:00:00"), 0, &error)) << error.toStdString();
  EXPECT_EQ(TimesOf(History.Generations(Key)), QStringList({"2026-12-11T10:50:00Z", "2026-12-11T10:20:00Z"}));
  // A file not named like a generation stays.
  EXPECT_TRUE(QFileInfo::exists(stray));
  EXPECT_FALSE(QFileInfo::exists(History.BookFolder(gone)));
  EXPECT_EQ(ReadBytes(Book), "content");
}

TEST_F(BookHistoryTest, ThinningRemovesWhatAKeepCutShortLeftUnderItsPassingName) {
  WriteBytes(Book, "v1");
  ASSERT_TRUE(History.Keep(Key, Book, Utc("2026-12-13T12:00:00")).Kept());
  // A kill between the link and the rename leaves the passing name; in another book's folder, only that.
  const QString folder = History.BookFolder(Key);
  WriteBytes(folder + QStringLiteral("/20261213-120500.vopa.part"), "v2");
  const QString other = History.BookFolder(QStringLiteral("other.vopa"));
  WriteBytes(other + QStringLiteral("/key.txt"), "other.vopa");
  WriteBytes(other + QStringLiteral("/20261213-110000.vopa.part"), "cut short");
  const QString stray = folder + QStringLiteral("/notes.part");
  WriteBytes(stray, "not ours");

  QString error;
  EXPECT_TRUE(History.Thin(Utc("2026-12-13T12:10:00"), 0, &error)) << error.toStdString();
  // The .part file named like a generation is removed. notes.part, not named like one, stays with
  // key.txt and the kept generation. The other folder, which held only its key file once its .part
  // file was gone, is removed.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"20261213-120000.vopa", "key.txt", "notes.part"}));
  EXPECT_FALSE(QFileInfo::exists(other));
}

// Every file under dir, "path=content", to see that nothing there changed.
QStringList FilesUnder(const QString& dir) {
  QStringList files;
  // Hidden is included so dot files are compared too; the sort removes any dependence on iteration
  // order.
  QDirIterator walk(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    const QString path = walk.next();
    files.append(path.mid(dir.size()) + '=' + ReadBytes(path));
  }
  files.sort();
  return files;
}

// Makes link a symbolic link to target, creating link's parent folders first; ASSERT works here
// because the function returns void.
void LinkTo(const QString& target, const QString& link) {
  QDir().mkpath(QFileInfo(link).path());
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

// A link in the history, to a folder or a file outside, is never followed: nothing there is walked,
// written, read as a version or removed.
TEST_F(BookHistoryTest, LinksInTheHistoryAreNeverFollowed) {
  const QString outside = Dir.filePath("Outside");
  // What a history of its own holds there: old generations thinning would drop, and their keys.
  const TBookHistory theirs(outside);
  WriteBytes(Book, "theirs");
  for (const QString& key : {Key, QStringLiteral("other.vopa")})
    ASSERT_TRUE(theirs.Keep(key, Book, Utc("2020-01-01T00:00:00")).Kept());
  WriteBytes(outside + QStringLiteral("/secret.vopa"), "secret");
  const QStringList before = FilesUnder(outside);
  const QDateTime now = Utc("2026-12-13T12:00:00");

  // The whole history a link: nothing is kept, listed or thinned there.
  const TBookHistory linked(Dir.filePath("Extra/Linked"));
  // The root of linked is itself a symlink to Outside.
  LinkTo(outside, linked.RootPath());
  SaveBook("mine");
  EXPECT_EQ(linked.Keep(Key, Book, now).Outcome, THistoryOutcome::Failed);
  EXPECT_TRUE(linked.Books().isEmpty());
  EXPECT_TRUE(linked.Generations(Key).isEmpty());
  EXPECT_TRUE(linked.Thin(now, 0));
  EXPECT_EQ(FilesUnder(outside), before);

  // A book's folder a link: the next generation goes to a folder of its own; another such link is never thinned.
  LinkTo(theirs.BookFolder(Key), History.BookFolder(Key));
  LinkTo(theirs.BookFolder(QStringLiteral("other.vopa")), History.BookFolder(QStringLiteral("other.vopa")));
  ASSERT_TRUE(History.Keep(Key, Book, now).Kept());
  // The folder at Key's path is no longer a link, and it lists only the new generation, while
  // other.vopa's link lists nothing.
  EXPECT_FALSE(QFileInfo(History.BookFolder(Key)).isSymLink());
  EXPECT_EQ(TimesOf(History.Generations(Key)), QStringList({"2026-12-13T12:00:00Z"}));
  EXPECT_TRUE(History.Generations(QStringLiteral("other.vopa")).isEmpty());
  EXPECT_TRUE(History.Thin(now, 0));
  EXPECT_EQ(FilesUnder(outside), before);

  // A generation a link to a file outside: never a version, so never what a deleted book is restored from.
  const QString gone = QStringLiteral("gone.vopa");
  ASSERT_TRUE(History.Keep(gone, Book, now).Kept());
  // A symlink named like a 12:05 generation inside gone.vopa's folder.
  LinkTo(outside + QStringLiteral("/secret.vopa"), History.BookFolder(gone) + QStringLiteral("/20261213-120500.vopa"));
  EXPECT_EQ(TimesOf(History.Generations(gone)), QStringList({"2026-12-13T12:00:00Z"}));
  // Only gone.vopa has no book under Books, so it is the one deleted book. It is restored from its
  // real generation, "mine", not from the link.
  const QList<TDeletedBook> deleted = DeletedBooks(History, Dir.filePath("Books/"));
  ASSERT_EQ(deleted.size(), 1);
  EXPECT_EQ(ReadBytes(RestoreDeletedBook(deleted.first(), Dir.filePath("Books/"))), "mine");
  // Thinning a year later, when every generation is old enough to drop, still leaves the link's
  // target untouched.
  EXPECT_TRUE(History.Thin(now.addYears(1), 0));
  EXPECT_EQ(FilesUnder(outside), before);
}

// Every book of the history as "key: time=content, ..." (times as hh:mm, newest first), sorted.
QStringList Listing(const TBookHistory& history) {
  QStringList listed;
  for (const THistoryBook& book : history.Books()) {
    QStringList generations;
    for (const THistoryGeneration& generation : history.Generations(book.Key))
      generations.append(generation.Time.toString("hh:mm") + '=' + ReadBytes(generation.Path));
    listed.append(book.Key + ": " + generations.join(", "));
  }
  listed.sort();
  return listed;
}

// Each row keeps the listed generations, renames a book or a folder of books in the history, then
// compares the whole listing. Each generation's content is its own key@time, so the listing shows
// which key each generation came from. In the folder row, a/ moves a/x.vopa and a/b/y.vopa below
// c/d/, while ab/ and /tmp/a/ do not start with a/ and stay.
TEST(BookHistoryRenameTest, GenerationsFollowTheirBookOrFolderAndMergeWithTheNewKeys) {
  struct Row {
    const char* Why;
    QStringList Kept;  // "key@hh:mm", each kept with that text as content
    bool Folder;
    const char* From;
    const char* To;
    QStringList After;
  };
  const Row rows[] = {
      {"a book to a free name",
       {"a/x.vopa@10:00", "a/x.vopa@11:00"},
       false,
       "a/x.vopa",
       "b/y.vopa",
       {"b/y.vopa: 11:00=a/x.vopa@11:00, 10:00=a/x.vopa@10:00"}},
      {"onto a name with generations: merged, the same time keeps the new name's",
       {"x.vopa@10:00", "x.vopa@11:00", "y.vopa@11:00", "y.vopa@12:00"},
       false,
       "x.vopa",
       "y.vopa",
       {"y.vopa: 12:00=y.vopa@12:00, 11:00=y.vopa@11:00, 10:00=x.vopa@10:00"}},
      {"a book without generations changes nothing",
       {"y.vopa@10:00"},
       false,
       "x.vopa",
       "y.vopa",
       {"y.vopa: 10:00=y.vopa@10:00"}},
      {"a folder takes the books inside, at any depth, and no folder that only starts alike",
       {"a/x.vopa@10:00", "a/b/y.vopa@11:00", "ab/z.vopa@12:00", "/tmp/a/w.vopa@13:00"},
       true,
       "a/",
       "c/d/",
       {"/tmp/a/w.vopa: 13:00=/tmp/a/w.vopa@13:00", "ab/z.vopa: 12:00=ab/z.vopa@12:00",
        "c/d/b/y.vopa: 11:00=a/b/y.vopa@11:00", "c/d/x.vopa: 10:00=a/x.vopa@10:00"}},
  };
  for (const Row& row : rows) {
    QTemporaryDir dir;
    const TBookHistory history(dir.filePath("History"));
    for (const QString& kept : row.Kept) {
      // Removing the file first gives it a new inode, so writing cannot change an earlier
      // generation hard-linked to the old one.
      const QString file = dir.filePath("book.vopa");
      QFile::remove(file);
      WriteBytes(file, kept.toUtf8());
      // The part after @ is the hh:mm on 2026-12-13 UTC and the part before is the key; for
      // example, a/x.vopa@10:00 is kept under a/x.vopa at 2026-12-13T10:00:00Z.
      const QDateTime time = Utc(("2026-12-13T" + kept.section('@', 1) + ":00").toLatin1());
      ASSERT_TRUE(history.Keep(kept.section('@', 0, 0), file, time).Kept()) << row.Why;
    }
    QString error;
    const QString from = QString::fromUtf8(row.From);
    const QString to = QString::fromUtf8(row.To);
    // Rename handles a single book key; RenameFolder moves every key below the folder prefix.
    EXPECT_TRUE(row.Folder ? history.RenameFolder(from, to, &error) : history.Rename(from, to, &error))
        << row.Why << ": " << error.toStdString();
    EXPECT_EQ(Listing(history), row.After) << row.Why;
    // The old key's folder is gone: no empty book is left to list or to thin.
    EXPECT_EQ(QDir(history.RootPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), row.After.size())
        << row.Why;
  }
}

}  // namespace
