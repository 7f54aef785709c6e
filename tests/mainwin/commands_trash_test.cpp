/*
 * Exercises the trash: moving memos into it with Ctrl+Delete, deleting inside it for good,
 * emptying it and its settings panel. It also covers the header colour, which views the trash
 * allows, and how trashed memos are saved and moved back with their identity. TrashCommands adds
 * two helpers: AnswerMessageBox must be called before the click that opens a modal box, and
 * TrashAt deletes several memos one after another. Most checks read Trash() at index 0 because the
 * most recently deleted memo sits on top.
 */
#include "window_fixture.h"

#include "app/ini_file.h"
#include "book/date_text.h"
#include "book/file_manager.h"
#include "mainwin/trash_panel.h"
#include "test_support.h"
#include "view/colors.h"
#include "view/view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTimer>

namespace {

// One delete case: the book's texts and current index before the delete, then the texts left and
// the current index expected after it.
struct TDeleteCase {
  QStringList Texts;
  int Current;
  QStringList Left;
  int CurrentAfter;
};

}  // namespace

class TrashCommands : public WindowTest {
 protected:
  // Answers the next message box with a click on answer, or with Enter for NoButton.
  static void AnswerMessageBox(QMessageBox::StandardButton answer, QString* textSeen) {
    // A zero-delay timer fires inside the modal box's own event loop, after the click that opened
    // the box, so it has to be queued before that click. A failed ASSERT here returns only from
    // this lambda.
    QTimer::singleShot(0, [=] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      *textSeen = box->text();
      // Return presses the box's default button, which shows which answer the box gives when the
      // user just confirms.
      if (answer == QMessageBox::NoButton)
        QTest::keyClick(box, Qt::Key_Return);
      else
        QTest::mouseClick(box->button(answer), Qt::LeftButton);
    });
  }

  // Moves the current book's memos at these indexes (highest first) to the trash.
  void TrashAt(std::initializer_list<int> indexes) {
    // Each index is selected again just before its delete. Listing the highest index first keeps
    // the lower indexes pointing at the same memos, because removing a memo shifts only the ones
    // below it.
    for (int index : indexes) {
      Form->GetCurrent().SelectMemoAt(index);
      Press(Qt::Key_Delete, Qt::ControlModifier);
    }
  }
};

TEST_F(TrashCommands, DeleteInAnOrdinaryBookPutsTheMemoOnTopOfTheTrash) {
  const TDeleteCase cases[] = {
      {{"A", "B", "C"}, 1, {"A", "C"}, 1},  // the memo that moved up takes the place
      {{"A", "B", "C"}, 2, {"A", "B"}, 1},  // at the end, the new last one
      {{"A"}, 0, {}, -1},                   // the only memo: none is current
  };
  Open({});
  for (const TDeleteCase& c : cases) {
    SCOPED_TRACE((c.Texts.join(QLatin1Char(',')) + QStringLiteral(" current %1").arg(c.Current)).toStdString());
    Fill(c.Texts, c.Current);
    const QString deleted = c.Texts.at(c.Current);
    // The lower bound leaves one second of slack before the delete, and the upper bound is read
    // after it, so the stamp must fall between them.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    Press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Texts(Book()), c.Left);
    EXPECT_EQ(CurrentIndex(), c.CurrentAfter);
    TSMemo* top = Trash().MemoAt(0);
    EXPECT_EQ(top->Text(), deleted);
    // The deleted memo is expected to carry the transferred option "True" and a trash date that
    // parses and falls inside the window measured around the delete.
    EXPECT_EQ(top->GetOption(kOptTransfered), "True");
    const auto stamped = ParseDateTimeText(top->GetOption(kOptTrashDateTime));
    ASSERT_TRUE(stamped.has_value());
    EXPECT_GE(*stamped, before);
    EXPECT_LE(*stamped, QDateTime::currentDateTime());
  }
}

