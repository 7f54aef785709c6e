/*
 * Checks that a tree box watching its folder shows changes made on disk within kWithinMs.
 * TreeWatchTest builds on TreeBoxTest. Watch shows the entries, opens the given folders and then
 * starts the disk watch. ShowsSoon polls the shown rows until they match. A parameterized suite
 * applies one disk change per case through a QDir rooted at the test folder. Three fixed tests
 * cover an open folder renamed or moved, the before-refresh hook that can hold a refresh back, and
 * disk changes that must not rebuild any rows.
 */
#include "folders/folder_watch.h"
#include "test_support.h"
#include "tree_box_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

// What the user is promised: a change on disk shows within this.
constexpr int kWithinMs = 2000;

class TreeWatchTest : public TreeBoxTest {
 protected:
  // Shows the entries with the given folders open, the disk watched.
  void Watch(const QStringList& entries, const QStringList& openFolders = {}) {
    Show(entries);
    // A failed ASSERT here only returns from Watch, not from the test. Folder names end in a
    // slash, as in "F/", and are joined to Folder.Root().
    for (const QString& folder : openFolders) ASSERT_TRUE(Box.Locate(Folder.Root() + folder));
    Box.WatchDisk();
    // The watch follows the folders opened once the event is over.
    QCoreApplication::processEvents();
  }
  ::testing::AssertionResult ShowsSoon(const QStringList& rows) {
    // qWaitFor keeps processing events while it polls, so the watch's signals are delivered during
    // the wait. On timeout the last shown rows are joined with " | " into the failure message.
    if (QTest::qWaitFor([&] { return Shown() == rows; }, kWithinMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shown: " << Shown().join(" | ").toStdString();
  }
  // The names are relative to the test folder. A false result means the rename did not happen, so
  // the tests assert on it.
  bool Rename(const QString& from, const QString& to) const { return QDir(Folder.Root()).rename(from, to); }
};

// One parameterized case. Name labels the case. Entries are made before the tree shows, Open lists
// the folders opened first, Change makes the disk change and reports whether it succeeded, and
// Rows are the expected rows, indented two spaces per level.
struct TDiskChange {
  const char* Name;
  QStringList Entries;
  QStringList Open;
  std::function<bool(QDir& root)> Change;
  QStringList Rows;
};

// Without this overload, gtest would print the case as raw bytes in failure output.
void PrintTo(const TDiskChange& change, std::ostream* out) { *out << change.Name; }

class DiskChangeTest : public TreeWatchTest, public ::testing::WithParamInterface<TDiskChange> {};

TEST_P(DiskChangeTest, ShowsWithinTwoSeconds) {
  const TDiskChange& change = GetParam();
  Watch(change.Entries, change.Open);
  QDir root(Folder.Root());
  ASSERT_TRUE(change.Change(root));
  EXPECT_TRUE(ShowsSoon(change.Rows));
}

// New entries come first in their folder, as the sort file does not name them yet; a renamed
// one keeps its place.
INSTANTIATE_TEST_SUITE_P(
    OnDisk, DiskChangeTest,
    ::testing::Values(
        TDiskChange{"BookAdded",
                    {"a.vopa"},
                    {},
                    [](QDir& root) { return QFile(root.filePath("b.vopa")).open(QIODevice::WriteOnly); },
                    {"b", "a"}},
        TDiskChange{"BookAddedInOpenFolder",
                    {"F/x.vopa"},
                    {"F/"},
                    [](QDir& root) { return QFile(root.filePath("F/y.vopa")).open(QIODevice::WriteOnly); },
                    {"F", "  y", "  x"}},
        TDiskChange{"FolderAdded", {"a.vopa"}, {}, [](QDir& root) { return root.mkdir("New"); }, {"New", "a"}},
        TDiskChange{"BookRemoved", {"a.vopa", "b.vopa"}, {}, [](QDir& root) { return root.remove("a.vopa"); }, {"b"}},
        TDiskChange{"OpenFolderRemoved",
                    {"F/x.vopa", "a.vopa"},
                    {"F/"},
                    [](QDir& root) { return QDir(root.filePath("F")).removeRecursively(); },
                    {"a"}},
        TDiskChange{"BookRenamed",
                    {"a.vopa", "b.vopa", "c.vopa"},
                    {},
                    [](QDir& root) { return root.rename("b.vopa", "z.vopa"); },
                    {"a", "z", "c"}},
        TDiskChange{"BookRenamedInOpenFolder",
                    {"F/a.vopa", "F/b.vopa"},
                    {"F/"},
                    [](QDir& root) { return root.rename("F/b.vopa", "F/0.vopa"); },
                    {"F", "  a", "  0"}},
        TDiskChange{
            "FolderRenamed", {"a.vopa", "B/"}, {}, [](QDir& root) { return root.rename("B", "C"); }, {"a", "C"}},
        TDiskChange{"BookMovedToAnOpenFolder",
                    {"F/x.vopa", "a.vopa"},
                    {"F/"},
                    [](QDir& root) { return root.rename("a.vopa", "F/a.vopa"); },
                    {"F", "  a", "  x"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Checks that the watch follows an open folder across a rename and then across a move into another
// open folder.
TEST_F(TreeWatchTest, AnOpenFolderRenamedOrMovedStaysOpenWithItsOpenSubfolderAndIsStillWatched) {
  Watch({"Outer/Inner/deep.vopa", "Outer/o.vopa", "Target/t.vopa", "top.vopa"}, {"Outer/Inner/", "Target/"});
  ASSERT_EQ(Shown(), (QStringList{"Outer", "  Inner", "    deep", "  o", "Target", "  t", "top"}));

  ASSERT_TRUE(Rename("Outer", "Renamed"));
  EXPECT_TRUE(ShowsSoon({"Renamed", "  Inner", "    deep", "  o", "Target", "  t", "top"}));
  // A book added under the new path shows only if the watch now covers the renamed folder.
  Folder.Make({"Renamed/Inner/new.vopa"});
  EXPECT_TRUE(ShowsSoon({"Renamed", "  Inner", "    new", "    deep", "  o", "Target", "  t", "top"}));

  ASSERT_TRUE(Rename("Renamed", "Target/Moved"));
  EXPECT_TRUE(ShowsSoon({"Target", "  Moved", "    Inner", "      new", "      deep", "    o", "  t", "top"}));
}

// Checks that the hook gets the vanished books and that returning false keeps the tree as it was.
TEST_F(TreeWatchTest, TheHookGetsTheVanishedBooksAndFalseKeepsTheTreeUntilItAllows) {
  Watch({"F/in.vopa", "F/Sub/", "gone.vopa", "kept.vopa", "old.vopa"}, {"F/"});
  const QStringList before = Shown();
  QList<QStringList> asked;
  bool allow = false;
  Box.SetBeforeRefresh([&](const QStringList& vanished) {
    asked << vanished;
    return allow;
  });

  // Three disk changes are made: a whole open folder is removed, a book is deleted, and a book is
  // renamed.
  ASSERT_TRUE(QDir(Folder.Root() + "F").removeRecursively());
  ASSERT_TRUE(QFile::remove(Folder.Root() + "gone.vopa"));
  ASSERT_TRUE(Rename("old.vopa", "new.vopa"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, kWithinMs));
  QStringList vanished = asked.first();
  vanished.sort();
  // Sorted first, because the order of the list is not fixed. Only the two books appear: the empty
  // folder F/Sub and the renamed old.vopa are not listed.
  EXPECT_EQ(vanished, (QStringList{Folder.Root() + "F/in.vopa", Folder.Root() + "gone.vopa"}));
  EXPECT_EQ(Shown(), before);

  // Asked again without another change, it refreshes once allowed.
  allow = true;
  EXPECT_TRUE(ShowsSoon({"kept", "new"}));
}

TEST_F(TreeWatchTest, NothingRefreshesWhenNoEntryChangedAndASavedBookIsStillFoundWhenRenamed) {
  Watch({"F/x.vopa", "a.vopa", "b.vopa"}, {"F/"});
  int refreshes = 0;
  // The hook always allows the refresh and counts how often it is asked.
  Box.SetBeforeRefresh([&refreshes](const QStringList&) { return ++refreshes > 0; });
  // Kept to show that the rows were not built again: a rebuild would give a different node.
  const TVopaNode* firstRow = Box.NodeAt(0);
  auto* watch = Box.findChild<TFolderWatch*>();
  ASSERT_TRUE(watch);
  // Changed firing shows that the watch has checked the disk, so the zero count below is not just
  // a wait that ended too early.
  QSignalSpy checked(watch, &TFolderWatch::Changed);

  // A save writes a new file and renames it over the book.
  WriteBytes(Folder.Root() + "a.vopa.new", "saved");
  ASSERT_TRUE(QFile::remove(Folder.Root() + "a.vopa"));
  ASSERT_TRUE(Rename("a.vopa.new", "a.vopa"));
  // A file that is not a book appears in an open folder. It must not count as a change of entry.
  WriteBytes(Folder.Root() + "F/notes.txt", "not a book");
  ASSERT_TRUE(QTest::qWaitFor([&checked] { return checked.count() > 0; }, kWithinMs));
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(Box.NodeAt(0), firstRow) << "the rows were built again";

  // A real rename after the save must still reach the tree, and it asks the hook exactly once.
  ASSERT_TRUE(Rename("a.vopa", "z.vopa"));
  EXPECT_TRUE(ShowsSoon({"z", "b", "F", "  x"}));
  EXPECT_EQ(refreshes, 1);
}

}  // namespace
