/*
 * Drives the book commands of the main window through its file tree box and checks the disk, the
 * open books, the trash, the settings and the rows. The commands covered are creating, renaming,
 * deleting, moving and restoring books and folders. WhenShown polls for the next modal dialog or
 * popup of a given type and acts on it. It has to be queued before the call that opens the dialog,
 * because that call blocks in the dialog's own event loop while the timer fires. The BookCommands
 * fixture, built on WindowTest, reads the tree as rows indented two spaces per level. It maps a
 * caption to a point in the viewport, picks context-menu entries by objectName, and lists disk
 * entries without the sort file.
 */
#include "mainwin/book_commands.h"
#include "book/code_page.h"
#include "book/deleted_books.h"
#include "book/file_manager.h"
#include "book/history_keeper.h"
#include "folders/file_box.h"
#include "folders/sort_file.h"
#include "mainwin/deleted_books_window.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <functional>
#include <optional>

// Readable paths in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// The row height in pixels that At and Below use to turn a row index into a viewport point.
constexpr int kRow = 17;

// Runs act on the next widget of type T that shows as the active modal or popup widget.
template <class T>
void WhenShown(std::function<void(T*)> act, int triesLeft = 300) {
  // Each try arms a new single-shot timer 10 ms later, so the default 300 tries wait at least
  // three seconds. An active popup is checked before the modal widget.
  QTimer::singleShot(10, [act, triesLeft] {
    QWidget* shown =
        QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    // qobject_cast gives null for any other type, so a different widget showing first is waited
    // out rather than acted on.
    if (auto* widget = qobject_cast<T*>(shown))
      act(widget);
    else if (triesLeft > 0)
      WhenShown<T>(act, triesLeft - 1);
    else
      ADD_FAILURE() << "nothing showed";
  });
}

