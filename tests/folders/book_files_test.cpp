/*
 * Checks BookFilesUnder, which walks a folder tree and lists files with a given suffix, each with
 * its folder relative to the root, its title and its full path. Each folder's sort file orders its
 * entries and a subfolder's books appear at the folder's place. Sort files are only read; none is
 * written or created. A link pointing back up the tree is not followed.
 */
#include "folders/book_files.h"
#include "folder_fixture.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

// Formats each book as folder|title|path below the root; the folder part is empty at the root.
QStringList Listed(const std::vector<TBookFile>& books, const QString& root) {
  QStringList listed;
  for (const TBookFile& book : books) listed << book.Folder + u'|' + book.Title + u'|' + book.Path.mid(root.size());
  return listed;
}

TEST(BookFilesTest, ListsTheBooksInTheTreesOrderWithTheirFolders) {
  TFolderFixture folder;
  folder.Make({"b.vopa", "a.vopa", "note.txt", "Work/", "Work/z.vopa", "Work/Deep/", "Work/Deep/y.vopa", "Empty/"});
  // The sort file puts the folder between the books; what it leaves out comes first, by name.
  folder.WriteSort(QString(), {"b.vopa=b", "Work=Work", "a.vopa=a"});
  const QByteArray sortBefore = folder.SortBytes(QString());

  // Only files with the given suffix count: note.txt is skipped and Empty/ adds nothing.
  const std::vector<TBookFile> books = BookFilesUnder(folder.Root(), QStringLiteral(".vopa"));

  EXPECT_EQ(Listed(books, folder.Root()),
            (QStringList{"|b|b.vopa", "Work/Deep|y|Work/Deep/y.vopa", "Work|z|Work/z.vopa", "|a|a.vopa"}));
  EXPECT_EQ(folder.SortBytes(QString()), sortBefore) << "the sort file is only read";
  EXPECT_FALSE(QFile::exists(folder.Root() + QStringLiteral("Work/VopaSort.dat"))) << "nor made";
}

TEST(BookFilesTest, ALinkBackUpTheTreeIsNotWalked) {
  TFolderFixture folder;
  folder.Make({"Inner/", "Inner/x.vopa"});
  // Inner/Loop points at the root, so walking it would reach Inner again; x is listed once.
  ASSERT_TRUE(QFile::link(folder.Root(), folder.Root() + QStringLiteral("Inner/Loop")));

  const std::vector<TBookFile> books = BookFilesUnder(folder.Root(), QStringLiteral(".vopa"));

  EXPECT_EQ(Listed(books, folder.Root()), QStringList{"Inner|x|Inner/x.vopa"});
}

}  // namespace
