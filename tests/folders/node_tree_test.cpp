/*
 * Tests the folder tree of TVopaFileNode and its sort file. A parameterised table covers how
 * opening orders entries and when it rewrites the file. Further tests cover the file's encodings,
 * line ends and malformed lines, a failed write, special files, folders that cannot be written,
 * symbolic links leading back up the tree, and opening, closing, attaching and walking nodes. The
 * last group covers the path helpers SplitPath, UniquePath, NormalizeDir and IsPlainEntryName.
 * Every test works in its own TFolderFixture directory.
 */
#include "book/code_page.h"
#include "book/vopa_error.h"
#include "folder_fixture.h"
#include "folders/extension_filter.h"
#include "folders/folder_paths.h"
#include "folders/sort_file.h"
#include "test_support.h"
#include "view/case_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <optional>

namespace {

// One row of the ordering table. The name labels the test instance.
struct TOrderCase {
  std::string name;
  QStringList Entries;               // made on disk
  std::optional<QStringList> Sort;   // the sort file before opening, none for no file
  QStringList Shown;                 // captions after opening, in order
  std::optional<QStringList> After;  // the sort file afterwards, none when left as it was
};

class SortOrderTest : public ::testing::TestWithParam<TOrderCase> {};

TEST_P(SortOrderTest, OpeningOrdersByTheSortFile) {
  const TOrderCase& c = GetParam();
  TFolderFixture folder;
  folder.Make(c.Entries);
  if (c.Sort) folder.WriteSort(QString(), *c.Sort);
  // The bytes are taken before opening, so cases without After can check that the file stayed byte
  // for byte.
  const QByteArray before = folder.SortBytes(QString());

  // Opening is the step that reads the sort file and may rewrite it.
  const auto root = folder.OpenRoot();

  EXPECT_EQ(Captions(*root), c.Shown);
  EXPECT_EQ(folder.SortBytes(QString()), c.After ? CrLfLines(*c.After) : before);
}

// Worked through, the table shows these rules. Entries with no line come first, in natural order,
// and the lines' order follows. Folders get lines without an extension, like "b=b". Names match
// lines ignoring case, unless two entries differ only in case. A name holding "=" or a line break
// gets no line. Lines without "=" match nothing and vanish on a rewrite. The file is kept when its
// line count equals the shown count, even if one entry vanished and another appeared.
const TOrderCase kOrderCases[] = {
    // Without a sort file the listing order stands; the file is made with what is shown.
    {"NoSortFileIsCreated", {"a.vopa"}, std::nullopt, {"a"}, QStringList{"a.vopa=a"}},
    // What no line orders goes by name, numbers by their value, books and folders alike.
    {"WithoutSortFileNamesGoInNaturalOrder",
     {"Book 10.vopa", "Book 9.vopa", "Book 100.vopa", "Book 1.vopa", "b/", "a 2.vopa", "a 11.vopa", "c.vopa"},
     std::nullopt,
     {"a 2", "a 11", "b", "Book 1", "Book 9", "Book 10", "Book 100", "c"},
     QStringList{"a 2.vopa=a 2", "a 11.vopa=a 11", "b=b", "Book 1.vopa=Book 1", "Book 9.vopa=Book 9",
                 "Book 10.vopa=Book 10", "Book 100.vopa=Book 100", "c.vopa=c"}},
    {"UnnamedEntriesComeFirstInNaturalOrder",
     {"x10.vopa", "x9.vopa", "x1/", "named.vopa", "a.vopa"},
     QStringList{"named.vopa=named", "a.vopa=a"},
     {"x1", "x9", "x10", "named", "a"},
     QStringList{"x1=x1", "x9.vopa=x9", "x10.vopa=x10", "named.vopa=named", "a.vopa=a"}},
    {"NewFileComesFirst",
     {"a.vopa", "b.vopa", "c.vopa"},
     QStringList{"b.vopa=b", "a.vopa=a"},
     {"c", "b", "a"},
     QStringList{"c.vopa=c", "b.vopa=b", "a.vopa=a"}},
    {"VanishedEntryIsDropped",
     {"a.vopa", "c.vopa"},
     QStringList{"c.vopa=c", "b.vopa=b", "a.vopa=a"},
     {"c", "a"},
     QStringList{"c.vopa=c", "a.vopa=a"}},
    {"VanishedAndNewWithEqualCountsKeepTheFile",
     {"a.vopa", "c.vopa"},
     QStringList{"b.vopa=b", "a.vopa=a"},
     {"c", "a"},
     std::nullopt},
    {"NamesMatchRegardlessOfCase",
     {"Book.vopa", "z.vopa"},
     QStringList{"z.vopa=z", "book.VOPA=book"},
     {"z", "Book"},
     std::nullopt},
    // On Linux these are two books, each with its own line.
    {"NamesDifferingInCaseKeepTheirOwnLines",
     {"Book1.vopa", "book1.vopa", "z.vopa"},
     QStringList{"book1.vopa=book1", "z.vopa=z", "Book1.vopa=Book1"},
     {"book1", "z", "Book1"},
     std::nullopt},
    {"NamesDifferingInCaseAreBothWritten",
     {"Book1.vopa", "book1.vopa"},
     std::nullopt,
     {"book1", "Book1"},
     QStringList{"book1.vopa=book1", "Book1.vopa=Book1"}},
    // The sort file could not hold it: the entry shows, unnamed, and gets no line.
    {"NameWithALineBreakGetsNoLine",
     {"b\nc.vopa", "a.vopa"},
     QStringList{"a.vopa=a"},
     {"b\nc", "a"},
     QStringList{"a.vopa=a"}},
    {"NameWithEqualsSignIsUnnamed",
     {"a=b.vopa", "c.vopa"},
     QStringList{"c.vopa=c", "a=b.vopa=a=b"},
     {"a=b", "c"},
     std::nullopt},
    {"OtherFilesHiddenEntriesAndTheSortFileAreLeftOut",
     {"a.vopa", "notes.txt", "b.VOPA", ".hidden.vopa", "sub/"},
     QStringList{"a.vopa=a", "sub=sub"},
     {"a", "sub"},
     std::nullopt},
    {"LinesWithoutEqualsSignMatchNothing",
     {"a.vopa", "b.vopa"},
     QStringList{"b.vopa=b", "a.vopa", "a.vopa=a"},
     {"b", "a"},
     QStringList{"b.vopa=b", "a.vopa=a"}},
};

// TCaseName builds each instance's name from its case.
INSTANTIATE_TEST_SUITE_P(Cases, SortOrderTest, ::testing::ValuesIn(kOrderCases), TCaseName());

// A name that code page 932 can hold is written in that code page, with no mark in front.
TEST(SortFileTest, JapaneseNamesAreWrittenInCodePage932) {
  TFolderFixture folder;
  folder.Make({QStringLiteral("日記.vopa")});
  folder.OpenRoot();
  // EncodeCp932 returns a wrapped value, which the test dereferences.
  EXPECT_EQ(folder.SortBytes(QString()), *EncodeCp932(QStringLiteral("日記.vopa=日記\r\n")));
}

// One name that code page 932 cannot hold switches the whole file to UTF-8 with a leading mark.
TEST(SortFileTest, NamesOutsideCodePage932AreWrittenAsUtf8WithMark) {
  TFolderFixture folder;
  folder.Make({QStringLiteral("日記.vopa"), QStringLiteral("한국.vopa")});
  // An empty sort file exists before opening, so the write replaces a file rather than creating
  // one.
  folder.WriteSort(QString(), {});
  const auto root = folder.OpenRoot();
  const QString text = Captions(*root).join(u',');
  const QByteArray expected =
      "\xEF\xBB\xBF" +
      QStringLiteral("%1.vopa=%1\r\n%2.vopa=%2\r\n").arg(Captions(*root)[0], Captions(*root)[1]).toUtf8();
  EXPECT_EQ(folder.SortBytes(QString()), expected) << text.toStdString();

  // And it reads back: the order of the file holds on the next opening.
  root->InsertChild(0, root->TakeChild(root->Children().back().get()));
  root->SaveOrder();
  EXPECT_EQ(Captions(*folder.OpenRoot()), Captions(*root));
}

TEST(SortFileTest, EmptyCaptionGetsNoLineAndALaterDuplicateKeepsThePlace) {
  TFolderFixture folder;
  WriteSortFile(folder.Root(),
                {{"a.vopa", "a"}, {"blank.vopa", ""}, {"b.vopa", "b"}, {"A.VOPA", "upper"}, {"a.vopa", "renamed"}});
  EXPECT_EQ(folder.SortBytes(QString()), CrLfLines({"a.vopa=renamed", "b.vopa=b", "A.VOPA=upper"}));
}

TEST(SortFileTest, NoLineBreakIsEverWrittenInsideAnEntry) {
  TFolderFixture folder;
  // Each entry with a CR or LF in its name or caption is left out whole. Only e remains.
  WriteSortFile(folder.Root(), {{"a\r\nb.vopa", "a b"}, {"c.vopa", "c\rd"}, {"e.vopa", "e"}, {"f\n.vopa", "f"}});
  EXPECT_EQ(folder.SortBytes(QString()), CrLfLines({"e.vopa=e"}));
}

// Files made elsewhere end their lines in CR LF, LF or CR alone.
TEST(SortFileTest, EveryKindOfLineEndEndsALine) {
  // No rewrite happens here, so the file keeps whichever line end it came with.
  for (const QByteArray end : {"\r\n", "\n", "\r"}) {
    TFolderFixture folder;
    folder.Make({"a.vopa", "b.vopa", "c.vopa"});
    WriteBytes(folder.Root() + kSortFileName, "c.vopa=c" + end + "b.vopa=b" + end + "a.vopa=a" + end);
    EXPECT_EQ(Captions(*folder.OpenRoot()), (QStringList{"c", "b", "a"})) << end.toHex().toStdString();
    EXPECT_EQ(folder.SortBytes(QString()), "c.vopa=c" + end + "b.vopa=b" + end + "a.vopa=a" + end)
        << "the count of lines is right, so the file stays";
  }
}

// A file far longer than its folder is read only as far as the folder could use it; the
// lines further down count for nothing, and the file is written again at the folder's size.
TEST(SortFileTest, ASortFileFarLongerThanItsFolderIsReadOnlyAsFarAsTheFolderNeeds) {
  TFolderFixture folder;
  folder.Make({"a.vopa", "b.vopa", "c.vopa"});
  QStringList lines{"c.vopa=c", "b.vopa=b"};
  // The lines for 100000 missing books lie between the named ones and "a.vopa=a".
  for (int n = 0; n < 100000; ++n) lines << QStringLiteral("gone %1.vopa=gone %1").arg(n);
  lines << "a.vopa=a";
  folder.WriteSort(QString(), lines);

  // The reading stops before reaching the "a.vopa" line, so a counts as unnamed and comes first.
  EXPECT_EQ(Captions(*folder.OpenRoot()), (QStringList{"a", "c", "b"}));
  EXPECT_EQ(folder.SortBytes(QString()), CrLfLines({"a.vopa=a", "c.vopa=c", "b.vopa=b"}));
  // Read takes the folder's entry count as the limit on how far to read. After the rewrite the
  // file holds just the three lines.
  EXPECT_EQ(TSortOrder::Read(folder.Root(), 3)->LineCount(), 3);
}

TEST(SortFileTest, FailedWriteThrowsAndKeepsTheOldFile) {
  TFolderFixture folder;
  folder.WriteSort(QString(), {"a.vopa=a"});
  // The limit object is held across the write. The longer content cannot be written under it, so
  // the write throws and the earlier file is left as it was.
  TFileSizeLimit limit(8);
  EXPECT_THROW(WriteSortFile(folder.Root(), {{"long-name.vopa", "long-name"}}), EVopaError);
  EXPECT_EQ(folder.SortBytes(QString()), CrLfLines({"a.vopa=a"}));
}

// A FIFO or a device in the sort file's place would block or never end: it counts as no file.
TEST(SortFileTest, ASortFileThatIsNoRegularFileIsNotRead) {
  TFolderFixture folder;
  // A FIFO is created where the sort file goes.
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder.Root() + kSortFileName).constData(), 0600), 0);
  EXPECT_FALSE(TSortOrder::Read(folder.Root(), 1).has_value());
  QFile::remove(folder.Root() + kSortFileName);
  // A symbolic link to a device stands in the same place.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder.Root() + kSortFileName));
  EXPECT_FALSE(TSortOrder::Read(folder.Root(), 1).has_value());
}

