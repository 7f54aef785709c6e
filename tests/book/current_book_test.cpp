/*
 * Tests TCurrentBook, which holds one current book and one current memo in it and reports changes
 * as signals. Selecting emits MemoLeaving for the old index, then MemoEntered for the new one.
 * List changes made through it emit one insert, remove or move signal and return the resulting
 * index. Out-of-range requests change nothing. Entering a memo marked with kOptTransfered clears
 * that mark, and each book keeps its last memo across SetBook.
 */
#include "book/current_book.h"
#include "book/book.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <functional>
#include <string>

namespace {

// A book of "a", "b", "c" made current, with every signal of the current book written down in order.
class CurrentBookTest : public testing::Test {
 protected:
  // The book is made current and marked unmodified before any connection exists, so neither setup
  // step reaches Log or counts as an edit.
  void SetUp() override {
    for (const char* text : {"a", "b", "c"}) Book.AddMemo(text, Book.Count());
    Current.SetBook(&Book);
    Book.ClearModified();
    QObject::connect(&Current, &TCurrentBook::BookChanged, [this](TBook*) { Log << "book"; });
    QObject::connect(&Current, &TCurrentBook::MemoLeaving, [this](int i) { Log << QString("leave %1").arg(i); });
    QObject::connect(&Current, &TCurrentBook::MemoEntered, [this](int i) { Log << QString("enter %1").arg(i); });
    QObject::connect(&Current, &TCurrentBook::MemoInserted, [this](int i) { Log << QString("insert %1").arg(i); });
    QObject::connect(&Current, &TCurrentBook::MemoRemoved, [this](int i) { Log << QString("remove %1").arg(i); });
    QObject::connect(&Current, &TCurrentBook::MemoMoved,
                     [this](int from, int to) { Log << QString("move %1 %2").arg(from).arg(to); });
  }

