// Compact window, stay on top, taskbar button and tray icon, help and about box.
#include "url_recorder.h"
#include "window_fixture.h"

#include "app/ini_file.h"
#include "mainwin/about_box.h"
#include "mainwin/web_links.h"
#include "mainwin/window_modes.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

// A desktop with a tray for the length of a test.
struct TTrayDesktop {
  // Tray code only runs when TrayAvailable says yes, so this forces a tray for the test. The
  // destructor puts back QSystemTrayIcon::isSystemTrayAvailable, so later tests see the platform's
  // real answer.
  TTrayDesktop() {
    TWindowModes::TrayAvailable = [] { return true; };
  }
  ~TTrayDesktop() { TWindowModes::TrayAvailable = &QSystemTrayIcon::isSystemTrayAvailable; }
};

QStringList EntryNames(const QMenu& menu) {
  QStringList names;
  // Entries are compared by object name rather than visible text, and each separator becomes "-".
  for (QAction* action : menu.actions()) names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
  return names;
}

class WindowModesTest : public WindowTest {
 protected:
  // This is the top-left of the memo pane in screen coordinates; the tests use it to check that
  // the pane stays still while the window changes around it.
  QPoint PaneOnScreen() const { return Child<QWidget>("Panel2")->mapToGlobal(QPoint(0, 0)); }
  QWidget* ListPane() const { return Child<QWidget>("ListPane"); }
  TWindowModes& Modes() const { return Form->GetWindowModes(); }
};

TEST_F(WindowModesTest, HidingAndShowingTheListKeepsTheMemoPaneInPlace) {
  Open({"a", "b"}, 0);
  const QRect full = Form->geometry();
  const QPoint pane = PaneOnScreen();
  const int listWidth = ListPane()->width();
  const int topBar = Child<QWidget>("Panel2")->mapTo(Form.get(), QPoint(0, 0)).y();

  Click(Child<QToolButton>("HideListBtn"));
  QApplication::processEvents();
  EXPECT_TRUE(Modes().IsCompact());
  EXPECT_FALSE(ListPane()->isVisible());
  EXPECT_FALSE(Form->menuBar()->isVisible());
  EXPECT_TRUE(Child<QToolButton>("CoolBtn")->isVisible());
  EXPECT_TRUE(Child<QToolButton>("HideListBtn")->isChecked());
  EXPECT_EQ(PaneOnScreen(), pane);
  // Compact mode moves the window's left and top edges inward. For example, a list of width 150
  // and a top bar of 40 turn a window at (100,100) sized 800x600 into one at (252,140) sized
  // 648x560.
  EXPECT_EQ(Form->geometry(), full.adjusted(listWidth + 2, topBar, 0, 0));

  // Leaving compact mode must give back the exact geometry and list width from before.
  Action("acShowList")->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(Modes().IsCompact());
  EXPECT_TRUE(ListPane()->isVisible());
  EXPECT_TRUE(Form->menuBar()->isVisible());
  EXPECT_FALSE(Child<QToolButton>("CoolBtn")->isVisible());
  EXPECT_TRUE(Child<QToolButton>("ShowListBtn")->isChecked());
  EXPECT_EQ(Form->geometry(), full);
  EXPECT_EQ(PaneOnScreen(), pane);
  EXPECT_EQ(ListPane()->width(), listWidth);
}

TEST_F(WindowModesTest, ClosingCompactStoresTheFullWindowWithoutTheSplitter) {
  Open({"a"});
  const int listWidth = ListPane()->width();
  const int topBar = Child<QWidget>("Panel2")->mapTo(Form.get(), QPoint(0, 0)).y();
  Action("acHideList")->trigger();
  QApplication::processEvents();
  // The stored place is the frame's, the stored size the client area's.
  const QRect compact(Form->pos(), Form->size());
  // Destroying the window writes its position to the ini file read below.
  Form.reset();

  TIniFile ini(Home.filePath("vopamemo.ini"));
  // The stored rectangle is the full window's, with the list width added back. For example, a
  // compact window at (252,140) sized 648x560, with a list of 150 and a top bar of 40, stores Left
  // 102, Top 100, Width 798 and Height 600.
  EXPECT_EQ(ini.ReadInteger("Position", "Left", 0), compact.left() - listWidth);
  EXPECT_EQ(ini.ReadInteger("Position", "Top", 0), compact.top() - topBar);
  EXPECT_EQ(ini.ReadInteger("Position", "Width", 0), compact.width() + listWidth);
  EXPECT_EQ(ini.ReadInteger("Position", "Height", 0), compact.height() + topBar);
  EXPECT_EQ(ini.ReadInteger("Position", "ListWidth", 0), listWidth);
}