TEST(NodeTreeTest, ATreeWithoutSaveSortNeverWrites) {
  TFolderFixture folder;
  folder.Make({"a.vopa"});
  // Saving is switched off, so even a folder whose file would be created is left without one.
  folder.OpenRoot(false);
  EXPECT_FALSE(QFile::exists(folder.Root() + kSortFileName));
}

// Another user's folder, or one we may not write into, gets no sort file of ours and no complaint.
TEST(NodeTreeTest, NoSortFileGoesIntoAFolderThatIsNotOurs) {
  TFolderFixture folder;
  folder.Make({"theirs/", "theirs/a.vopa"});
  const QByteArray theirs = QFile::encodeName(folder.Root() + "theirs");
  // Root may write anywhere: for it the folder goes to someone else.
  ASSERT_EQ(::geteuid() == 0 ? ::chown(theirs.constData(), 65534, 65534) : ::chmod(theirs.constData(), 0555), 0);
  const auto root = folder.OpenRoot();
  TVopaNode* node = ChildNamed(*root, "theirs");
  // Opening must succeed without throwing even though the sort file cannot be created.
  EXPECT_NO_THROW(node->Open());
  EXPECT_EQ(Captions(*node), QStringList{"a"});
  EXPECT_FALSE(QFile::exists(folder.Root() + "theirs/" + kSortFileName));
  ::chmod(theirs.constData(), 0755);
}

