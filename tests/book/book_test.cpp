/*
 * Checks how TBook keeps its list of memos: adding, deleting and moving by index, handing a memo
 * from one book to another, the remembered last memo, the defaults of a new book, and splitting a
 * path into folder, file name and title. A table of actions runs each one on a clean book of a, b
 * and c. It checks the returned index, the resulting order, the modified flag, and each memo's
 * link back to its book.
 */
#include "book/book.h"
#include "book/date_text.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A book of the memos "a", "b", "c", clean.
std::unique_ptr<TBook> Abc() {
  auto book = std::make_unique<TBook>();
  for (const char* text : {"a", "b", "c"}) book->AddMemo(text, book->Count());
  // Clearing the flag after the adds lets each case see whether its own action marked the book.
  book->ClearModified();
  return book;
}

QStringList Texts(const TBook& book) {
  QStringList texts;
  for (const auto& memo : book.Memos()) texts << memo->Text();
  return texts;
}

struct TBookCase {
  const char* Name;
  // Act returns what the call returned, or 0 for a call that returns nothing, for comparison with
  // Result.
  std::function<int(TBook&)> Act;
  int Result;
  QStringList Texts;
  bool Modified;
};

// Indices past the end clamp to the end, so AddMemo at 99 returns 3 and MoveMemo to 1000 returns
// 2. An index of -1, or a source past the end, returns -1 and leaves the book unmarked.
const TBookCase kBookCases[] = {
    {"AddPastEndAppends", [](TBook& b) { return b.AddMemo("d", 99); }, 3, {"a", "b", "c", "d"}, true},
    {"AddAtTopKeepsTextUntrimmed", [](TBook& b) { return b.AddMemo(" d\r\n", 0); }, 0, {" d\r\n", "a", "b", "c"}, true},
    {"AddAtMinusOneAddsNothing", [](TBook& b) { return b.AddMemo("d", -1); }, -1, {"a", "b", "c"}, false},
    {"DeleteMiddle",
     [](TBook& b) {
       b.DeleteMemo(1);
       return 0;
     },
     0,
     {"a", "c"},
     true},
    {"MoveFirstPastEndGoesLast", [](TBook& b) { return b.MoveMemo(0, 1000); }, 2, {"b", "c", "a"}, true},
    {"MoveLastToTop", [](TBook& b) { return b.MoveMemo(2, 0); }, 0, {"c", "a", "b"}, true},
    {"MoveFromPastEndFails", [](TBook& b) { return b.MoveMemo(5, 0); }, -1, {"a", "b", "c"}, false},
    {"MoveToNegativeFails", [](TBook& b) { return b.MoveMemo(0, -1); }, -1, {"a", "b", "c"}, false},
};

class BookListTest : public testing::TestWithParam<TBookCase> {};

TEST_P(BookListTest, ResultOrderAndModified) {
  const TBookCase& c = GetParam();
  auto book = Abc();
  EXPECT_EQ(c.Act(*book), c.Result);
  EXPECT_EQ(Texts(*book), c.Texts);
  EXPECT_EQ(book->Modified(), c.Modified);
  // After any action, every memo still points back at this book.
  for (const auto& memo : book->Memos()) EXPECT_EQ(memo->Book(), book.get());
}

INSTANTIATE_TEST_SUITE_P(Cases, BookListTest, testing::ValuesIn(kBookCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(BookTest, TakenAndAcceptedMemoIsTheSameObjectMarkingBothBooks) {
  auto source = Abc();
  auto target = Abc();
  TSMemo* moved = source->MemoAt(1);
  source->SetLastMemo(moved);
  target->SetLastMemo(target->MemoAt(0));
  // Accepting at 10 in a three-memo book puts the memo last, at index 3.
  EXPECT_EQ(target->AcceptMemo(source->TakeMemo(1), 10, *source), 3);
  EXPECT_EQ(target->MemoAt(3), moved);
  EXPECT_EQ(moved->Book(), target.get());
  // The accepted memo is marked as transferred.
  EXPECT_EQ(moved->GetOption(kOptTransfered), "True");
  EXPECT_EQ(Texts(*source), (QStringList{"a", "c"}));
  EXPECT_TRUE(source->Modified());
  EXPECT_TRUE(target->Modified());
  // Both books forget their remembered memo, the target too, although its memo 0 is still there.
  EXPECT_EQ(target->LastMemo(), nullptr);
  EXPECT_EQ(source->LastMemo(), nullptr) << "the source must not remember a memo it no longer holds";
}

TEST(BookTest, TakenMemoBelongsToTheCallerAlone) {
  auto book = Abc();
  TSMemo* held = book->MemoAt(1);
  book->SetLastMemo(held);
  std::unique_ptr<TSMemo> taken = book->TakeMemo(1);
  // Taking detaches the same object from the book and gives it to the caller.
  EXPECT_EQ(taken.get(), held);
  EXPECT_EQ(taken->Book(), nullptr);
  EXPECT_EQ(Texts(*book), (QStringList{"a", "c"}));
  EXPECT_EQ(book->LastMemo(), nullptr);
  EXPECT_TRUE(book->Modified());
  // Until it is accepted elsewhere, a change of the taken memo marks no book.
  book->ClearModified();
  taken->SetText("changed");
  EXPECT_FALSE(book->Modified());
}

TEST(BookTest, DeletingTheRememberedMemoForgetsIt) {
  auto book = Abc();
  book->SetLastMemo(book->MemoAt(0));
  book->DeleteMemo(0);
  EXPECT_EQ(book->LastMemo(), nullptr);
}

TEST(BookTest, NewHasTypeDateCreatorAndOneEmptyRememberedMemo) {
  // One second of slack before the call.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  TBook book;
  book.New();
  ASSERT_EQ(book.Options().Count(), 3);
  EXPECT_EQ(book.Options().Lines[0], "Type=Book");
  EXPECT_EQ(book.Options().NameAt(1), "CreateDateTime");
  const auto created = ParseDateTimeText(book.Options().ValueAt(1));
  ASSERT_TRUE(created);
  EXPECT_GE(*created, before);
  EXPECT_EQ(book.Options().NameAt(2), "Creator");
  EXPECT_FALSE(book.Options().ValueAt(2).isEmpty());
  // The creator value is at most 255 characters long.
  EXPECT_LE(book.Options().ValueAt(2).size(), 255);
  ASSERT_EQ(book.Count(), 1);
  EXPECT_EQ(book.MemoAt(0)->Text(), "");
  EXPECT_EQ(book.LastMemo(), book.MemoAt(0));
}

TEST(BookTest, PathSplitTitleAndRename) {
  TBook book;
  // Trailing slashes are dropped before the file name is taken, and Dir keeps its final slash.
  book.SetPath("/a/b/Book1.vopa//");
  EXPECT_EQ(book.Dir(), "/a/b/");
  EXPECT_EQ(book.FileName(), "Book1.vopa");
  EXPECT_EQ(book.GetTitle(), "Book1");
  book.SetPath("plain.name.vopa");
  EXPECT_EQ(book.Dir(), "");
  // Only the last extension is cut from the title.
  EXPECT_EQ(book.GetTitle(), "plain.name");
  book.SetPath("");
  EXPECT_EQ(book.GetPath(), "");
}

}  // namespace
