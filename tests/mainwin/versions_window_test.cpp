/*
 * Drives the memo and book version windows through the main window fixture. Generation writes a
 * book file, gives it a fixed time and keeps it through the form's history, which builds a known
 * set of earlier versions. The tests then trigger acMemoVersions or acBookVersions, find the
 * dialog by object name, wait until it is active and its list is filled, and work it with keys and
 * clicks. Each test ends by checking what a restore or a cancel left in the book, the list or on
 * disk.
 */
#include "book/book_file_writer.h"
#include "book/book_format.h"
#include "book/book_history.h"
#include "book/book_snapshot.h"
#include "book/history_keeper.h"
#include "book/messages.h"
#include "folders/file_box.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>

namespace {

// The identity shared across generations. It lets the history match earlier texts to the current
// memo.
const QString kId = QStringLiteral("0123456789abcdef");
// The date format the version lists use in front of each entry.
const QString kListFormat = QStringLiteral("yyyy/MM/dd HH:mm");

// Appending Z makes the ISO text parse as UTC, so times do not depend on the test machine's zone.
QDateTime Utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text) + 'Z', Qt::ISODate); }
// The list shows local time, so expected entries convert the UTC time the same way.
QString Shown(const char* utc) { return Utc(utc).toLocalTime().toString(kListFormat); }

QStringList Items(const QListWidget& list) {
  QStringList items;
  for (int row = 0; row < list.count(); ++row) items << list.item(row)->text();
  return items;
}

class VersionsWindowTest : public WindowTest {
 protected:
  // Keeps a generation of the book under key holding (identity, text) memos, saved at a UTC time.
  QString Generation(const QString& key, const QList<std::pair<QString, QString>>& memos, const char* time) {
    TBook book;
    for (const auto& [id, text] : memos) {
      TOptionList options;
      // A memo with an empty id gets no identity option, so it stays unmatched to the current
      // memo.
      if (!id.isEmpty()) options.Set(kOptId, id);
      book.AddMemo(text, book.Count(), &options);
    }
    // Each call writes a new numbered file under written/, so several generations never overwrite
    // one another.
    const QString path = Root() + QStringLiteral("written/%1.vopa").arg(++Written);
    QDir().mkpath(Root() + QStringLiteral("written"));
    SaveBookFile(TBookSnapshot(book), path);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    // The file time is set to the generation's time before it is kept, so the history sees the
    // intended age.
    EXPECT_TRUE(file.setFileTime(Utc(time), QFileDevice::FileModificationTime));
    file.close();
    const THistoryResult kept = Form->GetHistory().History().Keep(key, path, Utc(time));
    EXPECT_TRUE(kept.Kept());
    // The path returned is the copy inside the history, which the book tests read back and damage.
    return kept.Path;
  }
  // This is the history key of the open book, the key Generation uses for the book's own
  // generations.
  QString Key() const { return Form->GetHistory().KeyOf(Book().GetPath()); }

  // The window the action opened, shown and active.
  QDialog* Opened(const char* name) {
    auto* window = Form->findChild<QDialog*>(QString::fromLatin1(name));
    EXPECT_NE(window, nullptr) << name;
    if (window) {
      // The keys go where the application thinks the focus is, which follows the platform a little later.
      EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    }
    return window;
  }
  template <class T>
  T* In(QDialog* window, const char* name) const {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  // Rows of the text in sight marked as lines today's text lacks.
  static QList<int> MarkedLines(const QPlainTextEdit& text) {
    QList<int> lines;
    // Each extra selection marks a line. Its block number is the line's row in the shown text.
    for (const QTextEdit::ExtraSelection& mark : text.extraSelections()) lines << mark.cursor.blockNumber();
    return lines;
  }

  // A book whose second memo, current, is at "v3"; its earlier texts in two generations of the
  // book, kept within one five-minute slot, and one of another book.
  QDialog* OpenMemoVersions() {
    Open({"top", "v3 line\r\nshared"}, 1);
    // The id is set and the modified flag cleared afterwards, so a later Modified() check reflects
    // only the restore.
    Book().MemoAt(1)->SetOption(kOptId, kId);
    Book().ClearModified();
    // A generation of a different book with the same id. It is listed as well, tagged with that
    // book's name.
    Generation(QStringLiteral("Other.vopa"), {{kId, "elsewhere"}}, "2026-12-13T08:00:00");
    // The two generations are two minutes apart, in one five-minute slot, and both must still
    // appear.
    Generation(Key(), {{kId, "v1 line\r\nshared\r\nold tail"}, {"", "top"}}, "2026-12-13T09:00:00");
    Generation(Key(), {{"", "top"}, {kId, "v2 line\r\nshared"}}, "2026-12-13T09:02:00");
    Action("acMemoVersions")->trigger();
    QDialog* window = Opened("MemoVersionsWindow");
    if (window) {
      // The list fills after the window opens, so the count is polled. The three entries are v2,
      // v1 and the other book.
      EXPECT_TRUE(QTest::qWaitFor([&] { return In<QListWidget>(window, "MemoVersionsList")->count() == 3; }));
    }
    return window;
  }

  int Written = 0;
};

TEST_F(VersionsWindowTest, TheMemoVersionsShowNewestFirstWithTheirDifferencesAndRestoreBelowTheMemo) {
  QPointer<QDialog> window = OpenMemoVersions();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "以前の版 - v3 line");
  auto* list = In<QListWidget>(window, "MemoVersionsList");
  EXPECT_EQ(Items(*list),
            (QStringList{Shown("2026-12-13T09:02:00") + "  v2 line", Shown("2026-12-13T09:00:00") + "  v1 line",
                         Shown("2026-12-13T08:00:00") + "  [Other]  elsewhere"}));
  EXPECT_EQ(QApplication::focusWidget(), list);
  EXPECT_EQ(list->currentRow(), 0);
  auto* text = In<QPlainTextEdit>(window, "MemoVersionText");
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_EQ(text->toPlainText(), "v2 line\nshared");
  // v2 differs from today's "v3 line\nshared" only in its first line, so only row 0 is marked.
  EXPECT_EQ(MarkedLines(*text), QList<int>{0});