// A link back up the tree (to its own folder, one above it, "/", or round through a sibling)
// would show the tree inside itself without end; a link elsewhere is a folder like any other.
TEST(NodeTreeTest, ALinkBackUpTheTreeIsNotShown) {
  TFolderFixture folder;
  folder.Make({"a.vopa", "sub/deeper/x.vopa", "p/", "q/"});
  // elsewhere lies under Home, outside Root(), so the link to it leads out of the tree and not
  // back up it.
  WriteBytes(folder.Home.path() + "/elsewhere/shared.vopa", "");
  const QString root = folder.Root();
  const struct {
    const char* Link;
    const char* Target;
  } links[] = {{"loop", "."},
               {"up", ".."},
               {"top", "/"},
               {"shared", "../elsewhere"},
               {"sub/deeper/back", "../.."},
               {"sub/deeper/mid", ".."},
               {"p/toq", "../q"},
               {"q/top", "../p"}};
  for (const auto& link : links)
    ASSERT_TRUE(QFile::link(QString::fromLatin1(link.Target), root + link.Link)) << link.Link;
  const auto tree = folder.OpenRoot();
  QStringList shown = Captions(*tree);
  shown.sort();
  // The links named loop, up and top point at Root() or above it, so they are left out. shared
  // points outside and shows like any folder.
  EXPECT_EQ(shown, (QStringList{"a", "p", "q", "shared", "sub"}));
  EXPECT_FALSE(folder.SortBytes(QString()).contains("loop"));
  TVopaNode* shared = ChildNamed(*tree, "shared");
  shared->Open();
  EXPECT_EQ(Captions(*shared), QStringList{"shared"});
  TVopaNode* deeper = ChildNamed(*tree, "sub");
  deeper->Open();
  deeper = ChildNamed(*deeper, "deeper");
  deeper->Open();
  // back and mid point at ancestors of deeper, so only the book x remains.
  EXPECT_EQ(Captions(*deeper), QStringList{"x"});
  TVopaNode* toq = ChildNamed(*tree, "p");
  toq->Open();
  toq = ChildNamed(*toq, "toq");
  toq->Open();
  EXPECT_EQ(Captions(*toq), QStringList{}) << "q's link leads back to p, where the walk is";
}

