// Keys typed after the start, a click in the memo list, a menu or a view switch reach the
// current memo instead of getting lost.
#include "window_fixture.h"

#include "book/book.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>

namespace {

// The book shows with no memo current; the first key makes the first memo current and reaches it.
TEST_F(WindowTest, TheFirstKeysAfterTheStartGoToTheEndOfTheFirstMemo) {
  Open({QStringLiteral("first"), QStringLiteral("second")});
  // Right after opening, CurrentIndex is -1: no memo is current yet.
  EXPECT_EQ(CurrentIndex(), -1);
  // This first key has to select memo 0 and land at the end of its text, not be used up by the
  // selection.
  Type("x");
  EXPECT_EQ(CurrentIndex(), 0);
  ASSERT_EQ(FocusedEditor(), PileEditor(0));
  Type("y");
  // "first" then "x" then "y" gives "firstxy": both keys reach the end of memo 0, and neither is
  // lost while the memo becomes current.
  EXPECT_EQ(MemoText(0), QStringLiteral("firstxy"));
}

TEST_F(WindowTest, AFirstPasteAfterTheStartGoesIntoTheFirstMemo) {
  Open({QStringLiteral("first"), QStringLiteral("second")});
  ASSERT_EQ(CurrentIndex(), -1);
  QApplication::clipboard()->setText(QStringLiteral("貼り付け"));
  // Ctrl+V with no current memo must act like a typed key: make memo 0 current and insert the
  // clipboard text at its end.
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(CurrentIndex(), 0);
  EXPECT_EQ(MemoText(0), QStringLiteral("first貼り付け"));
}

TEST_F(WindowTest, TypingAfterAListClickContinuesTheLastLineOfLoadedAndNewMemos) {
  Open({QStringLiteral("loaded")});
  // Ctrl+N puts the new memo at row 0, which pushes "loaded" down to row 1, as the final order
  // shows.
  Press(Qt::Key_N, Qt::ControlModifier);
  Type("made");
  QWidget* rows = List().viewport();
  const int height = List().ItemHeight();
  // Row 1 (the loaded memo) is clicked first, then row 0 (the new one), so both kinds of memo are
  // checked.
  for (int index : {1, 0}) {
    // This aims at the middle of a row, assuming the list is not scrolled. For example, a row
    // height of 20 and index 1 give y = 30.
    QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(20, height * index + height / 2));
    QApplication::processEvents();
    ASSERT_EQ(CurrentIndex(), index);
    Type("!");
  }
  EXPECT_EQ(Texts(Book()), QStringList({QStringLiteral("made!"), QStringLiteral("loaded!")}));
}

TEST_F(WindowTest, KeysWorkAfterEscapeOutOfAMainMenu) {
  Open({QStringLiteral("a")});
  QMenuBar* bar = Form->menuBar();
  for (QAction* menu : bar->actions()) {
    // A menu with no entries opens no popup, so the assertion below would fail for it.
    if (menu->menu()->isEmpty()) continue;
    SCOPED_TRACE(menu->text().toStdString());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu).center());
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    // The offscreen platform leaves the closed drop-down active; a desktop gives it back.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QApplication::processEvents();
    // The count is read on each pass, because every pass adds a memo.
    const int count = Book().Count();
    Press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Book().Count(), count + 1);
    Type("typed");
    // The new memo sits at index 0, and each pass makes a fresh one, so "typed" is its whole text.
    EXPECT_EQ(MemoText(0), QStringLiteral("typed"));
  }
}

TEST_F(WindowTest, NoKeyIsClaimedTwiceInTheWindow) {
  Open({QStringLiteral("a")});
  QHash<QKeySequence, QStringList> owners;
  // findChildren searches recursively, so this also gathers actions owned by submenus. The failure
  // message names every owner of the shared sequence.
  for (QAction* action : Form->findChildren<QAction*>())
    for (const QKeySequence& keys : action->shortcuts()) owners[keys].append(action->objectName());
  for (auto it = owners.cbegin(); it != owners.cend(); ++it)
    EXPECT_EQ(it.value().size(), 1) << it.key().toString().toStdString() << ": "
                                    << it.value().join(QLatin1Char(' ')).toStdString();
}

TEST_F(WindowTest, TheViewButtonsLeaveTheKeyboardWithTheCurrentMemo) {
  Open({QStringLiteral("a"), QStringLiteral("b")}, 1);
  // This button switches to the page view, and the one below switches back to the pile.
  Click(Child<QAbstractButton>("MiniPileViewBtn"));
  ASSERT_EQ(Form->GetCurrentView(), Form->GetPageView());
  Type("x");
  Click(Child<QAbstractButton>("miniPageBtn"));
  ASSERT_EQ(Form->GetCurrentView(), Form->GetPileView());
  Type("y");
  // "bxy" shows that memo 1 kept the keyboard through both switches, and that the page's typing
  // reached it.
  EXPECT_EQ(MemoText(1), QStringLiteral("bxy"));
}

}  // namespace
