// Text into the program (open command, drops) and out of it (export).
#include "window_fixture.h"

#include "book/file_manager.h"
#include "test_support.h"
#include "view/display_cuts.h"

#include <QDirIterator>
#include <QDropEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QStringEncoder>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <new>
#include <utility>

namespace {

// Adds helpers to the window fixture. They answer modal dialogs from queued timers, gather message
// box texts into Message and Messages, list the book files on disk, and send drags as if from
// another program. A modal dialog blocks the call that opened it, so each answer must be queued
// before the action that shows the dialog.
class WindowTextTest : public WindowTest {
 protected:
  // Answers the next file dialog with path, after checking the name it proposes; with the file
  // type filter when one is given.
  void AnswerFileDialog(const QString& path, const QString& proposed = {}, const QString& filter = {}) {
    // A zero-delay single shot runs only once events are processed, which happens inside the
    // dialog's own modal loop, so the lambda finds it as the active modal widget. path, proposed
    // and filter are captured by value because this call returns before the lambda runs.
    QTimer::singleShot(0, Form.get(), [path, proposed, filter] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      if (!proposed.isEmpty()) {
        // section('/', -1) keeps the text after the last slash, so ".../out/Test.txt" gives
        // "Test.txt". That name is compared with the one the dialog proposes.
        EXPECT_EQ(dialog->selectedFiles().value(0).section('/', -1), proposed);
      }
      if (!filter.isEmpty()) {
        // When the filter is missing, the assertion prints every offered filter joined by '|'. An
        // ASSERT here only leaves the lambda, not the test.
        ASSERT_TRUE(dialog->nameFilters().contains(filter)) << dialog->nameFilters().join('|').toStdString();
        dialog->selectNameFilter(filter);
      }
      dialog->selectFile(path);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog keeps its accept() protected
    });
  }
  // Closes the next message box, keeping its text.
  void CloseMessageBox() {
    // Queued like AnswerFileDialog, so it must be called before the action that shows the box.
    // Only the first box is answered, and its text is left in Message for the test to check.
    QTimer::singleShot(0, Form.get(), [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      Message = box->text();
      box->accept();
    });
  }
  // Closes every message box that opens from now on, keeping their texts in Messages.
  void CloseEveryMessageBox() {
    // The timer is parented to Form and polls every 10 ms. It therefore closes any number of
    // boxes, including ones opened later or in nested loops, until the window goes away.
    auto* closer = new QTimer(Form.get());
    QObject::connect(closer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Messages.append(box->text());
        box->accept();
      }
    });
    closer->start(10);
  }
  // Every file name in the book folder tree.
  QStringList BookFiles() const {
    QStringList names;
    // Walks Books and all of its subfolders for *.vopa files only and keeps bare file names, so
    // books in different folders are listed side by side.
    QDirIterator books(Home.filePath("Books"), {"*.vopa"}, QDir::Files, QDirIterator::Subdirectories);
    while (books.hasNext()) names.append(books.next().section('/', -1));
    // Sorting lets the result be compared with literal lists such as {"Test.vopa", "notes.vopa"}
    // whatever order the directory gives.
    names.sort();
    return names;
  }
  // A real drag of mime data from another program, released over target.
  bool Drop(QWidget* target, QMimeData& data) {
    // Sends a drag-enter and then a drop at the target's centre, offering copy or move. It returns
    // false only when the enter is refused, so a caller can tell an ignored drag from a taken one.
    // A taken drop is expected to be accepted as a copy.
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    return true;
  }
  // Wraps text as plain-text mime data and drops it on target, or on the main window when no
  // target is given.
  bool DropText(const QString& text, QWidget* target = nullptr) {
    QMimeData data;
    data.setText(text);
    return Drop(target ? target : Form.get(), data);
  }
  // Looks up an open book in the file manager by its absolute path under Home.
  TBook* OpenBookAt(const QString& relativePath) const {
    return Form->GetFileManager()->FindFile(Home.filePath(relativePath));
  }
  // Closes the front book again and again until the manager holds none. Reading front() each time
  // avoids iterating a list that CloseFile shrinks.
  void CloseEveryBook() {
    TQumFileManager& books = *Form->GetFileManager();
    while (!books.Files().empty()) books.CloseFile(books.Files().front().get());
  }

  // Message holds the text of the one box answered by CloseMessageBox. Messages collects, in
  // order, every box text seen by CloseEveryMessageBox.
  QString Message;
  QStringList Messages;
};

