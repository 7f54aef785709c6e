// Two versions of a book merged memo by memo: what each side changed is kept, a removal holds
// unless the other side changed the memo since, and a memo changed on both sides apart is kept
// twice.
#include "book/book_merge.h"
#include "book/book.h"
#include "book/book_file_writer.h"
#include "book/book_format.h"
#include "book/book_snapshot.h"
#include "book/memo_rev.h"
#include "book/removed_memos.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A fixed clock for every merge in this file, so the age of each removal record is measured
// against a known time and not against the real one.
const QDateTime kNow = QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);

// "id:text@A1+B2" memos separated by blanks; "-id@A1" records a removal of id at that version.
TBookContent BookOf(const QString& form) {
  // Removals are gathered into one record set and written to the book's options only after the
  // loop, while memos keep the order they have in the form.
  TBookContent book;
  TRemovedMemos removed;
  for (const QString& item : form.split(u' ', Qt::SkipEmptyParts)) {
    const QString versionForm = item.section(u'@', 1);
    // The version form is put into the parser's own form. For "A1+B1", the '+' becomes ',' to give
    // "A1,B1", and an equals sign then goes between each capital letter and the digit after it,
    // giving "A=1,B=1". An item without '@' gives an empty string, and so an empty version.
    const TMemoRev rev =
        TMemoRev::Parse(QString(versionForm)
                            .replace(u'+', u',')
                            .replace(QRegularExpression(QStringLiteral("([A-Z])(\\d)")), QStringLiteral("\\1=\\2")));
    const QString head = item.section(u'@', 0, 0);
    // A leading minus makes a removal record, dated one day before kNow, in place of a memo:
    // "-a@A1" records id "a" as removed at A=1.
    if (head.startsWith(u'-')) {
      removed.Add(head.mid(1), rev, kNow.addDays(-1));
      continue;
    }
    TMemoContent memo;
    // The id is the text before the first colon.
    memo.Options.Set(kOptId, head.section(u':', 0, 0));
    // A memo written without '@' gets no version option at all, like the books of the older
    // program in the table.
    if (!rev.Empty()) memo.Options.Set(kOptRev, rev.Text());
    // Taking the section from field 1 to the end keeps any further colons inside the memo text.
    memo.Text = head.section(u':', 1);
    book.Memos.push_back(memo);
  }
  // Only a book with at least one removal gets the records option.
  if (!removed.Empty()) book.Options.Set(kOptRemovedMemos, removed.Text());
  return book;
}

// The texts top first, a memo kept beside the other side's version marked "*".
QString TextsOf(const TBookContent& book) {
  QStringList texts;
  for (const TMemoContent& memo : book.Memos)
    texts << (memo.Options.Get(kOptConflict).isEmpty() ? QString() : QStringLiteral("*")) + memo.Text;
  return texts.join(u' ');
}

// One row of the merge table: the three books in BookOf's form and the expected result in
// TextsOf's form.
struct TMergeCase {
  const char* Name;
  const char* Base;
  const char* Ours;
  const char* Theirs;
  const char* Merged;
  // False says theirs was read only up to damage, so memos missing from it must not be taken as
  // removed.
  bool TheirsWhole = true;
};

class MergeTableTest : public testing::TestWithParam<TMergeCase> {};

TEST_P(MergeTableTest, KeepsEveryChange) {
  const TMergeCase& c = GetParam();
  // The books go in the order base, ours, theirs, and every row merges at kNow.
  const TMergeResult result = MergeBooks(BookOf(QString::fromUtf8(c.Base)), BookOf(QString::fromUtf8(c.Ours)),
                                         BookOf(QString::fromUtf8(c.Theirs)), c.TheirsWhole, kNow);
  EXPECT_EQ(TextsOf(result.Book), QString::fromUtf8(c.Merged));
  // Each marked memo in the expected texts must match exactly one entry in KeptBoth.
  EXPECT_EQ(result.KeptBoth.size(), QString::fromUtf8(c.Merged).count(u'*'));
}