TEST_F(TrashCommands, DeleteInsideTheTrashIsForGood) {
  Open({"A", "B", "C"}, 0);
  TrashAt({2, 1, 0});  // the trash lists newest first: A, B, C
  const int trashCount = Trash().Count();
  Action("acOpenTrash")->trigger();
  Form->GetCurrent().SelectMemoAt(1);
  Press(Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(Trash().Count(), trashCount - 1);
  // With the trash holding A, B and C, deleting index 1 removes B. C moves up to index 1 and
  // becomes current.
  EXPECT_EQ(Texts(Trash()).mid(0, 2), QStringList({"A", "C"}));
  EXPECT_EQ(Form->GetCurrent().Memo()->Text(), "C");
  EXPECT_TRUE(Texts(Book()).isEmpty() || !Texts(Book()).contains("B"));
}

TEST_F(TrashCommands, EmptyRemovesEveryMemoAndDoesNothingOnAnEmptyTrash) {
  Open({"A", "B", "C"}, 0);
  TBook* book = &Book();
  TrashAt({2, 1, 0});
  Action("acOpenTrash")->trigger();
  Form->GetCurrent().SelectMemoAt(0);
  auto* button = Child<QPushButton>("BtnNowBurn");
  // Asked first; No is the default and keeps every memo.
  const int count = Trash().Count();
  QString question;
  // The answers are used in order: Return for the default, then an explicit No, then Yes. Only Yes
  // may empty the trash, and question keeps the text of the last box.
  for (auto answer : {QMessageBox::NoButton, QMessageBox::No, QMessageBox::Yes}) {
    AnswerMessageBox(answer, &question);
    Click(button);
    if (answer != QMessageBox::Yes) {
      EXPECT_EQ(Trash().Count(), count);
    }
  }
  // The question fills in the memo count through %1, with count taken before any answer was given.
  EXPECT_EQ(question, QStringLiteral("ごみ箱の %1 件のメモを完全に削除しますか？").arg(count));
  EXPECT_EQ(Trash().Count(), 0);
  EXPECT_EQ(Form->GetCurrent().Memo(), nullptr);
  EXPECT_FALSE(Action("acTrashMemo")->isEnabled());
  // No answer is queued for this click, so it depends on an empty trash not asking, and the count
  // stays 0.
  Click(button);
  EXPECT_EQ(Trash().Count(), 0);
  // Leaving the trash hides the panel; the book itself was not touched.
  Form->SetCurrentBook(book);
  EXPECT_FALSE(Form->GetTrashPanel()->isVisible());
}

TEST_F(TrashCommands, TitleBarColourAndPanelFollowTheShownBook) {
  Open({"A"}, 0);
  const THeaderColors defaults;
  const auto titleBarColour = [this] { return Child<QLabel>("Panel5")->palette().color(QPalette::Window); };
  EXPECT_EQ(titleBarColour(), ToQColor(defaults.BookHeaderColor));
  // The panel does not exist until the trash is first opened.
  EXPECT_EQ(Form->GetTrashPanel(), nullptr);
  // Two rounds check that the panel, once created, is shown again on each opening and hidden again
  // on each return to the book.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Action("acOpenTrash")->trigger();
    EXPECT_EQ(titleBarColour(), ToQColor(defaults.ExtraHeaderColor));
    ASSERT_NE(Form->GetTrashPanel(), nullptr);
    EXPECT_TRUE(Form->GetTrashPanel()->isVisible());
    Press(Qt::Key_Tab, Qt::ControlModifier);  // back to the book
    EXPECT_NE(Form->GetCurrent().Book(), &Trash());
    EXPECT_EQ(titleBarColour(), ToQColor(defaults.BookHeaderColor));
    EXPECT_FALSE(Form->GetTrashPanel()->isVisible());
  }
}

TEST_F(TrashCommands, PanelAppliesItsSettingsAtOnceAndSavesThemAtShutdown) {
  Open({});
  Action("acOpenTrash")->trigger();
  TTrashPanel* panel = Form->GetTrashPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  // The panel is expected to sit below the pile view's control, with its top at or under the
  // control's bottom edge.
  EXPECT_GE(panel->geometry().top(), Form->GetPileView()->Control->geometry().bottom());
  QLineEdit* days = panel->findChild<QLineEdit*>("EditTrasjDay");
  EXPECT_EQ(days->text(), "7");

  // Deleting the last digit brings the value back.
  days->setFocus();
  QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(days, Qt::Key_Backspace);
  EXPECT_EQ(days->text(), "7");

  struct TTyping {
    const char* Keys;  // typed over the selected field
    const char* Shown;
    int Days;
  };
  // Each row is typed after Ctrl+A selects the whole field. The first row shows a leading zero
  // being dropped: "012" is shown as 12.
  const TTyping typings[] = {{"012", "12", 12},
                             // digits past the field's largest value are refused
                             {"99999999999", "9999", 9999},
                             {"3x", "3", 3},
                             // no day is not a choice: a zero waits to become a longer number
                             {"0", "0", 3}};
  // The rows build on one another. In the last row the field shows 0, but DayAutoCleanup keeps the
  // 3 set by the row before.
  for (const TTyping& typing : typings) {
    SCOPED_TRACE(typing.Keys);
    QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(days, typing.Keys);
    EXPECT_EQ(days->text(), typing.Shown);
    EXPECT_EQ(Form->GetPrm().DayAutoCleanup, typing.Days);
  }

  // The check box is clicked three times, so it ends unchecked: off, on, off. While it is off the
  // field keeps 3 but is disabled.
  Click(panel->findChild<QCheckBox*>("CheckTrash"));
  EXPECT_EQ(days->text(), "3");
  EXPECT_FALSE(Form->GetPrm().AutoCleanup);
  EXPECT_FALSE(days->isEnabled());
  Click(panel->findChild<QCheckBox*>("CheckTrash"));
  EXPECT_TRUE(Form->GetPrm().AutoCleanup);
  EXPECT_TRUE(days->isEnabled());
  Click(panel->findChild<QCheckBox*>("CheckTrash"));

  // Closing the form writes the settings to the ini file. The defaults passed to ReadBool and
  // ReadInteger are the opposite of the expected values, so a missing key fails the test.
  Form->close();
  const TIniFile ini(Root() + "vopamemo.ini");
  EXPECT_FALSE(ini.ReadBool("Parameters", "AutoCleanup", true));
  EXPECT_EQ(ini.ReadInteger("Parameters", "DayAutoCleanup", 0), 3);
}