TEST_F(WindowTextTest, OpeningABookOfTheTreeOnlyMakesItCurrent) {
  WriteBook("Books/sub/Other.vopa", {"other memo"});
  Open({"a"});
  // The Books folder's file list is compared before and after, showing that opening a book already
  // in the tree copies nothing into Books.
  const QStringList before = QDir(Home.filePath("Books")).entryList(QDir::Files);
  AnswerFileDialog(Home.filePath("Books/sub/Other.vopa"));
  Action("acOpen")->trigger();
  EXPECT_EQ(Book().GetPath(), Home.filePath("Books/sub/Other.vopa"));
  EXPECT_EQ(Texts(Book()), QStringList{"other memo"});
  EXPECT_EQ(QDir(Home.filePath("Books")).entryList(QDir::Files), before);
}

TEST_F(WindowTextTest, TextFileFromOutsideBecomesABookInTheCurrentFolder) {
  // The bytes mix an ASCII line with a full-width one. The outside file is compared byte for byte
  // at the end to show it is never rewritten.
  const QByteArray outside = "first line\r\n２行目\r\n";
  WriteBytes(Home.filePath("outside/notes.txt"), outside);
  WriteBook("Books/sub/Inner.vopa", {"inner"});
  Open({"a"});
  Form->OpenBook(Home.filePath("Books/sub/Inner.vopa"));  // the tree's current folder is now sub
  AnswerFileDialog(Home.filePath("outside/notes.txt"));
  Action("acOpen")->trigger();

  EXPECT_EQ(Book().GetPath(), Home.filePath("Books/sub/notes.vopa"));
  // The taken-in book holds an empty memo at index 0 followed by the whole file text, and the
  // empty memo is current.
  EXPECT_EQ(Texts(Book()), QStringList({"", "first line\r\n２行目\r\n"}));
  EXPECT_EQ(CurrentIndex(), 0);
  // The book is unmodified and its file already exists, so it was written when it was taken in.
  EXPECT_FALSE(Book().Modified());
  EXPECT_TRUE(QFileInfo::exists(Home.filePath("Books/sub/notes.vopa")));
  EXPECT_EQ(ReadBytes(Home.filePath("outside/notes.txt")), outside);
}

TEST_F(WindowTextTest, ATakenNameKeepsTheBookThereAndTheNewOneGetsAFreeName) {
  WriteBook("Books/notes.vopa", {"kept"});
  WriteBytes(Home.filePath("outside/notes.txt"), "new text");
  Open({"a"});
  const QByteArray kept = ReadBytes(Home.filePath("Books/notes.vopa"));
  Form->ImportBook(Home.filePath("outside/notes.txt"));
  // Books/notes.vopa already exists, so the new book is named notes2.vopa. The old file's bytes
  // are compared to show it stays untouched.
  EXPECT_EQ(Book().GetPath(), Home.filePath("Books/notes2.vopa"));
  // The 8-byte file "new text" has no line break, yet the memo ends with "\r\n".
  EXPECT_EQ(Texts(Book()), QStringList({"", "new text\r\n"}));  // the whole text, as the loader reads it
  EXPECT_EQ(ReadBytes(Home.filePath("Books/notes.vopa")), kept);
}