// Read the rows by version. In "TheirsChangedLaterThanOurs", theirs wins because A=2,B=2 covers
// the base's A=2,B=1. In "SyncPutAnOlderBranchOverOurSave", A=2 and A=1,B=1 cover neither each
// other, so both texts stay. "BothMadeTheSameChange" keeps X once although its two versions
// differ. "MovedAwayHereWhileAddedThere" drops m although the base never had it, because ours
// records m as removed at B=3.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeTableTest,
    testing::Values(TMergeCase{"NothingChanged", "a:x@A1 b:y", "a:x@A1 b:y", "a:x@A1 b:y", "x y"},
                    TMergeCase{"TheirsChangedAMemo", "a:x@A1 b:y", "a:x@A1 b:y", "a:X@A1+B1 b:y", "X y"},
                    TMergeCase{"OursChangedAMemo", "a:x@A1 b:y", "a:X@A2 b:y", "a:x@A1 b:y", "X y"},
                    TMergeCase{"EachChangedAnother", "a:x@A1 b:y@A1", "a:X@A2 b:y@A1", "a:x@A1 b:Y@A1+B1", "X Y"},
                    TMergeCase{"BothChangedTheSameApart", "a:x@A1 b:y", "a:O@A2 b:y", "a:T@A1+B1 b:y", "O *T y"},
                    TMergeCase{"BothMadeTheSameChange", "a:x@A1", "a:X@A2", "a:X@A1+B1", "X"},
                    TMergeCase{"TheirsChangedLaterThanOurs", "a:x@A2+B1", "a:x@A2+B1", "a:X@A2+B2", "X"},
                    // A sync that copies the newer file over ours: what ours saved and theirs never saw stays.
                    TMergeCase{"SyncPutAnOlderBranchOverOurSave", "a:x@A2", "a:x@A2", "a:T@A1+B1", "x *T"},
                    TMergeCase{"SyncPutAFileWithoutOurNewMemo", "a:x@A1 n:new@A1", "a:x@A1 n:new@A1", "a:x@A1",
                               "x new"},
                    TMergeCase{"OursAddedAfterItsMemo", "a:x b:y", "a:x n:new b:y", "a:x b:y", "x new y"},
                    TMergeCase{"BothAddedInOneGap", "a:x b:y", "a:x n:ours b:y", "a:x m:theirs b:y", "x ours theirs y"},
                    TMergeCase{"OursAddedAtTheTop", "a:x", "n:new a:x", "m:theirs a:x", "new theirs x"},
                    TMergeCase{"TheirsMovedAMemo", "a:x b:y c:z", "a:x b:y c:z", "c:z a:x b:y", "z x y"},
                    TMergeCase{"OursRemovedTheirsKept", "a:x@A1 b:y", "b:y -a@A1", "a:x@A1 b:y", "y"},
                    TMergeCase{"OursRemovedTheirsChanged", "a:x@A1 b:y", "b:y -a@A1", "a:X@A1+B1 b:y", "X y"},
                    TMergeCase{"TheirsRemovedOursKept", "a:x@A1 b:y", "a:x@A1 b:y", "b:y -a@A1", "y"},
                    TMergeCase{"TheirsRemovedOursChanged", "a:x@A1 b:y", "a:X@A2 b:y", "b:y -a@A1", "X y"},
                    TMergeCase{"BothRemoved", "a:x@A1 b:y", "b:y -a@A1", "b:y -a@A1", "y"},
                    TMergeCase{"MovedInFromAnotherBookThere", "a:x", "a:x", "m:moved@B3 a:x", "moved x"},
                    TMergeCase{"MovedAwayHereWhileAddedThere", "a:x", "-a -m@B3", "m:moved@B3 a:x", ""},
                    // An older program keeps no versions and no records: the base tells who changed what.
                    TMergeCase{"NoVersionsTheirsChanged", "a:x b:y", "a:x b:Y@A1", "a:X b:y", "X Y"},
                    TMergeCase{"NoVersionsBothChanged", "a:x", "a:O", "a:T", "T *O"},
                    TMergeCase{"NoRecordTheirsRemovedUnchanged", "a:x b:y", "a:x b:y", "b:y", "y"},
                    TMergeCase{"NoRecordTheirsRemovedOursChanged", "a:x b:y", "a:X@A1 b:y", "b:y", "X y"},
                    TMergeCase{"NoBase", "", "a:x", "b:y", "x y"},
                    // Read up to damage: what it lacks was not removed.
                    TMergeCase{"TheirsCutShort", "a:x b:y c:z", "a:x b:y c:z", "a:X@B1", "X y z", false}),
    [](const testing::TestParamInfo<TMergeCase>& info) { return std::string(info.param.Name); });

