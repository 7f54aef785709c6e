/*
 * These tests check THistoryKeeper as the manager's history: each save keeps a copy of the file it
 * replaces, in a separate folder, under a key made from the book's path within the book folder.
 * The keeper's clock is the Now member, so each test sets the time of each save. Within one time
 * slot a book's history keeps the state the slot began with and the one before its latest save. A
 * thinning pass later cuts this down further. A history that cannot be written still lets saves go
 * through and is reported once by the Failed signal.
 */
#include "book/history_keeper.h"
#include "book/book.h"
#include "book/file_manager.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class HistoryKeeperTest : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  // Built from Dir, so Dir must stay declared above it; members are set up in the order they are
  // declared.
  QString BookDir = Dir.filePath("Books") + '/';
  // The keeper's clock: the tests set the time of each save.
  QDateTime Now = QDateTime::fromString("2026-12-13T12:00:00Z", Qt::ISODate);
  // The lambda reads Now each time it is called, so changes made by a test apply to the next save.
  THistoryKeeper Keeper{Dir.filePath("Extra/History"), {}, [this] { return Now; }};
  TQumFileManager Manager{[] { return std::make_unique<TBook>(); }};

  void SetUp() override {
    QDir().mkpath(BookDir);
    Keeper.SetBookDir(BookDir);
    Manager.SetHistory(&Keeper);
  }
  void Type(TBook& book, const QString& text) { book.MemoAt(0)->SetText(text); }
  // The ASSERT leaves only this helper, not the calling test, when the pass is refused.
  void SaveOnTheWorker(TBook& book) {
    ASSERT_TRUE(Manager.StartSavingAll({}));
    Manager.WaitForSaves();
    EXPECT_FALSE(book.Modified());
  }
  // Each generation's file gives the text between its first <text> and </text>, newest first. The
  // new book's empty file gives "".
  QStringList Kept(const QString& key) {
    QStringList texts;
    for (const THistoryGeneration& generation : Keeper.History().Generations(key))
      texts.append(QString::fromUtf8(ReadBytes(generation.Path)).section("<text>", 1).section("</text>", 0, 0));
    return texts;
  }
};

TEST_F(HistoryKeeperTest, EverySaveKeepsTheFileItReplacesAndADeletedBookKeepsItsLast) {
  QDir(BookDir).mkdir("sub");
  TBook* book = Manager.NewFile(BookDir + "sub/仕事.vopa");
  const QString key = QStringLiteral("sub/仕事.vopa");
  EXPECT_EQ(Keeper.KeyOf(book->GetPath()), key);
  EXPECT_TRUE(Kept(key).isEmpty());

  // A new book's file holds no text; every save here falls in one five-minute slot.
  Type(*book, "one");
  SaveOnTheWorker(*book);
  Now = Now.addSecs(10);
  Type(*book, "two");
  SaveOnTheWorker(*book);
  // Two saves in one slot: the "" file the first save replaced, and "one", which the second save
  // replaced.
  EXPECT_EQ(Kept(key), QStringList({"one", ""}));
  Now = Now.addSecs(10);
  Type(*book, "three");
  // WriteNow writes on the calling thread and returns its failures. The later save in the slot
  // replaces only the newest generation, so "one" gives way to "two".
  EXPECT_TRUE(Manager.Saver().WriteNow({book}).empty());
  EXPECT_EQ(Kept(key), QStringList({"two", ""}));

  Now = Now.addSecs(10);
  // Deleting the book still keeps its last state, "three", in the history.
  Manager.RemoveFile(book);
  EXPECT_FALSE(QFileInfo::exists(BookDir + "sub/仕事.vopa"));
  EXPECT_EQ(Kept(key), QStringList({"three", ""}));
}

TEST_F(HistoryKeeperTest, EachSlotKeepsTheStateItBeganWithAndTheOneBeforeItsLatestSave) {
  // One scenario: when each save happens, and what the history holds right after the saves and a
  // day later.
  struct Row {
    const char* Why;
    QStringList Saves;          // "mm:ss" after the row's start; save n writes "vn" over the new book's ""
    QStringList Kept;           // newest first
    QStringList KeptADayLater;  // after the thinning, which keeps an hour's first and latest
  };
  const Row rows[] = {
      {"one save: the file it replaced", {"00:30"}, {""}, {""}},
      {"a second save within the slot: the first state stays beside the latest",
       {"00:30", "01:00"},
       {"v1", ""},
       {"v1", ""}},
      {"later saves within the slot replace only the latest", {"00:30", "01:00", "04:59"}, {"v2", ""}, {"v2", ""}},
      {"the next slot keeps its own first state", {"04:50", "05:10", "05:30", "06:00"}, {"v3", "v1", ""}, {"v3", ""}},
      {"two saves in one second: the later is kept a second on, beside the first",
       {"00:10", "00:10"},
       {"v1", ""},
       {"v1", ""}},
  };
  const QDateTime start = Now;
  for (qsizetype r = 0; r < qsizetype(std::size(rows)); ++r) {
    const Row& row = rows[r];
    // Each row two days after the one before, so the day-later thinning finds it due.
    const QDateTime rowStart = start.addDays(2 * r);
    TBook* book = Manager.NewFile(BookDir + QString::number(r) + ".vopa");
    const QString key = Keeper.KeyOf(book->GetPath());
    for (qsizetype n = 0; n < row.Saves.size(); ++n) {
      // "mm:ss" becomes seconds after the row start; for example "05:10" is 5*60+10 = 310.
      Now = rowStart.addSecs(row.Saves[n].section(':', 0, 0).toInt() * 60 + row.Saves[n].section(':', 1).toInt());
      Type(*book, "v" + QString::number(n + 1));
      SaveOnTheWorker(*book);
    }
    EXPECT_EQ(Kept(key), row.Kept) << row.Why;
    // A day and an hour after the row began, so thinning is due and the row's hour is over.
    Now = rowStart.addDays(1).addSecs(3600);
    Keeper.ThinIfDue();
    EXPECT_EQ(Kept(key), row.KeptADayLater) << row.Why;
  }
}

TEST_F(HistoryKeeperTest, AHistoryThatCannotBeWrittenNeverStopsASaveAndIsToldOnce) {
  // A plain file named Extra keeps the Extra/History folder from being made.
  WriteBytes(Dir.filePath("Extra"), "a file where the folder should be");
  QSignalSpy failed(&Keeper, &THistoryKeeper::Failed);
  TBook* book = Manager.NewFile(BookDir + "a.vopa");
  for (const char* text : {"one", "two", "three"}) {
    Type(*book, QString::fromLatin1(text));
    SaveOnTheWorker(*book);
    // After the first pass the spy already holds the signal, so later waits end at once. The count
    // below checks that no further signal came.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }));
  }
  // The book file holds the last text even though no history could be written.
  EXPECT_TRUE(ReadBytes(BookDir + "a.vopa").contains("<text>three</text>"));
  EXPECT_EQ(failed.size(), 1);
  EXPECT_TRUE(failed.first().first().toString().contains(Dir.filePath("Extra/History")));
}

TEST_F(HistoryKeeperTest, BooksOutsideTheBookFolderAreKeyedByTheirWholePath) {
  // A path outside the book folder keys as the whole path; one inside keys as the part after the
  // book folder.
  EXPECT_EQ(Keeper.KeyOf(Dir.filePath("Trash.vopa")), Dir.filePath("Trash.vopa"));
  EXPECT_EQ(Keeper.KeyOf(BookDir + "a/b.vopa"), "a/b.vopa");
}

}  // namespace
