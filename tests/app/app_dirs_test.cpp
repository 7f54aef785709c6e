/*
 * Tests for ResolveBookDirs, DataHomeFor and FindFirstBook, each run in its own temporary
 * directory. The fixture makes Root the executable's directory, writes settings text there as
 * vopamemo.ini, reads it with TIniFile and lets ResolveBookDirs fill in and create the book and
 * extra directories. The FindFirstBook cases build small trees of files, folders and symbolic
 * links, and check which book path comes back, or a null string when none may be taken.
 */
#include "app/app_dirs.h"

#include "app/ini_file.h"
#include "book/vopa_error.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class AppDirsTest : public testing::Test {
 protected:
  // Sets ExeDir to Root so that relative settings resolve against it. Any EVopaError from
  // ResolveBookDirs reaches the calling test.
  TAppDirs Resolve(const QByteArray& iniText) {
    WriteBytes(Root + "vopamemo.ini", iniText);
    TIniFile ini(Root + "vopamemo.ini");
    TAppDirs dirs;
    dirs.ExeDir = Root;
    ResolveBookDirs(ini, dirs);
    return dirs;
  }
  // Dir must be declared before Root, because Root's initialiser reads Dir.path() and members are
  // initialised in declaration order.
  QTemporaryDir Dir;
  QString Root = Dir.path() + u'/';
};

TEST_F(AppDirsTest, DefaultsAreCreatedBesideTheExecutable) {
  // A settings file with no [Path] keys gives Books/ and Extra/ under ExeDir, and both are created
  // on disk.
  const TAppDirs dirs = Resolve(QByteArray());
  EXPECT_EQ(dirs.BookDir, Root + "Books/");
  EXPECT_EQ(dirs.ExtraDir, Root + "Extra/");
  EXPECT_TRUE(QFileInfo(dirs.BookDir).isDir());
  EXPECT_TRUE(QFileInfo(dirs.ExtraDir).isDir());
}

TEST_F(AppDirsTest, SettingsPathsAreNormalisedWithATrailingSeparator) {
  QDir().mkpath(Root + "data");
  // The book path is written with backslashes and a trailing one, and comes back with forward
  // slashes and one trailing '/'. Only data exists beforehand, so the isDir checks show Memo was
  // created.
  const TAppDirs dirs = Resolve("[Path]\r\nBookDir=" + Root.toUtf8() + "data\\Memo\\\r\nExtraDir=Spare\r\n");
  EXPECT_EQ(dirs.BookDir, Root + "data/Memo/");
  // A relative setting is taken from the program's directory, not from wherever it was started.
  EXPECT_EQ(dirs.ExtraDir, Root + "Spare/");
  EXPECT_TRUE(QFileInfo(dirs.BookDir).isDir());
  EXPECT_TRUE(QFileInfo(dirs.ExtraDir).isDir());
}

TEST_F(AppDirsTest, ADirectoryThatCannotBeCreatedIsAnErrorNamingIt) {
  WriteBytes(Root + "file", "x");
  // There are three failing paths: one whose parent folder is missing, one below a regular file,
  // and the regular file itself.
  for (const QString& bad : {Root + "missing/Books/", Root + "file/Books/", Root + "file"}) {
    try {
      Resolve("[Path]\r\nExtraDir=" + bad.toUtf8() + "\r\n");
      ADD_FAILURE() << "no error for " << bad.toStdString();
    } catch (const EVopaError& error) {
      // The error names the path in QDir::cleanPath form, so a trailing slash in the setting does
      // not appear in the message.
      EXPECT_TRUE(error.Message.contains(QDir::cleanPath(bad))) << error.what();
    }
  }
}

TEST_F(AppDirsTest, DataHomeIsTheWritableExecutableDirElseThePerUserDir) {
  // Dir is writable, so its own path comes back as the data home, with a '/' added.
  EXPECT_EQ(DataHomeFor(Dir.path()), Root);
  const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
  // The per-user fallback is pointed into Root, and the old value is put back right after the
  // call, before any check runs.
  qputenv("XDG_DATA_HOME", (Root + "share").toUtf8());
  const QString home = DataHomeFor(Root + "no-such-dir");
  savedDataHome.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", savedDataHome);
  EXPECT_TRUE(home.startsWith(Root + "share/")) << home.toStdString();
  EXPECT_TRUE(home.endsWith(u'/'));
  EXPECT_TRUE(QFileInfo(home).isDir());
}

// Traced cases: z.vopa wins over a/first.vopa because a folder's own files come before its
// subfolders, and a.vopa wins over b.vopa because names are taken in order. Skipping a/ passes
// over that whole folder, and skipping old.vopa passes over that file. x.vopa.bak is no book, and
// an empty folder yields nothing.
TEST_F(AppDirsTest, FirstBookIsFoundDepthFirstOwnFilesBeforeSubfolders) {
  const struct {
    QStringList Files;
    QString Skip;
    QString Expected;
  } cases[] = {
      {{"a/first.vopa", "z.vopa", "notes.txt"}, "", "z.vopa"},    {{"b.vopa", "a.vopa"}, "", "a.vopa"},
      {{"a/deep/x.vopa", "b/y.vopa"}, "", "a/deep/x.vopa"},       {{"a/one.vopa", "b/two.vopa"}, "a/", "b/two.vopa"},
      {{"old.vopa", "sub/new.vopa"}, "old.vopa", "sub/new.vopa"}, {{"x.vopa.bak", "empty/"}, "", ""},
  };
  for (const auto& c : cases) {
    QTemporaryDir books;
    const QString dir = books.path() + u'/';
    for (const QString& file : c.Files)
      file.endsWith(u'/') ? void(QDir().mkpath(dir + file)) : WriteBytes(dir + file, "x");
    const QString skip = c.Skip.isEmpty() ? QString() : dir + c.Skip;
    const QString expected = c.Expected.isEmpty() ? QString() : dir + c.Expected;
    EXPECT_EQ(FindFirstBook(dir, skip), expected) << c.Files.join(u' ').toStdString();
  }
}