// Two machines that merge each other's versions of one memo at once, and then each other's
// merges, come to the same book: the versions kept twice are not kept twice again.
TEST(MergeAgreementTest, BothSidesMergingOneClashComeToTheSameMemos) {
  // Each side changes a from the base on its own. The versions A=2 and A=1,B=1 do not cover each
  // other, so the two merges below each have a clash.
  const TBookContent base = BookOf(QStringLiteral("a:x@A1"));
  const TBookContent here = BookOf(QStringLiteral("a:here@A2"));
  const TBookContent there = BookOf(QStringLiteral("a:there@A1+B1"));
  const TMergeResult atHere = MergeBooks(base, here, there, true, kNow);
  // The other machine merges with ours and theirs swapped and a few seconds later, yet it must
  // come to the same book.
  const TMergeResult atThere = MergeBooks(base, there, here, true, kNow.addSecs(3));
  EXPECT_TRUE(SameBook(atHere.Book, atThere.Book));
  // Each side then meets the other's merge over its own.
  const TMergeResult again = MergeBooks(atHere.Book, atHere.Book, atThere.Book, true, kNow.addSecs(6));
  EXPECT_TRUE(SameBook(again.Book, atThere.Book));
  EXPECT_TRUE(again.KeptBoth.isEmpty());
  EXPECT_EQ(again.Book.Memos.size(), 2U);
}

TEST(MergeRecordsTest, RemovalRecordsJoinAndGoWhenTheMemoStaysOrTheyAreOld) {
  TBookContent ours = BookOf(QStringLiteral("b:y -a@A1"));
  TRemovedMemos old;
  // Two hundred days before kNow, old enough for the merge to be expected to drop it; its version
  // is empty.
  old.Add(QStringLiteral("gone"), {}, kNow.addDays(-200));
  old.Add(QStringLiteral("a"), TMemoRev::Parse(QStringLiteral("A=1")), kNow.addDays(-1));
  // This replaces the record BookOf wrote into ours with the two-record set built above.
  ours.Options.Set(kOptRemovedMemos, old.Text());
  // Theirs brings its own record, c removed at B=2, which must end up joined with ours.
  const TBookContent theirs = BookOf(QStringLiteral("b:y@B1 -c@B2"));
  const TMergeResult result = MergeBooks(BookOf(QStringLiteral("b:y")), ours, theirs, true, kNow);
  const TRemovedMemos removed = TRemovedMemos::Parse(result.Book.Options.Get(kOptRemovedMemos));
  // The record for a from ours and the one for c from theirs both survive. The record for gone is
  // dropped for its age, and b, which is still in the book, has no record.
  EXPECT_TRUE(removed.Covers(QStringLiteral("a"), TMemoRev::Parse(QStringLiteral("A=1"))));
  EXPECT_TRUE(removed.Covers(QStringLiteral("c"), TMemoRev::Parse(QStringLiteral("B=2"))));
  EXPECT_FALSE(removed.Covers(QStringLiteral("gone"), {}));
  EXPECT_FALSE(removed.Covers(QStringLiteral("b"), {}));
}

TEST(MemoRevTest, CoversAndJoins) {
  // Comparing A=2,B=1 with A=1,C=1: a has the larger A count but no C, so neither version covers
  // the other.
  const TMemoRev a = TMemoRev::Parse(QStringLiteral("A=2,B=1"));
  const TMemoRev b = TMemoRev::Parse(QStringLiteral("A=1,C=1"));
  // Covering means that each count in the other version is matched or exceeded; here A=2 covers
  // A=1.
  EXPECT_TRUE(a.Covers(TMemoRev::Parse(QStringLiteral("A=1"))));
  EXPECT_FALSE(a.Covers(b));
  EXPECT_FALSE(b.Covers(a));
  // Joining takes the larger count for each name: A=2, B=1 and C=1.
  EXPECT_EQ(a.Joined(b).Text(), QStringLiteral("A=2,B=1,C=1"));
  // Any version covers the empty one.
  EXPECT_TRUE(a.Covers({}));
  // Nonsense in a file is left out, never taken as a count.
  EXPECT_EQ(TMemoRev::Parse(QStringLiteral("A=x,=3,B=-1,C=4,junk")).Text(), QStringLiteral("C=4"));
}

// Two copies of one book, as two machines whose sync service shares the file.
class TwoCopiesTest : public testing::Test {
 protected:
  // The first book writes the memos one and two to disk. Here and There then load that same file
  // separately, as two machines would.
  void SetUp() override {
    TBook first;
    first.SetPath(Path);
    first.AddMemo(QStringLiteral("one"), 0);
    first.AddMemo(QStringLiteral("two"), 1);
    first.Save();
    Here = Loaded();
    There = Loaded();
  }
  // Each call builds a fresh TBook from the file. A failed clean load fails the test, but the book
  // is still returned.
  std::unique_ptr<TBook> Loaded() const {
    auto book = std::make_unique<TBook>();
    book->SetPath(Path);
    EXPECT_TRUE(book->LoadClean());
    return book;
  }
  QStringList TextsOnDisk() const {
    const auto book = Loaded();
    QStringList texts;
    for (const auto& memo : book->Memos()) texts << memo->Text();
    return texts;
  }
  // Any extra file, such as a copy written beside the book, shows up in this list.
  QStringList FilesInFolder() const { return QDir(Dir.path()).entryList(QDir::Files); }

