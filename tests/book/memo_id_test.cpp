// A memo's "ID": given on the first save, the same from then on, carried by the memo wherever it
// moves and never handed to another memo.
#include "book/memo_id.h"
#include "book/book.h"
#include "book/book_saver.h"
#include "book/book_snapshot.h"
#include "book/current_book.h"
#include "book/trash_book.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

bool IsMemoId(const QString& id) {
  static const QRegularExpression kForm(QStringLiteral("^[0-9a-f]{16}$"));
  return kForm.match(id).hasMatch();
}

QStringList IdsOf(const TBook& book) {
  QStringList ids;
  for (const auto& memo : book.Memos()) ids.append(memo->GetOption(kOptId));
  return ids;
}

class MemoIdTest : public testing::Test {
 protected:
  QString PathOf(const QString& name) const { return Dir.filePath(name); }

  std::unique_ptr<TBook> Loaded(const QString& path) const {
    auto book = std::make_unique<TBook>();
    book->SetPath(path);
    EXPECT_TRUE(book->LoadClean());
    return book;
  }

  QTemporaryDir Dir;
};

TEST(NewMemoIdTest, SixteenLowerCaseHexDigitsNeverTheSameTwice) {
  QSet<QString> seen;
  for (int i = 0; i < 1000; ++i) {
    const QString id = NewMemoId();
    ASSERT_TRUE(IsMemoId(id)) << id.toStdString();
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1000);
}

// A file of an earlier version holds no identities: reading it gives every memo its own and
// changes nothing on disk, the next save writes them, and later saves and reads keep them.
TEST_F(MemoIdTest, AFileWithoutIdsGetsThemWhenReadAndKeepsThem) {
  const QByteArray old =
      "<?xml version=\"1.0\"?>\r\n<VopaMemoBook Type=\"Book\">\r\n"
      "  <Memo Title=\"one\">\r\n    <text>first</text>\r\n  </Memo>\r\n"
      "  <Memo>\r\n    <text>second</text>\r\n  </Memo>\r\n"
      "  <Memo Type=\"AA\">\r\n    <text>third</text>\r\n  </Memo>\r\n</VopaMemoBook>\r\n";
  WriteBytes(PathOf("old.vopa"), old);
  const auto book = Loaded(PathOf("old.vopa"));
  EXPECT_FALSE(book->Modified());
  const QStringList ids = IdsOf(*book);
  EXPECT_EQ(ReadBytes(PathOf("old.vopa")), old);

  book->Save();
  EXPECT_EQ(IdsOf(*book), ids);
  for (const QString& id : ids) EXPECT_TRUE(IsMemoId(id)) << id.toStdString();
  EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 3);
  EXPECT_EQ(book->MemoAt(0)->GetOption(kOptTitle), "one");
  EXPECT_EQ(IdsOf(*Loaded(PathOf("old.vopa"))), ids);

  book->MemoAt(1)->SetText("second, edited");
  book->Save();
  book->Save();
  const auto reread = Loaded(PathOf("old.vopa"));
  EXPECT_EQ(IdsOf(*reread), ids);
  reread->Save();
  EXPECT_EQ(IdsOf(*Loaded(PathOf("old.vopa"))), ids);
}

// Giving the identities is no change of the user's: nothing is marked modified or told.
TEST_F(MemoIdTest, TakingTheSnapshotToSaveGivesIdsSilently) {
  TBook book;
  book.AddMemo("a", 0);
  book.AddMemo("", 1);
  book.ClearModified();
  QSignalSpy changes(&book, &TBook::MemoChanged);
  const TBookSnapshot snapshot = SnapshotToSave(book);
  EXPECT_FALSE(book.Modified());
  EXPECT_EQ(changes.count(), 0);
  ASSERT_EQ(snapshot.Memos.size(), 1u);
  EXPECT_TRUE(IsMemoId(snapshot.Memos[0].Options.Get(kOptId)));
  EXPECT_EQ(snapshot.Memos[0].Options.Get(kOptId), book.MemoAt(0)->GetOption(kOptId));
  EXPECT_EQ(SnapshotToSave(book).Memos[0].Options, snapshot.Memos[0].Options);
}

// The saver's passes, on the worker and on the calling thread, give them as a book's own save does.
TEST_F(MemoIdTest, SaverPassesGiveIdsToEveryKindOfBook) {
  TBook book;
  TTrashBook trash;
  book.SetPath(PathOf("book.vopa"));
  trash.SetPath(PathOf("Trash.vopa"));
  for (TBook* each : {static_cast<TBook*>(&book), static_cast<TBook*>(&trash)}) {
    each->AddMemo("x", 0);
    each->SetModified();
  }
  TBookSaver saver;
  ASSERT_TRUE(saver.Start({&book}));
  saver.Wait();
  EXPECT_TRUE(saver.WriteNow({&trash}).empty());
  for (TBook* each : {static_cast<TBook*>(&book), static_cast<TBook*>(&trash)}) {
    const QString id = each->MemoAt(0)->GetOption(kOptId);
    EXPECT_TRUE(IsMemoId(id));
    EXPECT_EQ(IdsOf(*Loaded(each->GetPath())), QStringList{id});
  }
}

