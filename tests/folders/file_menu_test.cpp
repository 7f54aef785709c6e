/*
 * Tests TVopaFileMenu, which fills a marked spot inside a host QMenu with entries read from a
 * folder of books. The fixture builds a popup of three items, points the file menu at the empty
 * middle one, asks for a refresh on each popup, and records every path passed to the click
 * callback. Each test makes files on disk, may write sort files, then opens menus and checks the
 * visible entries, enabled state, chosen paths and geometry. A folder's submenu is looked up among
 * Top's actions, so its parent must have been popped up first for it to exist.
 */
#include "folders/file_menu.h"
#include "folder_fixture.h"
#include "folders/sort_file.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QWheelEvent>

namespace {

// A popup "Top" holding a placeholder between two fixed items, filled from the book directory
// each time it pops up.
class FileMenuTest : public ::testing::Test {
 protected:
  // The order sets the target before the root path, so when the folder is set, the menu already
  // knows where its entries go.
  void SetUp() override {
    Top.addAction(QStringLiteral("first"));
    // An action with no text marks where the entries go. The tests see this same action as the
    // disabled "No Files" item when the folder holds nothing.
    Target = Top.addAction(QString());
    Top.addAction(QStringLiteral("last"));
    Menu.SetTargetMenu(&Top, Target);
    Menu.SetRefreshTiming(TVopaMenuRefreshTiming::tmrOnPopup);
    Menu.SetFileExtention(QStringLiteral(".vopa"));
    Menu.SetRootPath(Folder.Root());
    // Paths are appended, never replaced, so tests can check both how many choices were reported
    // and in what order.
    Menu.SetOnFileItemClick([this](const QString& path, TVopaFileMenu*) { Chosen << path; });
  }

  // Opens a menu as the user would and closes it again.
  static void PopUp(QMenu& menu) {
    // The popup call alone is enough for the on-popup refresh that the tests rely on. Closing at
    // once means no test leaves a menu open for the next step.
    menu.popup(QPoint(10, 10));
    menu.close();
  }
  // The visible entries of a menu, submenus marked with ">".
  static QStringList Entries(const QMenu& menu) {
    QStringList entries;
    for (const QAction* action : menu.actions())
      if (action->isVisible()) entries << action->text() + (action->menu() ? ">" : "");
    return entries;
  }
  // Only Top's own actions are searched, so this finds first-level folders only.
  QMenu& Submenu(const QString& title) {
    for (QAction* action : Top.actions())
      if (action->menu() && action->text() == title) return *action->menu();
    ADD_FAILURE() << "no submenu " << title.toStdString();
    // After a miss the failure is recorded and Top is returned. The caller then still gets a valid
    // reference and the test runs on to its checks.
    return Top;
  }

