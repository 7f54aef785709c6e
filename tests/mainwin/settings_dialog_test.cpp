// The settings dialog on its own: what OK stores, what Cancel leaves, the book choice.
#include "mainwin/settings_dialog.h"

#include "folders/file_box.h"
#include "test_support.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// This caption is both the menu entry and the button text for not naming a startup book.
const QString kLastBook = QStringLiteral("前回終了時のブック");

// Settings whose fonts are all offered, so OK stores what it was given.
TVopaPrm InstalledFontPrm() {
  // The list starts with the default font name. value(i, fallback) still yields names when few
  // Japanese families are installed.
  const QStringList fonts = QStringList{kDefaultFontName} + QFontDatabase::families(QFontDatabase::Japanese);
  TVopaPrm prm;
  prm.WindowCaption = "My memos";
  prm.PileFontName = fonts.value(0);
  // Distinct fonts where available, so a swapped pair of font fields would show up as a mismatch.
  prm.PageFontName = fonts.value(1, fonts.value(0));
  prm.AAFontName = fonts.value(2, fonts.value(0));
  prm.ListFontName = fonts.value(0);
  prm.PileFontSize = 11;
  prm.PageFontSize = 13;
  prm.ListFontSize = 9;
  // Every size is inside the range the dialog accepts, so OK stores these values unchanged.
  prm.ItemHeight = 20;
  prm.ItemOffset = 2;
  prm.PaperColors = {0x102030, 0x405060, clNone};
  prm.ActivePaperColors = {0x0000FF, 0xAAFFFF, clNone};
  return prm;
}

class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One book at the top and one in a subfolder, so the book menus have a plain entry "First" and
    // a folder holding "Inner".
    WriteBytes(Books.filePath("First.vopa"), "x");
    WriteBytes(Books.filePath("Folder/Inner.vopa"), "x");
  }
  void Open(const TVopaPrm& prm) {
    // The books root is passed with a trailing slash. Opening again replaces the previous dialog,
    // so earlier child pointers become stale.
    Dialog = std::make_unique<TPagesDlg>(prm, Books.path() + QLatin1Char('/'));
    // InitControls fills the controls from prm. It runs before show so the tests see the loaded
    // values.
    Dialog->InitControls();
    Dialog->show();
    // Waiting until the window is exposed makes the later mouse clicks land on the real widgets.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
  }
  template <class T>
  T* Child(const char* name) const {
    // The lookup is by object name. A missing name is reported as a failure that names it, and
    // null is returned.
    T* child = Dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  void Click(const char* name) const { QTest::mouseClick(Child<QWidget>(name), Qt::LeftButton); }
  // Opens a book button's menu the way a click does and runs the entry captioned caption.
  void ChooseFromMenu(const char* menuName, const QString& caption) const {
    auto* menu = Child<QMenu>(menuName);
    // The book menus are filled on aboutToShow, so the signal is emitted by hand in place of
    // opening the menu.
    emit menu->aboutToShow();
    // Folders are filled as they open.
    for (QMenu* folder : menu->findChildren<QMenu*>()) emit folder->aboutToShow();
    // The first action whose text equals the caption is triggered. If none matches, the test fails
    // and names the caption.
    for (QAction* action : menu->findChildren<QAction*>())
      if (action->text() == caption) return action->trigger();
    ADD_FAILURE() << "no entry " << caption.toStdString();
  }

  QTemporaryDir Books;
  std::unique_ptr<TPagesDlg> Dialog;
};

