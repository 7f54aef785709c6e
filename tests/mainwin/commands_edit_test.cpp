/*
 * Exercises the main window's edit commands through the WindowTest fixture: the memo title dialog,
 * copy, paste as a new memo, date and time stamps, and cut and paste. Commands run either by
 * triggering named actions or by pressing their shortcuts, and results are read back from the
 * current memo, the book's modified flag and the clipboard. Modal input boxes are answered by
 * AnswerInputBox, which must be called before the action that opens the box, because triggering
 * that action blocks until the box closes.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Answers the next modal input box: types answer and presses OK, or presses Cancel.
void AnswerInputBox(const std::optional<QString>& answer, QString* captionSeen, QString* promptSeen) {
  // A zero-delay timer fires once the modal box's own event loop runs, which is the only point
  // where the box exists to be answered.
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    // An ASSERT inside the lambda only returns from the lambda; the failure is still recorded
    // against the test.
    ASSERT_NE(box, nullptr);
    *captionSeen = box->windowTitle();
    *promptSeen = box->labelText();
    auto* buttons = box->findChild<QDialogButtonBox*>();
    if (answer) {
      auto* field = box->findChild<QLineEdit*>();
      // Selecting all and pressing Backspace clears any text the box prefilled, so the field ends
      // up holding exactly the answer, or nothing for an empty answer.
      field->selectAll();
      QTest::keyClick(field, Qt::Key_Backspace);
      // One key event carrying the whole string types the answer in one step.
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, *answer, Qt::NoModifier);
      QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    } else {
      QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    }
  });
}

}  // namespace

using EditCommands = WindowTest;

TEST_F(EditCommands, TitleDialogChangesOnlyWhatTheUserChanged) {
  struct TCase {
    const char* Name;
    QString OldTitle;  // the "Title" option before
    std::optional<QString> Answer;
    QString NewTitle;
    bool Modified;
  };
  // Each case gives the title option before, the typed answer (none for Cancel), the option
  // expected after, and whether the book should be marked modified.
  const TCase cases[] = {
      {"cancel", "名前", std::nullopt, "名前", false},
      {"unchanged derived title", "", "first line", "", false},
      {"unchanged own title", "名前", "名前", "名前", false},
      {"new title", "", "新しい名前", "新しい名前", true},
      {"empty answer", "名前", "", "", true},
  };
  Open({});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case refills the memo, so the first line is always "first line".
    Fill({"first line\r\nsecond"}, 0);
    Form->GetCurrent().Memo()->SetOption(kOptTitle, c.OldTitle);
    // Clearing the flag first means Modified afterwards reflects only what the dialog did.
    Book().ClearModified();
    QString caption, prompt;
    AnswerInputBox(c.Answer, &caption, &prompt);
    Action("acChangeMemoTitle")->trigger();
    EXPECT_EQ(caption, "メモタイトル変更");
    EXPECT_EQ(prompt, "メモのタイトルを入力してください。");
    EXPECT_EQ(Form->GetCurrent().Memo()->GetOption(kOptTitle), c.NewTitle);
    // Options hold an entry only for a non-empty title, so an empty answer removes the option
    // instead of storing an empty value.
    EXPECT_EQ(Form->GetCurrent().Memo()->Options().Count() > 0, !c.NewTitle.isEmpty());
    EXPECT_EQ(Book().Modified(), c.Modified);
  }
}

TEST_F(EditCommands, CopyTakesTheSelectionElseTheWholeMemo) {
  Open({"one two\r\nthree", "other"}, 0);
  QPlainTextEdit* editor = PileEditor(0);
  editor->setFocus();
  QTextCursor cursor = editor->textCursor();
  // The editor shows CRLF as one break, so in "one two\nthree" positions 4 to 11 cover "two\nthr".
  cursor.setPosition(4);
  cursor.setPosition(11, QTextCursor::KeepAnchor);
  editor->setTextCursor(cursor);
  Press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "two\nthr");

  // With the list focused, copy takes the whole memo, and the clipboard gets LF line breaks rather
  // than CRLF.
  List().setFocus();
  Press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "one two\nthree");
}

TEST_F(EditCommands, PasteAsNewMemoPutsClipboardTextOnTop) {
  Open({"old"}, 0);
  QApplication::clipboard()->setText(" pasted\nas is ");
  Press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  // The new memo keeps its leading and trailing spaces, and its LF becomes CRLF.
  EXPECT_EQ(Texts(Book()), QStringList({" pasted\r\nas is ", "old"}));
  EXPECT_EQ(CurrentIndex(), 0);

  QApplication::clipboard()->clear();
  // An empty clipboard adds no memo.
  Press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Book().Count(), 2);
}

// The pasted memo goes to the top of the pile; the pile follows it there.
TEST_F(EditCommands, PasteAsNewMemoBringsTheNewMemoIntoSight) {
  QStringList texts;
  // Thirty three-line memos are taller than a 400-pixel window, so the pile can scroll.
  for (int i = 0; i < 30; ++i) texts << QStringLiteral("memo %1\r\nsecond line\r\nthird line").arg(i);
  Open(texts, -1, QSize(500, 400));
  Enter(0, 0);
  Press(Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
  // The pile must be scrolled away from the top before the paste for the last check to mean
  // anything.
  ASSERT_GT(ScrollPos(), 0);
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  Press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(CurrentIndex(), 0);
  EXPECT_EQ(ScrollPos(), 0);
}

TEST_F(EditCommands, DateTimeCutAndPasteWorkOnTheFocusedEditor) {
  Open({"abc"}, 0);
  QPlainTextEdit* editor = PileEditor(0);
  editor->setFocus();
  editor->moveCursor(QTextCursor::Start);
  Press(Qt::Key_Semicolon, Qt::ControlModifier);
  // Ctrl+; inserts a date as yyyy/mm/dd at the cursor.
  EXPECT_TRUE(QRegularExpression("^\\d{4}/\\d{2}/\\d{2}abc$").match(Form->GetCurrent().Memo()->Text()).hasMatch())
      << Form->GetCurrent().Memo()->Text().toStdString();
  editor->moveCursor(QTextCursor::Start);
  Press(Qt::Key_Colon, Qt::ControlModifier);
  // Ctrl+: inserts the time at the start, ahead of the date inserted earlier.
  EXPECT_TRUE(QRegularExpression("^\\d{1,2}:\\d{2}:\\d{2}\\d{4}/").match(Form->GetCurrent().Memo()->Text()).hasMatch())
      << Form->GetCurrent().Memo()->Text().toStdString();

  // Cut and paste through their menu entries: the selection goes to the clipboard and back.
  editor->selectAll();
  Action("EditCut1Item")->trigger();
  EXPECT_EQ(Form->GetCurrent().Memo()->Text(), "");
  Action("EditPaste1Item")->trigger();
  Action("EditPaste1Item")->trigger();
  // One cut followed by two pastes yields two copies of the text.
  EXPECT_EQ(Form->GetCurrent().Memo()->Text().count("abc"), 2);

  // Without an edit control in focus the stamps change nothing.
  List().setFocus();
  const QString before = Form->GetCurrent().Memo()->Text();
  Press(Qt::Key_Semicolon, Qt::ControlModifier);
  EXPECT_EQ(Form->GetCurrent().Memo()->Text(), before);
}