  TFolderFixture Folder;
  QMenu Top;
  QAction* Target = nullptr;
  // Members are destroyed in reverse order. Menu, which holds pointers to Top and Target,
  // therefore goes before them, and Folder goes last of all.
  TVopaFileMenu Menu;
  QStringList Chosen;
};

TEST_F(FileMenuTest, AnEmptyDirectoryShowsTheDisabledPlaceholder) {
  PopUp(Top);
  EXPECT_EQ(Entries(Top), (QStringList{"first", "No Files", "last"}));
  EXPECT_FALSE(Target->isEnabled());
}

TEST_F(FileMenuTest, EntriesFollowTheSortFileAndOnlyBooksAreListed) {
  // Empty/ holds no books, yet it is still listed as a submenu.
  Folder.Make({"a.vopa", "b.vopa", "notes.txt", "Folder/", "Empty/"});
  Folder.WriteSort(QString(), {"b.vopa=b", "Folder=Folder", "a.vopa=a", "Empty=Empty"});
  PopUp(Top);
  EXPECT_EQ(Entries(Top), (QStringList{"first", "b", "Folder>", "a", "Empty>", "last"}));
  PopUp(Submenu("Empty"));
  // The empty folder's placeholder has its own text, not the top menu's "No Files".
  EXPECT_EQ(Entries(Submenu("Empty")), QStringList{"ﾌｧｲﾙがありません"});
  EXPECT_FALSE(Submenu("Empty").actions().first()->isEnabled());
  EXPECT_EQ(Folder.SortBytes("Empty/"), QByteArray()) << "menus never write sort files";
}

// Names compare with their numbers by value, not digit by digit. Worked through: 9 < 519 < 742 <
// 1000, so "ブック 00519" comes after "ブック 9" despite its leading zeros.
TEST_F(FileMenuTest, EntriesNoSortFileOrdersGoInNaturalOrder) {
  Folder.Make({"ブック 00742.vopa", "ブック 00519.vopa", "ブック 1000.vopa", "ブック 9.vopa", "Box/", "Box/b 20.vopa",
               "Box/b 3.vopa", "Book 2.vopa"});
  Folder.WriteSort(QString(), {"Book 2.vopa=Book 2"});
  PopUp(Top);
  EXPECT_EQ(Entries(Top),
            (QStringList{"first", "Box>", "ブック 9", "ブック 00519", "ブック 00742", "ブック 1000", "Book 2", "last"}))
      << "what the sort file names comes after the rest, in its order";
  PopUp(Submenu("Box"));
  // In Box there is no sort file, so natural order puts "b 3" before "b 20".
  EXPECT_EQ(Entries(Submenu("Box")), (QStringList{"b 3", "b 20"}));
}

TEST_F(FileMenuTest, OpeningAgainNeverDuplicatesAndANewBookShowsAtTheNextPopup) {
  Folder.Make({"Folder/x.vopa", "Folder/y.vopa"});
  Folder.WriteSort(QString(), {"Folder=Folder"});
  Folder.WriteSort("Folder/", {"y.vopa=y", "x.vopa=x"});
  PopUp(Top);
  PopUp(Submenu("Folder"));
  // Popping the same submenu twice checks that a rebuild replaces the entries rather than
  // appending a second copy.
  PopUp(Submenu("Folder"));
  EXPECT_EQ(Entries(Submenu("Folder")), (QStringList{"y", "x"}));

  // Neither new file is named in a sort file. Each therefore goes ahead of the named entries in
  // its menu: "top" before "Folder", and "z" before "y" and "x".
  Folder.Make({"Folder/z.vopa", "top.vopa"});
  PopUp(Top);
  EXPECT_EQ(Entries(Top), (QStringList{"first", "top", "Folder>", "last"}));
  PopUp(Submenu("Folder"));
  EXPECT_EQ(Entries(Submenu("Folder")), (QStringList{"z", "y", "x"}));
}

TEST_F(FileMenuTest, ChoosingABookReportsItsPath) {
  Folder.Make({"Folder/x.vopa"});
  PopUp(Top);
  PopUp(Submenu("Folder"));
  // x is the folder's only book, so it is the last action of the submenu.
  Submenu("Folder").actions().last()->trigger();
  // The expected path is Root() and the relative name joined with nothing between them, which
  // requires Root() to end with a separator.
  EXPECT_EQ(Chosen, QStringList{Folder.Root() + "Folder/x.vopa"});
}

TEST_F(FileMenuTest, ADotListsEveryFileWithItsExtensionHiddenOrShown) {
  Folder.Make({"a.vopa", "notes.txt"});
  Folder.WriteSort(QString(), {"a.vopa=a", "notes.txt=notes"});
  // With "." as the extension, every file is listed, notes.txt included, and the extension is
  // hidden by default.
  Menu.SetFileExtention(QStringLiteral("."));
  PopUp(Top);
  EXPECT_EQ(Entries(Top), (QStringList{"first", "a", "notes", "last"}));
  // The new setting takes effect at the next popup, because the popup is what rebuilds the
  // entries.
  Menu.SetHideExtention(false);
  PopUp(Top);
  EXPECT_EQ(Entries(Top), (QStringList{"first", "a.vopa", "notes.txt", "last"}));
}

TEST_F(FileMenuTest, AThousandBooksScrollInOneColumnOnTheScreenEachReachableByKeysAndMouse) {
  QStringList books;
  for (int i = 0; i < 1000; ++i) books << QStringLiteral("Book %1.vopa").arg(i);
  Folder.Make(books);
  // Each popup rebuilds the entries; the last book is the one before the fixed "last".
  const auto openAtLastBook = [this] {
    Top.popup(QPoint(10, 10));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Top));
    // The final action is the fixed "last", so the book just before it is at size() - 2.
    return Top.actions()[Top.actions().size() - 2];
  };
  // An entry counts as shown only if its whole rectangle lies inside the menu. An entry that is
  // scrolled out, even partly, fails.
  const auto shown = [this](QAction* entry) { return Top.rect().contains(Top.actionGeometry(entry)); };
  QAction* lastBook = openAtLastBook();
  const QRect screen = Top.screen()->availableGeometry();
  EXPECT_LE(Top.height(), screen.height());
  EXPECT_LT(Top.width(), screen.width() / 2);
  QSet<int> columns;
  // All entries share one left x exactly when the menu uses a single column.
  for (QAction* entry : Top.actions()) columns << Top.actionGeometry(entry).left();
  EXPECT_EQ(columns.size(), 1);
  // The last book starts out of view, so reaching it needs a scroll.
  EXPECT_FALSE(shown(lastBook));

  // Up from the first entry wraps round to the end, which scrolls into view.
  QTest::keyClick(&Top, Qt::Key_Down);
  // The Down key before this made "first" active. This Up wraps round to the fixed "last", and the
  // next Up reaches the last book.
  QTest::keyClick(&Top, Qt::Key_Up);
  QTest::keyClick(&Top, Qt::Key_Up);
  EXPECT_EQ(Top.activeAction(), lastBook);
  EXPECT_TRUE(shown(lastBook));
  QTest::keyClick(&Top, Qt::Key_Return);
  ASSERT_EQ(Chosen.size(), 1);

  // The menu is rebuilt and shown from the top again, so the last book is out of view once more.
  lastBook = openAtLastBook();
  EXPECT_FALSE(shown(lastBook));
  // Each event is one notch of downward wheel at the menu's centre. The cap of 2000 turns ends the
  // loop even if the menu never scrolls, and the assert after it reports that case.
  for (int turn = 0; turn < 2000 && !shown(lastBook); ++turn) {
    const QPointF at(Top.width() / 2.0, Top.height() / 2.0);
    QWheelEvent wheel(at, Top.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Top, &wheel);
  }
  ASSERT_TRUE(shown(lastBook));
  QTest::mouseClick(&Top, Qt::LeftButton, {}, Top.actionGeometry(lastBook).center());
  // Both entries equal the first report: the click chose the same book the Return key did.
  EXPECT_EQ(Chosen, (QStringList{Chosen.value(0), Chosen.value(0)}));
}