TEST_F(SettingsDialogTest, OkWithoutChangesStoresTheSameValuesTabLengthInStepsOfFour) {
  // The expected values show the rule: 8 stays 8, 10 drops to 8, 40 is capped at 32 and 2 is
  // raised to 4. The tab length is stored as a multiple of four from 4 to 32.
  for (auto [stored, expected] : {std::pair{8, 8}, {10, 8}, {40, 32}, {2, 4}}) {
    TVopaPrm prm = InstalledFontPrm();
    prm.TabLength = stored;
    Open(prm);
    Click("OKBtn");
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    TVopaPrm want = prm;
    want.TabLength = expected;
    const TVopaPrm& got = Dialog->NewPRM();
    EXPECT_EQ(got.TabLength, expected) << stored;
    // std::tie compares every listed field in one expression. TabLength is checked on its own
    // above because it is expected to change.
    EXPECT_TRUE(std::tie(got.WindowCaption, got.PileFontName, got.PageFontName, got.AAFontName, got.ListFontName,
                         got.PileFontSize, got.PageFontSize, got.ListFontSize, got.ItemHeight, got.ItemOffset,
                         got.SpecificBook, got.DropTextToSpecificBook, got.TaskBarIcon, got.TaskTrayIcon,
                         got.PaperColors, got.ActivePaperColors) ==
                std::tie(want.WindowCaption, want.PileFontName, want.PageFontName, want.AAFontName, want.ListFontName,
                         want.PileFontSize, want.PageFontSize, want.ListFontSize, want.ItemHeight, want.ItemOffset,
                         want.SpecificBook, want.DropTextToSpecificBook, want.TaskBarIcon, want.TaskTrayIcon,
                         want.PaperColors, want.ActivePaperColors))
        << stored;
  }
}

TEST_F(SettingsDialogTest, SizesOutsideTheirRangesOpenAndStoreClamped) {
  TVopaPrm prm = InstalledFontPrm();
  // Each value lies outside its range: page font size 30, item offset -5, item height 99.
  prm.PageFontSize = 30;
  prm.ItemOffset = -5;
  prm.ItemHeight = 99;
  Open(prm);
  // The fields show the clamped values (20 and -1) as soon as the dialog opens, before OK is
  // pressed.
  EXPECT_EQ(Child<QLineEdit>("Edit2")->text(), "20");
  EXPECT_EQ(Child<QLineEdit>("Edit8")->text(), "-1");
  Click("OKBtn");
  EXPECT_EQ(Dialog->NewPRM().PageFontSize, 20);
  EXPECT_EQ(Dialog->NewPRM().ItemOffset, -1);
  // An item height of 99 is stored as 50, the top of its range.
  EXPECT_EQ(Dialog->NewPRM().ItemHeight, 50);
}

TEST_F(SettingsDialogTest, FontNotInstalledKeepsItsName) {
  TVopaPrm prm = InstalledFontPrm();
  prm.AAFontName = "No Such Font 42";
  Open(prm);
  // An index of -1 means no entry is selected; the unknown name is not swapped for an installed
  // font.
  EXPECT_EQ(Child<QComboBox>("ComboBox4")->currentIndex(), -1);
  Click("OKBtn");
  // Because nothing was chosen, OK keeps the stored name as it was.
  EXPECT_EQ(Dialog->NewPRM().AAFontName, "No Such Font 42");
}

TEST_F(SettingsDialogTest, StartupBookChoice) {
  TVopaPrm prm = InstalledFontPrm();
  prm.SpecificBook = true;
  prm.StartupBook = Books.filePath("First.vopa");
  Open(prm);
  auto* button = Child<QPushButton>("opStartupBookBtn");
  // The button shows the book's file name without its .vopa extension.
  EXPECT_EQ(button->text(), "First");

  // The last book again: the setting goes off, the path stays.
  ChooseFromMenu("opStartupBookPopup", kLastBook);
  EXPECT_EQ(button->text(), kLastBook);
  Click("OKBtn");
  EXPECT_FALSE(Dialog->NewPRM().SpecificBook);
  // SpecificBook is turned off while StartupBook keeps the old path.
  EXPECT_EQ(Dialog->NewPRM().StartupBook, Books.filePath("First.vopa"));

  // A book in a folder of the tree.
  Open(InstalledFontPrm());
  // The pointer is fetched again because Open built a new dialog.
  button = Child<QPushButton>("opStartupBookBtn");
  EXPECT_EQ(button->text(), kLastBook);
  ChooseFromMenu("opStartupBookPopup", "Inner");
  EXPECT_EQ(button->text(), "Inner");
  Click("OKBtn");
  EXPECT_TRUE(Dialog->NewPRM().SpecificBook);
  // cleanPath removes the double slash or dot segments that joining the root and folder may leave.
  EXPECT_EQ(QDir::cleanPath(Dialog->NewPRM().StartupBook), QDir::cleanPath(Books.filePath("Folder/Inner.vopa")));
}

