/*
 * Tests TVopaFileBox as the user drives it. Clicks open and close folders and mark the current
 * folder or book, with their colours and edges; an Alt-click closes side folders. A right-click
 * opens the popup menu, and Ctrl-drags drop at positions chosen by the quarter of the target row.
 * Other tests check refused drops, drop marks, Escape, opening a folder by resting on it, and the
 * opening animation's frame counts and its not holding up input. Every folder's order is fixed by
 * sort files, so the expected row lists are exact.
 */
#include "folders/sort_file.h"
#include "tree_box_fixture.h"
#include "view/case_name.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

// Top level: A (a1, a2, Inner (i)), B (b), x, y; every folder in a known order.
void ShowStandard(TFolderFixture& folder) {
  // The sort files are written before the books are made. A/ is created first so its file has
  // somewhere to go. B and Inner hold one book each and need no file.
  folder.WriteSort(QString(), {"A=A", "B=B", "x.vopa=x", "y.vopa=y"});
  folder.Make({"A/"});
  folder.WriteSort("A/", {"a1.vopa=a1", "a2.vopa=a2", "Inner=Inner"});
}

class TreeBoxClickTest : public TreeBoxTest {
 protected:
  void SetUp() override {
    TreeBoxTest::SetUp();
    ShowStandard(Folder);
    Show({"A/a1.vopa", "A/a2.vopa", "A/Inner/i.vopa", "B/b.vopa", "x.vopa", "y.vopa"});
  }
};

TEST_F(TreeBoxClickTest, ClickOnAClosedFolderOpensItAsTheCurrentFolderWithItsBlockOutlined) {
  ASSERT_EQ(Shown(), (QStringList{"A", "B", "x", "y"}));
  Click(Row("A"));
  EXPECT_EQ(Shown(), (QStringList{"A", "  a1", "  a2", "  Inner", "B", "x", "y"}));
  EXPECT_EQ(Box.CurrentFolder(), Box.NodeAt(0));
  EXPECT_EQ(Box.CurrentFolderPath(), Folder.Root() + "A/");
  EXPECT_EQ(BackAt(0), Color(0xCCFFFF));
  // Edge and background checks use the fixture's pixel samples, which assumes the view has not
  // scrolled.
  EXPECT_EQ(EdgeAt(1), Color(clBtnShadow)) << "rows of the current folder get left edges";
  EXPECT_NE(BottomEdgeAt(1), Color(clBtnShadow));
  EXPECT_EQ(BottomEdgeAt(3), Color(clBtnShadow)) << "the last of them a bottom edge";
  EXPECT_NE(EdgeAt(4), Color(clBtnShadow));
  EXPECT_TRUE(Clicked.isEmpty()) << "folders are not reported";

  // A second click on an open folder closes it again.
  Click(Row("A"));
  EXPECT_EQ(Shown(), (QStringList{"A", "B", "x", "y"}));
}

TEST_F(TreeBoxClickTest, ClickOnABookReportsItAndMarksItCurrentInItsFolder) {
  Click(Row("B"));
  Click(Row("b"));
  EXPECT_EQ(Clicked, QStringList{Folder.Root() + "B/b.vopa"});
  EXPECT_EQ(Box.CurrentPath(), Folder.Root() + "B/b.vopa");
  EXPECT_EQ(Box.CurrentFolder(), Box.NodeAt(Row("B")));
  EXPECT_EQ(BackAt(Row("b")), Color(0xFFEEDD));
  EXPECT_EQ(EdgeAt(Row("b")), Color(0xFF8080));

  // While the left button is held on another row, that row is hot and the current one dimmed.
  Press(At(Row("x")));
  EXPECT_EQ(BackAt(Row("x")), Color(0xCCDDFF));
  EXPECT_EQ(BackAt(Row("b")), Color(0xE0E0E0));
  Release(At(Row("x")));
  EXPECT_EQ(Box.CurrentPath(), Folder.Root() + "x.vopa");
}

TEST_F(TreeBoxClickTest, AltClickClosesEveryFolderOffThePathToTheCurrentOne) {
  Click(Row("B"));
  Click(Row("A"));
  Click(Row("Inner"));
  ASSERT_EQ(Shown(), (QStringList{"A", "  a1", "  a2", "  Inner", "    i", "B", "  b", "x", "y"}));
  // Alt-click keeps open only the folders on the way to the new current one.
  Click(Row("a1"), Qt::AltModifier);
  EXPECT_EQ(Shown(), (QStringList{"A", "  a1", "  a2", "  Inner", "B", "x", "y"}))
      << "B and the current folder's own subfolder close";

  Click(Row("x"), Qt::AltModifier);
  EXPECT_EQ(Shown(), (QStringList{"A", "B", "x", "y"})) << "a book at the top leaves no folder open";
}

