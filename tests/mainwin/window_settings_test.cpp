// The window takes its bounds, list width and caption from the settings file and writes them back.
#include "window_fixture.h"

#include "book/code_page.h"
#include "book/file_manager.h"
#include "book/vopa_error.h"
#include "folders/file_box.h"
#include "test_support.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QSplitter>
#include <QStringEncoder>

namespace {

// Encodes to windows-31j, the code page the settings file is expected in.
QByteArray Cp932(const QString& text) { return QStringEncoder("windows-31j").encode(text); }

TEST_F(WindowTest, BoundsListWidthAndCaptionComeFromTheSettingsAndGoBack) {
  // The file has CRLF line ends, a comment line and an unknown [Mine] section, all of which must
  // come back unchanged after the window writes the file.
  WriteBytes(Home.filePath(QStringLiteral("vopamemo.ini")),
             Cp932(QStringLiteral("; kept\r\n[Position]\r\nLeft=50\r\nTop=60\r\nWidth=640\r\nHeight=480\r\n"
                                  "ListWidth=180\r\n[Parameters]\r\nWindowCaption=メモ帳\r\n[Mine]\r\nx=1\r\n")));
  // With an empty QSize given, the window size checked below is expected to be the one the file
  // gives.
  Open({QStringLiteral("a")}, -1, QSize());
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Test - メモ帳"));
  EXPECT_EQ(Form->size(), QSize(640, 480));
  EXPECT_EQ(Form->findChild<QWidget*>(QStringLiteral("ListPane"))->width(), 180);
  // Destroying the window runs its shut-down, which writes the settings file back.
  Form.reset();
  const QByteArray ini = ReadBytes(Home.filePath(QStringLiteral("vopamemo.ini")));
  // Checked as byte substrings, so the order of keys and any keys added between them do not
  // matter.
  for (const char* expected : {"; kept\r\n[Position]\r\n", "Left=50\r\n", "Top=60\r\n", "Width=640\r\n",
                               "Height=480\r\n", "ListWidth=180\r\n", "[Mine]\r\nx=1\r\n"})
    EXPECT_TRUE(ini.contains(expected)) << expected << "\n" << ini.constData();
  // The caption must be written back in CP932, not in UTF-8.
  EXPECT_TRUE(ini.contains(Cp932(QStringLiteral("WindowCaption=メモ帳\r\n"))));
}

TEST_F(WindowTest, AMaximisedWindowStartsMaximisedAndKeepsItsNormalBounds) {
  WriteBytes(Home.filePath(QStringLiteral("vopamemo.ini")),
             "[Position]\r\nLeft=50\r\nTop=60\r\nWidth=640\r\nHeight=480\r\n");
  Open({QStringLiteral("a")}, -1, QSize());
  Form->showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(Form->isMaximized());
  Form.reset();
  const QByteArray ini = ReadBytes(Home.filePath(QStringLiteral("vopamemo.ini")));
  // The stored bounds stay the normal 50, 60, 640 × 480 even though the maximised window is
  // larger, and Maximized=1 is added.
  for (const char* expected : {"Left=50\r\n", "Top=60\r\n", "Width=640\r\n", "Height=480\r\n", "Maximized=1\r\n"})
    EXPECT_TRUE(ini.contains(expected)) << expected << "\n" << ini.constData();
  // Start builds the window again from the same home folder and its settings file.
  Start(QSize());
  EXPECT_TRUE(Form->isMaximized());
  Form->showNormal();
  QApplication::processEvents();
  // Leaving the maximised state goes back to the stored normal size, not to a size derived from
  // the screen.
  EXPECT_EQ(Form->size(), QSize(640, 480));
}

TEST_F(WindowTest, AWindowStoredOffEveryScreenComesBackOnThePrimaryScreen) {
  // The first row lies far off screen. The second uses INT_MIN everywhere and is expected to fall
  // back to 100 × 100. The third puts the window at INT_MAX, where left plus width cannot be held
  // in an int.
  const struct {
    const char* Position;
    QSize Size;
  } cases[] = {
      {"Left=-30000\r\nTop=40000\r\nWidth=640\r\nHeight=480", QSize(640, 480)},
      {"Left=-2147483648\r\nTop=-2147483648\r\nWidth=-2147483648\r\nHeight=-2147483648", QSize(100, 100)},
      {"Left=2147483647\r\nTop=2147483647\r\nWidth=640\r\nHeight=480", QSize(640, 480)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Position);
    // Reset first: the previous window's shut-down writes the file, and would otherwise overwrite
    // the one written next.
    Form.reset();  // its shut-down writes the settings file
    WriteBytes(Home.filePath(QStringLiteral("vopamemo.ini")), QByteArray("[Position]\r\n") + c.Position + "\r\n");
    Open({QStringLiteral("a")}, -1, QSize());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(Form->frameGeometry().topLeft()));
    // Both sides are widened to the minimum size hint, because the window cannot be made smaller
    // than that, whatever the file says.
    EXPECT_EQ(Form->size().expandedTo(Form->minimumSizeHint()), c.Size.expandedTo(Form->minimumSizeHint()));
  }
}