// The new book's first write fails: the user is told, and the book is shown all the same, to be
// written by a later save.
TEST_F(WindowTextTest, ATakenInFileWhoseBookCannotBeWrittenIsToldAndShown) {
  // The bare LF in "milk\n" comes back as "milk\r\n" in the memo, while the outside file keeps its
  // LF.
  WriteBytes(Home.filePath("outside/notes.txt"), "milk\n");
  Open({"a"});
  CloseEveryMessageBox();
  {
    // A zero cap makes every file write in this scope fail. The scope closes before the checks so
    // that later saves can write.
    TFileSizeLimit full(0);
    Form->ImportBook(Home.filePath("outside/notes.txt"));
  }
  // One message names the book's path. The book stays shown and modified, and Books still holds
  // only Test.vopa.
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(Home.filePath("Books/notes.vopa"))) << Messages[0].toStdString();
  EXPECT_EQ(Book().GetPath(), Home.filePath("Books/notes.vopa"));
  EXPECT_EQ(Texts(Book()), QStringList({"", "milk\r\n"}));
  EXPECT_TRUE(Book().Modified());
  EXPECT_EQ(BookFiles(), QStringList{"Test.vopa"});
  EXPECT_EQ(ReadBytes(Home.filePath("outside/notes.txt")), "milk\n");

  Form->SaveOpenBooks();
  WaitForSaves();
  // QTest's own checks never fail a gtest test: the wait is gtest's.
  ASSERT_TRUE(QTest::qWaitFor([this] {
    return BookFiles() == QStringList({"Test.vopa", "notes.vopa"});
  })) << BookFiles().join(',').toStdString();
  EXPECT_EQ(Messages.size(), 1);
}

TEST_F(WindowTextTest, AFileThatCannotBeReadChangesNothingAndSaysSo) {
  Open({"a"});
  // The current book pointer and the count of open books (1) are compared after the failed import,
  // and the message must name the missing file.
  TBook* before = Form->GetCurrent().Book();
  CloseMessageBox();
  Form->ImportBook(Home.filePath("outside/gone.txt"));
  EXPECT_EQ(Form->GetCurrent().Book(), before);
  EXPECT_TRUE(Message.contains("gone.txt")) << Message.toStdString();
  EXPECT_EQ(Form->GetFileManager()->Files().size(), 1u);
}