TEST_F(AppDirsTest, FolderLinkedIntoItselfDoesNotLoopForever) {
  QDir().mkpath(Root + "Books/a");
  // Books/a/loop points back at Books, so following it would walk the same tree again and again.
  // The tree holds no book, so the result is null.
  QFile::link(Root + "Books", Root + "Books/a/loop");
  EXPECT_EQ(FindFirstBook(Root + "Books/", QString()), QString());
}

// A link back up (to a folder holding the book directory, or to "/") would lead the search out
// of the tree to whatever book lies there, another user's even.
TEST_F(AppDirsTest, FirstBookSearchNeverFollowsALinkBackUp) {
  WriteBytes(Root + "outside/theirs.vopa", "x");
  QDir().mkpath(Root + "Books/a");
  // a/up leads to Root, which holds outside/theirs.vopa, and b leads to '/'. The null result shows
  // the walk follows neither link.
  ASSERT_TRUE(QFile::link(Root, Root + "Books/a/up"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/"), Root + "Books/b"));
  EXPECT_EQ(FindFirstBook(Root + "Books/", QString()), QString());
}

TEST_F(AppDirsTest, FirstBookSearchSkipsAnotherUsersFolder) {
  WriteBytes(Root + "Books/a/theirs.vopa", "x");
  WriteBytes(Root + "Books/b/mine.vopa", "x");
  // The folder is given to a different owner id, which only a privileged user can do. Although a
  // sorts before b, the walk passes over a and finds b's book.
  if (::chown(QFile::encodeName(Root + "Books/a").constData(), 65534, 65534) != 0)
    GTEST_SKIP() << "only root can give a folder away";
  EXPECT_EQ(FindFirstBook(Root + "Books/", QString()), Root + "Books/b/mine.vopa");
}

// A "BookDir" of "/" must cost a moment at start-up, not a walk through the whole disk.
TEST_F(AppDirsTest, FirstBookSearchIsBoundedInDepthAndFolders) {
  // Nests depth d/ folders under Root/top, puts book.vopa at the bottom and returns that book's
  // path.
  const auto chain = [this](const QString& top, int depth) {
    QString dir = Root + top + u'/';
    for (int level = 0; level < depth; ++level) dir += QStringLiteral("d/");
    WriteBytes(dir + "book.vopa", "x");
    return dir + "book.vopa";
  };
  const QString usual = chain(QStringLiteral("Usual"), 8);
  EXPECT_EQ(FindFirstBook(Root + "Usual/", QString()), usual);
  // A book 8 levels down is found and one 40 levels down is not, so the depth bound lies between
  // the two.
  chain(QStringLiteral("Deep"), 40);
  EXPECT_EQ(FindFirstBook(Root + "Deep/", QString()), QString());
  // 600 empty folders, f000 to f599, sort before z, so last.vopa lies beyond how many folders the
  // walk visits.
  for (int n = 0; n < 600; ++n) QDir().mkpath(Root + QStringLiteral("Wide/f%1").arg(n, 3, 10, QChar(u'0')));
  WriteBytes(Root + "Wide/z/last.vopa", "x");
  EXPECT_EQ(FindFirstBook(Root + "Wide/", QString()), QString());
}

// A book tree reaching into /proc, /sys or /dev (a "BookDir" of "/" would) must not walk
// them: /proc's links lead into other processes' files, /dev holds endless ones.
TEST_F(AppDirsTest, SystemFoldersAreNoPartOfTheBookTree) {
  if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable()) GTEST_SKIP() << "no /dev/shm";
  // The folder is named after the process id, so test runs in different processes use different
  // folders.
  const QString other = QStringLiteral("/dev/shm/vopa-walk-%1").arg(QCoreApplication::applicationPid());
  WriteBytes(Root + "Books/z/found.vopa", "");
  WriteBytes(other + "/a.vopa", "");
  // Links a, b and c sort before z and lead into /dev/shm, /proc and /sys. The /dev/shm target
  // holds a real book, so only the system-folder rule keeps the walk from returning it.
  QFile::link(other, Root + "Books/a");
  QFile::link(QStringLiteral("/proc"), Root + "Books/b");
  QFile::link(QStringLiteral("/sys"), Root + "Books/c");
  EXPECT_EQ(FindFirstBook(Root + "Books/", QString()), Root + "Books/z/found.vopa");
  // This folder lies outside the temporary directory, so it is removed by hand.
  QDir(other).removeRecursively();
}

}  // namespace
