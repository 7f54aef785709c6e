// The settings command in the running window: OK applies every field at once, Cancel nothing.
#include "window_fixture.h"

#include "app/ini_file.h"
#include "mainwin/settings_dialog.h"
#include "test_support.h"
#include "view/aa_image.h"
#include "view/aa_paper.h"
#include "view/page_view.h"
#include "view/pile_view.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

namespace {

// Drives the modal settings dialog from inside its own event loop, since the command that opens it
// does not return until the dialog closes.
class WindowSettingsDialogTest : public WindowTest {
 protected:
  // Runs the settings command; edit acts on the open dialog, which then closes with button.
  void RunSettings(const std::function<void(TPagesDlg&)>& edit, const char* button) {
    // The zero-delay timer fires only once the modal loop of the trigger below is running, so the
    // dialog is then the active modal widget. An ASSERT failing here returns from the lambda only,
    // not from the test.
    QTimer::singleShot(0, Form.get(), [edit, button] {
      auto* dialog = qobject_cast<TPagesDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "ヴォパメモ－設定");
      edit(*dialog);
      QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    });
    // This blocks until the lambda clicks the button. The check after it confirms the dialog
    // really closed.
    Action("acShowOption0")->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  // Finds a dialog child by object name and type. It is null when there is no such child, or when
  // the child is of another type.
  template <class T>
  static T* In(TPagesDlg& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
  }
};

TEST_F(WindowSettingsDialogTest, OkAppliesEveryFieldAtOnce) {
  Open({"text memo", "=^.^="}, 0);
  Form->GetMemoCommands().SetMemoType(Book().MemoAt(1), "AA");
  const QString artFont = QFontDatabase::families(QFontDatabase::Japanese).last();
  RunSettings(
      [&artFont](TPagesDlg& dialog) {
        // Colours have no edit field in this test, so they go in through the dialog's working
        // copy. Starting from NewPRM keeps every other value the dialog holds.
        TVopaPrm prm = dialog.NewPRM();
        prm.PaperColors = {0x000080, 0xCCFFCC, clNone};
        prm.ActivePaperColors = {0x800000, 0xFFCCCC, clNone};
        dialog.SetNewPRM(prm);
        In<QLineEdit>(dialog, "opCaption")->setText("新しい題");
        In<QSpinBox>(dialog, "UpDown1")->setValue(16);
        In<QSpinBox>(dialog, "UpDown4")->setValue(14);
        In<QSpinBox>(dialog, "UpDown2")->setValue(12);
        In<QSpinBox>(dialog, "UpDown5")->setValue(22);
        In<QSpinBox>(dialog, "UpDown6")->setValue(3);
        In<QComboBox>(dialog, "ComboBox4")->setCurrentText(artFont);
      },
      "OKBtn");

  // The caption is shown after the book name "Test - ".
  EXPECT_EQ(Form->windowTitle(), "Test - 新しい題");
  EXPECT_EQ(Form->GetPrm().WindowCaption, "新しい題");
  EXPECT_EQ(List().font().pointSize(), 12);
  EXPECT_EQ(List().ItemHeight(), 22);
  EXPECT_EQ(List().ItemOffset(), 3);
  EXPECT_EQ(Pile().FontSize, 16);
  EXPECT_EQ(Pile().PaperFont().pointSize(), 16);
  EXPECT_EQ(Pile().Colors, Form->GetPrm().PaperColors);
  EXPECT_EQ(Form->GetPageView()->FontSize, 14);
  EXPECT_EQ(PileEditor(0)->font().pointSize(), 16);
  // Memo 0 is current, since Open was given index 0, so it takes the active colours. The other
  // papers take the plain paper colours.
  EXPECT_EQ(Pile().Papers().at(0)->Colors, (TColorSet{0x800000, 0xFFCCCC, clNone}));  // the current memo
  auto& art = dynamic_cast<TPileAAPaper&>(*Pile().Papers().at(1));
  EXPECT_EQ(art.Colors, Form->GetPrm().PaperColors);
  // The art paper re-renders its text with the newly chosen font, not only its colours.
  EXPECT_EQ(art.TextBitmap, RenderAAText("=^.^=", AAFont(artFont)));
}

TEST_F(WindowSettingsDialogTest, EveryNumberFieldTakesDigitsTypedWithTheInputMethodOn) {
  Open({"a"});
  // Each row names a line edit, the full-width text the input method commits, the half-width text
  // the edit must then show, the TVopaPrm member it sets, and the ini section and key it is saved
  // under. Row "Edit8" checks that a full-width minus gives -1.
  const struct {
    const char* Edit;
    const char* Typed;  // committed by the input method
    const char* Shown;
    int TVopaPrm::*Field;
    const char* Section;
    const char* Key;
    int Value;
  } rows[] = {
      {"opHistoryDaysEdit", "３０", "30", &TVopaPrm::HistoryDays, "Parameters", "HistoryDays", 30},
      {"opHistorySpaceMBEdit", "５１２", "512", &TVopaPrm::HistorySpaceMB, "Parameters", "HistorySpaceMB", 512},
      {"opMemoFontSize", "１６", "16", &TVopaPrm::PileFontSize, "Parameters", "PileFontSize", 16},
      {"Edit2", "１４", "14", &TVopaPrm::PageFontSize, "Parameters", "PageFontSize", 14},
      {"opListFontSize", "１２", "12", &TVopaPrm::ListFontSize, "List", "FontSize", 12},
      {"Edit3", "２２", "22", &TVopaPrm::ItemHeight, "List", "ItemHeight", 22},
      {"Edit8", "－１", "-1", &TVopaPrm::ItemOffset, "List", "ItemOffset", -1},
  };
  RunSettings(
      [&rows](TPagesDlg& dialog) {
        auto* pages = In<QTabWidget>(dialog, "PageControl1");
        for (const auto& row : rows) {
          auto* field = In<QLineEdit>(dialog, row.Edit);
          // Shows the tab that holds the field first, so the mouse click below lands on a visible
          // widget.
          for (int page = 0; page < pages->count(); ++page)
            if (pages->widget(page)->isAncestorOf(field)) pages->setCurrentIndex(page);
          QTest::mouseClick(field, Qt::LeftButton);
          // Ctrl+A selects the old contents so the committed text replaces them rather than being
          // added to them.
          QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
          // The input method writes to the box: its edit hands the focus on to it.
          TypeWithInputMethod(field->parentWidget(), QString::fromUtf8(row.Typed));
          EXPECT_EQ(field->text(), row.Shown) << row.Edit;
        }
      },
      "OKBtn");
  // Reads each field back through its member pointer, after OK has applied every field.
  for (const auto& row : rows) EXPECT_EQ(Form->GetPrm().*row.Field, row.Value) << row.Edit;
  // Closing the window writes the ini file, which is then read back independently.
  Form->close();
  const TIniFile ini(Root() + "vopamemo.ini");
  for (const auto& row : rows) EXPECT_EQ(ini.ReadInteger(row.Section, row.Key, 0), row.Value) << row.Key;
}

// Checks that Cancel leaves the form as it was, even after other dialog buttons have been used.
TEST_F(WindowSettingsDialogTest, CancelDiscardsEditsAndResets) {
  Open({"a"});
  TVopaPrm colored = Form->GetPrm();
  colored.PagePaperColors = {0x123456, 0x654321, clNone};
  Form->ApplySettings(colored);
  const TVopaPrm before = Form->GetPrm();
  const QString title = Form->windowTitle();
  RunSettings(
      [](TPagesDlg& dialog) {
        In<QLineEdit>(dialog, "opCaption")->setText("changed");
        In<QSpinBox>(dialog, "UpDown1")->setValue(19);
        // Button1 and Button4 are clicked inside the dialog. After Cancel, none of their effects
        // may reach the form's settings.
        QTest::mouseClick(In<QPushButton>(dialog, "Button1"), Qt::LeftButton);
        QTest::mouseClick(In<QPushButton>(dialog, "Button4"), Qt::LeftButton);
      },
      "CancelBtn");
  EXPECT_EQ(Form->windowTitle(), title);
  EXPECT_EQ(Form->GetPrm().WindowCaption, before.WindowCaption);
  EXPECT_EQ(Form->GetPrm().PileFontSize, before.PileFontSize);
  EXPECT_EQ(Form->GetPrm().PagePaperColors, before.PagePaperColors);
  EXPECT_EQ(Form->GetPrm().ItemHeight, before.ItemHeight);
  EXPECT_EQ(Pile().FontSize, before.PileFontSize);
}

}  // namespace