// A file named on the command line, handed over by a second start or opened from a file manager.
TEST_F(WindowTextTest, OpenedFilesOtherThanBookFilesAreTakenInAndNeverWritten) {
  // A book body with no XML declaration. After it is taken in and saved, the copy in Books starts
  // with "<?xml" while the outside file keeps these bytes.
  const QByteArray earlier =
      "<VopaMemoBook>\r\n<Memo>\r\n<MemoText>\r\nold\r\n</MemoText>\r\n</Memo>\r\n</VopaMemoBook>\r\n";
  const struct {
    const char* Name;
    QByteArray Bytes;
    QStringList Texts;
  } cases[] = {
      {"notes.txt", "milk\neggs\n", {"", "milk\r\neggs\r\n"}},
      {"old.vopa", earlier, {"old"}},
  };
  Open({"a"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = Home.filePath(QStringLiteral("outside/") + c.Name);
    WriteBytes(path, c.Bytes);
    Form->OpenBook(path);
    // The taken-in book goes into Books under the outside file's base name: section('.', 0, 0)
    // turns "notes.txt" into "notes", giving Books/notes.vopa, and "old.vopa" gives
    // Books/old.vopa.
    const QString taken =
        Home.filePath(QStringLiteral("Books/") + QString::fromLatin1(c.Name).section('.', 0, 0) + ".vopa");
    EXPECT_EQ(Book().GetPath(), taken);
    EXPECT_EQ(Texts(Book()), c.Texts);
    // An edit and a Ctrl+S save come before the byte checks, so the outside file is shown to stay
    // unwritten even after a save.
    Enter(0, 0);
    Type("x");
    Press(Qt::Key_S, Qt::ControlModifier);
    WaitForSaves();
    EXPECT_EQ(ReadBytes(path), c.Bytes);
    EXPECT_TRUE(ReadBytes(taken).startsWith("<?xml"));
  }
  // A book file opens where it is, wherever that is.
  const QString book = Home.filePath("outside/mine.vopa");
  WriteBook("outside/mine.vopa", {"mine"});
  Form->OpenBook(book);
  EXPECT_EQ(Book().GetPath(), book);
}

TEST_F(WindowTextTest, TheOpenCommandReadsUtf16AndRefusesBinaryWithOneMessage) {
  WriteBytes(
      Home.filePath("outside/wide.txt"),
      QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom).encode(QStringLiteral("牛乳\r\n")));
  // The explicit length 16 keeps the embedded zero bytes, where the plain C-string constructor
  // would stop at the first zero.
  WriteBytes(Home.filePath("outside/picture.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  Open({"a"});
  AnswerFileDialog(Home.filePath("outside/wide.txt"));
  Action("acOpen")->trigger();
  EXPECT_EQ(Texts(Book()), QStringList({"", "牛乳\r\n"}));
  // Book files, open count and current book are captured before the refused open, and each is
  // compared afterwards.
  const QStringList books = BookFiles();
  const size_t open = Form->GetFileManager()->Files().size();
  TBook* before = Form->GetCurrent().Book();

  CloseEveryMessageBox();
  AnswerFileDialog(Home.filePath("outside/picture.png"));
  Action("acOpen")->trigger();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains("picture.png")) << Messages[0].toStdString();
  EXPECT_EQ(BookFiles(), books);
  EXPECT_EQ(Form->GetFileManager()->Files().size(), open);
  EXPECT_EQ(Form->GetCurrent().Book(), before);
}

TEST_F(WindowTextTest, TextTooLargeForAMemoIsRefusedBeforeItIsRead) {
  QFile huge(Home.filePath("huge.txt"));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  // resize extends the file to 1,000,000,000 bytes. The refusal must come as one message, with no
  // new book file and the current book still holding {"a"}.
  ASSERT_TRUE(huge.resize(qint64(1000000000)));  // sparse: nothing is written
  huge.close();
  Open({"a"});
  const QStringList books = BookFiles();
  CloseEveryMessageBox();
  Form->ImportBook(huge.fileName());
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains("大きすぎます")) << Messages[0].toStdString();
  EXPECT_EQ(BookFiles(), books);
  EXPECT_EQ(Texts(Book()), QStringList{"a"});
}

// A book whose first save runs out of memory.
class TOutOfMemoryBook : public TBook {
 public:
  // Shared: the window saves the book again at its shut-down, after the test body has ended.
  explicit TOutOfMemoryBook(std::shared_ptr<bool> fail) : Fail(std::move(fail)) {}
  // std::exchange returns the flag and clears it in one step. Only the first Save throws
  // std::bad_alloc, and every later one, including the save at shut-down, goes on to TBook::Save.
  bool Save() override {
    if (std::exchange(*Fail, false)) throw std::bad_alloc();
    return TBook::Save();
  }

 private:
  // One flag is shared by the test, the factory lambda and every book the lambda makes.
  std::shared_ptr<bool> Fail;
};

TEST_F(WindowTextTest, RunningOutOfMemoryInACommandIsOneMessageAndTheProgramGoesOn) {
  WriteBytes(Home.filePath("outside/notes.txt"), "milk\n");
  Open({"a"});
  const auto fail = std::make_shared<bool>(true);
  // From here on the file manager builds its books through this factory, so the book made for the
  // imported text throws on its first save.
  Form->GetFileManager()->SetFileClass([fail] { return std::make_unique<TOutOfMemoryBook>(fail); });
  CloseEveryMessageBox();
  AnswerFileDialog(Home.filePath("outside/notes.txt"));
  Action("acOpen")->trigger();
  // The thrown bad_alloc must surface as exactly this one message, with the outside file unchanged
  // and the window still on Test.vopa.
  EXPECT_EQ(Messages, QStringList{"メモリが足りないため、処理を続けられませんでした。"});
  EXPECT_EQ(ReadBytes(Home.filePath("outside/notes.txt")), "milk\n");
  // The window stays on its book and takes the next command as ever.
  EXPECT_EQ(Book().GetPath(), Home.filePath("Books/Test.vopa"));
  // A new memo afterwards brings the count to 2 with no further message, showing the window still
  // takes commands.
  Action("acNewMemo")->trigger();
  EXPECT_EQ(Book().Count(), 2);
  EXPECT_EQ(Messages.size(), 1);
}