TEST_F(TrashCommands, TheDayFieldTakesDigitsTypedWithTheInputMethodOnAndSaysWhatItRefuses) {
  Open({});
  Action("acOpenTrash")->trigger();
  auto* days = Form->GetTrashPanel()->findChild<QLineEdit*>("EditTrasjDay");
  auto* note = Form->GetTrashPanel()->findChild<QLabel*>("DayNote");
  // The rows run in order. A refused input leaves the earlier 30 in place and shows the range
  // note, and the next accepted input clears the note. Text committed through the input method is
  // checked with qWaitFor because the field's text is polled until it matches or the wait ends.
  const struct {
    const char* Typed;  // committed by the input method over the selected field
    const char* Shown;
    int Days;
    const char* Note;
  } rows[] = {{"３０", "30", 30, ""},
              {"あ", "30", 30, "1 から 9999 までの数を入れてください。"},
              {"１２３４５", "30", 30, "1 から 9999 までの数を入れてください。"},
              {"１２", "12", 12, ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Typed);
    days->setFocus();
    QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
    TypeWithInputMethod(days, QString::fromUtf8(row.Typed));
    EXPECT_TRUE(QTest::qWaitFor([&] { return days->text() == row.Shown; })) << days->text().toStdString();
    EXPECT_EQ(Form->GetPrm().DayAutoCleanup, row.Days);
    EXPECT_EQ(note->text(), row.Note);
  }
}

TEST_F(TrashCommands, TheDayFieldShowsItsLargestValueWholeBeforeTheCaptionsWords) {
  Open({});
  Action("acOpenTrash")->trigger();
  QLineEdit* days = Form->GetTrashPanel()->findChild<QLineEdit*>("EditTrasjDay");
  QCheckBox* check = Form->GetTrashPanel()->findChild<QCheckBox*>("CheckTrash");
  days->selectAll();
  QTest::keyClicks(days, "9999");
  ASSERT_EQ(days->text(), "9999");
  QStyleOptionFrame frame;
  frame.initFrom(days);
  frame.lineWidth = days->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, days);
  const QRect inside =
      days->style()->subElementRect(QStyle::SE_LineEditContents, &frame, days).marginsRemoved(days->textMargins());
  // The text's width plus 4 pixels must fit inside the field's content rectangle, taken from the
  // style with the text margins removed.
  EXPECT_LE(days->fontMetrics().horizontalAdvance(days->text()) + 4, inside.width());
  QStyleOptionButton box;
  box.initFrom(check);
  // The caption's text before its first 日, measured from the start of the check box's contents,
  // gives the x where the caption's words begin. The day field's right edge must lie to the left
  // of it.
  const QString blanks = check->text().left(check->text().indexOf(QStringLiteral("日")));
  const int wordsLeft = check->x() + check->style()->subElementRect(QStyle::SE_CheckBoxContents, &box, check).left() +
                        check->fontMetrics().horizontalAdvance(blanks);
  EXPECT_LT(days->geometry().right(), wordsLeft);
}

TEST_F(TrashCommands, PageViewIsRefusedInTheTrashButKeptWhenTheTrashIsOpenedFromIt) {
  Open({});
  auto* pileButton = Child<QAbstractButton>("miniPageBtn");
  auto* pageButton = Child<QAbstractButton>("MiniPileViewBtn");
  TBook* book = &Book();
  Action("acOpenTrash")->trigger();
  // In the trash the page button is disabled, and clicking it leaves the pile view and the pile
  // button checked.
  EXPECT_FALSE(pageButton->isEnabled());
  Click(pageButton);
  EXPECT_EQ(Form->GetCurrentView(), Form->GetPileView());
  EXPECT_TRUE(pileButton->isChecked());
  EXPECT_FALSE(pageButton->isChecked());

  Form->SetCurrentBook(book);
  ShowPage();
  // Opened from the page view, the trash keeps that view. Once the user switches to the pile, the
  // page button is disabled again like any other time in the trash.
  Action("acOpenTrash")->trigger();
  EXPECT_EQ(Form->GetCurrentView(), Form->GetPageView());
  EXPECT_TRUE(pageButton->isChecked());
  Click(pileButton);
  EXPECT_EQ(Form->GetCurrentView(), Form->GetPileView());
  EXPECT_TRUE(pileButton->isChecked());
  EXPECT_FALSE(pageButton->isChecked());
  EXPECT_FALSE(pageButton->isEnabled());
}