  Press(Qt::Key_Down);
  EXPECT_EQ(text->toPlainText(), "v1 line\nshared\nold tail");
  // v1 differs in its first line and has an extra third line, so rows 0 and 2 are marked. That
  // makes the 3 lines in the summary.
  EXPECT_EQ(MarkedLines(*text), (QList<int>{0, 2}));
  EXPECT_TRUE(In<QLabel>(window, "MemoVersionSummary")->text().startsWith("今のテキストと 3 行違います"));

  // Return restores the chosen v1 as a new memo below the current one, at index 2, and closes the
  // window.
  Press(Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); })) << "closed and gone";
  EXPECT_EQ(Texts(Book()), (QStringList{"top", "v3 line\r\nshared", "v1 line\r\nshared\r\nold tail"}));
  EXPECT_EQ(CurrentIndex(), 2);
  EXPECT_EQ(Book().MemoAt(2)->GetOption(kOptImported), kOptionTrue);
  // The restored memo gets its own identity and is flagged as imported, while the original memo
  // keeps kId.
  EXPECT_NE(Book().MemoAt(2)->GetOption(kOptId), kId) << "the restored memo is a memo of its own";
  EXPECT_EQ(Book().MemoAt(1)->GetOption(kOptId), kId);
  EXPECT_EQ(List().Count(), 3);
  EXPECT_TRUE(Book().Modified()) << "the autosave writes the new memo";
}

TEST_F(VersionsWindowTest, TheKeyboardAloneChoosesReadsAndRestoresAVersion) {
  QPointer<QDialog> window = OpenMemoVersions();
  ASSERT_TRUE(window);
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  // Down, Down, Up ends on row 1, the v1 version.
  Press(Qt::Key_Up);
  Press(Qt::Key_Tab);
  auto* text = In<QPlainTextEdit>(window, "MemoVersionText");
  EXPECT_EQ(QApplication::focusWidget(), text);
  // The text is read-only, so Ctrl+End only moves the caret.
  Press(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(text->toPlainText(), "v1 line\nshared\nold tail") << "the text does not take keys that change it";
  Press(Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); })) << "closed and gone";
  // Return restores from the text pane too, not only from the list.
  EXPECT_EQ(MemoText(2), "v1 line\r\nshared\r\nold tail");
}

TEST_F(VersionsWindowTest, EscapeClosesTheMemoVersionsAndChangesNothing) {
  QPointer<QDialog> window = OpenMemoVersions();
  ASSERT_TRUE(window);
  Press(Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); })) << "closed and gone";
  EXPECT_EQ(Texts(Book()), (QStringList{"top", "v3 line\r\nshared"}));
}

TEST_F(VersionsWindowTest, AMemoWithoutEarlierTextsSaysSoAndOffersNoRestore) {
  Open({"only today"}, 0);
  Generation(Key(), {{"", "only today"}}, "2026-12-13T09:00:00");
  EXPECT_TRUE(Action("acMemoVersions")->isEnabled());
  Action("acMemoVersions")->trigger();
  QPointer<QDialog> window = Opened("MemoVersionsWindow");
  ASSERT_TRUE(window);
  auto* list = In<QListWidget>(window, "MemoVersionsList");
  EXPECT_TRUE(QTest::qWaitFor([list] { return Items(*list) == QStringList{"以前の版はありません"}; }));
  // With no earlier text, the only entry is a notice and the restore button stays disabled. Return
  // then changes nothing.
  EXPECT_FALSE(In<QPushButton>(window, "MemoVersionsRestore")->isEnabled());
  Press(Qt::Key_Return);
  EXPECT_EQ(Texts(Book()), QStringList{"only today"});
}

TEST_F(VersionsWindowTest, TheMemoVersionsNeedACurrentMemo) {
  Open({"a"});
  // With no current memo the memo versions action is off. It comes back once a memo is selected.
  Form->GetCurrent().SetMemo(nullptr);
  EXPECT_FALSE(Action("acMemoVersions")->isEnabled());
  Form->GetCurrent().SelectMemoAt(0);
  EXPECT_TRUE(Action("acMemoVersions")->isEnabled());
  Form->SetCurrentBook(&Trash());
  // The trash is not a book with generations, so the book versions action is off there.
  EXPECT_FALSE(Action("acBookVersions")->isEnabled()) << "the trash is no book to restore beside";
}