// The two name filters the export dialog is expected to offer, in this order, with the UTF-8 one
// selected at first.
const QString kUtf8Type = QStringLiteral("テキストファイル UTF-8 (*.txt)");
const QString kCp932Type = QStringLiteral("テキストファイル Shift_JIS (*.txt)");

TEST_F(WindowTextTest, ExportOffersUtf8FirstAndCodePage932) {
  Open({"A"});
  QStringList offered;
  QString selected;
  // Capturing by reference is sound here because the modal dialog runs inside trigger(), before
  // the locals go out of scope. Rejecting the dialog means nothing is written.
  QTimer::singleShot(0, Form.get(), [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    offered = dialog->nameFilters();
    selected = dialog->selectedNameFilter();
    dialog->reject();
  });
  Action("acSaveAsText")->trigger();
  EXPECT_EQ(offered, QStringList({kUtf8Type, kCp932Type}));
  EXPECT_EQ(selected, kUtf8Type);
}

TEST_F(WindowTextTest, ExportWritesEveryMemoInTheFileTypesEncodingAndIsOffWithoutABook) {
  const QString sushi = QString::fromUtf8("\xF0\x9F\x8D\xA3");  // no code page 932 form
  // mark is expected in front of the file in two cases: under UTF-8 when the first memo starts
  // with U+FEFF, and under the code page 932 type when a memo has no form there. In that second
  // case the whole file is expected in UTF-8.
  const QByteArray mark("\xEF\xBB\xBF");
  const struct {
    QString Type;  // none: as the dialog comes
    QStringList Memos;
    QByteArray Bytes;
  } rows[] = {
      {{}, {"A", "メモ\r\nB"}, QString("A\r\n\r\nメモ\r\nB\r\n\r\n").toUtf8()},
      {kUtf8Type, {"A", "メモ\r\nB"}, QString("A\r\n\r\nメモ\r\nB\r\n\r\n").toUtf8()},
      // QStringLiteral: QString's conversion from UTF-8 would drop the leading U+FEFF.
      {kUtf8Type, {QStringLiteral("\uFEFF先頭")}, mark + QStringLiteral("\uFEFF先頭\r\n\r\n").toUtf8()},
      {kCp932Type, {"A", "メモ\r\nB"}, QByteArray("A\r\n\r\n\x83\x81\x83\x82\r\nB\r\n\r\n")},
      {kCp932Type, {"メモ", sushi}, mark + QString("メモ\r\n\r\n" + sushi + "\r\n\r\n").toUtf8()},
  };
  const QString path = Home.filePath("out/Test.txt");
  QDir().mkpath(Home.filePath("out"));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Type.toStdString() + " " + row.Memos.join('|').toStdString());
    // Each row opens a book with its own memos and exports to the same path, overwriting the
    // previous row's file.
    Open(row.Memos);
    AnswerFileDialog(path, "Test.txt", row.Type);
    Action("acSaveAsText")->trigger();
    EXPECT_EQ(ReadBytes(path), row.Bytes);
  }

  // With no current book, the export action is expected to be disabled.
  Form->SetCurrentBook(nullptr);
  EXPECT_FALSE(Action("acSaveAsText")->isEnabled());
}