TEST(NodeTreeTest, ClosingFreesChildrenAndReopeningRescans) {
  TFolderFixture folder;
  folder.Make({"sub/", "sub/x.vopa"});
  const auto root = folder.OpenRoot();
  TVopaNode* sub = ChildNamed(*root, "sub");
  // Open reports true only when it actually opens a closed folder; a second call on the open
  // folder returns false.
  ASSERT_TRUE(sub->Open());
  EXPECT_FALSE(sub->Open());
  EXPECT_EQ(sub->ImageIndex(), TVopaFileNode::ImageOpenFolder);
  EXPECT_EQ(Captions(*sub), QStringList{"x"});
  // Children of the root are at level 1, so x inside sub is at level 2.
  EXPECT_EQ(sub->Children()[0]->Level(), 2);
  EXPECT_EQ(static_cast<TVopaFileNode&>(*sub->Children()[0]).FullPath(), folder.Root() + "sub/x.vopa");

  ASSERT_TRUE(sub->Close());
  EXPECT_TRUE(sub->Children().empty());
  EXPECT_EQ(sub->ImageIndex(), TVopaFileNode::ImageClosedFolder);
  folder.Make({"sub/y.vopa"});
  // Reopening scans the disk again. y, which has no line in the sort file, comes first.
  sub->Open();
  EXPECT_EQ(Captions(*sub), (QStringList{"y", "x"}));
}