TEST_F(VersionsWindowTest, ABookVersionRestoresAsANewBookBesideItOnAFreeName) {
  Open({"today"}, 0);
  Generation(Key(), {{"", "first"}}, "2026-12-13T09:00:00");
  const QString kept = Generation(Key(), {{"", "second a"}, {"", "second b\r\nmore"}}, "2026-12-13T09:03:00");
  const QString stamp = Utc("2026-12-13T09:03:00").toLocalTime().toString("yyyyMMdd-HHmm");
  const QString taken = Root() + QStringLiteral("Books/Test (%1).vopa").arg(stamp);
  // The first free-looking name "Test (stamp).vopa" is taken, so the restore must skip it.
  WriteBytes(taken, "occupied");

  Action("acBookVersions")->trigger();
  QPointer<QDialog> window = Opened("BookVersionsWindow");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "ブックの以前の版 - Test");
  auto* list = In<QListWidget>(window, "BookVersionsList");
  ASSERT_EQ(list->count(), 2);
  EXPECT_TRUE(list->item(0)->text().startsWith(Shown("2026-12-13T09:03:00") + "  "));
  EXPECT_TRUE(list->item(0)->text().endsWith(" KB"));
  auto* memos = In<QListWidget>(window, "BookVersionMemos");
  // The memos of the chosen generation load after the window opens, so their count is polled.
  EXPECT_TRUE(QTest::qWaitFor([memos] { return Items(*memos).size() == 2; }));
  EXPECT_EQ(Items(*memos), (QStringList{"second a", "second b"}));
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), memos);
  Press(Qt::Key_Down);
  EXPECT_EQ(In<QPlainTextEdit>(window, "BookVersionText")->toPlainText(), "second b\nmore");

  QTest::mouseClick(In<QPushButton>(window, "BookVersionsRestore"), Qt::LeftButton);
  // Because the plain name is taken, the copy gets the " 2" suffix. It holds the generation's
  // bytes and the occupied file stays untouched.
  const QString restored = Root() + QStringLiteral("Books/Test (%1) 2.vopa").arg(stamp);
  EXPECT_EQ(ReadBytes(restored), ReadBytes(kept));
  EXPECT_EQ(ReadBytes(taken), "occupied");
  EXPECT_EQ(Book().GetPath(), restored);
  EXPECT_EQ(Texts(Book()), (QStringList{"second a", "second b\r\nmore"}));
  // The restored copy is opened as the current book and selected in the file box.
  EXPECT_EQ(Form->findChild<TVopaFileBox*>("FileBox")->CurrentPath(), restored);
}

// A generation is only looked at: one found damaged shows what can be read and stays as it is.
TEST_F(VersionsWindowTest, ADamagedBookVersionShowsItsMemosUpToTheDamageAndLeavesTheHistoryAlone) {
  Open({"today"}, 0);
  const QString kept = Generation(Key(), {{"", "second a"}, {"", "second b"}}, "2026-12-13T10:00:00");
  const QByteArray whole = ReadBytes(kept);
  // Cutting before the last "<Memo" keeps only the first memo whole.
  const QByteArray cut = whole.left(whole.lastIndexOf("<Memo"));
  WriteBytes(kept, cut);
  // The history folder is listed before opening, to prove the damaged generation is neither moved
  // nor rewritten.
  const QStringList historyBefore = QDir(QFileInfo(kept).path()).entryList(QDir::Files);

  Action("acBookVersions")->trigger();
  QPointer<QDialog> window = Opened("BookVersionsWindow");
  ASSERT_TRUE(window);
  auto* memos = In<QListWidget>(window, "BookVersionMemos");
  EXPECT_TRUE(QTest::qWaitFor([memos] { return memos->count() == 1; }));
  EXPECT_EQ(Items(*memos), QStringList{"second a"});
  // The note gives the line where reading stopped, one more than the newlines kept, and the one
  // memo read.
  EXPECT_EQ(In<QLabel>(window, "BookVersionNote")->text(), Msg::BookVersionDamaged(int(cut.count('\n')) + 1, 1));
  EXPECT_EQ(QDir(QFileInfo(kept).path()).entryList(QDir::Files), historyBefore);
  EXPECT_EQ(ReadBytes(kept), cut);
  Press(Qt::Key_Escape);
}

TEST_F(VersionsWindowTest, ABookWithoutGenerationsSaysSo) {
  Open({"today"}, 0);
  Action("acBookVersions")->trigger();
  QPointer<QDialog> window = Opened("BookVersionsWindow");
  ASSERT_TRUE(window);
  // A book with no generations shows only the notice entry and offers no restore.
  EXPECT_EQ(Items(*In<QListWidget>(window, "BookVersionsList")), QStringList{"以前の版はありません"});
  EXPECT_FALSE(In<QPushButton>(window, "BookVersionsRestore")->isEnabled());
  Press(Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); })) << "closed and gone";
}

}  // namespace