// Round trip: each export is opened again as text and must give a new book (not Test.vopa) holding
// an empty memo and then the whole exported text, including the leading U+FEFF and the blank lines
// between memos.
TEST_F(WindowTextTest, AnExportedFileOpensAgainWithItsTextWhole) {
  const QString text = QStringLiteral("\uFEFF先頭\r\n\r\nメモ\r\nB\r\n\r\n");
  const QString path = Home.filePath("out/Test.txt");
  QDir().mkpath(Home.filePath("out"));
  Open({QStringLiteral("\uFEFF先頭"), "メモ\r\nB"});
  for (const QString& type : {kUtf8Type, kCp932Type}) {
    SCOPED_TRACE(type.toStdString());
    // Test.vopa is reopened each round so the export writes that book rather than the one taken in
    // during the previous round.
    Form->OpenBook(Home.filePath("Books/Test.vopa"));
    AnswerFileDialog(path, "Test.txt", type);
    Action("acSaveAsText")->trigger();
    AnswerFileDialog(path);
    Action("acOpen")->trigger();
    EXPECT_NE(Book().GetPath(), Home.filePath("Books/Test.vopa"));
    EXPECT_EQ(Texts(Book()), QStringList({"", text}));
  }
}

// Lines an editor holds cut into blocks, typed into just before: written whole, as the memo has them.
TEST_F(WindowTextTest, ExportWritesLongLinesWholeWithWhatWasJustTyped) {
  // The line grows by 36-character chunks until it is longer than two display blocks plus 300, so
  // it is cut at least twice.
  QString line;
  while (line.size() < 2 * kDisplayBlockLimit + 300) line += QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
  const QString memo = QStringLiteral("first\r\n") + line + QStringLiteral("\r\nlast");
  // typed is the memo with "xyz" inserted at character kDisplayBlockLimit of the long line, the
  // place of its first cut.
  const QString typed = QStringLiteral("first\r\n") + line.left(kDisplayBlockLimit) + QStringLiteral("xyz") +
                        line.mid(kDisplayBlockLimit) + QStringLiteral("\r\nlast");
  const QString path = Home.filePath("out/Test.txt");
  QDir().mkpath(Home.filePath("out"));
  for (const bool page : {false, true}) {
    SCOPED_TRACE(page ? "page view" : "pile view");
    Open({"A", memo});
    if (page) ShowPage();
    // 6 counts the five letters of "first" plus the single character the editor holds for a line
    // break, so the caret lands at the long line's first cut.
    Enter(1, 6 + kDisplayBlockLimit);  // at the first cut
    Type("xyz");
    AnswerFileDialog(path);
    Action("acSaveAsText")->trigger();
    // toLatin1 is exact here because every character is ASCII. The file holds "A", a blank line,
    // the edited memo and a blank line.
    EXPECT_EQ(ReadBytes(path), (QStringLiteral("A\r\n\r\n") + typed + QStringLiteral("\r\n\r\n")).toLatin1());
  }
}

TEST_F(WindowTextTest, ExportThatCannotBeWrittenIsOneMessageAndTheBookStaysAsItWas) {
  Open({"A"});
  const QString path = Home.filePath("out/Test.txt");
  QDir().mkpath(Home.filePath("out"));
  const QByteArray book = ReadBytes(Book().GetPath());
  CloseEveryMessageBox();
  AnswerFileDialog(path);
  {
    // The zero cap makes the export's file write fail inside this scope only.
    TFileSizeLimit full(0);
    Action("acSaveAsText")->trigger();
  }
  ASSERT_EQ(Messages.size(), 1);
  // The message must begin with the expected line naming the path with native separators. No file
  // may remain at path, and the book file's bytes and memos must stay as they were.
  EXPECT_TRUE(Messages[0].startsWith(
      QStringLiteral("テキストファイル %1 に書き出せませんでした。\n").arg(QDir::toNativeSeparators(path))))
      << Messages[0].toStdString();
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_EQ(ReadBytes(Book().GetPath()), book);
  EXPECT_EQ(Texts(Book()), QStringList{"A"});
}

