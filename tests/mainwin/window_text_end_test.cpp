// Caret keys and clicks stop at the end of a memo's text: the empty line every paper shows after
// it is no text of the memo, and typing there would add a line break the user never typed.
#include "window_fixture.h"

#include "view/display_cuts.h"

#include <QTextBlock>

namespace {

enum class TView { Pile, Page };

struct TEndCase {
  const char* Name;
  TView View;
  // What takes the caret from the text's start to its end.
  void (*ToEnd)(WindowTest& test, QPlainTextEdit& editor);
};

void Press(QPlainTextEdit& editor, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(&editor, key, modifiers);
  QApplication::processEvents();
}

void ClickBelowTheText(WindowTest&, QPlainTextEdit& editor) {
  QWidget* area = editor.viewport();
  QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() / 2, area->height() - 3));
  QApplication::processEvents();
}

const TEndCase kEnds[] = {
    {"PileCtrlEnd", TView::Pile, [](WindowTest&, QPlainTextEdit& e) { Press(e, Qt::Key_End, Qt::ControlModifier); }},
    {"PileDownKeys", TView::Pile,
     [](WindowTest&, QPlainTextEdit& e) {
       for (int i = 0; i < 4; ++i) Press(e, Qt::Key_Down);
     }},
    {"PileEndThenRight", TView::Pile,
     [](WindowTest&, QPlainTextEdit& e) {
       Press(e, Qt::Key_End, Qt::ControlModifier);
       Press(e, Qt::Key_Right);
     }},
    {"PilePageDown", TView::Pile, [](WindowTest&, QPlainTextEdit& e) { Press(e, Qt::Key_PageDown); }},
    {"PileClickBelowTheText", TView::Pile, ClickBelowTheText},
    {"PageCtrlEnd", TView::Page, [](WindowTest&, QPlainTextEdit& e) { Press(e, Qt::Key_End, Qt::ControlModifier); }},
    {"PageDownKeys", TView::Page,
     [](WindowTest&, QPlainTextEdit& e) {
       for (int i = 0; i < 4; ++i) Press(e, Qt::Key_Down);
     }},
    {"PageClickBelowTheText", TView::Page, ClickBelowTheText},
};

class TextEndTest : public WindowTest, public ::testing::WithParamInterface<TEndCase> {
 protected:
  // Goes to the end of the only memo's text the case's way, types "E" and saves.
  void TypeAtTheEnd(const QString& memoText) {
    Open({memoText}, 0);
    if (GetParam().View == TView::Page) ShowPage();
    Enter(0, 0);
    ASSERT_NE(FocusedEditor(), nullptr);
    GetParam().ToEnd(*this, *FocusedEditor());
    Type("E");
    SaveWithKeys();
  }
};

TEST_P(TextEndTest, TypingAtTheEndAddsNoLineBreak) {
  for (const QString& text : {QStringLiteral("abc"), QStringLiteral("line1\r\nline2")}) {
    SCOPED_TRACE(text.toStdString());
    TypeAtTheEnd(text);
    EXPECT_EQ(MemoText(0), text + QLatin1Char('E'));
    EXPECT_EQ(TextsInBookFile(Root() + QStringLiteral("Books/Test.vopa")), QStringList{text + QLatin1Char('E')});
  }
}

INSTANTIATE_TEST_SUITE_P(Window, TextEndTest, ::testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WindowTest, CtrlShiftEndSelectsUpToTheTextsEnd) {
  Open({QStringLiteral("line1\r\nline2")}, 0);
  Enter(0, 0);
  Press(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(FocusedEditor()->textCursor().selectedText(), QStringLiteral("line1\u2029line2"));
}

// A long line cut for display, and a huge text whose editor shows a window of it: the last block
// is the empty line after the text there too.
TEST_F(WindowTest, CtrlEndStopsAtTheTextsEndInCutAndWindowedPapers) {
  const QString cut = UnbrokenLine(kDisplayBlockLimit * 2 + 100);
  QString huge;
  for (int i = 0; huge.size() <= kGatheredTextLength; ++i) huge += QStringLiteral("行 %1 line\r\n").arg(i);
  huge += QStringLiteral("last");
  for (const QString& text : {cut, huge}) {
    Open({text}, 0);
    Enter(0, 0);
    Press(Qt::Key_End, Qt::ControlModifier);
    Type("E");
    EXPECT_EQ(MemoText(0), text + QLatin1Char('E'));
  }
}

// Enter at the end makes a new line of the user's own: the caret stays on it while typing.
TEST_F(WindowTest, ALineBreakTypedAtTheEndIsKept) {
  Open({QStringLiteral("older")});
  Press(Qt::Key_N, Qt::ControlModifier);
  Type("abc");
  Press(Qt::Key_Return);
  Press(Qt::Key_Shift);
  Type("d");
  EXPECT_EQ(MemoText(0), QStringLiteral("abc\r\nd"));
}

}  // namespace