TEST_F(WindowModesTest, StayOnTopFollowsTheActionAndRestoresAMinimisedWindow) {
  Open({"a"});
  const QRect bounds = Form->geometry();
  Action("acShowingFront")->trigger();
  // In Qt, changing window flags hides the window, so the visibility and geometry checks cover
  // showing it again afterwards.
  EXPECT_TRUE(Form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(Form->GetPrm().ShowingFront);
  EXPECT_TRUE(Action("acShowingFront")->isChecked());
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Form->geometry(), bounds);

  Action("acShowingFront")->trigger();
  EXPECT_FALSE(Form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(Action("acShowingFront")->isChecked());

  Form->showMinimized();
  // Turning stay-on-top on must also restore a minimised window.
  Modes().SetStayOnTop(true);
  EXPECT_FALSE(Form->isMinimized());
  EXPECT_TRUE(Form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(WindowModesTest, WithoutATrayTheTaskbarButtonStays) {
  TWindowModes::TrayAvailable = [] { return false; };
  Open({"a"});
  // With no tray, both wishes are still stored in the settings, but no icon is made and the window
  // keeps its taskbar button.
  Modes().SetTrayIcon(true);
  Modes().SetTaskbarButton(false);
  EXPECT_EQ(Modes().TrayIcon(), nullptr);
  EXPECT_EQ(Form->windowType(), Qt::Window);
  EXPECT_TRUE(Form->GetPrm().TaskTrayIcon);
  EXPECT_FALSE(Form->GetPrm().TaskBarIcon);
  TWindowModes::TrayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;
}

TEST_F(WindowModesTest, TrayOnlyWindowHidesWhenMinimisedAndComesBackOnAClick) {
  TTrayDesktop tray;
  Open({"a"});
  Modes().SetTrayIcon(true);
  Modes().SetTaskbarButton(false);
  ASSERT_NE(Modes().TrayIcon(), nullptr);
  EXPECT_TRUE(Modes().TrayIcon()->isVisible());
  EXPECT_EQ(Modes().TrayIcon()->toolTip(), Form->windowTitle());
  // Showing the tray icon without a taskbar button turns the window into a Qt::Tool window.
  EXPECT_EQ(Form->windowType(), Qt::Tool);
  EXPECT_TRUE(Form->isVisible());

  Form->showMinimized();
  QApplication::processEvents();
  EXPECT_FALSE(Form->isVisible());

  // The signal is emitted directly, standing in for a click on the tray icon.
  emit Modes().TrayIcon()->activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(Form->isVisible());
  EXPECT_FALSE(Form->isMinimized());

  // The taskbar button comes back as soon as the tray icon goes.
  Modes().SetTrayIcon(false);
  EXPECT_EQ(Form->windowType(), Qt::Window);
  EXPECT_TRUE(Form->isVisible());
}

TEST_F(WindowModesTest, StayOnTopFromTheTrayMenuBringsBackAWindowMinimisedToTheTray) {
  TTrayDesktop tray;
  Open({"a"});
  Modes().SetTrayIcon(true);
  Modes().SetTaskbarButton(false);
  const QRect bounds = Form->geometry();
  Form->showMinimized();
  QApplication::processEvents();
  ASSERT_FALSE(Form->isVisible());

  emit Modes().TrayIcon()->activated(QSystemTrayIcon::Context);
  // The last entry of the tray menu is acShowingFront, as the entry list checked later in this
  // file shows.
  Child<QMenu>("PopupTaskLeft")->actions().last()->trigger();
  QApplication::processEvents();

  EXPECT_TRUE(Form->isVisible());
  EXPECT_FALSE(Form->isMinimized());
  EXPECT_TRUE(Form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(Action("acShowingFront")->isChecked());
  EXPECT_EQ(Form->windowType(), Qt::Tool);
  // The window comes back as a tool window, still on top, at its old geometry.
  EXPECT_EQ(Form->geometry(), bounds);
}

TEST_F(WindowModesTest, TrayAndCompactMenusHoldTheirEntries) {
  Open({"a"});
  EXPECT_EQ(EntryNames(*Child<QMenu>("PopupTaskLeft")),
            QStringList({"FileExit1", "-", "acPastAsNewMemo", "acShowingFront"}));
  EXPECT_EQ(EntryNames(*Child<QMenu>("PopupCool")),
            QStringList({"acShowList", "acShowingFront", "-", "acShowOption0", "-", "FileExit1"}));
  Modes().SetStayOnTop(true);
  EXPECT_TRUE(Action("acShowingFront")->isChecked());
  EXPECT_EQ(Action("acShowingFront")->text(), "最前面に表示");
  EXPECT_EQ(Action("acShowList")->text(), "全体表示");
}

TEST_F(WindowModesTest, HelpOpensTheHelpPage) {
  TUrlRecorder recorder;
  Open({"a"});
  Action("acOpenHelp")->trigger();
  EXPECT_EQ(recorder.Opened, QList<QUrl>{QUrl(kHelpPage)});
  EXPECT_EQ(QUrl(kHelpPage).scheme(), "https");
}

TEST_F(WindowModesTest, AboutBoxShowsTheVersionAndEachButtonOpensItsAddress) {
  TUrlRecorder recorder;
  Open({"a"});
  QString version;
  for (const char* button : {"ProductPageBtn", "HelpPageBtn", "MailBtn"}) {
    // The about box is modal and its trigger blocks, so a queued single-shot runs inside the box's
    // own event loop. It reads the version label and then clicks one button.
    QTimer::singleShot(0, [&version, button] {
      auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      version = box->Version->text();
      QTest::mouseClick(box->findChild<QPushButton*>(button), Qt::LeftButton);
    });
    // There is one pass per button, so three boxes are opened and closed in turn.
    Action("acOpenAbout")->trigger();
  }
  EXPECT_EQ(version, "バージョン: 1.7.0.31");
  // The addresses are recorded in the order the buttons were clicked.
  EXPECT_EQ(recorder.Opened, QList<QUrl>({QUrl(kProductPage), QUrl(kHelpPage), QUrl(kMakerMail)}));
  EXPECT_EQ(QUrl(kMakerMail).scheme(), "mailto");
  // Each button click closes its box, so no modal widget remains at the end.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
