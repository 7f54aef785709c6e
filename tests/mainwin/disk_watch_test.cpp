// Books that other writers change on disk while the window has them open.
#include "book/file_manager.h"
#include "test_support.h"
#include "window_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>

namespace {

// Changes are seen within 2 s (a book gone, after 2 s more); a loaded machine gets room.
constexpr int kWithin = 10000;

// A book is saved as Books/Test.vopa under the test root. The helpers change files from outside
// and wait up to kWithin for the window to react.
class DiskWatchTest : public WindowTest {
 protected:
  QString BookPath() const { return Root() + QStringLiteral("Books/Test.vopa"); }
  // The book on disk with each memo's text changed as another writer would, written the way
  // sync services write (a new file renamed over the old one).
  void TheyWrite(const QString& path, const std::function<void(QByteArray&)>& change) {
    // The text is edited with plain byte replacements, written to a .part file and renamed over
    // the book. The watcher therefore sees a whole new file appear at once. A failing rename ends
    // only this helper.
    QByteArray bytes = ReadBytes(path);
    change(bytes);
    WriteBytes(path + QStringLiteral(".part"), bytes);
    ASSERT_TRUE(::rename(QFile::encodeName(path + QStringLiteral(".part")).constData(),
                         QFile::encodeName(path).constData()) == 0);
  }
  // Saved once, so the memos carry the identities another copy of the program would keep.
  void OpenSaved(const QStringList& texts, int current) {
    // Saving once writes the memos with their identities. processEvents then lets the events
    // queued by the save run before the test touches the file.
    Open(texts, current);
    Action("acSave")->trigger();
    WaitForSaves();
    QApplication::processEvents();
  }
  // Within polls the condition until it holds or kWithin, which is 10 s, runs out.
  static bool Within(const std::function<bool()>& seen) { return QTest::qWaitFor(seen, kWithin); }
  // Notice looks up a message box by object name among the form's children. A nullptr means no
  // such notice is shown.
  QMessageBox* Notice(const char* name) const { return Form->findChild<QMessageBox*>(QString::fromLatin1(name)); }
  QStringList BookFiles() const {
    // BookFiles lists only the .vopa files, sorted by name, so a conflict copy or a leftover file
    // would show up as an extra name.
    return QDir(Root() + QStringLiteral("Books")).entryList({QStringLiteral("*.vopa")}, QDir::Files, QDir::Name);
  }
};

TEST_F(DiskWatchTest, AnUnmodifiedBookIsReadAgainInPlaceKeepingTheMemoAndCaret) {
  OpenSaved({"first", "second line\nmore", "third"}, 1);
  Enter(1, 4);
  const TBook* book = &Book();
  TheyWrite(BookPath(), [](QByteArray& bytes) {
    bytes.replace("<text>first</text>", "<text>first, from the other machine</text>");
    bytes.replace("<text>third</text>", "<text>third edited</text>");
    bytes.replace("more</text>", "more, and theirs</text>");
  });
  ASSERT_TRUE(Within([&] {
    return Texts(Book()) ==
           QStringList{"first, from the other machine", "second line\nmore, and theirs", "third edited"};
  }));
  EXPECT_EQ(&Book(), book) << "the same book stays current";
  EXPECT_EQ(CurrentIndex(), 1);
  // The caret stays at 4 because the other writer changed memo 1 only after "more", leaving the
  // first four characters the same.
  EXPECT_EQ(Caret(), 4) << "the text up to the caret is the same";
  EXPECT_EQ(Child<QLabel>("SaveState")->text(), QStringLiteral("他の端末での変更を取り込みました: Test"));
  EXPECT_FALSE(Book().Modified());
  EXPECT_EQ(Notice("DiskChangeNotice"), nullptr);
}

TEST_F(DiskWatchTest, AFileTouchedWithoutAChangeIsNotReadAgainAndTypingStays) {
  OpenSaved({"first", "second"}, 1);
  const TSMemo* memo = Form->GetCurrent().Memo();
  Enter(1, 6);
  Type(" typed");
  // Passing null times sets the file's times to now without touching its content. The 1.5 s wait
  // then lets the watcher see the touch, and nothing may be read again.
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(BookPath()).constData(), nullptr, 0), 0);
  QTest::qWait(1500);
  EXPECT_EQ(Form->GetCurrent().Memo(), memo) << "no memo was replaced";
  // A caret of 12 is the 6 from Enter plus the six characters of " typed".
  EXPECT_EQ(Caret(), 12);
  EXPECT_TRUE(Child<QLabel>("SaveState")->text().isEmpty());
  EXPECT_EQ(Notice("DiskChangeNotice"), nullptr);
  Type("!");
  Action("acSave")->trigger();
  WaitForSaves();
  // After the save, both the typed text and the single book file show that no conflict copy was
  // made.
  EXPECT_EQ(TextsInBookFile(BookPath()), (QStringList{"first", "second typed!"}));
  EXPECT_EQ(BookFiles(), QStringList{"Test.vopa"});
}