  TBook Book;
  TCurrentBook Current;
  QStringList Log;
};

TEST_F(CurrentBookTest, SelectingLeavesBeforeAndEntersAfterTheChange) {
  Current.SelectMemoAt(1);
  // Selecting the memo that is already current emits nothing, so the log has no second leave
  // 1/enter 1 pair.
  Current.SelectMemoAt(1);
  // An index past the end selects the last memo: the log shows leave 1, then enter 2.
  Current.SelectMemoAt(99);
  Current.SelectMemoAt(-1);
  EXPECT_EQ(Log, (QStringList{"leave -1", "enter 1", "leave 1", "enter 2", "leave 2", "enter -1"}));
  EXPECT_EQ(Current.Memo(), nullptr);
}

TEST_F(CurrentBookTest, EnteringAMovedInMemoClearsItsMarkOnlyThen) {
  Book.MemoAt(2)->SetOption(kOptTransfered, "True");
  Book.ClearModified();
  Current.SelectMemoAt(0);
  // Selecting an unmarked memo leaves the book unmodified; only entering the marked memo 2 clears
  // kOptTransfered and sets the modified flag.
  EXPECT_FALSE(Book.Modified());
  Current.SelectMemoAt(2);
  EXPECT_EQ(Book.MemoAt(2)->GetOption(kOptTransfered), "");
  EXPECT_TRUE(Book.Modified());
}

TEST_F(CurrentBookTest, RemovingTheCurrentMemoLeavesItWhileItIsStillInTheBook) {
  Current.SelectMemoAt(1);
  Log.clear();
  TSMemo* leaving = nullptr;
  // This looks the memo up at the emitted index; matching the removed pointer shows that
  // MemoLeaving fires while the memo is still at index 1.
  QObject::connect(&Current, &TCurrentBook::MemoLeaving, [&](int i) { leaving = Book.MemoAt(i); });
  TSMemo* removed = Book.MemoAt(1);
  Current.RemoveMemo(1);
  EXPECT_EQ(leaving, removed);
  EXPECT_EQ(Log, (QStringList{"leave 1", "enter -1", "remove 1"}));
  EXPECT_EQ(Book.Count(), 2);
}

TEST_F(CurrentBookTest, TakenMemoLeavesTheBookAndSignalsOnce) {
  Current.SelectMemoAt(2);
  Log.clear();
  TSMemo* held = Book.MemoAt(2);
  // TakeMemo hands back ownership of the memo that was at index 2 and emits the same three signals
  // as RemoveMemo.
  std::unique_ptr<TSMemo> taken = Current.TakeMemo(2);
  EXPECT_EQ(taken.get(), held);
  EXPECT_EQ(Log, (QStringList{"leave 2", "enter -1", "remove 2"}));
  EXPECT_EQ(Book.Count(), 2);
}

TEST_F(CurrentBookTest, AcceptedMemoArrivesMarkedAndSignalled) {
  TBook other;
  other.AddMemo("moved", 0);
  // AcceptMemo returns the index where the memo landed and sets kOptTransfered to True on it; only
  // MemoInserted is emitted, since nothing was current.
  EXPECT_EQ(Current.AcceptMemo(other.TakeMemo(0), 1, other), 1);
  EXPECT_EQ(Book.MemoAt(1)->Text(), "moved");
  EXPECT_EQ(Book.MemoAt(1)->GetOption(kOptTransfered), "True");
  EXPECT_EQ(Log, (QStringList{"insert 1"}));
}

TEST_F(CurrentBookTest, ListChangesOutOfRangeChangeNothingAndSayNothing) {
  EXPECT_EQ(Current.TakeMemo(3), nullptr);
  EXPECT_EQ(Current.TakeMemo(-1), nullptr);
  Current.RemoveMemo(3);
  EXPECT_EQ(Current.MoveMemo(5, 0), -1);
  EXPECT_EQ(Current.InsertMemo("x", -1, nullptr), -1);
  EXPECT_TRUE(Log.isEmpty());
  EXPECT_EQ(Book.Count(), 3);
  EXPECT_FALSE(Book.Modified());
}

TEST_F(CurrentBookTest, InsertAndMoveSayWhereTheMemoWent) {
  // With three memos, inserting at 99 lands at index 3; moving memo 0 to 99, now with four memos,
  // again lands at the last index, 3.
  EXPECT_EQ(Current.InsertMemo("x", 99, nullptr), 3);
  EXPECT_EQ(Current.MoveMemo(0, 99), 3);
  EXPECT_EQ(Log, (QStringList{"insert 3", "move 0 3"}));
}

TEST_F(CurrentBookTest, EachBookRemembersItsMemoAcrossAChange) {
  TBook other;
  other.AddMemo("o", 0);
  Current.SelectMemoAt(1);
  Log.clear();
  // Switching books first leaves memo 1 and selects nothing, then emits BookChanged; Book keeps
  // memo 1 as its LastMemo.
  Current.SetBook(&other);
  EXPECT_EQ(Book.LastMemo(), Book.MemoAt(1));
  EXPECT_EQ(Current.Memo(), nullptr);
  Current.SelectMemoAt(0);
  // Coming back emits BookChanged before re-entering Book's remembered memo 1, while other keeps
  // memo 0 as its own.
  Current.SetBook(&Book);
  EXPECT_EQ(Current.Memo(), Book.MemoAt(1));
  EXPECT_EQ(other.LastMemo(), other.MemoAt(0));
  EXPECT_EQ(Log, (QStringList{"leave 1", "enter -1", "book", "leave -1", "enter 0", "leave 0", "enter -1", "book",
                              "leave -1", "enter 1"}));
}

// One change to the model, and what the current book says of it.
struct TChangeCase {
  std::string name;
  std::function<void(TBook& book, TCurrentBook& current)> Change;
  QStringList Said;
};

class MemoChangeTest : public CurrentBookTest, public testing::WithParamInterface<TChangeCase> {};

TEST_P(MemoChangeTest, EachChangeOfACurrentBooksMemoIsSaidOnce) {
  // Memo 2 carries the mark so that SameOptionValue finds nothing to change and
  // EnteringAMovedInMemo has a mark to clear.
  Book.MemoAt(2)->SetOption(kOptTransfered, "True");
  Current.SelectMemoAt(0);
  Log.clear();
  // It is connected after the log is cleared, so only signals caused by the case's Change are
  // compared with Said.
  QObject::connect(&Current, &TCurrentBook::MemoChanged, [this](int index, TMemoAspect aspect) {
    Log << QString("changed %1 %2").arg(index).arg(int(aspect));
  });
  GetParam().Change(Book, Current);
  EXPECT_EQ(Log, GetParam().Said);
}

const QString kText = QString::number(int(TMemoAspect::Text));
const QString kTitle = QString::number(int(TMemoAspect::Title));
const QString kType = QString::number(int(TMemoAspect::Type));
const QString kOption = QString::number(int(TMemoAspect::Option));

// A text that differs only by a trailing line break and space, or an option set to the value it
// already has, emits nothing. The title option reports Title, kOptType reports Type, and other
// options report Option.
INSTANTIATE_TEST_SUITE_P(
    Changes, MemoChangeTest,
    testing::Values(
        TChangeCase{"NewText", [](TBook& b, TCurrentBook&) { b.MemoAt(1)->SetText("B"); }, {"changed 1 " + kText}},
        TChangeCase{"SameTextTrimmed", [](TBook& b, TCurrentBook&) { b.MemoAt(1)->SetText("b\r\n "); }, {}},
        TChangeCase{
            "Title", [](TBook& b, TCurrentBook&) { b.MemoAt(0)->SetOption("title", "T"); }, {"changed 0 " + kTitle}},
        TChangeCase{
            "Type", [](TBook& b, TCurrentBook&) { b.MemoAt(2)->SetOption(kOptType, "AA"); }, {"changed 2 " + kType}},
        TChangeCase{"OtherOption",
                    [](TBook& b, TCurrentBook&) { b.MemoAt(1)->SetOption(kOptImported, "True"); },
                    {"changed 1 " + kOption}},
        TChangeCase{
            "SameOptionValue", [](TBook& b, TCurrentBook&) { b.MemoAt(2)->SetOption(kOptTransfered, "True"); }, {}},
        TChangeCase{"EnteringAMovedInMemo",
                    [](TBook&, TCurrentBook& c) { c.SelectMemoAt(2); },
                    {"leave 0", "changed 2 " + kOption, "enter 2"}},
        TChangeCase{"ListChangesSayOnlyThemselves",
                    [](TBook& b, TCurrentBook& c) {
                      TBook other;
                      other.AddMemo("moved", 0);
                      c.AcceptMemo(other.TakeMemo(0), 1, other);
                      c.InsertMemo("new", 0, nullptr);
                      c.MoveMemo(0, 1);
                      c.RemoveMemo(3);
                      // Marking the book modified by itself is no memo change and adds nothing to
                      // the log.
                      b.SetModified();
                    },
                    {"insert 1", "insert 0", "move 0 1", "remove 3"}},
        TChangeCase{"AnotherBooksMemo",
                    [](TBook&, TCurrentBook&) {
                      TBook other;
                      other.AddMemo("o", 0);
                      other.MemoAt(0)->SetText("changed");
                    },
                    {}},
        TChangeCase{"ABookLeft",
                    [](TBook& b, TCurrentBook& c) {
                      TBook other;
                      c.SetBook(&other);
                      // Book is not current while this text changes, so no MemoChanged is logged;
                      // returning re-enters memo 0 as remembered.
                      b.MemoAt(1)->SetText("B");
                      c.SetBook(&b);
                    },
                    {"leave 0", "enter -1", "book", "book", "leave -1", "enter 0"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(CurrentBookTest, WithoutABookNothingIsCurrentAndNothingIsAdded) {
  Current.SetBook(nullptr);
  // With no book, no memo becomes current, the index stays -1 and InsertMemo refuses with -1.
  Current.SelectMemoAt(0);
  EXPECT_EQ(Current.Memo(), nullptr);
  EXPECT_EQ(Current.MemoIndex(), -1);
  EXPECT_EQ(Current.InsertMemo("x", 0, nullptr), -1);
}

}  // namespace
