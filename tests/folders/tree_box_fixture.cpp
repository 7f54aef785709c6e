/*
 * Sets up TVopaFileBox for the tree box tests and gives them helpers. Animation is off and sort
 * files are saved. The extension is given without a dot, folders can be dragged, and each row is
 * kRow pixels high. Clicks and moves are recorded as text, and the popup menu records the colour
 * of its row and then closes itself. The other helpers turn a row and a quarter into a viewport
 * point, replay mouse sequences on the viewport, and sample grabbed pixels to check colours.
 */
#include "tree_box_fixture.h"

#include "view/colors.h"

#include <QTest>
#include <QTimer>

void TreeBoxTest::SetUp() {
  Box.SetAnimation(false);
  Box.SetSaveSort(true);
  Box.SetFileExtention(QStringLiteral("vopa"));
  Box.SetDragStyle(TVopaTreeBoxDragStyle::tfbsCanMoveFolder);
  Box.SetChildMargine(7);
  Box.SetItemHeight(kRow);
  Box.UpdateImageTop();
  Box.SetPopupOnItem(&Menu);
  Box.SetOnFileItemClick([this](const QString& path, TVopaFileBox*) { Clicked << path; });
  // Files and folders share one recorder, so a test sees every move in order as "from > to".
  const auto moved = [this](const QString& from, const QString& to, TVopaFileBox*) { Moves << from + " > " + to; };
  Box.SetOnFileMove(moved);
  Box.SetOnFolderMove(moved);
  Box.resize(200, kRow * 12);
  Menu.addAction(QStringLiteral("Item"));
  // The menu counts its showings and samples its row's colour while it is open. It then queues its
  // own close instead of calling it, so showing finishes first and the test never waits on an open
  // menu.
  QObject::connect(&Menu, &QMenu::aboutToShow, [this] {
    ++MenuShown;
    const int row = Box.PopupIndex();
    // With no row under the popup, an invalid colour is stored.
    HotWhileMenuOpen = row >= 0 ? BackAt(row) : QColor();
    QTimer::singleShot(0, &Menu, &QMenu::close);
  });
}

// The files exist before the root is set, so the first scan already sees them.
void TreeBoxTest::Show(const QStringList& entries) {
  Folder.Make(entries);
  Box.SetRootPath(Folder.Root());
  Box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
}

QStringList TreeBoxTest::Shown() const {
  QStringList rows;
  for (int row = 0; row < Box.Count(); ++row) {
    const TVopaNode* node = Box.NodeAt(row);
    // Top-level rows are at level 1 and get no indent; each level further in adds two spaces.
    rows << QString(qsizetype{2} * (node->Level() - 1), u' ') + node->Caption();
  }
  return rows;
}

int TreeBoxTest::Row(const QString& caption) const {
  for (int row = 0; row < Box.Count(); ++row)
    if (Box.NodeAt(row)->Caption() == caption) return row;
  ADD_FAILURE() << "no row " << caption.toStdString();
  return -1;
}

QPoint TreeBoxTest::At(int row, int quarter) const {
  // The row is taken relative to TopIndex, so scrolled views work. Quarter q lands 1 pixel past
  // the start of the q-th quarter of the row; quarter 1 is 1 pixel below the row's top.
  return QPoint(40, (row - Box.TopIndex()) * kRow + (quarter - 1) * kRow / 4 + 1);
}

void TreeBoxTest::Click(int row, Qt::KeyboardModifiers modifiers) {
  QTest::mouseClick(Box.viewport(), Qt::LeftButton, modifiers, At(row));
}

void TreeBoxTest::RightClick(QPoint press, QPoint release) {
  QTest::mousePress(Box.viewport(), Qt::RightButton, {}, press);
  QTest::mouseRelease(Box.viewport(), Qt::RightButton, {}, release);
}

void TreeBoxTest::Press(QPoint at) { QTest::mousePress(Box.viewport(), Qt::LeftButton, {}, at); }

void TreeBoxTest::Move(QPoint to, bool ctrl) {
  QTest::mouseEvent(QTest::MouseMove, Box.viewport(), Qt::NoButton, ctrl ? Qt::ControlModifier : Qt::NoModifier, to);
}

void TreeBoxTest::Release(QPoint at) { QTest::mouseRelease(Box.viewport(), Qt::LeftButton, {}, at); }

void TreeBoxTest::Drag(int row, QPoint to, bool ctrl) {
  Press(At(row));
  // The first small move stays on the pressed row, so a drag starts there before the pointer jumps
  // to its target.
  Move(At(row) + QPoint(3, 0), ctrl);
  Move(to, ctrl);
  Release(to);
}

QColor TreeBoxTest::BackAt(int row) const {
  // Each sample is 8 pixels into the row, 4 pixels in from the right edge, clear of the left edge
  // drawn for the current folder.
  return Box.viewport()->grab().toImage().pixelColor(Box.viewport()->width() - 4, (row - Box.TopIndex()) * kRow + 8);
}

QColor TreeBoxTest::EdgeAt(int row) const {
  return Box.viewport()->grab().toImage().pixelColor(0, (row - Box.TopIndex()) * kRow + 8);
}

QColor TreeBoxTest::BottomEdgeAt(int row) const {
  // The row's last pixel line is where a bottom edge is drawn.
  return Box.viewport()->grab().toImage().pixelColor(Box.viewport()->width() - 4,
                                                     (row - Box.TopIndex()) * kRow + kRow - 1);
}

// rgb() drops the alpha channel, so the result compares equal to pixels read from a grabbed image.
QColor TreeBoxTest::Color(TColor color) const { return QColor(ToQColor(color, Box.palette()).rgb()); }
