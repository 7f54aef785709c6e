/*
 * Tests TTrashBook and the trash date helpers. AcceptMemo takes a memo from another book and
 * stamps it as transferred with a trash time. Activate and Deactivate tell a TBookHost which kind
 * of book is shown. PurgeTrash deletes memos whose stamp is older than a number of days before a
 * given now, and is handed a fixed kNow so the boundaries are exact. DateTimeText and
 * ParseDateTimeText write and read the stamp text.
 */
#include "book/trash_book.h"
#include "book/book_host.h"
#include "book/date_text.h"

#include <gtest/gtest.h>

namespace {

// A new trash book has Type, CreateDateTime and Creator option lines in that order, and one memo.
TEST(TrashBookTest, NewIsAnOrdinaryNewBookOfTypeTrash) {
  TTrashBook trash;
  trash.New();
  EXPECT_EQ(trash.Options().Lines[0], "Type=Trash");
  EXPECT_EQ(trash.Options().NameAt(1), "CreateDateTime");
  EXPECT_EQ(trash.Options().NameAt(2), "Creator");
  EXPECT_EQ(trash.Count(), 1);
}

TEST(TrashBookTest, ArrivingMemoIsStampedAndMarkedTransferred) {
  TBook book;
  book.AddMemo("first", 0);
  book.AddMemo("second", 1);
  TTrashBook trash;
  trash.AddMemo("older", 0);
  book.ClearModified();
  trash.ClearModified();
  // The stamp text holds whole seconds, so the bounds are widened by one second each way.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  // AcceptMemo returns the index the memo lands at; 0 puts it before "older".
  EXPECT_EQ(trash.AcceptMemo(book.TakeMemo(1), 0, book), 0);
  const QDateTime after = QDateTime::currentDateTime().addSecs(1);
  TSMemo* arrived = trash.MemoAt(0);
  EXPECT_EQ(arrived->Text(), "second");
  EXPECT_EQ(arrived->GetOption(kOptTransfered), "True");
  // It left under an identity, then was marked and stamped here.
  ASSERT_EQ(arrived->Options().Count(), 3);
  EXPECT_EQ(arrived->Options().NameAt(0), kOptId);
  EXPECT_EQ(arrived->Options().NameAt(1), kOptTransfered);
  EXPECT_EQ(arrived->Options().NameAt(2), kOptTrashDateTime);
  const auto stamp = ParseDateTimeText(arrived->GetOption(kOptTrashDateTime));
  ASSERT_TRUE(stamp);
  EXPECT_GE(*stamp, before);
  EXPECT_LE(*stamp, after);
  // Both books change: the source lost a memo and the trash gained one.
  EXPECT_TRUE(book.Modified());
  EXPECT_TRUE(trash.Modified());
}

// Records each host call as "entered" or "left" with the kind's name, so the order of calls can be
// compared.
struct TRecordingHost : TBookHost {
  static QString Name(TBookKind kind) { return kind == TBookKind::Book ? "book" : "trash"; }
  void BookEntered(TBookKind kind) override { Calls << "entered " + Name(kind); }
  void BookLeft(TBookKind kind) override { Calls << "left " + Name(kind); }
  QStringList Calls;
};

TEST(TrashBookTest, ActivateAndDeactivateTellTheHostTheKindOfBookAndChangeNothing) {
  TBook book;
  TTrashBook trash;
  const std::pair<TBook*, QStringList> cases[] = {{&book, {"entered book", "left book"}},
                                                  {&trash, {"entered trash", "left trash"}}};
  // Both books are used through a TBook pointer, yet the trash still reports the trash kind.
  for (const auto& [shown, calls] : cases) {
    TRecordingHost host;
    shown->Activate(host);
    shown->Deactivate(host);
    EXPECT_EQ(host.Calls, calls);
    EXPECT_FALSE(shown->Modified());
  }
}

// Fixed "now" for the purge cases, at 12:30:00.
const QDateTime kNow(QDate(2024, 3, 10), QTime(12, 30, 0));

struct TPurgeCase {
  const char* Name;
  QString Stamp;
  bool AutoCleanup;
  int Days;
  bool Kept;
};

// With 7 days, a stamp exactly 7 days back stays and one a minute older goes, so only stamps
// strictly older than now minus Days are deleted. Zero days keeps this exact moment. A date
// without time reads as midnight and is older than the cutoff. One without leading zeros at
// 12:30:00 is exactly on it.
const TPurgeCase kPurgeCases[] = {
    {"ExactlyNDaysStays", DateTimeText(kNow.addDays(-7)), true, 7, true},
    {"NDaysAndOneMinuteGoes", DateTimeText(kNow.addDays(-7).addSecs(-60)), true, 7, false},
    {"SixDaysTwentyThreeHoursStays", DateTimeText(kNow.addDays(-7).addSecs(3600)), true, 7, true},
    {"PurgeOffKeepsEverything", DateTimeText(kNow.addDays(-400)), false, 7, true},
    {"ZeroDaysPurgesAnythingEarlier", DateTimeText(kNow.addSecs(-1)), true, 0, false},
    {"ZeroDaysKeepsThisMoment", DateTimeText(kNow), true, 0, true},
    {"MidnightStampWithoutTime", "2024/03/02", true, 7, false},
    {"NoLeadingZeros", "2024/3/3 12:30:00", true, 7, true},
};

class PurgeTest : public testing::TestWithParam<TPurgeCase> {};

TEST_P(PurgeTest, KeepsOrDeletes) {
  const TPurgeCase& c = GetParam();
  TTrashBook trash;
  TOptionList options;
  options.Set(kOptTrashDateTime, c.Stamp);
  trash.AddMemo("memo", 0, &options);
  PurgeTrash(trash, c.AutoCleanup, c.Days, kNow);
  EXPECT_EQ(trash.Count(), c.Kept ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PurgeTest, testing::ValuesIn(kPurgeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Empty, wordy and out-of-range stamps are never deleted, even at 0 days. Each is restamped with
// now as DateTimeText writes it, which marks the trash modified.
TEST(PurgeTrashTest, MissingOrUnreadableDatesAreStampedAndKept) {
  TTrashBook trash;
  for (const QString stamp : {"", "yesterday", "2024/13/40 25:00:00"}) {
    TOptionList options;
    options.Set(kOptTrashDateTime, stamp);
    trash.AddMemo(stamp, trash.Count(), &options);
  }
  trash.ClearModified();
  PurgeTrash(trash, true, 0, kNow);
  ASSERT_EQ(trash.Count(), 3);
  for (const auto& memo : trash.Memos()) EXPECT_EQ(memo->GetOption(kOptTrashDateTime), "2024/03/10 12:30:00");
  EXPECT_TRUE(trash.Modified());
}

// The hour is written without a leading zero, and midnight drops the time entirely. Reading
// accepts missing zeros and surrounding blanks, but rejects dashes, impossible days, hour 24 and
// an hour with no minutes.
TEST(DateTextTest, WritesTimeExceptAtMidnightAndReadsLooseForms) {
  EXPECT_EQ(DateTimeText(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))), "2024/01/02 3:04:05");
  EXPECT_EQ(DateTimeText(QDateTime(QDate(2024, 1, 2), QTime(0, 0))), "2024/01/02");
  const QDateTime expected(QDate(2024, 1, 2), QTime(3, 4, 5));
  for (const char* text : {"2024/01/02 3:04:05", "2024/1/2 03:04:05", " 2024/1/2 3:4:5 "})
    EXPECT_EQ(ParseDateTimeText(text), expected) << text;
  EXPECT_EQ(ParseDateTimeText("2024/1/2"), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
  for (const char* text : {"", "2024-01-02", "2024/02/30", "2024/01/02 24:00:00", "2024/01/02 3"})
    EXPECT_FALSE(ParseDateTimeText(text)) << text;
}

}  // namespace
