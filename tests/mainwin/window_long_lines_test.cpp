// Keys typed around the place where an editor cuts a long line reach the book file as they would
// from an editor holding the line whole.
#include "window_fixture.h"

#include "book/text_trim.h"
#include "view/display_cuts.h"
#include "view/paper_height.h"
#include "view/paper_text.h"

#include <QApplication>
#include <QScrollBar>

#include <functional>

namespace {

// The memo's long line starts at this editor position; it is cut after kDisplayBlockLimit.
const QString kHead = QStringLiteral("first line\r\n");
constexpr int kCut = 11 + kDisplayBlockLimit;
const QString kMemo = kHead + UnbrokenLine(2 * kDisplayBlockLimit + 700) + QStringLiteral("\r\nlast");

void Click(QWidget& editor, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
  for (int i = 0; i < times; ++i) QTest::keyClick(&editor, key, modifiers);
}

struct TKeysCase {
  const char* Name;
  // The caret's place before the keys, from the cut.
  int FromCut;
  std::function<void(QWidget&)> Keys;
};

void PrintTo(const TKeysCase& c, std::ostream* os) { *os << c.Name; }

const TKeysCase kKeys[] = {
    {"TypeBeforeCut", -2, [](QWidget& e) { QTest::keyClicks(&e, "ab"); }},
    {"TypeAtCut", 0, [](QWidget& e) { QTest::keyClicks(&e, "xy"); }},
    {"TypeOverCut", -3, [](QWidget& e) { QTest::keyClicks(&e, "0123456789"); }},
    {"EnterAtCut", 0, [](QWidget& e) { Click(e, Qt::Key_Return); }},
    {"EnterAtCutThenBackspace", 0,
     [](QWidget& e) {
       Click(e, Qt::Key_Return);
       Click(e, Qt::Key_Backspace);
     }},
    {"BackspaceOverCut", 2, [](QWidget& e) { Click(e, Qt::Key_Backspace, Qt::NoModifier, 4); }},
    {"DeleteOverCut", -2, [](QWidget& e) { Click(e, Qt::Key_Delete, Qt::NoModifier, 4); }},
    {"SelectOverCutAndType", -3,
     [](QWidget& e) {
       Click(e, Qt::Key_Right, Qt::ShiftModifier, 6);
       QTest::keyClicks(&e, "Q");
     }},
    {"EnterBackspaceAndTypeAround", -1,
     [](QWidget& e) {
       Click(e, Qt::Key_Right, Qt::NoModifier, 2);
       Click(e, Qt::Key_Return);
       QTest::keyClicks(&e, "n");
       Click(e, Qt::Key_Left, Qt::NoModifier, 2);
       Click(e, Qt::Key_Backspace, Qt::NoModifier, 3);
       Click(e, Qt::Key_Delete, Qt::NoModifier, 2);
     }},
};

// A memo longer than the pile lays out whole, its caret put at its end when it loads: the top
// of its paper shows the memo's start. The editor scrolled inside its paper once, which left
// the paper blank or showing a later part of the memo.
TEST_F(WindowTest, AHugeMemoShowsItsStartAtTheTopOfItsPaper) {
  Open({UnbrokenLine(kLongestMeasuredText + 30000)});
  QTest::qWait(50);
  QPlainTextEdit& editor = *PileEditor(0);
  EXPECT_EQ(editor.verticalScrollBar()->value(), 0);
  EXPECT_EQ(ScrollPos(), 0) << "the pile shows the paper's top";
}

// A save copies the text of the memo being edited as it starts and makes the memo's text of it
// on the thread that writes: keys typed while the file is written go to the next save, whole.
TEST_F(WindowTest, KeysTypedWhileAHugeMemoIsWrittenGoToTheNextSave) {
  QString memo;
  for (int line = 0; memo.size() < kGatheredTextLength + 5000; ++line)
    memo += QStringLiteral("%1行目 line %2\r\n").arg(line).arg(line % 7 ? "short" : "a little longer");
  memo += UnbrokenLine(2 * kDisplayBlockLimit + 100) + QStringLiteral("\r\nlast");
  Open({memo, "other"});
  Enter(0, 0);
  Press(Qt::Key_End, Qt::ControlModifier);
  Type("A");
  WaitForSaves();

  Press(Qt::Key_S, Qt::ControlModifier);
  Type("B");
  WaitForSaves();
  EXPECT_TRUE(TextsInBookFile(Book().GetPath()) == QStringList({memo + "A", "other"}));
  EXPECT_TRUE(Book().Modified());

  SaveWithKeys();
  EXPECT_TRUE(TextsInBookFile(Book().GetPath()) == QStringList({memo + "AB", "other"}));
  EXPECT_EQ(MemoText(0), memo + "AB");
}

class LongLineFileTest : public WindowTest, public ::testing::WithParamInterface<std::tuple<bool, TKeysCase>> {};

TEST_P(LongLineFileTest, TheSavedFileHoldsWhatAPlainEditorGives) {
  const auto& [page, keys] = GetParam();
  Open({kMemo, "other"});
  if (page) ShowPage();
  Enter(0, kCut + keys.FromCut);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_TRUE(editor && editor->inherits("TMemoEditor"));
  QPlainTextEdit plain;
  plain.setPlainText(ToEditorText(kMemo) + "\n");
  QTextCursor caret = plain.textCursor();
  caret.setPosition(kCut + keys.FromCut);
  plain.setTextCursor(caret);

  keys.Keys(*editor);
  keys.Keys(plain);
  SaveWithKeys();

  const QString expected = TrimMemoText(ToMemoText(plain.document()->toRawText()));
  const QStringList saved = TextsInBookFile(Book().GetPath());
  ASSERT_EQ(saved.size(), 2);
  EXPECT_EQ(saved[0].size(), expected.size());
  qsizetype same = 0;
  while (same < saved[0].size() && same < expected.size() && saved[0][same] == expected[same]) ++same;
  EXPECT_TRUE(saved[0] == expected) << "first difference at " << same;
  EXPECT_EQ(saved[1], "other");
}

INSTANTIATE_TEST_SUITE_P(Keys, LongLineFileTest, ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kKeys)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "Page_" : "Pile_") +
                                  std::get<1>(info.param).Name;
                         });

}  // namespace