// The books pane keeps its height across restarts, and the start-up book is scrolled into it.
TEST_F(WindowTest, TheBooksPaneKeepsItsHeightAndShowsTheStartBook) {
  // arg(n, 2, 10, '0') gives Book00 to Book39, so Book39 sorts last and starts out of view in a
  // 150-pixel pane.
  for (int n = 0; n < 40; ++n) WriteBook(QStringLiteral("Books/Book%1.vopa").arg(n, 2, 10, QLatin1Char('0')), {"b"});
  WriteBytes(Home.filePath(QStringLiteral("vopamemo.ini")),
             EncodeCp932OrUtf8(QStringLiteral("[Startup]\r\nSpecificBook=1\r\nBook=") + Root() +
                               QStringLiteral("Books/Book39.vopa\r\n[Position]\r\nBooksHeight=150\r\n")));
  Open({QStringLiteral("a")}, -1, QSize(500, 600));
  QApplication::processEvents();
  auto* books = Child<QWidget>("Panel1");
  EXPECT_EQ(books->height(), 150);
  auto* tree = Child<TVopaFileBox>("FileBox");
  const int row = tree->IndexOfPath(Root() + QStringLiteral("Books/Book39.vopa"));
  ASSERT_GE(row, 0);
  // Works out the row's y inside the viewport from its distance to the top row. For example, row
  // 39 with top row 33 and 16-pixel items gives y = 6 × 16 + 1 = 97, which must lie inside the
  // visible rect.
  EXPECT_TRUE(tree->viewport()->rect().contains(QPoint(5, (row - tree->TopIndex()) * tree->ItemHeight() + 1)))
      << "row " << row << " top " << tree->TopIndex();
  auto* splitter = Child<QSplitter>("Splitter2");
  // Gives the lower pane 200 pixels, so the shut-down must store BooksHeight=200.
  splitter->setSizes({splitter->height() - 200, 200});
  Form.reset();
  EXPECT_TRUE(ReadBytes(Home.filePath(QStringLiteral("vopamemo.ini"))).contains("BooksHeight=200\r\n"));
}

// Two programs saving the same books would write over each other's changes, whichever settings
// file led them there.
TEST_F(WindowTest, ASecondProgramOnTheSameBookFolderIsRefused) {
  Open({QStringLiteral("a")});
  QTemporaryDir other;
  WriteBytes(other.filePath(QStringLiteral("vopamemo.ini")),
             EncodeCp932OrUtf8(QStringLiteral("[Path]\r\nBookDir=") + Root() + QStringLiteral("Books/\r\n")));
  const QString otherHome = other.path() + QLatin1Char('/');
  // While the first window runs, a second window on that folder fails in its constructor with
  // EVopaError.
  EXPECT_THROW(TForm1 second(otherHome), EVopaError);
  Form.reset();
  // Once the first window is gone, the same home is accepted and opens Test.vopa from the shared
  // folder.
  TForm1 alone(otherHome);
  alone.SetQuietShutdown(true);
  EXPECT_EQ(alone.GetCurrent().Book()->GetPath(), Root() + QStringLiteral("Books/Test.vopa"));
}

// The trash file must never be open twice: its two objects would save over each other.
TEST_F(WindowTest, TrashCurrentAtShutdownIsTheTrashItselfAtTheNextStart) {
  Open({QStringLiteral("a")});
  Form->SetCurrentBook(Form->GetTrashBook());
  Form.reset();
  Form = std::make_unique<TForm1>(Root());
  Form->SetQuietShutdown(true);
  EXPECT_EQ(Form->GetCurrent().Book(), Form->GetTrashBook());
  // FindFile gives null for the trash path, so the trash is held only by the trash book object and
  // not a second time by the file manager.
  EXPECT_EQ(Form->GetFileManager()->FindFile(Form->GetTrashBook()->GetPath()), nullptr);
}

// After a restart in the trash both book keys lead back: to the book used before the trash,
// else to the first book of the tree, else to a new "Book1.vopa".
TEST_F(WindowTest, CtrlTabLeadsBackFromTheTrashAfterARestart) {
  WriteBook(QStringLiteral("Books/Zoo.vopa"), {QStringLiteral("f")});
  Open({QStringLiteral("a")});
  const struct {
    const char* Removed;  // from disk while the program is stopped
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Book;
  } steps[] = {
      {nullptr, Qt::Key_Tab, Qt::ControlModifier, "Books/Test.vopa"},
      {"Books/Test.vopa", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "Books/Zoo.vopa"},
      {"Books/Zoo.vopa", Qt::Key_Tab, Qt::ControlModifier, "Books/Book1.vopa"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Book);
    Action("acOpenTrash")->trigger();
    Form.reset();
    if (step.Removed) {
      ASSERT_TRUE(QFile::remove(Home.filePath(QString::fromLatin1(step.Removed))));
    }
    Start();
    ASSERT_EQ(Form->GetCurrent().Book(), Form->GetTrashBook());
    Press(step.Key, step.Modifiers);
    // Compared as std::string so that a mismatch prints both paths.
    EXPECT_EQ(Form->GetCurrent().Book()->GetPath().toStdString(),
              Home.filePath(QString::fromLatin1(step.Book)).toStdString());
  }
}

}  // namespace