TEST_F(TreeBoxClickTest, RightClickHighlightsTheRowAndShowsTheMenuOnlyOnTheSameRow) {
  RightClick(At(Row("x")), At(Row("x")));
  EXPECT_EQ(MenuShown, 1);
  EXPECT_EQ(HotWhileMenuOpen, Color(0xCCDDFF));
  EXPECT_EQ(Box.PopupPath(), Folder.Root() + "x.vopa");
  EXPECT_EQ(BackAt(Row("x")), Color(clWindow)) << "the highlight ends with the menu";

  RightClick(At(Row("x")), At(Row("y")));
  EXPECT_EQ(MenuShown, 1) << "released on another row";

  // Below() is a point under the last row.
  RightClick(Below(), Below());
  EXPECT_EQ(MenuShown, 2);
  EXPECT_EQ(Box.PopupIndex(), -1);
  EXPECT_EQ(Box.PopupPath(), Folder.Root()) << "below the rows the menu is about the root";
}

TEST_F(TreeBoxClickTest, ClosingTheParentOfTheCurrentFolderMakesItTheCurrentFolder) {
  Click(Row("A"));
  Click(Row("Inner"));
  // Closing A while Inner is current moves the current folder up to A.
  Click(Row("A"));
  EXPECT_EQ(Box.CurrentFolderPath(), Folder.Root() + "A/");
}

// Drops on the standard tree with A and Inner open: where the dragged entry ends.
struct TDropCase {
  std::string name;
  QString Dragged;
  QString Target;  // a row caption, or empty for below the last row
  int Quarter;
  QStringList Rows;  // the rows afterwards
};

// Mixing in WithParamInterface gives the drop table the click fixture's setup.
class TreeBoxDropTest : public TreeBoxClickTest, public ::testing::WithParamInterface<TDropCase> {};

TEST_P(TreeBoxDropTest, CtrlDragDropsWhereThePointerIs) {
  const TDropCase& c = GetParam();
  Click(Row("A"));
  Click(Row("Inner"));
  // An empty target means dropping below the last row.
  const QPoint to = c.Target.isEmpty() ? Below() : At(Row(c.Target), c.Quarter);
  Drag(Row(c.Dragged), to);
  EXPECT_EQ(Shown(), c.Rows);
}