TEST_F(DiskWatchTest, EditsOfOwnAndAChangedFileAreMergedIntoOneFileWithoutANotice) {
  OpenSaved({"shared", "mine"}, 1);
  Enter(1, 4);
  Type(" typed here");
  TheyWrite(BookPath(), [](QByteArray& bytes) { bytes.replace("<text>shared</text>", "<text>shared, theirs</text>"); });
  // Their change to memo 0 and ours to memo 1 are merged in memory first. The book file is then
  // expected to be written with both changes.
  ASSERT_TRUE(Within([&] { return Texts(Book()) == QStringList{"shared, theirs", "mine typed here"}; }));
  ASSERT_TRUE(Within([&] { return TextsInBookFile(BookPath()) == QStringList{"shared, theirs", "mine typed here"}; }));
  EXPECT_EQ(BookFiles(), QStringList{"Test.vopa"});
  EXPECT_EQ(Notice("DiskChangeNotice"), nullptr);
  EXPECT_EQ(CurrentIndex(), 1);
  // A caret of 15 is 4 plus the eleven characters of " typed here", so the caret survived the
  // merge.
  EXPECT_EQ(Caret(), 15);
}

TEST_F(DiskWatchTest, AMemoChangedOnBothSidesIsKeptTwiceAndNamedOnce) {
  OpenSaved({"shared", "other"}, 0);
  Enter(0, 6);
  Type(" mine");
  TheyWrite(BookPath(), [](QByteArray& bytes) { bytes.replace("<text>shared</text>", "<text>shared theirs</text>"); });
  ASSERT_TRUE(Within([&] { return Notice("DiskChangeNotice"); }));
  // Their change kept the count it read: ours is the later version, and theirs follows it.
  EXPECT_TRUE(Notice("DiskChangeNotice")->text().contains(QStringLiteral("「shared theirs」")));
  // Both versions of memo 0 are kept side by side ahead of the untouched memo, and the file is
  // later rewritten to match.
  EXPECT_EQ(Texts(Book()), (QStringList{"shared mine", "shared theirs", "other"}));
  ASSERT_TRUE(Within([&] { return TextsInBookFile(BookPath()) == Texts(Book()); }));
  EXPECT_EQ(BookFiles(), QStringList{"Test.vopa"});
}

