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
  QString BookDir = Dir.filePath("Books") + '/';
  THistoryKeeper Keeper{Dir.filePath("Extra/History")};
  TQumFileManager Manager{[] { return std::make_unique<TBook>(); }};

  void SetUp() override {
    QDir().mkpath(BookDir);
    Keeper.SetBookDir(BookDir);
    Manager.SetHistory(&Keeper);
  }
  void Type(TBook& book, const QString& text) { book.MemoAt(0)->SetText(text); }
  void SaveOnTheWorker(TBook& book) {
    ASSERT_TRUE(Manager.StartSavingAll({}));
    Manager.WaitForSaves();
    EXPECT_FALSE(book.Modified());
  }
  QStringList Kept(const QString& key) {
    QStringList texts;
    for (const THistoryGeneration& generation : Keeper.History().Generations(key))
      texts.append(QString::fromUtf8(ReadBytes(generation.Path)).section("<text>", 1).section("</text>", 0, 0));
    return texts;
  }
};

TEST_F(HistoryKeeperTest, EverySaveKeepsTheFileItReplacesOnePerSlotAndADeletedBookKeepsItsLast) {
  QDir(BookDir).mkdir("sub");
  TBook* book = Manager.NewFile(BookDir + "sub/仕事.vopa");
  const QString key = QStringLiteral("sub/仕事.vopa");
  EXPECT_EQ(Keeper.KeyOf(book->GetPath()), key);
  EXPECT_TRUE(Kept(key).isEmpty());

  Type(*book, "one");
  SaveOnTheWorker(*book);
  Type(*book, "two");
  SaveOnTheWorker(*book);
  // Both saves fall in one five-minute slot: its generation is the file the last one replaced.
  EXPECT_EQ(Kept(key), QStringList({"one"}));
  Type(*book, "three");
  EXPECT_TRUE(Manager.Saver().WriteNow({book}).empty());
  EXPECT_EQ(Kept(key), QStringList({"two"}));

  Manager.RemoveFile(book);
  EXPECT_FALSE(QFileInfo::exists(BookDir + "sub/仕事.vopa"));
  EXPECT_EQ(Kept(key), QStringList({"three"}));
}

TEST_F(HistoryKeeperTest, AHistoryThatCannotBeWrittenNeverStopsASaveAndIsToldOnce) {
  WriteBytes(Dir.filePath("Extra"), "a file where the folder should be");
  QSignalSpy failed(&Keeper, &THistoryKeeper::Failed);
  TBook* book = Manager.NewFile(BookDir + "a.vopa");
  for (const char* text : {"one", "two", "three"}) {
    Type(*book, QString::fromLatin1(text));
    SaveOnTheWorker(*book);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }));
  }
  EXPECT_TRUE(ReadBytes(BookDir + "a.vopa").contains("<text>three</text>"));
  EXPECT_EQ(failed.size(), 1);
  EXPECT_TRUE(failed.first().first().toString().contains(Dir.filePath("Extra/History")));
}

TEST_F(HistoryKeeperTest, BooksOutsideTheBookFolderAreKeyedByTheirWholePath) {
  EXPECT_EQ(Keeper.KeyOf(Dir.filePath("Trash.vopa")), Dir.filePath("Trash.vopa"));
  EXPECT_EQ(Keeper.KeyOf(BookDir + "a/b.vopa"), "a/b.vopa");
}

}  // namespace