TEST_F(SettingsDialogTest, ABookNameWithAnAmpersandIsNoAcceleratorOnItsButton) {
  WriteBytes(Books.filePath("Tom&Jerry.vopa"), "x");
  TVopaPrm prm = InstalledFontPrm();
  prm.SpecificBook = true;
  prm.StartupBook = Books.filePath("Tom&Jerry.vopa");
  Open(prm);
  Dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
  // Alt+J would open a menu if "&J" in "Tom&Jerry" acted as a mnemonic. The lambda reports whether
  // a popup opened and closes it, so the next press starts clean.
  const auto pressAltJ = [this] {
    QTest::keyClick(Dialog.get(), Qt::Key_J, Qt::AltModifier);
    const bool popped = QApplication::activePopupWidget() != nullptr;
    if (popped) QApplication::activePopupWidget()->close();
    return popped;
  };
  EXPECT_FALSE(pressAltJ()) << "as opened";
  // The menu entry's caption doubles the ampersand, so the menu shows the name literally.
  ChooseFromMenu("opDropTextBookPopup", "Tom&&Jerry");
  EXPECT_FALSE(pressAltJ()) << "as chosen";
  Click("OKBtn");
  // The stored path keeps the single ampersand of the file name.
  EXPECT_EQ(QDir::cleanPath(Dialog->NewPRM().DropTextBook), QDir::cleanPath(Books.filePath("Tom&Jerry.vopa")));
}

TEST_F(SettingsDialogTest, FontListsOfferTheDefaultAndTheFontsThatDrawJapaneseTenRowsAtATime) {
  Open(InstalledFontPrm());
  const QStringList symbols = QFontDatabase::families(QFontDatabase::Symbol);
  for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"}) {
    auto* fonts = Child<QComboBox>(name);
    EXPECT_EQ(fonts->itemText(0), kDefaultFontName) << name;
    EXPECT_GT(fonts->count(), 1) << name << ": the Japanese fonts installed for the tests";
    // Every entry after the default must support Japanese and must not be a symbol font. Any that
    // fail are collected so the failure message lists them all.
    QStringList cannot;
    for (int i = 1; i < fonts->count(); ++i)
      if (!QFontDatabase::writingSystems(fonts->itemText(i)).contains(QFontDatabase::Japanese))
        cannot << fonts->itemText(i);
    for (const QString& symbol : symbols)
      if (fonts->findText(symbol) >= 0) cannot << symbol;
    EXPECT_EQ(cannot, QStringList()) << name;
  }

  // A long list (more fonts than this machine has) drops down ten rows high.
  Child<QTabWidget>("PageControl1")->setCurrentIndex(2);
  auto* fonts = Child<QComboBox>("ComboBox2");
  for (int i = 0; i < 40; ++i) fonts->addItem(QStringLiteral("Font %1").arg(i));
  QTest::mouseClick(fonts, Qt::LeftButton);
  auto* view = fonts->view();
  ASSERT_TRUE(view->isVisible());
  const int row = view->sizeHintForRow(0);
  // The rows under the top and bottom pixels of the viewport give the visible row span. For
  // example, rows 0 to 9 make 10.
  const int first = view->indexAt(QPoint(2, 1)).row();
  const int last = view->indexAt(QPoint(2, view->viewport()->height() - 2)).row();
  EXPECT_EQ(last - first + 1, 10);
  // Keeping the popup under 11 rows high rules out an eleventh partly shown row.
  EXPECT_LT(view->window()->height(), 11 * row);
  view->window()->close();
}