TEST(NodeTreeTest, AttachingIntoAClosedFolderRescansSavesTheOrderAndLeavesItClosed) {
  TFolderFixture folder;
  folder.Make({"a.vopa", "sub/", "sub/x.vopa", "sub/y.vopa"});
  folder.WriteSort("sub/", {"x.vopa=x", "y.vopa=y"});
  const auto root = folder.OpenRoot();
  auto* sub = static_cast<TVopaFileNode*>(ChildNamed(*root, "sub"));
  // The file moves on disk first; AttachTo then only updates the nodes and the sort file.
  ASSERT_TRUE(QDir().rename(folder.Root() + "a.vopa", folder.Root() + "sub/a.vopa"));

  auto moved = root->TakeChild(ChildNamed(*root, "a"));
  int position = 1;
  // AttachTo returns null when the target folder is closed. The moved node is not kept as a child
  // there.
  EXPECT_EQ(TVopaNode::AttachTo(std::move(moved), *sub, position), nullptr);

  EXPECT_EQ(position, 1);
  EXPECT_FALSE(sub->Opened());
  // Position 1 puts a's line between x and y in the folder's sort file.
  EXPECT_EQ(folder.SortBytes("sub/"), CrLfLines({"x.vopa=x", "a.vopa=a", "y.vopa=y"}));
  sub->Open();
  EXPECT_EQ(Captions(*sub), (QStringList{"x", "a", "y"}));
}

TEST(NodeTreeTest, AttachingIntoAnOpenFolderUpdatesLevelsAndPathsBelow) {
  TFolderFixture folder;
  folder.Make({"inner/", "inner/deep/", "inner/deep/x.vopa", "target/", "target/t.vopa"});
  const auto root = folder.OpenRoot();
  auto* inner = ChildNamed(*root, "inner");
  auto* target = ChildNamed(*root, "target");
  inner->Open();
  inner->Children()[0]->Open();
  target->Open();

  // Position 99 is past the end of target's children. It comes back as 1, the end of the list,
  // just after t.
  int position = 99;
  TVopaNode* attached = TVopaNode::AttachTo(root->TakeChild(inner), *target, position);

  ASSERT_EQ(attached, inner);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(Captions(*target), (QStringList{"t", "inner"}));
  auto* x = static_cast<TVopaFileNode*>(inner->Children()[0]->Children()[0].get());
  // The levels count down from the root: root 0, target 1, inner 2, deep 3, x 4.
  EXPECT_EQ(x->Level(), 4);
  EXPECT_EQ(x->FullPath(), folder.Root() + "target/inner/deep/x.vopa");
  EXPECT_EQ(folder.SortBytes("target/"), CrLfLines({"t.vopa=t", "inner=inner"}));
}

