// The order in which one save pass writes books that memos moved between: a crash between two
// writes may leave a memo in two files, never in none.
#include "book/book.h"
#include "book/book_file_reader.h"
#include "book/file_manager.h"
#include "book/trash_book.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <map>

namespace {

struct TMove {
  const char* Memo;
  char To;
};

struct TCase {
  const char* Name;
  std::vector<TMove> Moves;
};

// Books A, B and C opened in that order (C first in the list) and the trash T, each on disk
// with its own memos: "a1", "a2" in A, "b1" in B, "c1" in C and "t1" in T.
class TScene {
 public:
  TScene() {
    for (const char name : {'A', 'B', 'C'}) Books[name] = Manager.NewFile(PathOf(name));
    Trash = TQumFileManager::CreateNew<TTrashBook>(PathOf('T'));
    Books['T'] = Trash.get();
    for (const char* memo : {"a1", "a2", "b1", "c1", "t1"}) {
      TBook* book = Books.at(char(memo[0] - 'a' + 'A'));
      book->AddMemo(QString::fromLatin1(memo), book->Count());
    }
    EXPECT_TRUE(Manager.Saver().WriteNow(All()).empty());
  }

  QString PathOf(char name) const { return Home.filePath(QString(QChar(name)) + QStringLiteral(".vopa")); }
  std::vector<TBook*> All() const { return {Books.at('A'), Books.at('B'), Books.at('C'), Trash.get()}; }

  void Move(const TMove& move) {
    for (auto& [name, book] : Books)
      for (int index = 0; index < book->Count(); ++index)
        if (book->MemoAt(index)->Text() == QLatin1String(move.Memo)) {
          TBook& target = *Books.at(move.To);
          target.AcceptMemo(book->TakeMemo(index), 0, *book);
          return;
        }
    ADD_FAILURE() << move.Memo;
  }

  // How many of the files on disk hold each memo.
  std::map<QString, int> OnDisk() const {
    std::map<QString, int> found;
    for (const char name : {'A', 'B', 'C', 'T'}) {
      TBook read;
      read.SetPath(PathOf(name));
      EXPECT_TRUE(LoadBookFile(read, read.GetPath()));
      for (int index = 0; index < read.Count(); ++index) ++found[read.MemoAt(index)->Text()];
    }
    return found;
  }

  // One autosave pass that the process does not outlive after `writes` books; whether it
  // was cut short.
  bool PassCutAfter(int writes) {
    int done = 0;
    bool cut = false;
    Manager.Saver().SetAfterWrite([&](const QString&) {
      cut = ++done >= writes;
      return !cut;
    });
    EXPECT_TRUE(Manager.StartSavingAll({Trash.get()}));
    Manager.WaitForSaves();
    Manager.Saver().SetAfterWrite(nullptr);
    return cut;
  }

  QTemporaryDir Home;
  TQumFileManager Manager{[] { return std::make_unique<TBook>(); }};
  std::unique_ptr<TTrashBook> Trash;
  std::map<char, TBook*> Books;
};

const TCase kCases[] = {
    {"deleted to the trash", {{"a1", 'T'}}},
    {"moved into a book opened earlier", {{"c1", 'A'}}},
    {"moved on twice", {{"a1", 'C'}, {"a1", 'B'}}},
    {"taken out of the trash", {{"t1", 'C'}}},
    {"a whole book deleted into the trash", {{"a2", 'T'}, {"a1", 'T'}}},
    {"both ways between two books", {{"a1", 'B'}, {"b1", 'A'}}},
    {"round three books", {{"a1", 'B'}, {"b1", 'C'}, {"c1", 'A'}}},
};

const QStringList kMemos{"a1", "a2", "b1", "c1", "t1"};

TEST(SaveOrder, APassCutBetweenTwoWritesLeavesEveryMemoOnDisk) {
  for (const TCase& test : kCases) {
    for (int writes = 1;; ++writes) {
      SCOPED_TRACE(testing::Message() << test.Name << ", cut after " << writes << " writes");
      TScene fresh;
      for (const TMove& move : test.Moves) fresh.Move(move);
      const bool cut = fresh.PassCutAfter(writes);
      const std::map<QString, int> found = fresh.OnDisk();
      for (const QString& memo : kMemos) EXPECT_GE(found.count(memo) ? found.at(memo) : 0, 1) << memo.toStdString();
      if (!cut) break;
    }
  }
}

TEST(SaveOrder, PassesRunToTheEndLeaveEveryMemoInOneFileOnly) {
  for (const TCase& test : kCases) {
    SCOPED_TRACE(test.Name);
    TScene fresh;
    for (const TMove& move : test.Moves) fresh.Move(move);
    // A book that had to keep memos it gave away is written again by the next pass.
    for (int pass = 0; pass < 2; ++pass) fresh.PassCutAfter(1000);
    for (TBook* book : fresh.All()) EXPECT_FALSE(book->Modified()) << book->GetTitle().toStdString();
    const std::map<QString, int> found = fresh.OnDisk();
    for (const QString& memo : kMemos) EXPECT_EQ(found.count(memo) ? found.at(memo) : 0, 1) << memo.toStdString();
  }
}

TEST(SaveOrder, ABookWaitsForTheBookThatCouldNotTakeItsMemoToDisk) {
  TScene scene;
  scene.Move({"a1", 'T'});
  const QString gone = scene.Home.filePath(QStringLiteral("gone"));
  QDir().mkpath(gone);
  scene.Trash->SetPath(gone + QStringLiteral("/T.vopa"));
  ASSERT_TRUE(QDir(gone).removeRecursively());
  const auto failures = scene.Manager.Saver().WriteNow(scene.All());
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].Book, scene.Trash.get());
  EXPECT_EQ(failures[1].Book, scene.Books.at('A'));
  EXPECT_TRUE(scene.Books.at('A')->Modified());
  EXPECT_EQ(scene.OnDisk().at("a1"), 1) << "still in the book it left";
}

TEST(SaveOrder, RemovingABookWritesTheTrashThatTookItsMemosFirst) {
  TScene scene;
  scene.Move({"a2", 'T'});
  scene.Move({"a1", 'T'});
  scene.Manager.RemoveFile(scene.Books.at('A'));
  TBook read;
  read.SetPath(scene.PathOf('T'));
  ASSERT_TRUE(LoadBookFile(read, read.GetPath()));
  ASSERT_EQ(read.Count(), 3);
  EXPECT_EQ(read.MemoAt(0)->Text(), "a1");
  EXPECT_EQ(read.MemoAt(1)->Text(), "a2");
}

}  // namespace