TEST_F(SettingsDialogTest, DropBookChoiceAndIcons) {
  TVopaPrm prm = InstalledFontPrm();
  prm.TaskTrayIcon = true;
  prm.TaskBarIcon = false;
  Open(prm);
  // opIcons1 is the button for the tray icon with no taskbar icon.
  EXPECT_TRUE(Child<QRadioButton>("opIcons1")->isChecked());
  EXPECT_EQ(Child<QPushButton>("opDroptextBookBtn")->text(), "表示中のブック");
  ChooseFromMenu("opDropTextBookPopup", "First");
  Child<QTabWidget>("PageControl1")->setCurrentIndex(0);
  auto* both = Child<QRadioButton>("opIcons2");
  QTest::mouseClick(both, Qt::LeftButton, {}, QPoint(6, both->height() / 2));  // on its circle
  Click("OKBtn");
  // Choosing a book from the drop-text menu turns DropTextToSpecificBook on and stores that book's
  // path.
  EXPECT_TRUE(Dialog->NewPRM().DropTextToSpecificBook);
  EXPECT_EQ(QDir::cleanPath(Dialog->NewPRM().DropTextBook), QDir::cleanPath(Books.filePath("First.vopa")));
  // opIcons2 sets both icon flags.
  EXPECT_TRUE(Dialog->NewPRM().TaskBarIcon);
  EXPECT_TRUE(Dialog->NewPRM().TaskTrayIcon);
}

TEST_F(SettingsDialogTest, ColourEditOfTheChosenSampleAndResetLiveOnlyInTheCopy) {
  const TVopaPrm prm = InstalledFontPrm();
  Open(prm);
  auto* selected = Child<QLineEdit>("Edit6");
  QTest::mouseClick(selected, Qt::LeftButton);
  // Clicking the sample field Edit6 makes the active-paper slot the chosen one.
  EXPECT_EQ(Dialog->SelectedSlot(), TPagesDlg::kActiveSlot);
  auto* shape = Child<QFrame>("Shape1");
  EXPECT_TRUE(shape->isVisible());
  // The selection frame Shape1 sits 3 pixels outside the sample on the top and left and 2 pixels
  // outside on the right and bottom.
  EXPECT_EQ(shape->geometry(), selected->geometry().adjusted(-3, -3, 2, 2));

  auto* colorDialog = Child<QColorDialog>("ColorDialog1");
  // The zero-time shot runs inside the colour dialog's modal loop once Button2 opens it. It checks
  // the starting colour, then picks a colour and accepts.
  QTimer::singleShot(0, colorDialog, [colorDialog] {
    EXPECT_EQ(colorDialog->currentColor(), QColor(0xFF, 0, 0));  // starts from the slot's font colour
    colorDialog->setCurrentColor(QColor(0x11, 0x22, 0x33));
    colorDialog->accept();
  });
  Click("Button2");
  // QColor(0x11, 0x22, 0x33) is stored as 0x332211, so TColor holds red in the low byte. Only the
  // first entry of the set changes.
  EXPECT_EQ(Dialog->NewPRM().ActivePaperColors, (TColorSet{0x332211, 0xAAFFFF, clNone}));
  EXPECT_EQ(selected->palette().color(QPalette::Text), QColor(0x11, 0x22, 0x33));
  // The picked colour is also kept in custom colour slot 2.
  EXPECT_EQ(QColorDialog::customColor(2), QColor(0x11, 0x22, 0x33));  // "ColorC"

  // Button1 resets the colours. Both the active and the page sets return to the values checked
  // below, and the Edit1 sample shows the page back colour.
  Click("Button1");
  EXPECT_EQ(Dialog->NewPRM().ActivePaperColors, (TColorSet{0xFF0000, 0xAAFFFF, clNone}));
  EXPECT_EQ(Dialog->NewPRM().PagePaperColors, (TColorSet{clWindowText, 0xEEFFFF, clNone}));
  EXPECT_EQ(Child<QLineEdit>("Edit1")->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xEE));
  EXPECT_EQ(Child<QSpinBox>("UpDown4")->value(), 12);

  // Cancel gives Rejected. What NewPRM showed were only the dialog's own edits.
  Click("CancelBtn");
  EXPECT_EQ(Dialog->result(), QDialog::Rejected);
}