// Worked through, the table gives these rules. Quarter 1 puts the entry before the row. Quarter 2
// of a folder, or the lower half of an open folder, puts it first inside. The lower half of a book
// or a closed folder puts it after. A closed folder takes the entry in without showing it, and
// below the last row it goes last at the top level.
const TDropCase kDropCases[] = {
    {"UpperQuarterPutsItBefore", "y", "a2", 1, {"A", "  a1", "  y", "  a2", "  Inner", "    i", "B", "x"}},
    {"SecondQuarterOfAFolderPutsItFirstInside",
     "x",
     "Inner",
     2,
     {"A", "  a1", "  a2", "  Inner", "    x", "    i", "B", "y"}},
    {"LowerHalfOfAnOpenFolderPutsItFirstInside",
     "x",
     "A",
     3,
     {"A", "  x", "  a1", "  a2", "  Inner", "    i", "B", "y"}},
    {"LowerHalfOfABookPutsItAfter", "x", "a1", 4, {"A", "  a1", "  x", "  a2", "  Inner", "    i", "B", "y"}},
    {"LowerHalfOfAClosedFolderPutsItAfter", "a1", "B", 4, {"A", "  a2", "  Inner", "    i", "B", "a1", "x", "y"}},
    {"SecondQuarterOfAClosedFolderHidesItInside", "a1", "B", 2, {"A", "  a2", "  Inner", "    i", "B", "x", "y"}},
    {"BelowTheLastRowPutsItLastAtTheTop", "a1", "", 0, {"A", "  a2", "  Inner", "    i", "B", "x", "y", "a1"}},
    {"AFolderMovesWithItsContents", "Inner", "x", 4, {"A", "  a1", "  a2", "B", "x", "Inner", "y"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TreeBoxDropTest, ::testing::ValuesIn(kDropCases), TCaseName());

TEST_F(TreeBoxClickTest, RefusedDropsChangeNothing) {
  Click(Row("A"));
  Click(Row("Inner"));
  const QStringList before = Shown();
  struct TRefusal {
    const char* name;
    QString dragged, target;
    int quarter;
    bool ctrl;
  };
  // Each refusal is a Ctrl-drag into the dragged folder itself or below it, or onto the dragged
  // entry's own row.
  for (const TRefusal& c :
       {TRefusal{"into itself", "A", "A", 3, true}, TRefusal{"into its own subfolder", "A", "Inner", 2, true},
        TRefusal{"before a row inside itself", "A", "a2", 1, true}, TRefusal{"onto its own row", "x", "x", 4, true}}) {
    Drag(Row(c.dragged), At(Row(c.target), c.quarter), c.ctrl);
    EXPECT_EQ(Shown(), before) << c.name;
    EXPECT_TRUE(Moves.isEmpty()) << c.name;
  }
  // The file is still in its place on disk, so no refused drop moved anything.
  EXPECT_TRUE(QFile::exists(Folder.Root() + "A/Inner/i.vopa"));

  // Without Ctrl there is no drag: the release is a click on the row under the pointer.
  Drag(Row("x"), At(Row("a1"), 1), false);
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(Clicked, QStringList{Folder.Root() + "A/a1.vopa"});
}

TEST_F(TreeBoxClickTest, DropMarksShowWhereTheEntryWouldGo) {
  const auto black = [this](QPoint at) { return Box.viewport()->grab().toImage().pixelColor(at) == QColor(Qt::black); };
  Press(At(Row("y")));
  Move(At(Row("y")) + QPoint(3, 0));
  Move(At(Row("x"), 1));
  // The view is at its top, so a row's top pixel line is at row * kRow.
  EXPECT_TRUE(black(QPoint(100, Row("x") * kRow))) << "a bar over the target row";
  Move(At(Row("B"), 2));
  EXPECT_FALSE(black(QPoint(100, Row("B") * kRow)));
  EXPECT_EQ(BackAt(Row("B")), Color(0xCCDDFF)) << "a folder to drop into is drawn hot";
  Move(At(Row("y"), 4));
  EXPECT_FALSE(black(QPoint(100, Row("y") * kRow + kRow - 1))) << "no mark on its own row";
  // Escape cancels the drag before release, so nothing moves.
  QTest::keyClick(&Box, Qt::Key_Escape);
  Release(At(Row("y"), 4));
  EXPECT_EQ(Shown(), (QStringList{"A", "B", "x", "y"}));
}

TEST_F(TreeBoxClickTest, EscapeCancelsADragEvenWhenTheWindowHasAnEscapeShortcut) {
  // The main window moves the focus on Escape; the drag must still see the key first.
  QAction focusOut(&Box);
  focusOut.setShortcut(Qt::Key_Escape);
  Box.addAction(&focusOut);
  int focusMoves = 0;
  QObject::connect(&focusOut, &QAction::triggered, [&focusMoves] { ++focusMoves; });
  const QStringList rows = Shown();
  const QImage before = Box.viewport()->grab().toImage();
  Press(At(Row("x")));
  Move(At(Row("x")) + QPoint(3, 0));
  Move(At(Row("y"), 4));
  ASSERT_FALSE(Box.viewport()->grab().toImage() == before) << "the drag shows";
  // The drag must see the key first, so the window's shortcut never fires.
  QTest::keyClick(&Box, Qt::Key_Escape);
  EXPECT_EQ(focusMoves, 0);
  EXPECT_TRUE(Box.viewport()->grab().toImage() == before) << "no mark, no pressed row";
  EXPECT_FALSE(Box.viewport()->testAttribute(Qt::WA_SetCursor)) << "no drag cursor";
  Move(At(Row("A"), 4));
  Release(At(Row("y"), 4));
  EXPECT_EQ(Shown(), rows);
  EXPECT_TRUE(Moves.isEmpty());
  EXPECT_TRUE(Clicked.isEmpty()) << "the release is no click either";
  EXPECT_EQ(Folder.SortBytes(QString()), CrLfLines({"A=A", "B=B", "x.vopa=x", "y.vopa=y"}));
}

TEST_F(TreeBoxClickTest, RestingOnAClosedFolderDuringADragOpensIt) {
  Press(At(Row("x")));
  Move(At(Row("x")) + QPoint(3, 0));
  // Resting in quarter 2 of the closed folder B starts the wait to open it.
  Move(At(Row("B"), 2));
  QTest::qWait(800);
  Move(At(Row("B"), 2) + QPoint(5, 0));
  QTest::qWait(800);
  EXPECT_EQ(Box.Count(), 4) << "moving the pointer restarts the wait";
  QTest::qWait(600);
  // 800 ms after the last move B had not opened; 1400 ms after it, it has.
  EXPECT_EQ(Shown(), (QStringList{"A", "B", "  b", "x", "y"}));
  // Dropping in the lower half of the book b puts x after it inside B.
  Release(At(Row("b"), 4));
  EXPECT_EQ(Shown(), (QStringList{"A", "B", "  b", "  x", "y"}));
}

// Counts the paints of a widget.
class TPaintCounter : public QObject {
 public:
  // The counter must not outlive the widget, since its destructor takes the filter off again.
  explicit TPaintCounter(QWidget* widget) : Widget(widget) { widget->installEventFilter(this); }
  ~TPaintCounter() override { Widget->removeEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Count;
    // The filter returns false, so every paint still reaches the widget.
    return false;
  }

 private:
  QWidget* Widget;
};

TEST_F(TreeBoxClickTest, OpeningAnimatesFrameByFrameAndClosingWithoutAnimationKeepsTheTop) {
  Box.SetAnimation(true);
  TPaintCounter frames(Box.viewport());
  Box.OpenRow(Row("A"));
  EXPECT_EQ(frames.Count, 2) << "the picture of the view and the first frame at once, the others from the event loop";
  EXPECT_EQ(Shown(), (QStringList{"A", "  a1", "  a2", "  Inner", "B", "x", "y"})) << "the rows are in place";
  QTest::qWait(500);
  // The gap opens from 17 to 68 pixels in steps of 10 (6 frames), then the rows grow 3 pixels
  // a frame (6 frames).
  EXPECT_EQ(frames.Count, 1 + 6 + 6 + 2)
      << "the picture, the frames, the paint asked for as the rows went in, the rows";
  EXPECT_EQ(Box.TopIndex(), 0);

  Box.SetAnimation(false);
  frames.Count = 0;
  Box.CloseRow(Row("A"));
  // Without animation, closing costs a single paint.
  EXPECT_EQ(frames.Count, 1);
}

// A folder of 100 books in a view of 12 rows.
class TreeBoxOpeningTest : public TreeBoxTest {
 protected:
  // Animation is switched on only after Show, so the first listing is not animated.
  void SetUp() override {
    TreeBoxTest::SetUp();
    QStringList entries{"Big/", "after.vopa"};
    for (int n = 1; n <= 100; ++n) entries << QStringLiteral("Big/%1.vopa").arg(n);
    Show(entries);
    Box.SetAnimation(true);
  }
  // The row at the bottom of the view shows a book of the open folder, with the folder's edges.
  bool ShowsTheOpenFolder() const { return EdgeAt(Box.TopIndex() + 11) == Color(clBtnShadow); }
};

TEST_F(TreeBoxOpeningTest, ABigFolderSlidesOpenNoFurtherThanTheBottomOfTheView) {
  TPaintCounter frames(Box.viewport());
  const int folder = Row("Big");
  Click(folder);
  QTest::qWait(600);
  // Each frame is followed by 15 ms: fewer than 20 frames keep the whole show under 300 ms.
  EXPECT_GE(frames.Count, 10) << "the show was played, though a scroll bar came with the rows";
  EXPECT_LT(frames.Count, 20);
  EXPECT_EQ(Box.TopIndex(), folder) << "the folder's row goes to the top to show its books";
  // After Big scrolls to the top, the view starts with the folder row and its first books.
  EXPECT_EQ(Shown().mid(folder, 3), (QStringList{"Big", "  1", "  2"}));
  EXPECT_TRUE(ShowsTheOpenFolder());
}

TEST_F(TreeBoxOpeningTest, TheOpeningNeverHoldsTheWindowAndAKeyOrAClickEndsIt) {
  QLineEdit elsewhere;
  elsewhere.show();
  TPaintCounter frames(Box.viewport());
  Click(Row("Big"));
  EXPECT_LE(frames.Count, 2) << "the click is over before the frames are";
  // The picture of the view and three frames: the gap is still opening.
  QElapsedTimer clock;
  clock.start();
  while (frames.Count < 4 && clock.elapsed() < 2000) QApplication::processEvents();
  EXPECT_FALSE(ShowsTheOpenFolder());
  // The key goes to another widget. It must still be typed at once and must end the show.
  QTest::keyClick(&elsewhere, Qt::Key_A);
  EXPECT_EQ(elsewhere.text(), "a");
  const int atKey = frames.Count;
  QTest::qWait(400);
  EXPECT_LE(frames.Count - atKey, 1) << "the key ended the show: one paint of the rows";
  EXPECT_TRUE(ShowsTheOpenFolder());

  // The first click closes Big and the second opens it again, starting a new show.
  Click(Row("Big"));
  Click(Row("Big"));
  // Row("3") is looked up in the row list, which is already complete while the show is still
  // playing.
  Click(Row("3"));
  EXPECT_EQ(Clicked, QStringList{Folder.Root() + "Big/3.vopa"})
      << "a click during the show acts on the rows as they end";
  EXPECT_TRUE(ShowsTheOpenFolder());
}

}  // namespace