TEST(NodeTreeTest, PreOrderWalkStaysInItsSubtreeAndAncestryIsKnown) {
  TFolderFixture folder;
  folder.Make({"a/", "a/b/", "a/b/c.vopa", "a/d.vopa", "z.vopa"});
  folder.WriteSort(QString(), {"a=a", "z.vopa=z"});
  folder.WriteSort("a/", {"b=b", "d.vopa=d"});
  const auto root = folder.OpenRoot();
  TVopaNode* a = ChildNamed(*root, "a");
  a->Open();
  a->Children()[0]->Open();

  QStringList walked;
  // The loop's step relies on NextInSubtree moving node in place and setting it to null on leaving
  // a's subtree. z is therefore never walked.
  for (TVopaNode* node = a; node; TVopaNode::NextInSubtree(a, node)) walked << node->Caption();
  EXPECT_EQ(walked, (QStringList{"a", "b", "c", "d"}));
  TVopaNode* c = a->Children()[0]->Children()[0].get();
  EXPECT_TRUE(c->IsWithin(a));
  // IsWithin holds for a node and itself.
  EXPECT_TRUE(a->IsWithin(a));
  EXPECT_FALSE(a->IsWithin(c));
  EXPECT_EQ(a->Children()[1]->IndexInParent(), 1);
}

struct TSplitCase {
  std::string name;
  QString Path, Folder, Name;
};

class SplitPathTest : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SplitPathTest, Splits) {
  // Trailing separators are dropped before the split, and the folder part keeps its final
  // separator. Worked through: "/a/b//" gives "/a/" and "b".
  const auto [folder, name] = SplitPath(GetParam().Path);
  EXPECT_EQ(folder, GetParam().Folder);
  EXPECT_EQ(name, GetParam().Name);
}

const TSplitCase kSplitCases[] = {
    {"File", "/a/b/c.vopa", "/a/b/", "c.vopa"},
    {"FolderWithSeparators", "/a/b//", "/a/", "b"},
    {"Empty", "", "", ""},
    {"NoSeparator", "c.vopa", "", "c.vopa"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SplitPathTest, ::testing::ValuesIn(kSplitCases), TCaseName());

TEST(FolderPathsTest, UniquePathCountsFromTwo) {
  TFolderFixture folder;
  const QString root = folder.Root();
  // A free path is returned unchanged.
  EXPECT_EQ(UniquePath(root + "NewBook.vopa"), root + "NewBook.vopa");
  folder.Make({"NewBook.vopa", "NewBook2.vopa", "新規フォルダ/", "dot."});
  // The count starts at 2 and goes before the extension. NewBook2 is taken, so the result is
  // NewBook3.
  EXPECT_EQ(UniquePath(root + "NewBook.vopa"), root + "NewBook3.vopa");
  EXPECT_EQ(UniquePath(root + "新規フォルダ"), root + "新規フォルダ2");
  // A trailing dot is dropped when the number goes in, giving "dot2".
  EXPECT_EQ(UniquePath(root + "dot."), root + "dot2");
}

TEST(FolderPathsTest, NormalizeDirTellsWhetherTheFolderExists) {
  TFolderFixture folder;
  // x is never made, yet "x/../" still resolves back to the root. The spaces around the path are
  // trimmed too.
  QString existing = "  " + folder.Root() + "x/../  ";
  EXPECT_TRUE(NormalizeDir(existing, true));
  EXPECT_EQ(existing, folder.Root());
  QString free = folder.Root() + "free";
  // A folder that does not exist, with false passed, still succeeds and gains a trailing
  // separator.
  EXPECT_TRUE(NormalizeDir(free, false));
  EXPECT_EQ(free, folder.Root() + "free/");
}

TEST(FolderPathsTest, PlainEntryNamesStayInTheirFolder) {
  // Empty names, "." and ".." and any name holding "/" are refused. "..." and names in other
  // scripts pass.
  for (const QString bad : {"", ".", "..", "a/b", "../up"}) EXPECT_FALSE(IsPlainEntryName(bad)) << bad.toStdString();
  for (const QString good : {"a", "a.b", "...", "日記"}) EXPECT_TRUE(IsPlainEntryName(good)) << good.toStdString();
}

}  // namespace