TEST_F(WindowTextTest, DroppedTextBecomesAnImportedMemoAtTheTop) {
  Open({"a", "b"}, 1);
  // Whitespace before "dropped" and after "second line" is trimmed, the inner leading space of "
  // second line" stays, and LF becomes CRLF: the result is "dropped\r\n second line". The new memo
  // goes to index 0, is marked Imported and becomes current.
  EXPECT_TRUE(DropText(" \t\n  dropped\n second line \n\n", PileEditor(1)));
  EXPECT_EQ(Texts(Book()), QStringList({"dropped\r\n second line", "a", "b"}));
  EXPECT_EQ(Book().MemoAt(0)->GetOption("Imported"), "True");
  EXPECT_EQ(CurrentIndex(), 0);
}

TEST_F(WindowTextTest, BlankDropsAndDragsWithoutTextDoNothing) {
  Open({"a"});
  // Blank text is still accepted at drag-enter, so DropText returns true, but no memo is added.
  // Image-only data is refused at enter, so Drop returns false.
  EXPECT_TRUE(DropText(" \r\n\t "));
  QMimeData picture;
  picture.setData("image/png", "png");
  EXPECT_FALSE(Drop(Form.get(), picture));
  EXPECT_EQ(Texts(Book()), QStringList{"a"});
}

// A file manager drags a list of files: each is taken in as the open command takes it.
TEST_F(WindowTextTest, DroppedFilesAreTakenInAndBinaryIsRefused) {
  WriteBytes(Home.filePath("outside/notes.txt"), "milk\n");
  WriteBytes(Home.filePath("outside/picture.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  Open({"a"});
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(Home.filePath("outside/notes.txt")),
                 QUrl::fromLocalFile(Home.filePath("outside/picture.png"))});
  // The box closer is set up only after Drop returns, and then the first message is waited for, so
  // the refusal is expected on a later event-loop turn rather than inside the drop.
  EXPECT_TRUE(Drop(PileEditor(0), files));
  CloseEveryMessageBox();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Messages.isEmpty(); }));
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains("picture.png")) << Messages[0].toStdString();
  // notes.txt becomes Books/notes.vopa and is shown, while Test.vopa keeps {"a"}.
  EXPECT_EQ(Book().GetPath(), Home.filePath("Books/notes.vopa"));
  EXPECT_EQ(Texts(Book()), QStringList({"", "milk\r\n"}));
  EXPECT_EQ(BookFiles(), QStringList({"Test.vopa", "notes.vopa"}));
  EXPECT_EQ(Texts(*Form->GetFileManager()->FindFile(Home.filePath("Books/Test.vopa"))), QStringList{"a"});
}

TEST_F(WindowTextTest, DropGoesToTheSetBookOrToTheShownOneWhenItIsGone) {
  WriteBook("Books/Drops.vopa", {"older drop"});
  Open({"a"});
  // GetPrm returns settings that are edited and then applied, pointing drops at Drops.vopa. The
  // dropped text goes to the top of that book, which becomes the shown one.
  TVopaPrm prm = Form->GetPrm();
  prm.DropTextToSpecificBook = true;
  prm.DropTextBook = Home.filePath("Books/Drops.vopa");
  Form->ApplySettings(prm);
  DropText("to the drop book");
  EXPECT_EQ(Book().GetPath(), Home.filePath("Books/Drops.vopa"));
  EXPECT_EQ(Texts(Book()), QStringList({"to the drop book", "older drop"}));

  // When the set drop book's file does not exist, the text goes to the shown book and
  // DropTextToSpecificBook is switched off.
  prm.DropTextBook = Home.filePath("Books/Deleted.vopa");
  Form->ApplySettings(prm);
  DropText("to the shown book");
  EXPECT_EQ(Texts(Book()), QStringList({"to the shown book", "to the drop book", "older drop"}));
  EXPECT_FALSE(Form->GetPrm().DropTextToSpecificBook);
}