TEST_F(FileMenuTest, AFolderOfAThousandBooksOpensInOneColumnOnTheScreen) {
  QStringList books;
  for (int i = 0; i < 1000; ++i) books << QStringLiteral("Many/Book %1.vopa").arg(i);
  Folder.Make(books);
  PopUp(Top);
  QMenu& many = Submenu("Many");
  // The submenu is popped up on its own at a fixed point, so its size is checked without depending
  // on where the parent menu sits.
  many.popup(QPoint(10, 10));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&many));
  EXPECT_LE(many.height(), many.screen()->availableGeometry().height());
  QSet<int> columns;
  for (QAction* entry : many.actions()) columns << many.actionGeometry(entry).left();
  EXPECT_EQ(columns.size(), 1);
  many.close();
}

TEST_F(FileMenuTest, AnAmpersandInANameShowsAsItselfAndIsNoAccelerator) {
  Folder.Make({"Tom&Jerry.vopa", "R&D/x.vopa"});
  // The menu is shown for real, because the key presses below need a visible menu to act on.
  Top.popup(QPoint(10, 10));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Top));
  QStringList seen;
  // iconText gives the text as drawn, with mnemonic markers taken out. The check is therefore on
  // what the user sees, however the ampersand is stored in text().
  for (const QAction* action : Top.actions())
    if (action->isVisible()) seen << action->iconText();
  // Sorting makes the check independent of the entry order.
  seen.sort();
  EXPECT_EQ(seen, (QStringList{"R&D", "Tom&Jerry", "first", "last"}));

  // J and D follow the ampersands in the names. Had those ampersands been taken as accelerators,
  // these keys would choose the book or open the R&D submenu.
  QTest::keyClick(&Top, Qt::Key_J);
  QTest::keyClick(&Top, Qt::Key_D);
  EXPECT_TRUE(Chosen.isEmpty());
  EXPECT_TRUE(Top.isVisible());
  for (const QMenu* folder : Top.findChildren<QMenu*>()) EXPECT_FALSE(folder->isVisible());
}

TEST_F(FileMenuTest, ManualTimingRebuildsOnlyWhenAsked) {
  // Under manual timing a popup leaves the entries as they were; only an explicit Refresh rebuilds
  // them.
  Menu.SetRefreshTiming(TVopaMenuRefreshTiming::tmrManual);
  Folder.Make({"a.vopa"});
  PopUp(Top);
  EXPECT_EQ(Entries(Top), (QStringList{"first", "No Files", "last"}));
  Menu.Refresh();
  EXPECT_EQ(Entries(Top), (QStringList{"first", "a", "last"}));
}

}  // namespace