// Answers the next input box: types answer and presses OK, or presses Cancel.
void Answer(const std::optional<QString>& answer) {
  WhenShown<QInputDialog>([answer](QInputDialog* box) {
    auto* buttons = box->findChild<QDialogButtonBox*>();
    if (!answer) {
      QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
      return;
    }
    auto* field = box->findChild<QLineEdit*>();
    // The field may already hold a proposed name. Select-all then Backspace clears it, so only the
    // answer remains.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // One key event that carries the whole string types text no single key produces, such as
    // Japanese names.
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, *answer, Qt::NoModifier);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
}

// Copies the box's text into text, when it is given, before pressing the button, because the box
// closes on the click.
void Confirm(QMessageBox::StandardButton button, QString* text = nullptr) {
  WhenShown<QMessageBox>([button, text](QMessageBox* box) {
    if (text) *text = box->text();
    QTest::mouseClick(box->button(button), Qt::LeftButton);
  });
}

// Answers the question box with OK, then notes the text of the message box that follows it.
void ConfirmThenRead(QString* report) {
  WhenShown<QMessageBox>([report](QMessageBox* question) {
    QTest::mouseClick(question->button(QMessageBox::Ok), Qt::LeftButton);
    // The report box is looked for only after the click on the question.
    WhenShown<QMessageBox>([report, question](QMessageBox* box) {
      if (box == question) return;
      *report = box->text();
      box->accept();
    });
  });
}

class BookCommands : public WindowTest {
 protected:
  // The tree is found by its objectName.
  TVopaFileBox& Tree() const { return *Child<TVopaFileBox>("FileBox"); }
  QString Books() const { return Root() + QStringLiteral("Books/"); }
  QStringList Rows() const {
    QStringList rows;
    for (int row = 0; row < Tree().Count(); ++row) {
      const TVopaNode* node = Tree().NodeAt(row);
      // Level 1 gets no indent. For example, a node at level 3 titled deep gives "    deep".
      rows << QString(qsizetype{2} * (node->Level() - 1), u' ') + node->Caption();
    }
    return rows;
  }
  // The regex matches the caption exactly, after any leading spaces, so "in" does not match
  // "inside". quarter sets the height inside the row: quarter 2 adds 17 * 1 / 4 = 4 px plus 1. Row
  // 3 with the view scrolled to the top then gives y = 51 + 5 = 56.
  QPoint At(const QString& caption, int quarter = 2) const {
    const int row =
        Rows().indexOf(QRegularExpression(QStringLiteral("^ *") + QRegularExpression::escape(caption) + u'$'));
    // An unknown caption fails the test, but the code carries on with row -1.
    EXPECT_GE(row, 0) << caption.toStdString();
    // As a user would, scrolls the row into sight first.
    Tree().ShowRow(row);
    return QPoint(30, (row - Tree().TopIndex()) * kRow + (quarter - 1) * kRow / 4 + 1);
  }
  // 4 px under the last row, counted from row 0, so it lies below the rows while the view is not
  // scrolled.
  QPoint Below() const { return QPoint(30, Tree().Count() * kRow + 4); }

  // Right-clicks the tree and chooses an entry of its menu.
  void Popup(QPoint at, const char* entry) {
    // The menu handler is queued before the right-click. A missing entry closes the menu first, so
    // the menu's loop does not keep the test waiting.
    WhenShown<QMenu>([entry](QMenu* menu) {
      const QList<QAction*> entries = menu->actions();
      const auto named = std::find_if(entries.begin(), entries.end(),
                                      [entry](QAction* action) { return action->objectName() == entry; });
      if (named == entries.end()) {
        menu->close();
        FAIL() << entry;
      }
      QAction* action = *named;
      ASSERT_TRUE(action->isEnabled()) << entry;
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    });
    QTest::mousePress(Tree().viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(Tree().viewport(), Qt::RightButton, {}, at);
    QApplication::processEvents();
  }
  void ClickRow(const QString& caption) {
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, At(caption));
    QApplication::processEvents();
  }
  // The mouse moves twice with Ctrl held: a 3 px step off the press point, then the jump to the
  // target.
  void CtrlDrag(QPoint from, QPoint to) {
    QTest::mousePress(Tree().viewport(), Qt::LeftButton, {}, from);
    QTest::mouseEvent(QTest::MouseMove, Tree().viewport(), Qt::NoButton, Qt::ControlModifier, from + QPoint(3, 0));
    QTest::mouseEvent(QTest::MouseMove, Tree().viewport(), Qt::NoButton, Qt::ControlModifier, to);
    QTest::mouseRelease(Tree().viewport(), Qt::LeftButton, {}, to);
  }
  QString Title() const { return Child<QLabel>("Panel5")->text(); }
  TBook* OpenAt(const QString& relative) { return Form->GetFileManager()->OpenFile(Books() + relative); }
  QStringList Entries(const QString& folder = QString()) const {
    // Hidden entries are included. The sort file is removed and the names sorted, so comparisons
    // depend on neither the sort file nor the directory's listing order.
    QStringList names = QDir(Books() + folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(kSortFileName);
    names.sort();
    return names;
  }
};

TEST_F(BookCommands, StartUpShowsTheBookDirectoryInItsOrderAndMarksTheStartBook) {
  WriteBook("Books/Folder/inside.vopa", {"i"});
  // The sort file names Test before Folder, and the rows are expected in that order.
  WriteBytes(Books() + kSortFileName, "Test.vopa=Test\r\nFolder=Folder\r\n");
  Open({"a"});
  EXPECT_EQ(Tree().RootPath(), Books());
  EXPECT_EQ(Rows(), (QStringList{"Test", "Folder"}));
  EXPECT_EQ(Tree().CurrentPath(), Books() + "Test.vopa");
  ClickRow("Folder");
  ClickRow("inside");
  EXPECT_EQ(Book().GetPath(), Books() + "Folder/inside.vopa");
  // Clicking a book moves it to the front of the file manager's list.
  EXPECT_EQ(Form->GetFileManager()->Files().front().get(), Form->GetCurrent().Book()) << "a chosen book comes first";
}

TEST_F(BookCommands, NewBooksAndFoldersGetUniqueNamesAndAskForTheirNamesAtOnce) {
  Open({"a"});
  // The name box is cancelled. The test still expects a book at NewBook.vopa, listed first.
  Answer(std::nullopt);
  Popup(Below(), "N23");
  EXPECT_EQ(Book().GetPath(), Books() + "NewBook.vopa") << "cancelling keeps the name";
  EXPECT_EQ(Rows().first(), "NewBook");
  Answer(QStringLiteral("日記"));
  Popup(At("Test"), "N23");
  EXPECT_EQ(Book().GetPath(), Books() + "日記.vopa");
  EXPECT_EQ(Title(), "日記");
  Answer(std::nullopt);
  // The same command from the main action. NewBook is taken, so the name becomes NewBook2 and then
  // NewBook3.
  Form->GetActions().acNewBook->trigger();
  EXPECT_EQ(Book().GetPath(), Books() + "NewBook2.vopa");
  Answer(std::nullopt);
  Form->GetActions().acNewBook->trigger();
  EXPECT_EQ(Book().GetPath(), Books() + "NewBook3.vopa");

  Answer(std::nullopt);
  // A folder made with its name box cancelled keeps the proposed name, which appears in the entry
  // list below.
  Popup(Below(), "N24");
  Answer(QStringLiteral("仕事"));
  Popup(Below(), "N24");
  EXPECT_EQ(Entries(), (QStringList{"NewBook.vopa", "NewBook2.vopa", "NewBook3.vopa", "Test.vopa", "仕事",
                                    "新規フォルダ", "日記.vopa"}));
  EXPECT_EQ(Rows().first(), "仕事") << "the new folder shows first";
  EXPECT_EQ(Tree().CurrentFolderPath(), Books() + "仕事/");
  Answer(std::nullopt);
  // Right-clicking a folder row makes the new book inside that folder.
  Popup(At("仕事"), "N23");
  EXPECT_EQ(Book().GetPath(), Books() + "仕事/NewBook.vopa") << "a new book in the right-clicked folder";
  // The sort file is decoded as CP932 or UTF-8. The new folder's line must come first.
  EXPECT_TRUE(DecodeCp932OrUtf8(ReadBytes(Books() + kSortFileName)).startsWith("仕事=仕事\r\n"));
}

TEST_F(BookCommands, TheNameBoxIsTitledByTheCommandThatAsks) {
  WriteBook("Books/Folder/in.vopa", {"i"});
  Open({"a"});
  // Each case gives where to right-click, which menu entry to choose, and the title the name box
  // must have.
  const struct {
    const char* Row;  // the row right-clicked; none: below the rows
    const char* Entry;
    const char* Title;
  } rows[] = {{nullptr, "N24", "新規フォルダ"}, {"Folder", "N20", "フォルダ名変更"}};
  for (const auto& row : rows) {
    QString title;
    WhenShown<QInputDialog>([&title](QInputDialog* box) {
      title = box->windowTitle();
      // The box is rejected, so only its title is checked and nothing is created or renamed.
      box->reject();
    });
    Popup(row.Row ? At(QString::fromUtf8(row.Row)) : Below(), row.Entry);
    EXPECT_EQ(title, QString::fromUtf8(row.Title)) << row.Entry;
  }
}

TEST_F(BookCommands, RenamingRefusesTakenNamesBlanksAndNamesThatLeaveTheFolder) {
  WriteBook("Books/Other.vopa", {"o"});
  WriteBook("Books/Folder/in.vopa", {"i"});
  WriteBook("Books/Taken/t.vopa", {"t"});
  Open({"a"});
  Form->OpenBook(Books() + "Test.vopa");
  const QStringList before = Entries();
  // Its own name, a name that is taken, blanks, and names that would leave the folder.
  const QStringList refused = {"   ", "a/b", ".", "..", "../up", "/tmp"};
  // The book rename also tries its own name and the name of an existing book.
  for (const QString& answer : refused + QStringList{"Test", "Other"}) {
    Answer(answer);
    Form->GetActions().acChangeBookName->trigger();
    EXPECT_EQ(Entries(), before) << answer.toStdString();
  }
  // The folder rename tries its own name and the name of an existing folder.
  for (const QString& answer : refused + QStringList{"Folder", "Taken"}) {
    Answer(answer);
    Popup(At("Folder"), "N20");
    EXPECT_EQ(Entries(), before) << answer.toStdString();
  }
  EXPECT_EQ(Entries("Folder"), QStringList{"in.vopa"});

  // The spaces around the answer are dropped: the path expected has none.
  Answer(QStringLiteral(" 新しい名前 "));
  Popup(Below(), "N20");
  EXPECT_EQ(Book().GetPath(), Books() + "新しい名前.vopa") << "on no row the current book is renamed";
  EXPECT_EQ(Title(), "新しい名前");
  EXPECT_EQ(Form->windowTitle(), "新しい名前 - ヴォパメモ");
  EXPECT_EQ(Tree().CurrentPath(), Books() + "新しい名前.vopa");
}

// A line break would split the entry's line in the sort file: the name is refused, and said so.
TEST_F(BookCommands, NamesWithALineBreakAreRefusedWithAMessage) {
  WriteBook("Books/Folder/in.vopa", {"i"});
  Open({"a"});
  const QStringList before = Entries();
  const std::vector<std::function<void()>> asks = {
      [this] { Form->GetActions().acChangeBookName->trigger(); },
      [this] { Popup(At("Folder"), "N20"); },
  };
  // Both a line feed and a carriage return are tried, each through the book rename and the folder
  // rename.
  for (const QString& answer : {QStringLiteral("上\n下"), QStringLiteral("上\r下")}) {
    for (const auto& ask : asks) {
      QString message;
      Answer(answer);
      // The message box is queued after the name box, because it shows only once the answer is
      // refused.
      WhenShown<QMessageBox>([&message](QMessageBox* box) {
        message = box->text();
        box->accept();
      });
      ask();
      // QTest's own checks never fail a gtest test: the wait is gtest's.
      ASSERT_TRUE(QTest::qWaitFor([&message] { return !message.isEmpty(); }));
      EXPECT_EQ(message, QStringLiteral("名前に改行は使えません。"));
      EXPECT_EQ(Entries(), before);
    }
  }
  EXPECT_EQ(Book().GetPath(), Books() + "Test.vopa");
}

TEST_F(BookCommands, RenamingAFolderTakesItsOpenBooksAlong) {
  WriteBook("Books/Folder/in.vopa", {"i"});
  Open({"a"});
  ClickRow("Folder");
  ClickRow("in");
  TBook* inside = Form->GetCurrent().Book();
  Answer(QStringLiteral("Renamed"));
  Popup(At("Folder"), "N20");
  EXPECT_EQ(inside->GetPath(), Books() + "Renamed/in.vopa");
  EXPECT_TRUE(Rows().contains("Renamed"));
  EXPECT_EQ(Tree().CurrentPath(), Books() + "Renamed/in.vopa");
  // The text is written after the rename. Finding it in the new file shows that the open book
  // saves to its new path.
  inside->MemoAt(0)->SetText("typed");
  Form->SaveOpenBooks();
  WaitForSaves();
  EXPECT_TRUE(ReadBytes(Books() + "Renamed/in.vopa").contains("typed"));
  EXPECT_FALSE(QFile::exists(Books() + "Folder"));
}

// What another program made or removed shows when the user comes back to the window; the
// folders open stay open.
TEST_F(BookCommands, TheTreeFollowsTheDiskWhenTheWindowIsActivated) {
  WriteBook("Books/Open/in.vopa", {"i"});
  WriteBook("Books/Old.vopa", {"o"});
  Open({"a"});
  Form->OpenBook(Books() + "Test.vopa");
  ClickRow("Open");
  ASSERT_TRUE(Rows().contains("  in"));
  QDir().mkpath(Books() + "Made");
  WriteBook("Books/Open/new.vopa", {"n"});
  ASSERT_TRUE(QFile::remove(Books() + "Old.vopa"));
  // Activating another window and then the main window again is what makes the tree read the disk.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  const QStringList rows = Rows();
  EXPECT_TRUE(rows.contains("Made")) << rows.join(',').toStdString();
  EXPECT_TRUE(rows.contains("  new")) << rows.join(',').toStdString();
  EXPECT_TRUE(rows.contains("  in")) << rows.join(',').toStdString();
  EXPECT_FALSE(rows.contains("Old")) << rows.join(',').toStdString();
  // The shown book stays marked after the refresh.
  EXPECT_EQ(Tree().CurrentPath(), Books() + "Test.vopa");
}

// A command that adds rows above the right-clicked one must not leave that row marked.
TEST_F(BookCommands, TheRightClickedRowIsPlainAgainAfterItsMenu) {
  WriteBook("Books/Folder/in.vopa", {"i"});
  Open({"a"});
  // Each command's name box is cancelled, yet the right-clicked row must not stay hot.
  for (const char* entry : {"N23", "N24"}) {
    SCOPED_TRACE(entry);
    Answer(std::nullopt);
    Popup(At("Test"), entry);
    for (int row = 0; row < Tree().Count(); ++row)
      EXPECT_FALSE(Tree().NodeAt(row)->Hot()) << Rows().at(row).toStdString();
  }
}

TEST_F(BookCommands, ClickingABookAnotherProgramDeletedKeepsTheShownBookMarked) {
  WriteBook("Books/Gone.vopa", {"g"});
  Open({"a"});
  Form->OpenBook(Books() + "Test.vopa");
  ASSERT_TRUE(Rows().contains("Gone"));
  ASSERT_TRUE(QFile::remove(Books() + "Gone.vopa"));
  QString message;
  // The error box is queued before the click. Its text must name the missing file.
  Confirm(QMessageBox::Ok, &message);
  ClickRow("Gone");
  EXPECT_TRUE(message.contains("Gone.vopa")) << message.toStdString();
  EXPECT_EQ(Book().GetPath(), Books() + "Test.vopa");
  EXPECT_EQ(Tree().CurrentPath(), Books() + "Test.vopa");
  EXPECT_FALSE(Rows().contains("Gone"));
}

// The start-up book, the drop book and the book before the trash are the same books under
// their new names.
TEST_F(BookCommands, TheBooksTheSettingsRememberFollowRenames) {
  WriteBook("Books/Folder/in.vopa", {"i"});
  WriteBook("Books/Drop.vopa", {"d"});
  // The settings file is written before start-up, so the window starts on the configured start
  // book and drop book.
  WriteBytes(
      Root() + "vopamemo.ini",
      EncodeCp932OrUtf8("[Startup]\r\nSpecificBook=1\r\nBook=" + Books() + "Folder/in.vopa\r\n" +
                        "[Parameters]\r\nDropTextToSpecificBook=1\r\nDropTextBook=" + Books() + "Drop.vopa\r\n"));
  Open({"a"});
  ASSERT_EQ(Book().GetPath(), Books() + "Folder/in.vopa");
  Answer(QStringLiteral("Renamed"));
  Popup(At("Folder"), "N20");
  Answer(QStringLiteral("受信"));
  Popup(At("Drop"), "N20");
  EXPECT_EQ(Form->GetPrm().StartupBook, Books() + "Renamed/in.vopa");
  EXPECT_EQ(Form->GetPrm().DropTextBook, Books() + "受信.vopa");
  EXPECT_EQ(Form->GetPrm().LastBook, Books() + "Renamed/in.vopa");
  // Opening the trash here checks that LastBook, the book before the trash, is written with its
  // new name.
  Form->GetActions().acOpenTrash->trigger();
  // Destroying the window is what the test relies on to write the settings file read just below.
  Form.reset();
  const QString ini = DecodeCp932OrUtf8(ReadBytes(Root() + "vopamemo.ini"));
  EXPECT_TRUE(ini.contains("SpecificBook=1\r\nBook=" + Books() + "Renamed/in.vopa\r\n")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("DropTextBook=" + Books() + "受信.vopa\r\n")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("LastBook=" + Books() + "Renamed/in.vopa\r\n")) << ini.toStdString();
}

TEST_F(BookCommands, DeletingTheCurrentBookShowsTheLastOpenedOtherAndKeepsItsMemosInTheTrash) {
  WriteBook("Books/A.vopa", {"a"});
  WriteBook("Books/B.vopa", {"b"});
  Open({"one", "two", "three"});
  // Open gave the fixture's memos to Test, yet A opens first at start-up.
  ASSERT_EQ(Book().GetPath(), Books() + "A.vopa") << "the first book starts";
  OpenAt("B.vopa");
  Form->OpenBook(Books() + "Test.vopa");
  // An older memo in the trash shows that the deleted book's memos are added in front of it.
  Trash().AddMemo("old", 0);
  const QStringList trashBefore = Texts(Trash());
  Popup(At("Test"), "N26");
  EXPECT_EQ(Book().GetPath(), Books() + "B.vopa") << "the most recently opened other book";
  // The three memos of the deleted book come first, in order, ahead of what the trash held before.
  EXPECT_EQ(Texts(Trash()), QStringList({"one", "two", "three"}) + trashBefore);
  EXPECT_FALSE(QFile::exists(Books() + "Test.vopa"));
  EXPECT_FALSE(Rows().contains("Test"));
  // The deleted book is closed as well, not only removed from disk.
  EXPECT_EQ(Form->GetFileManager()->FindFile(Books() + "Test.vopa"), nullptr);
}

TEST_F(BookCommands, TheOnlyBookIsNotDeleted) {
  Open({"kept"});
  const int trashCount = Trash().Count();
  // With one book the delete command must leave the file, its memos and the trash as they were.
  Form->GetActions().acDeleteBook->trigger();
  EXPECT_TRUE(QFile::exists(Books() + "Test.vopa"));
  EXPECT_EQ(Texts(Book()), QStringList{"kept"});
  EXPECT_EQ(Trash().Count(), trashCount);
}

TEST_F(BookCommands, DeletingAFolderAsksFirstAndEmptiesEveryBookInsideIntoTheTrash) {
  WriteBook("Books/Folder/a.vopa", {"a1", "a2"});
  WriteBook("Books/Folder/Sub/.hidden.vopa", {"hidden"});
  WriteBytes(Books() + "Folder/notes.txt", "kept aside?");
  Open({"t"});
  // The first pass clicks Cancel. The second presses Return, which must choose Cancel as the
  // default.
  for (const auto button : {QMessageBox::Cancel, QMessageBox::NoButton}) {
    QString asked;
    if (button == QMessageBox::NoButton)
      WhenShown<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    else
      Confirm(button, &asked);
    Popup(At("Folder"), "N22");
    EXPECT_TRUE(QFile::exists(Books() + "Folder/a.vopa")) << "Cancel is the default";
  }
  QString asked;
  Confirm(QMessageBox::Ok, &asked);
  Popup(At("Folder"), "N22");
  EXPECT_EQ(asked, "フォルダとその中身を削除しますか？");
  EXPECT_FALSE(QFile::exists(Books() + "Folder"));
  EXPECT_EQ(Rows(), QStringList{"Test"});
  // The memos of a.vopa and of the hidden book come first in the trash in an unfixed order, so
  // they are sorted before the check.
  QStringList moved = Texts(Trash()).mid(0, 3);
  moved.sort();
  EXPECT_EQ(moved, (QStringList{"a1", "a2", "hidden"})) << "a hidden book's memos are not lost";
}

TEST_F(BookCommands, AFolderWithABookThatCannotBeReadStays) {
  WriteBook("Books/Folder/good.vopa", {"g"});
  // A .vopa file that is not a book. The deletion must stop, and the report must say it was not
  // deleted.
  WriteBytes(Books() + "Folder/other.vopa", "<html><body>no book</body></html>");
  Open({"t"});
  QString report;
  ConfirmThenRead(&report);
  Popup(At("Folder"), "N22");
  EXPECT_TRUE(report.contains("削除しませんでした")) << report.toStdString();
  EXPECT_TRUE(QFile::exists(Books() + "Folder/other.vopa"));
  EXPECT_TRUE(Rows().contains("Folder"));
}

// A folder of the tree that is a link goes as a link: the books and files it leads to stay,
// and a book open through it is closed (saved) at its real place.
TEST_F(BookCommands, DeletingALinkedFolderRemovesTheLinkOnly) {
  WriteBook("elsewhere/inside.vopa", {"s1", "s2"});
  WriteBytes(Root() + "elsewhere/notes.txt", "kept");
  WriteBytes(Root() + "elsewhere/sub/deep.txt", "kept");
  Open({"t"});
  // The link target is relative, so it resolves from the book directory to a folder outside it.
  ASSERT_TRUE(QFile::link(QStringLiteral("../elsewhere"), Books() + "Shared"));
  // The tree is reloaded so it lists the new link.
  Tree().ReloadFolder(-1);
  ClickRow("Shared");
  ClickRow("inside");
  ASSERT_EQ(Book().GetPath(), Books() + "Shared/inside.vopa");
  // The memo is not saved yet. Closing the book for the deletion must write it at
  // elsewhere/inside.vopa.
  Form->GetCurrent().InsertMemo("new", 0, nullptr);
  const QStringList trash = Texts(Trash());
  TBoxAnswers answers;
  Popup(At("Shared"), "N22");
  // The test expects no report box for a successful link deletion.
  EXPECT_EQ(answers.Reports, QStringList());
  EXPECT_FALSE(QFileInfo(Books() + "Shared").isSymLink());
  EXPECT_EQ(Book().GetPath(), Books() + "Test.vopa");
  EXPECT_EQ(Form->GetFileManager()->Files().size(), 1u) << "the book open through the link is closed";
  EXPECT_EQ(Texts(Trash()), trash);
  // A separate book loads the real file, to check what was saved there.
  TBook kept;
  kept.SetPath(Root() + "elsewhere/inside.vopa");
  ASSERT_TRUE(kept.Load());
  EXPECT_EQ(Texts(kept), (QStringList{"new", "s1", "s2"})) << "saved at its real place";
  EXPECT_EQ(ReadBytes(Root() + "elsewhere/notes.txt"), "kept");
  EXPECT_EQ(ReadBytes(Root() + "elsewhere/sub/deep.txt"), "kept");
  EXPECT_EQ(Rows(), QStringList{"Test"});
}

// A book open through a linked folder that cannot be saved keeps the link and stays open, told once.
TEST_F(BookCommands, ALinkedFolderWhoseOpenBookCannotBeSavedStays) {
  WriteBook("elsewhere/inside.vopa", {"s1"});
  Open({"t"});
  ASSERT_TRUE(QFile::link(QStringLiteral("../elsewhere"), Books() + "Shared"));
  Tree().ReloadFolder(-1);
  ClickRow("Shared");
  ClickRow("inside");
  Form->GetCurrent().InsertMemo("new", 0, nullptr);
  // Switching to Test leaves the linked book open but not current.
  ClickRow("Test");
  // Removing the target makes the book's save fail, so the deletion must keep the link.
  ASSERT_TRUE(QDir(Root() + "elsewhere").removeRecursively());
  TBoxAnswers answers;
  Popup(At("Shared"), "N22");
  QApplication::processEvents();
  // The failure is reported exactly once, and the report names the book.
  ASSERT_EQ(answers.Reports.size(), 1) << answers.Reports.join('\n').toStdString();
  EXPECT_TRUE(answers.Reports.first().contains("inside.vopa")) << answers.Reports.first().toStdString();
  EXPECT_TRUE(QFileInfo(Books() + "Shared").isSymLink());
  // The link leads nowhere now, and the tree follows the disk: its row goes as on a restart.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !Rows().contains("Shared"); }, 2000));
  TBook* kept = Form->GetFileManager()->FindFile(Books() + "Shared/inside.vopa");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(Texts(*kept), (QStringList{"new", "s1"}));
  EXPECT_EQ(Book().GetPath(), Books() + "Test.vopa");
}

// A link to the book directory itself deleted as a folder would empty the whole tree.
TEST_F(BookCommands, DeletingAFolderLinkedToTheTreeKeepsTheTree) {
  WriteBook("Books/Folder/a.vopa", {"a"});
  Open({"t"});
  // The link "." leads back to the book directory itself.
  ASSERT_TRUE(QFile::link(QStringLiteral("."), Books() + "loop"));
  const QStringList trash = Texts(Trash());
  TBoxAnswers answers;
  // The command is called directly with the link's folder path, ending in a slash.
  Form->GetBookCommands().DeleteFolder(Books() + "loop/");
  EXPECT_EQ(answers.Reports, QStringList());
  EXPECT_FALSE(QFileInfo(Books() + "loop").isSymLink());
  EXPECT_EQ(Entries(), (QStringList{"Folder", "Test.vopa"}));
  EXPECT_EQ(Entries("Folder"), QStringList{"a.vopa"});
  EXPECT_EQ(Texts(Trash()), trash);
  EXPECT_EQ(Book().GetPath(), Books() + "Test.vopa");
  EXPECT_EQ(Texts(Book()), QStringList{"t"});
}

// Told as at start-up: the entry is no regular file, not that it is missing or unreadable.
TEST_F(BookCommands, ABookThatIsALinkToADeviceIsToldSo) {
  Open({"t"});
  // The link points at a device file, which is not a regular file.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Books() + "zero.vopa"));
  Tree().ReloadFolder(-1);
  QString report;
  WhenShown<QMessageBox>([&report](QMessageBox* box) {
    report = box->text();
    box->accept();
  });
  ClickRow("zero");
  EXPECT_TRUE(report.contains("通常のファイルではありません")) << report.toStdString();
  EXPECT_EQ(Book().GetPath(), Books() + "Test.vopa");
}

TEST_F(BookCommands, AnOpenBookMovedByADropIsSavedAtItsNewPlace) {
  WriteBook("Books/Folder/in.vopa", {"i"});
  WriteBook("Books/Target/t.vopa", {"t"});
  // The sort file sets the row order, so Target stays below Folder when the drag is aimed at it.
  WriteBytes(Books() + kSortFileName, "Folder=Folder\r\nTarget=Target\r\nTest.vopa=Test\r\n");
  Open({"a"});
  ClickRow("Folder");
  ClickRow("in");
  TBook* moved = Form->GetCurrent().Book();
  // A second click on the folder row closes the folder again before it is dragged.
  ClickRow("Folder");
  // Folder is dragged onto the upper part of the Target row with Ctrl held.
  CtrlDrag(At("Folder"), At("Target", 2));
  EXPECT_EQ(moved->GetPath(), Books() + "Target/Folder/in.vopa");
  EXPECT_EQ(Tree().CurrentPath(), moved->GetPath());
  moved->MemoAt(0)->SetText("typed after the move");
  Form->SaveOpenBooks();
  WaitForSaves();
  // After the save the old folder must not exist again, so nothing was written under the old path.
  EXPECT_FALSE(QFile::exists(Books() + "Folder")) << "the old place is never written again";
  EXPECT_TRUE(ReadBytes(moved->GetPath()).contains("typed after the move"));
}

TEST_F(BookCommands, EscapeDuringACtrlDragCancelsItAndTheReleaseMovesNothing) {
  WriteBook("Books/Target/t.vopa", {"t"});
  WriteBytes(Books() + kSortFileName, "Target=Target\r\nTest.vopa=Test\r\n");
  Open({"a"});
  Enter(0, 0);
  QTest::mousePress(Tree().viewport(), Qt::LeftButton, {}, At("Test"));
  QTest::mouseEvent(QTest::MouseMove, Tree().viewport(), Qt::NoButton, Qt::ControlModifier, At("Test") + QPoint(3, 0));
  QTest::mouseEvent(QTest::MouseMove, Tree().viewport(), Qt::NoButton, Qt::ControlModifier, At("Target", 2));
  // Escape is pressed while the mouse is still held. The release that follows must move nothing.
  Press(Qt::Key_Escape);
  QTest::mouseRelease(Tree().viewport(), Qt::LeftButton, {}, At("Target", 2));
  QApplication::processEvents();
  EXPECT_EQ(Entries(), (QStringList{"Target", "Test.vopa"}));
  EXPECT_EQ(Entries("Target"), QStringList{"t.vopa"});
  EXPECT_EQ(Rows(), (QStringList{"Target", "Test"}));
  EXPECT_EQ(Book().GetPath(), Books() + "Test.vopa");
}

// A large book is still being written when the drop or the new name arrives.
TEST_F(BookCommands, ABookMovedOrRenamedDuringItsSaveIsNeverWrittenAtItsOldPlace) {
  // 4000 lines of a long line repeated 8 times, so the save is still running when the move
  // arrives.
  const QStringList large(4000, QStringLiteral("long enough to take a while to write, 少し長い行です。").repeated(8));
  const QString old = Books() + "Folder/in.vopa";
  for (const bool drop : {true, false}) {
    SCOPED_TRACE(drop ? "drop" : "rename");
    // Each pass starts from a fresh window and book directory.
    Form.reset();
    QDir(Books()).removeRecursively();
    WriteBook("Books/Folder/in.vopa", large);
    WriteBytes(Books() + kSortFileName, "Folder=Folder\r\nTarget=Target\r\nTest.vopa=Test\r\n");
    QDir().mkpath(Books() + "Target");
    Open({"a"});
    ClickRow("Folder");
    ClickRow("in");
    TBook* moved = Form->GetCurrent().Book();
    if (drop) ClickRow("Folder");
    moved->MemoAt(0)->SetText("typed before the save");
    // The save starts here but is not waited for, so the move or rename happens while it runs.
    Form->SaveOpenBooks();
    if (drop) {
      CtrlDrag(At("Folder"), At("Target", 2));
    } else {
      Answer(QStringLiteral("renamed"));
      Form->GetActions().acChangeBookName->trigger();
    }
    WaitForSaves();
    // Checked after every save has finished: no write may have recreated the old path.
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(ReadBytes(moved->GetPath()).contains("typed before the save")) << moved->GetPath().toStdString();
  }
}

TEST_F(BookCommands, TheMoveMenusTakeAMemoOutOfTheTrashWithoutASecondTrash) {
  WriteBook("Books/Folder/in.vopa", {"i"});
  Open({"a", "b"}, 0);
  // The current memo goes to the trash, then the trash is opened.
  Form->GetActions().acTrashMemo->trigger();
  Form->GetActions().acOpenTrash->trigger();
  // The trash is not a book of the tree, so no row is current.
  EXPECT_EQ(Tree().CurrentPath(), QString()) << "no book of the tree is shown";
  Form->GetCurrent().SelectMemoAt(0);
  ASSERT_EQ(MemoText(0), "a");
  auto* move = Child<QMenu>("MoveBookMenu");
  // Emitting aboutToShow fills the menus the way showing them would, without opening a popup.
  emit Child<QMenu>("PopupMemo")->aboutToShow();
  emit move->aboutToShow();
  // The trash's own folder lists the trash itself: choosing it must not open it again.
  for (QAction* entry : move->actions())
    if (entry->text() == "Trash") entry->trigger();
  EXPECT_EQ(MemoText(0), "a");
  // No second copy of the trash is opened as a book.
  for (const auto& file : Form->GetFileManager()->Files()) EXPECT_NE(file->FileName(), "Trash.vopa");

  QMenu* books = nullptr;
  for (QAction* entry : move->actions())
    if (entry->text() == "Books") books = entry->menu();
  ASSERT_NE(books, nullptr);
  // The Books submenu is visible because the trash lies outside the book directory.
  EXPECT_TRUE(books->menuAction()->isVisible()) << "the trash lives outside the book directory";
  emit books->aboutToShow();
  for (QAction* entry : books->actions())
    if (entry->text() == "Test") entry->trigger();
  auto* test = Form->GetFileManager()->FindFile(Books() + "Test.vopa");
  // The memo moved out of the trash goes on top of Test's own memo.
  EXPECT_EQ(Texts(*test), (QStringList{"a", "b"})) << "back on top of its book";
}

TEST_F(BookCommands, TheBookPopupHoldsItsEntriesInOrderAndOpensTheSettings) {
  Open({"a"});
  QStringList entries;
  // Separators are listed as "-" so the order of the groups is checked too.
  for (QAction* entry : Child<QMenu>("PopupBook2")->actions()) entries << (entry->isSeparator() ? "-" : entry->text());
  EXPECT_EQ(entries, (QStringList{"名前の変更...", "ブックの以前の版...", "-", "新規ブック...", "新規フォルダ...",
                                  "削除したブックの復元...", "-", "設定...", "-", "フォルダ削除...", "ブック削除"}));
  QString shown;
  WhenShown<QDialog>([&shown](QDialog* dialog) {
    shown = dialog->windowTitle();
    dialog->reject();
  });
  // The settings entry is chosen from the right-click menu, and the dialog that opens is
  // identified by its title.
  Popup(At("Test"), "acShowOption0");
  EXPECT_EQ(shown, "ヴォパメモ－設定");
}

TEST_F(BookCommands, TheBookPopupShowsTheEarlierVersionsOfTheBookRightClicked) {
  WriteBook("Books/Other.vopa", {"o"});
  Open({"a"});
  QString shown;
  WhenShown<QDialog>([&shown](QDialog* dialog) {
    // The dialog is identified by its objectName together with its title, which ends with the
    // right-clicked book's name.
    shown = dialog->objectName() + ' ' + dialog->windowTitle();
    dialog->reject();
  });
  Popup(At("Other"), "BookVersionsItem");
  EXPECT_TRUE(QTest::qWaitFor([&shown] { return !shown.isEmpty(); }));
  EXPECT_EQ(shown, "BookVersionsWindow ブックの以前の版 - Other");
}

TEST_F(BookCommands, TheTitleBarMenuListsTheBooksAndTheTrash) {
  WriteBook("Books/Folder/in.vopa", {"i"});
  Open({"a"});
  auto* menu = Child<QMenu>("SelectBookPopup");
  emit menu->aboutToShow();
  QStringList entries;
  for (QAction* entry : menu->actions())
    if (entry->isVisible()) entries << (entry->isSeparator() ? "-" : entry->text());
  EXPECT_TRUE(entries.contains("Test"));
  EXPECT_TRUE(entries.contains("Folder"));
  EXPECT_EQ(entries.mid(entries.size() - 2), (QStringList{"-", "Extra"}));
  // The last entry's submenu holds the trash as its first action, and choosing it makes the trash
  // current.
  menu->actions().last()->menu()->actions().first()->trigger();
  EXPECT_EQ(Form->GetCurrent().Book(), &Trash());
}

TEST_F(BookCommands, ChoosingBooksSetsTheOrderThatCtrlTabSteps) {
  WriteBook("Books/B.vopa", {"b"});
  WriteBook("Books/C.vopa", {"c"});
  Open({"a"});
  // Books are chosen in the order C, Test, B.
  ClickRow("C");
  ClickRow("Test");
  ClickRow("B");
  QStringList steps;
  for (int i = 0; i < 3; ++i) {
    Press(Qt::Key_Tab, Qt::ControlModifier);
    steps << Book().GetTitle();
  }
  // From B, three Ctrl+Tab steps give Test, C and then B, so the steps run from the most recently
  // chosen book back.
  EXPECT_EQ(steps, (QStringList{"Test", "C", "B"}));
  // Ctrl+Shift+Tab steps the other way, from B back to C.
  Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Book().GetTitle(), "C");
}

// Opens the restore window through its action, notes its rows ("  " per level, then the title
// and the time shown) and chooses the row titled choose with the keys; meanwhile runs while the
// window is open, before Enter. With nothing to choose, Escape closes the window.
QStringList RestoreWith(QAction* restore, const QString& choose, const std::function<void()>& meanwhile = {}) {
  QStringList rows;
  WhenShown<TDeletedBooksWindow>([&rows, choose, meanwhile](TDeletedBooksWindow* window) {
    auto* list = window->findChild<QTreeWidget*>("DeletedBooksList");
    EXPECT_EQ(window->objectName(), "DeletedBooksWindow");
    EXPECT_EQ(window->windowTitle(), "削除したブックの復元");
    // The window gets the keyboard when the system activates it, which may come a moment later.
    EXPECT_TRUE(QTest::qWaitFor([list] { return QApplication::focusWidget() == list; }));
    for (QTreeWidgetItemIterator row(list); *row; ++row) {
      int level = 0;
      for (const QTreeWidgetItem* up = (*row)->parent(); up; up = up->parent()) ++level;
      // For example, a book two levels down gives "    a|" followed by its shown time.
      rows << QString(qsizetype(level) * 2, u' ') + (*row)->text(0) + u'|' + (*row)->text(1);
    }
    if (choose.isEmpty()) {
      QTest::keyClick(list, Qt::Key_Escape);
      return;
    }
    // Up from the first book, to the top row, and Down again as far as the chosen row.
    for (int step = 0; step < 10; ++step) QTest::keyClick(list, Qt::Key_Up);
    // The loop stops at the chosen row or at the last row, so an unknown title ends on the last
    // row.
    while (list->currentItem()->text(0) != choose && list->itemBelow(list->currentItem()))
      QTest::keyClick(list, Qt::Key_Down);
    if (meanwhile) meanwhile();
    QTest::keyClick(list, Qt::Key_Return);
  });
  restore->trigger();
  QApplication::processEvents();
  return rows;
}

// Matches the time shown at the end of a row: "|", a four-digit year, then month/day and
// hours:minutes.
const QRegularExpression kShownTime(QStringLiteral("\\|\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d$"));

TEST_F(BookCommands, ADeletedBookComesBackByteForByteAndBecomesCurrent) {
  WriteBook("Books/A.vopa", {"a"});
  Open({"one", "two"});
  Form->OpenBook(Books() + "Test.vopa");
  // The file is saved first, so its bytes can be compared with the restored file.
  Form->SaveOpenBooks();
  WaitForSaves();
  const QByteArray saved = ReadBytes(Books() + "Test.vopa");
  Form->GetActions().acDeleteBook->trigger();
  ASSERT_FALSE(QFile::exists(Books() + "Test.vopa"));
  ASSERT_EQ(Book().GetPath(), Books() + "A.vopa");
  // The trash forgetting the memos is no matter: the history keeps books apart from it.
  while (Trash().Count() > 0) Trash().DeleteMemo(0);

  const QStringList rows = RestoreWith(Form->GetActions().acRestoreDeletedBooks, "Test");
  // Only the deleted book is listed, and its row shows the time.
  ASSERT_EQ(rows.size(), 1) << rows.join('\n').toStdString();
  EXPECT_TRUE(rows[0].startsWith("Test|")) << rows[0].toStdString();
  EXPECT_TRUE(rows[0].contains(kShownTime)) << rows[0].toStdString();
  // The restored file must be byte for byte what was saved before the deletion.
  EXPECT_EQ(ReadBytes(Books() + "Test.vopa"), saved);
  EXPECT_EQ(Book().GetPath(), Books() + "Test.vopa");
  EXPECT_EQ(Texts(Book()), QStringList({"one", "two"}));
  EXPECT_EQ(Tree().CurrentPath(), Books() + "Test.vopa");
}

TEST_F(BookCommands, ADeletedFolderComesBackWholeWithWhatWasTypedAndNeverOverANewFile) {
  WriteBook("Books/Folder/Sub/a.vopa", {"a"});
  WriteBook("Books/Folder/Sub/b.vopa", {"b"});
  Open({"t"});
  EXPECT_TRUE(RestoreWith(Form->GetActions().acRestoreDeletedBooks, {}).isEmpty()) << "nothing is deleted yet";
  // Open with a change not yet saved: closing it for the deletion saves it, and that is kept.
  OpenAt("Folder/Sub/b.vopa")->MemoAt(0)->SetText("typed in b");
  // The folder deletion is confirmed with OK.
  Confirm(QMessageBox::Ok);
  Popup(At("Folder"), "N22");
  ASSERT_FALSE(QFile::exists(Books() + "Folder"));

  const QString taken = Books() + "Folder/Sub/a.vopa";
  const QStringList rows = RestoreWith(Form->GetActions().acRestoreDeletedBooks, "Folder", [&] {
    // Another book takes the name while the window is open.
    QDir().mkpath(Books() + "Folder/Sub");
    WriteBytes(taken, "not a book of the history");
  });
  // The rows are the folder, its subfolder and the two books, each level indented by two more
  // spaces. Folder rows show no time.
  ASSERT_EQ(rows.size(), 4) << rows.join('\n').toStdString();
  EXPECT_EQ(rows[0], "Folder|");
  EXPECT_EQ(rows[1], "  Sub|");
  EXPECT_TRUE(rows[2].startsWith("    a|") && rows[2].contains(kShownTime)) << rows[2].toStdString();
  EXPECT_TRUE(rows[3].startsWith("    b|") && rows[3].contains(kShownTime)) << rows[3].toStdString();

  // The file written while the window was open stays as it is. The restored book takes a free name
  // instead.
  EXPECT_EQ(ReadBytes(taken), "not a book of the history");
  const QString freeName = Books() + QStringLiteral("Folder/Sub/a (復元).vopa");
  EXPECT_EQ(Book().GetPath(), freeName) << "the first book restored is current";
  EXPECT_EQ(Texts(Book()), QStringList{"a"});
  // The typed text that was saved when the book closed for the deletion comes back with the
  // folder.
  EXPECT_EQ(Texts(*OpenAt("Folder/Sub/b.vopa")), QStringList{"typed in b"});
  EXPECT_EQ(Rows(), QStringList({"Folder", "  Sub", "    a", QStringLiteral("    a (復元)"), "    b", "Test"}));
  EXPECT_EQ(Tree().CurrentPath(), freeName);
}

TEST_F(BookCommands, TheRestoreEntryIsOnFoldersAndBelowTheRowsAndInTheFileMenu) {
  WriteBook("Books/Folder/in.vopa", {"i"});
  Open({"t"});
  // A folder row and the area below the rows show the restore entry. A book row does not.
  for (const auto& [at, shown] : {std::pair{At("Folder"), true}, {At("Test"), false}, {Below(), true}}) {
    bool visible = false;
    WhenShown<QMenu>([&visible](QMenu* menu) {
      visible = menu->findChild<QAction*>("acRestoreDeletedBooksItem")->isVisible();
      // The menu is closed without choosing, so only the entry's visibility is checked.
      menu->close();
    });
    QTest::mousePress(Tree().viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(Tree().viewport(), Qt::RightButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(visible, shown) << at.y();
  }
  bool opened = false;
  WhenShown<TDeletedBooksWindow>([&opened](TDeletedBooksWindow* window) {
    opened = true;
    window->reject();
  });
  Popup(At("Folder"), "acRestoreDeletedBooksItem");
  EXPECT_TRUE(opened);
  // The same action appears in the file menu with the same text.
  EXPECT_EQ(Form->GetActions().acRestoreDeletedBooks->text(), "削除したブックの復元...");
  EXPECT_TRUE(Child<QMenu>("File1")->actions().contains(Form->GetActions().acRestoreDeletedBooks));
}

TEST_F(BookCommands, RenamedAndMovedBooksAndFoldersTakeTheirEarlierVersionsAlong) {
  WriteBook("Books/Folder/in.vopa", {"i"});
  WriteBook("Books/Target/t.vopa", {"t"});
  Open({"t"});
  Form->OpenBook(Books() + "Test.vopa");
  THistoryKeeper& history = Form->GetHistory();
  // Versions are kept for two books, so there is history to follow the renames and the move.
  history.Keep(Books() + "Test.vopa");
  history.Keep(Books() + "Folder/in.vopa");
  // Looks up the versions by path relative to the book directory. A non-empty list means the
  // history is under that key.
  const auto kept = [&history](const char* key) { return !history.History().Generations(key).isEmpty(); };

  Answer(QStringLiteral("Renamed"));
  Form->GetActions().acChangeBookName->trigger();
  EXPECT_TRUE(kept("Renamed.vopa"));
  EXPECT_FALSE(kept("Test.vopa"));
  Answer(QStringLiteral("Moved"));
  Popup(At("Folder"), "N20");
  EXPECT_TRUE(kept("Moved/in.vopa"));
  EXPECT_FALSE(kept("Folder/in.vopa"));
  // Opened and closed again first, as a user looks into a folder before moving it.
  ClickRow("Moved");
  ClickRow("Moved");
  // The closed folder Moved is dragged into Target with Ctrl held. Its book's versions must move
  // to the new key.
  CtrlDrag(At("Moved"), At("Target", 2));
  ASSERT_TRUE(QFile::exists(Books() + "Target/Moved/in.vopa")) << Rows().join(',').toStdString();
  EXPECT_TRUE(kept("Target/Moved/in.vopa"));
  EXPECT_FALSE(kept("Moved/in.vopa"));
  // Not deleted, so nothing to restore.
  EXPECT_TRUE(DeletedBooks(history.History(), Books()).isEmpty());
}

}  // namespace
