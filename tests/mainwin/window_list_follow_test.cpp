#include "window_fixture.h"

#include <QPaintEvent>

#include <vector>

namespace {

// The regions a widget paints, as they arrive.
class TPaintLog : public QObject {
 public:
  explicit TPaintLog(QWidget& widget) { widget.installEventFilter(this); }
  std::vector<QRegion> Painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) Painted.push_back(static_cast<QPaintEvent*>(event)->region());
    return false;
  }
};

// The memo list follows the memos themselves: the window repaints nothing by hand after an edit.
class WindowListFollowTest : public WindowTest {
 protected:
  void SetUp() override {
    Open({"first", "second", "third"}, 1);
    Enter(1, 0);
    Log = std::make_unique<TPaintLog>(*List().viewport());
    Settle();
  }
  // Lets pending repaints happen and forgets them.
  void Settle() {
    QTest::qWait(50);
    Log->Painted.clear();
  }
  QRect Row(int index) const {
    return {0, (index - List().TopIndex()) * List().ItemHeight(), List().viewport()->width(), List().ItemHeight()};
  }

  std::unique_ptr<TPaintLog> Log;
};

TEST_F(WindowListFollowTest, TypedTextRepaintsTheMemosRowOnceAndACaretMoveNothing) {
  Press(Qt::Key_Right);
  QTest::qWait(50);
  EXPECT_TRUE(Log->Painted.empty());

  Type("x");
  QTest::qWait(50);
  EXPECT_EQ(MemoText(1), "sxecond");
  ASSERT_EQ(Log->Painted.size(), 1u);
  EXPECT_TRUE(Log->Painted[0].contains(Row(1)));
  EXPECT_EQ(List().ItemIndex(), 1);
}

TEST_F(WindowListFollowTest, AnArtSwitchRepaintsTheMemosRow) {
  Press(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
  QTest::qWait(50);
  EXPECT_EQ(Book().MemoAt(1)->GetOption("Type"), "AA");
  ASSERT_FALSE(Log->Painted.empty());
  EXPECT_TRUE(Log->Painted.back().contains(Row(1)));
}

}  // namespace