// Another program writing the file in place, in two parts: what is read half way is never taken.
TEST_F(DiskWatchTest, AFileWrittenInTwoPartsIsTakenOnlyWhenWhole) {
  OpenSaved({"one", "two"}, 1);
  Enter(1, 3);
  Type(" typed");
  QByteArray bytes = ReadBytes(BookPath());
  bytes.replace("<text>one</text>", "<text>one, theirs</text>");
  {
    QFile file(BookPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Half the new content is written in place and flushed. The 2.5 s wait is longer than the
    // usual detection time, and still nothing may be taken. The book is expected to be Held()
    // while the file is partial.
    file.write(bytes.left(bytes.size() / 2));
    file.flush();
    QTest::qWait(2500);
    EXPECT_EQ(Texts(Book()), (QStringList{"one", "two typed"})) << "nothing taken from half a file";
    EXPECT_TRUE(Book().Held());
    file.write(bytes.mid(bytes.size() / 2));
  }
  // The QFile closes at the end of the block above with the rest written. Only then is the whole
  // change taken and merged with the local typing.
  ASSERT_TRUE(Within([&] { return Texts(Book()) == QStringList{"one, theirs", "two typed"}; }));
  ASSERT_TRUE(Within([&] { return TextsInBookFile(BookPath()) == QStringList{"one, theirs", "two typed"}; }));
  EXPECT_EQ(BookFiles(), QStringList{"Test.vopa"});
  // The half-written file must not be set aside as a *.damaged* copy.
  EXPECT_TRUE(QDir(Root() + QStringLiteral("Books")).entryList({QStringLiteral("*.damaged*")}).isEmpty());
  EXPECT_FALSE(Book().Held());
}

TEST_F(DiskWatchTest, ABookDeletedOnDiskIsClosedWhenUnmodifiedAndWrittenBackWhenModified) {
  // The second book gives the window something to show once Test is closed.
  WriteBook(QStringLiteral("Books/Other.vopa"), {"other book"});
  OpenSaved({"kept"}, 0);
  ASSERT_TRUE(QFile::remove(BookPath()));
  // The unmodified Test book is closed when its file disappears, and the other book becomes
  // current without Test being written back.
  ASSERT_TRUE(Within([&] { return Texts(Book()) == QStringList{"other book"}; }));
  EXPECT_EQ(Form->GetFileManager()->FindFile(BookPath()), nullptr);
  EXPECT_FALSE(QFile::exists(BookPath())) << "nothing brought back";

  // The other book, now current, with typing of its own.
  Enter(0, 10);
  Type(" and more");
  const QString other = Book().GetPath();
  ASSERT_TRUE(QFile::remove(other));
  // With unsaved typing, deleting the other book's file brings up a notice. The file is written
  // back with the typed text.
  ASSERT_TRUE(Within([&] { return Notice("DiskChangeNotice"); }));
  EXPECT_TRUE(ReadBytes(other).contains("<text>other book and more</text>"));
}

TEST_F(DiskWatchTest, ABookRenamedOnDiskIsFollowed) {
  OpenSaved({"travels"}, 0);
  QDir().mkpath(Root() + QStringLiteral("Books/Moved"));
  const QString renamed = Root() + QStringLiteral("Books/Moved/Trips.vopa");
  ASSERT_TRUE(QFile::rename(BookPath(), renamed));
  const TBook* book = &Book();
  // Moving the file into a subfolder makes the same book object follow the new path, and later
  // saves go there.
  ASSERT_TRUE(Within([&] { return Book().GetPath() == renamed; }));
  EXPECT_EQ(&Book(), book) << "the same book, not closed and opened again";
  Enter(0, 7);
  Type("!");
  Action("acSave")->trigger();
  WaitForSaves();
  EXPECT_TRUE(ReadBytes(renamed).contains("<text>travels!</text>"));
  EXPECT_FALSE(QFile::exists(BookPath()));
}

// A sync service brings a rename as a new file under the new name and the old one deleted.
TEST_F(DiskWatchTest, ABookWrittenAnewUnderAnotherNameIsFollowed) {
  OpenSaved({"travels", "more"}, 0);
  const QString renamed = Root() + QStringLiteral("Books/Trips.vopa");
  // The file is copied to the new name and the old one deleted, the way a sync service delivers a
  // rename. The book must still be recognised as the same one.
  WriteBytes(renamed, ReadBytes(BookPath()));
  ASSERT_TRUE(QFile::remove(BookPath()));
  const TBook* book = &Book();
  ASSERT_TRUE(Within([&] { return Book().GetPath() == renamed; }));
  EXPECT_EQ(&Book(), book);
  Enter(0, 7);
  Type("!");
  Action("acSave")->trigger();
  WaitForSaves();
  EXPECT_EQ(TextsInBookFile(renamed), (QStringList{"travels!", "more"}));
  EXPECT_FALSE(QFile::exists(BookPath()));
}

TEST_F(DiskWatchTest, WhileTheBookFolderIsAwayNothingIsWrittenOrClosedAndItAllComesBack) {
  OpenSaved({"before"}, 0);
  const QString books = Root() + QStringLiteral("Books");
  const QString away = Root() + QStringLiteral("Unplugged");
  ASSERT_TRUE(QDir().rename(books, away));
  // The notice names the book folder with native separators.
  ASSERT_TRUE(Within([&] { return Notice("BookFolderUnreachable"); }));
  EXPECT_TRUE(Notice("BookFolderUnreachable")->text().contains(QDir::toNativeSeparators(books)));
  // The offscreen system activates every window it shows; a desktop leaves the keyboard to the memo.
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  Enter(0, 6);
  Type(" during");
  Action("acSave")->trigger();
  WaitForSaves();
  QTest::qWait(500);
  // A save while the folder is away must not create a new folder at the old path. The typing stays
  // in memory.
  EXPECT_FALSE(QDir(books).exists()) << "nothing made where the folder was";
  EXPECT_EQ(Texts(Book()), QStringList{"before during"});

  ASSERT_TRUE(QDir().rename(away, books));
  // When the folder returns the notice goes away, and the next save writes the text typed while it
  // was gone.
  ASSERT_TRUE(Within([&] { return !Notice("BookFolderUnreachable"); }));
  Action("acSave")->trigger();
  WaitForSaves();
  EXPECT_TRUE(ReadBytes(BookPath()).contains("<text>before during</text>"));
}

TEST_F(DiskWatchTest, ABookFileReplacedByALinkIsNotReadAndTheBookGoesOnBesideIt) {
  OpenSaved({"mine"}, 0);
  const TBook* book = &Book();
  const QString outside = Root() + QStringLiteral("Elsewhere/Secret.vopa");
  QByteArray secret = ReadBytes(BookPath());
  secret.replace("<text>mine</text>", "<text>secret</text>");
  WriteBytes(outside, secret);
  ASSERT_TRUE(QFile::remove(BookPath()));
  // The book file is replaced by a symbolic link to a file outside the books folder. A notice is
  // expected, no text is read through the link, and the book moves to a path beside the old one
  // whose name begins "Test (競合 ".
  ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(BookPath()).constData()), 0);
  ASSERT_TRUE(Within([&] { return Notice("DiskChangeNotice"); }));
  EXPECT_TRUE(Notice("DiskChangeNotice")->text().contains(QStringLiteral("「Test」のファイルがほかの場所へのリンク")));
  EXPECT_EQ(&Book(), book);
  EXPECT_EQ(Texts(Book()), QStringList{"mine"}) << "nothing was read through the link";
  const QString beside = Book().GetPath();
  EXPECT_TRUE(beside.startsWith(Root() + QStringLiteral("Books/Test (競合 "))) << beside.toStdString();
  Notice("DiskChangeNotice")->close();
  // After the notice is closed the form is made active again, so the typed keys reach the memo.
  QApplication::setActiveWindow(Form.get());
  Enter(0, 4);
  Type(" typed");
  Action("acSave")->trigger();
  WaitForSaves();
  // The save goes to the path beside the link. The linked file keeps its bytes and the link itself
  // stays in place.
  EXPECT_EQ(ReadBytes(outside), secret);
  EXPECT_TRUE(ReadBytes(beside).contains("<text>mine typed</text>"));
  EXPECT_TRUE(QFileInfo(BookPath()).isSymLink());
}

TEST_F(DiskWatchTest, TheTrashChangedOnDiskIsReadAgain) {
  OpenSaved({"to the trash", "stays"}, 0);
  // The memo is moved to the trash and saved so the trash has a file on disk. A change to that
  // file from outside is expected to be read back.
  Action("acTrashMemo")->trigger();
  Action("acSave")->trigger();
  WaitForSaves();
  const QString trash = Trash().GetPath();
  TheyWrite(trash,
            [](QByteArray& bytes) { bytes.replace("<text>to the trash</text>", "<text>edited in the trash</text>"); });
  ASSERT_TRUE(Within([&] { return Texts(Trash()).contains(QStringLiteral("edited in the trash")); }));
}

}  // namespace
