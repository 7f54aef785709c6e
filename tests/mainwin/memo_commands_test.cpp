#include "window_fixture.h"

#include "mainwin/memo_commands.h"
#include "view/case_name.h"

#include <QSignalSpy>
#include <new>
#include <utility>

namespace {

struct TNewMemoCase {
  const char* name;
  bool PageView;
  int Current;
};

void PrintTo(const TNewMemoCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class MemoCommandsUpdates : public WindowTest, public ::testing::WithParamInterface<TNewMemoCase> {};

// A new memo changes the list and the current memo at once; the list and the actions follow
// once, when the command is done, and show its result.
TEST_P(MemoCommandsUpdates, ANewMemoUpdatesTheListAndTheActionsOnce) {
  const TNewMemoCase& test = GetParam();
  Open({QStringLiteral("a"), QStringLiteral("b")}, test.Current);
  if (test.PageView) ShowPage();
  const QSignalSpy listUpdates(&Form->GetMemoCommands(), &TMemoCommands::ListUpdated);
  const QSignalSpy actionUpdates(&Form->GetMemoCommands(), &TMemoCommands::ActionsUpdated);
  Press(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(listUpdates.count(), 1);
  EXPECT_EQ(actionUpdates.count(), 1);
  ASSERT_EQ(Texts(Book()), (QStringList{QString(), QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(CurrentIndex(), 0);
  EXPECT_EQ(List().Count(), 3);
  EXPECT_EQ(List().ItemIndex(), 0);
  EXPECT_FALSE(Action("acMoveUp")->isEnabled());
  EXPECT_TRUE(Action("acMoveDown")->isEnabled());
  EXPECT_TRUE(Action("acTrashMemo")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoCommandsUpdates,
                         ::testing::Values(TNewMemoCase{"PileWithAMemoCurrent", false, 1},
                                           TNewMemoCase{"PileWithNoneCurrent", false, -1},
                                           TNewMemoCase{"PageView", true, 1}),
                         TCaseName());

// A failure while the list's click makes a memo current reaches the user as one message, never
// Qt's event loop, and the list takes the next click as ever.
TEST_F(WindowTest, AFailureInAListClickIsOneMessageAndTheListGoesOn) {
  Open({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 0);
  auto fail = true;
  // The window outlives the test body; the failing hook must not.
  QObject hookScope;
  QObject::connect(&Form->GetCurrent(), &TCurrentBook::MemoEntered, &hookScope, [&fail] {
    if (std::exchange(fail, false)) throw std::bad_alloc();
  });
  QWidget* rows = List().viewport();
  const int height = List().ItemHeight();
  TBoxAnswers boxes;
  QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(20, height * 2 + height / 2));
  QApplication::processEvents();
  EXPECT_EQ(boxes.Reports, QStringList{QStringLiteral("メモリが足りないため、処理を続けられませんでした。")});
  QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(20, height + height / 2));
  QApplication::processEvents();
  EXPECT_EQ(CurrentIndex(), 1);
  EXPECT_EQ(boxes.Reports.size(), 1);
}