  QTemporaryDir Dir;
  // This is initialised from Dir, which only works because Dir is declared above it and so is
  // constructed first.
  const QString Path = Dir.filePath(QStringLiteral("Notes.vopa"));
  std::unique_ptr<TBook> Here;
  std::unique_ptr<TBook> There;
};

TEST_F(TwoCopiesTest, ASaveOverAChangedFileMergesItInsteadOfWritingACopy) {
  Here->MemoAt(0)->SetText(QStringLiteral("one here"));
  There->MemoAt(1)->SetText(QStringLiteral("two there"));
  // There saves first, so Here's save below finds a file that changed after Here loaded it.
  There->Save();
  Here->Save();
  // In place of overwriting the file or writing a copy, the save reports a merge that keeps both
  // edits.
  EXPECT_EQ(Here->LastSave().Outcome, TSaveOutcome::Merged);
  EXPECT_EQ(TextsOnDisk(), (QStringList{QStringLiteral("one here"), QStringLiteral("two there")}));
  EXPECT_EQ(FilesInFolder(), QStringList{QStringLiteral("Notes.vopa")});
  // Each change counted once in the memo's version.
  const auto onDisk = Loaded();
  // The merged file and Here's memory agree on memo one's version. That version has a single
  // entry, because only Here changed that memo, and only once.
  EXPECT_EQ(onDisk->MemoAt(0)->GetOption(kOptRev), Here->MemoAt(0)->GetOption(kOptRev));
  EXPECT_EQ(TMemoRev::Parse(onDisk->MemoAt(0)->GetOption(kOptRev)).Text().count(u'='), 1);
}

TEST_F(TwoCopiesTest, AMemoRemovedOnOneSideDoesNotComeBackFromTheOther) {
  // There removes one and saves. Here, which still holds one untouched, then adds a third memo and
  // saves over the file.
  There->DeleteMemo(0);
  There->Save();
  Here->AddMemo(QStringLiteral("three"), 2);
  Here->MemoAt(2)->SetText(QStringLiteral("three here"));
  Here->Save();
  // Here's untouched copy of one must not bring it back.
  EXPECT_EQ(TextsOnDisk(), (QStringList{QStringLiteral("two"), QStringLiteral("three here")}));
}

TEST_F(TwoCopiesTest, BothChangingOneMemoKeepsBothVersions) {
  Here->MemoAt(0)->SetText(QStringLiteral("one here"));
  // Both sides change memo one apart, and There saves first.
  There->MemoAt(0)->SetText(QStringLiteral("one there"));
  There->Save();
  Here->Save();
  // There's text comes first and Here's own text is kept after it; Here's save names its own text
  // as the one kept twice.
  EXPECT_EQ(TextsOnDisk(),
            (QStringList{QStringLiteral("one there"), QStringLiteral("one here"), QStringLiteral("two")}));
  EXPECT_EQ(Here->LastSave().KeptBoth, QStringList{QStringLiteral("one here")});
}

TEST(MemoIdByPlaceTest, TwoReadsOfABookWithoutIdsGiveTheSameIds) {
  // The file has no id options and two memos with identical text, so only their places can tell
  // them apart.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Old.vopa"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Raw XML with CR LF line ends is written byte for byte, so the program's writer adds no ids or
  // versions.
  file.write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VopaMemoBook>\r\n  <Memo>\r\n    <text>same</text>\r\n"
      "  </Memo>\r\n  <Memo>\r\n    <text>same</text>\r\n  </Memo>\r\n</VopaMemoBook>\r\n");
  file.close();
  TBook one;
  TBook other;
  one.SetPath(path);
  other.SetPath(path);
  ASSERT_TRUE(one.LoadClean());
  ASSERT_TRUE(other.LoadClean());
  ASSERT_EQ(one.Count(), 2);
  // Each place gets the same id in both reads, and the two places get different ids. Assigning the
  // ids does not mark the book as changed.
  EXPECT_EQ(one.MemoAt(0)->GetOption(kOptId), other.MemoAt(0)->GetOption(kOptId));
  EXPECT_EQ(one.MemoAt(1)->GetOption(kOptId), other.MemoAt(1)->GetOption(kOptId));
  EXPECT_NE(one.MemoAt(0)->GetOption(kOptId), one.MemoAt(1)->GetOption(kOptId));
  EXPECT_FALSE(one.Modified());
}

}  // namespace