TEST_F(TrashCommands, AMemoDeletedFromABookIsInTheTrashFileAfterTheNextSave) {
  Open({"keep", "first line\r\nsecond line"}, 1);
  Form->GetCurrent().Memo()->SetOption(kOptTitle, "titled");
  Press(Qt::Key_Delete, Qt::ControlModifier);
  Press(Qt::Key_S, Qt::ControlModifier);
  WaitForSaves();
  const QString trashPath = Trash().GetPath();
  // The trash file is read again from disk after the save, so the checks are on what was written
  // rather than on the book in memory. The date must match the in-memory memo exactly.
  const auto saved = TQumFileManager::OpenExisting<TTrashBook>(trashPath);
  ASSERT_NE(saved, nullptr);
  const TBook& trash = *saved;
  ASSERT_GE(trash.Count(), 1);
  const TSMemo* memo = trash.MemoAt(0);
  EXPECT_EQ(memo->Text(), "first line\r\nsecond line");
  EXPECT_EQ(memo->GetOption(kOptTitle), "titled");
  EXPECT_EQ(memo->GetOption(kOptTransfered), "True");
  EXPECT_EQ(memo->GetOption(kOptTrashDateTime), Trash().MemoAt(0)->GetOption(kOptTrashDateTime));
}

// A memo deleted to the trash and moved back into its book is the same memo, on disk as well:
// the identity its first save gave it goes with it both ways.
TEST_F(TrashCommands, AMemoKeepsItsIdThroughTheTrashAndBack) {
  Open({"keep", "moved"}, 1);
  const QString path = Book().GetPath();
  // A book just read is not written: something must be left to save.
  Book().SetModified();
  Press(Qt::Key_S, Qt::ControlModifier);
  WaitForSaves();
  const QString id = Book().MemoAt(1)->GetOption(kOptId);
  // The identity given by the first save is 16 characters long and must appear in the book file as
  // an ID attribute.
  ASSERT_EQ(id.size(), 16);
  ASSERT_TRUE(ReadBytes(path).contains(QStringLiteral("ID=\"%1\"").arg(id).toUtf8()));

  Press(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Trash().MemoAt(0)->GetOption(kOptId), id);
  Form->SetCurrentBook(&Trash());
  Form->GetCurrent().SelectMemoAt(0);
  // The memo is moved back by calling the memo commands directly, with the target book looked up
  // by its path in the file manager.
  Form->GetMemoCommands().MoveCurrentMemoTo(Form->GetFileManager()->FindFile(path));
  TBook& book = *Form->GetFileManager()->FindFile(path);
  ASSERT_EQ(Texts(book).first(), "moved");
  EXPECT_EQ(book.MemoAt(0)->GetOption(kOptId), id);
  const QByteArray attribute = QStringLiteral("ID=\"%1\"").arg(id).toUtf8();
  Press(Qt::Key_S, Qt::ControlModifier);
  WaitForSaves();
  // Exactly one ID attribute with this identity in the book file means the memo came back once and
  // was not written twice.
  EXPECT_EQ(ReadBytes(path).count(attribute), 1);
  // The trash keeps its copy until the book is known to hold the memo: the same memo, by its
  // identity. The record of its leaving names it too, and only that.
  const auto memosIn = [](const QByteArray& file) {
    // Each RemovedMemos attribute is stripped from the file, so what is left counts only the memo
    // entries themselves.
    return QString::fromUtf8(file).remove(QRegularExpression(QStringLiteral(" RemovedMemos=\"[^\"]*\""))).toUtf8();
  };
  const QByteArray kept = memosIn(ReadBytes(Trash().GetPath()));
  // Every mention of the identity in the remaining trash text must be a memo's own ID attribute.
  EXPECT_EQ(kept.count(id.toUtf8()), kept.count(attribute));
  Press(Qt::Key_S, Qt::ControlModifier);
  WaitForSaves();
  EXPECT_EQ(ReadBytes(path).count(attribute), 1);
  // After one more save, the trash file no longer holds the memo at all.
  EXPECT_FALSE(memosIn(ReadBytes(Trash().GetPath())).contains(id.toUtf8()));
}