TEST_F(WindowTextTest, DropWhileTheTrashIsShownGoesToTheLastOpenedBook) {
  WriteBook("Books/Second.vopa", {"second"});
  Open({"a"});
  Form->OpenBook(Home.filePath("Books/Second.vopa"));
  // With the trash shown, the drop goes to Second.vopa, the book opened last, and the trash count
  // stays the same.
  Form->SetCurrentBook(Form->GetTrashBook());
  const int inTrash = Trash().Count();
  DropText("not for the trash");
  EXPECT_EQ(Book().GetPath(), Home.filePath("Books/Second.vopa"));
  EXPECT_EQ(Texts(Book()), QStringList({"not for the trash", "second"}));
  EXPECT_EQ(Trash().Count(), inTrash);
}

TEST_F(WindowTextTest, DropWhileTheTrashIsShownAndNoBookIsOpenGoesToABookOfTheTree) {
  Open({"a"});
  Form->SetCurrentBook(Form->GetTrashBook());
  // With no book open, the drop reopens Test.vopa from the tree and puts the text at its top.
  CloseEveryBook();
  DropText("kept safe");
  EXPECT_EQ(Book().GetPath(), Home.filePath("Books/Test.vopa"));
  EXPECT_EQ(Texts(Book()), QStringList({"kept safe", "a"}));

  // With no book left in the tree at all, one is made for the text.
  Form->SetCurrentBook(Form->GetTrashBook());
  CloseEveryBook();
  // Removing Test.vopa leaves no book in the tree, so Book1.vopa is made, holding the text above
  // the new book's empty memo.
  QFile::remove(Home.filePath("Books/Test.vopa"));
  DropText("in a new book");
  EXPECT_EQ(Book().GetPath(), Home.filePath("Books/Book1.vopa"));
  EXPECT_EQ(Texts(Book()), QStringList({"in a new book", ""}));  // a new book starts with one empty memo
}

// Nowhere to put the text: the trash is shown, no book is open, and the empty book folder takes no
// new book. The user is told, nothing is written, and the window takes the next drop as ever.
TEST_F(WindowTextTest, DropWithNoBookAndAnUnwritableBookFolderIsToldAndTheWindowGoesOn) {
  Open({"a"});
  Form->SetCurrentBook(Form->GetTrashBook());
  CloseEveryBook();
  ASSERT_TRUE(QFile::remove(Home.filePath("Books/Test.vopa")));
  const QStringList trash = Texts(Trash());
  // boxes.Reports is read below for the texts of the boxes shown while boxes lives.
  TBoxAnswers boxes;
  {
    // Every write fails, as in a folder without write permission (which root would ignore).
    TFileSizeLimit unwritable(0);
    // The drag is accepted even though the text cannot be stored anywhere, so DropText returns
    // true.
    EXPECT_TRUE(DropText("nowhere to go"));
  }
  // One report names Book1.vopa. The trash stays shown and unchanged, no book is open and no book
  // file exists.
  ASSERT_EQ(boxes.Reports.size(), 1);
  EXPECT_TRUE(boxes.Reports[0].contains(Home.filePath("Books/Book1.vopa"))) << boxes.Reports[0].toStdString();
  EXPECT_EQ(Form->GetCurrent().Book(), Form->GetTrashBook());
  EXPECT_EQ(Texts(Trash()), trash);
  EXPECT_TRUE(Form->GetFileManager()->Files().empty());
  EXPECT_EQ(BookFiles(), QStringList());

  // Once the cap is lifted, the same kind of drop makes Book1.vopa, and no further report is
  // added.
  DropText("once it can be written");
  EXPECT_EQ(Book().GetPath(), Home.filePath("Books/Book1.vopa"));
  EXPECT_EQ(Texts(Book()), QStringList({"once it can be written", ""}));
  EXPECT_EQ(boxes.Reports.size(), 1);
}

}  // namespace