// A memo keeps its identity wherever it goes: up and down its book, to another book, to the
// trash and back; the copy its old book keeps until the new one is written is the same memo.
TEST_F(MemoIdTest, AMovedMemoKeepsItsId) {
  TBook book;
  TBook other;
  TTrashBook trash;
  for (const char* text : {"a", "b", "c"}) book.AddMemo(text, book.Count());
  book.SetPath(PathOf("book.vopa"));
  book.Save();
  const QStringList ids = IdsOf(book);

  book.MoveMemo(0, 2);
  EXPECT_EQ(IdsOf(book), (QStringList{ids[1], ids[2], ids[0]}));

  other.AcceptMemo(book.TakeMemo(0), 0, book);
  EXPECT_EQ(IdsOf(other), QStringList{ids[1]});
  trash.AcceptMemo(other.TakeMemo(0), 0, other);
  EXPECT_EQ(IdsOf(trash), QStringList{ids[1]});
  book.AcceptMemo(trash.TakeMemo(0), 1, trash);
  EXPECT_EQ(IdsOf(book), (QStringList{ids[2], ids[1], ids[0]}));
  for (TBook* left : {&book, &other, static_cast<TBook*>(&trash)})
    for (const TDeparture& departure : left->UnwrittenDepartures()) EXPECT_EQ(departure.Options.Get(kOptId), ids[1]);
}

// A memo without an identity yet gets it as it leaves, so the copy its old book keeps and the
// memo in its new book agree.
TEST_F(MemoIdTest, AMemoWithoutIdLeavesUnderTheIdItKeeps) {
  TBook book;
  TBook other;
  book.AddMemo("a", 0);
  other.AcceptMemo(book.TakeMemo(0), 0, book);
  const QString id = other.MemoAt(0)->GetOption(kOptId);
  EXPECT_TRUE(IsMemoId(id));
  const auto departures = book.UnwrittenDepartures();
  ASSERT_EQ(departures.size(), 1u);
  EXPECT_EQ(departures[0].Options.Get(kOptId), id);
}

// A new memo made from options that came with another memo never takes that memo's identity.
TEST_F(MemoIdTest, ANewMemoLeavesTheIdentityOfTheOptionsBehind) {
  TBook book;
  TCurrentBook current;
  current.SetBook(&book);
  TOptionList options;
  options.Lines = QStringList{"Title=t", "ID=0123456789abcdef", "Imported=True", "JoinedIDs=fedcba9876543210"};
  const int index = current.InsertMemo("copy", 0, &options);
  EXPECT_EQ(book.MemoAt(index)->Options().Lines, (QStringList{"Title=t", "Imported=True"}));
}

struct TJoinCase {
  const char* Name;
  QStringList Kept;      // options of the memo that stays
  QStringList Absorbed;  // options of the memo joined into it
  QString Joined;        // its "JoinedIDs" afterwards; "*" stands for the identity absorbed got then
};

class RecordJoinTest : public testing::TestWithParam<TJoinCase> {};

TEST_P(RecordJoinTest, KeptMemoRecordsTheAbsorbedIdentities) {
  const TJoinCase& c = GetParam();
  TBook book;
  TOptionList kept;
  TOptionList absorbed;
  kept.Lines = c.Kept;
  absorbed.Lines = c.Absorbed;
  book.AddMemo("kept", 0, &kept);
  book.AddMemo("absorbed", 1, &absorbed);
  book.ClearModified();
  TSMemo& keeper = *book.MemoAt(0);
  TSMemo& gone = *book.MemoAt(1);

  RecordJoin(keeper, gone);

  const QString given = gone.GetOption(kOptId);
  EXPECT_TRUE(IsMemoId(given));
  EXPECT_EQ(keeper.GetOption(kOptJoinedIds), QString(c.Joined).replace(QLatin1Char('*'), given));
  EXPECT_EQ(keeper.GetOption(kOptId), kept.Get(kOptId));
  EXPECT_TRUE(book.Modified());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordJoinTest,
    testing::Values(TJoinCase{"AbsorbedWithoutIdGetsOne", {"ID=aaaaaaaaaaaaaaaa"}, {}, "*"},
                    TJoinCase{"BothWithout", {}, {}, "*"},
                    TJoinCase{"AbsorbedId", {"ID=aaaaaaaaaaaaaaaa"}, {"ID=bbbbbbbbbbbbbbbb"}, "bbbbbbbbbbbbbbbb"},
                    TJoinCase{"BothListsEachIdOnce",
                              {"ID=aaaaaaaaaaaaaaaa", "JoinedIDs=1111111111111111 2222222222222222"},
                              {"JoinedIDs=2222222222222222 3333333333333333", "ID=bbbbbbbbbbbbbbbb"},
                              "1111111111111111 2222222222222222 bbbbbbbbbbbbbbbb 3333333333333333"}),
    [](const testing::TestParamInfo<TJoinCase>& info) { return std::string(info.param.Name); });

}  // namespace