TEST_F(SettingsDialogTest, PreviewsFollowTheControls) {
  Open(InstalledFontPrm());
  // UpDown1 drives the two pile previews, Edit5 and Edit7. The page preview Edit1 keeps its own
  // size.
  Child<QSpinBox>("UpDown1")->setValue(18);
  EXPECT_EQ(Child<QLineEdit>("Edit5")->font().pointSize(), 18);
  EXPECT_EQ(Child<QLineEdit>("Edit7")->font().pointSize(), 18);
  EXPECT_NE(Child<QLineEdit>("Edit1")->font().pointSize(), 18);
  Child<QSpinBox>("UpDown5")->setValue(33);
  // The file box preview takes its item height straight from UpDown5.
  EXPECT_EQ(Child<TVopaFileBox>("VopaFileBox1")->ItemHeight(), 33);
  // Button4 resets the list settings to item height 17, list font size 10 and the default font in
  // ComboBox2.
  Click("Button4");
  EXPECT_EQ(Child<TVopaFileBox>("VopaFileBox1")->ItemHeight(), 17);
  EXPECT_EQ(Child<QLineEdit>("opListFontSize")->text(), "10");
  EXPECT_EQ(Child<QComboBox>("ComboBox2")->currentText(), kDefaultFontName);
}

TEST_F(SettingsDialogTest, HowLongAndInHowMuchRoomEarlierVersionsAreKeptIsTypedOnTheBasicPage) {
  TVopaPrm prm = InstalledFontPrm();
  prm.HistoryDays = 30;
  prm.HistorySpaceMB = 200;
  Open(prm);
  EXPECT_EQ(Child<QLineEdit>("opHistoryDaysEdit")->text(), "30");
  EXPECT_EQ(Child<QLineEdit>("opHistorySpaceMBEdit")->text(), "200");
  for (const auto& [edit, typed] : {std::pair{"opHistoryDaysEdit", "7"}, {"opHistorySpaceMBEdit", "0"}}) {
    auto* field = Child<QLineEdit>(edit);
    field->setFocus();
    // Selecting all first makes the typed text replace the value and not add to it.
    field->selectAll();
    QTest::keyClicks(field, typed);
  }
  Click("OKBtn");
  EXPECT_EQ(Dialog->NewPRM().HistoryDays, 7);
  // A space of 0 MB is accepted and stored as 0.
  EXPECT_EQ(Dialog->NewPRM().HistorySpaceMB, 0);
}

TEST_F(SettingsDialogTest, ANumberFieldKeepsItsValueWhenItCannotTakeAnEntryAndSaysWhy) {
  TVopaPrm prm = InstalledFontPrm();
  prm.HistoryDays = 30;
  Open(prm);
  Child<QTabWidget>("PageControl1")->setCurrentIndex(0);
  auto* days = Child<QLineEdit>("opHistoryDaysEdit");
  auto* note = Child<QLabel>("NumberNote");
  const struct {
    const char* Why;
    // An input method commits the text in one step, as IME typing does, and not as key presses.
    const char* Typed;  // committed by the input method; none: the field emptied
    const char* Shown;  // until the field is left
  } rows[] = {{"no number", "あ", "30"},
              {"past the largest", "９９９９", "30"},
              {"below the smallest, refused as the field is left", "０", "0"},
              {"nothing", nullptr, ""}};
  for (const auto& row : rows) {
    note->clear();
    QTest::mouseClick(days, Qt::LeftButton);
    // Ctrl+A selects the whole field so the next entry replaces it.
    QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
    if (row.Typed)
      TypeWithInputMethod(Child<QSpinBox>("opHistoryDays"), QString::fromUtf8(row.Typed));
    else
      QTest::keyClick(days, Qt::Key_Backspace);
    EXPECT_EQ(days->text(), row.Shown) << row.Why;
    // Clicking the space field leaves the days field. Each refused entry must then show 30 again
    // and the note must give the range.
    QTest::mouseClick(Child<QLineEdit>("opHistorySpaceMBEdit"), Qt::LeftButton);
    EXPECT_EQ(days->text(), "30") << row.Why;
    EXPECT_EQ(note->text(), "1 から 3650 までの数を入れてください。") << row.Why;
  }
  QTest::mouseClick(days, Qt::LeftButton);
  QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
  // A full-width 7 lies within 1 to 3650. It is taken as 7 and clears the note.
  TypeWithInputMethod(Child<QSpinBox>("opHistoryDays"), QStringLiteral("７"));
  EXPECT_EQ(note->text(), "") << "a number taken clears the note";
  Click("OKBtn");
  EXPECT_EQ(Dialog->NewPRM().HistoryDays, 7);
}

}  // namespace
