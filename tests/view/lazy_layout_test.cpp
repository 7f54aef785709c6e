#include "test_view_host.h"

#include "view/lazy_layout.h"
#include "view/paper_height.h"
#include "view/paper_text.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A memo text longer than a whole layout is worth: lines of words of mixed lengths, some of
// them long enough to be cut, none alike.
QString HugeText() {
  QString text;
  for (int line = 0; text.size() < kLongestMeasuredText + 50000; ++line) {
    const int words = 3 + (line * 37) % (line % 5 == 0 ? 900 : 40);
    for (int word = 0; word < words; ++word)
      text += QString("%1語%2 ").arg(line).arg(word % 3 == 0 ? QStringLiteral("ログ") : QStringLiteral("log"));
    text += QStringLiteral("\r\n");
  }
  return text;
}

bool LaidOut(const QTextBlock& block) { return block.layout()->lineCount() > 0; }

int LaidOutBlocks(const QTextDocument& document) {
  int count = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) count += LaidOut(block) ? 1 : 0;
  return count;
}

// The lines a block takes laid out alone at a width.
int LinesAt(const QTextBlock& block, qreal width) {
  QTextLayout layout(block.text(), block.document()->defaultFont());
  layout.setTextOption(block.document()->defaultTextOption());
  layout.beginLayout();
  int lines = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++lines)
    line.setLineWidth(width);
  layout.endLayout();
  return lines;
}

// Dark pixels in a band of the pile's viewport: text was drawn there.
int InkIn(TTestViewHost& host, int top, int bottom) {
  const QImage image = host.PileView->Sheet()->grab().toImage();
  int ink = 0;
  for (int y = qMax(0, top); y < qMin(image.height(), bottom); ++y)
    for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  return ink;
}

class LazyLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Text = HugeText();
    Host.ShowBook({Text, "below"}, 0);
    Host.WaitUntilMeasured();
  }
  TMemoForPileView& Editor() const { return Host.EditorAt(0); }
  const QTextDocument& Document() const { return *Editor().document(); }

  TTestViewHost Host{TViewKind::Pile};
  QString Text;
};

TEST_F(LazyLayoutTest, OnlyWhatShowsIsLaidOutAndTheRestIsEstimated) {
  const int blocks = Document().blockCount();
  ASSERT_GT(blocks, 60);
  EXPECT_LT(LaidOutBlocks(Document()), blocks / 4);
  EXPECT_FALSE(LaidOut(Document().findBlockByNumber(blocks * 3 / 4)));
  const int exact = ExactPaperHeight(Text, Host.PileView->Metrics());
  EXPECT_NEAR(Host.PaperAt(0).Height, exact, exact / 5.0);
  EXPECT_EQ(Host.PileView->TopOf(1), Host.PaperAt(0).Height);
  // The editor covers the part of the paper in sight, and a line more.
  const int sheet = Host.PileView->Sheet()->height();
  EXPECT_LE(Editor().height(), sheet + Host.PileView->PaperLineHeight());

  // Scrolled to the middle of the memo: the blocks there are laid out and drawn.
  const int middle = Host.PaperAt(0).Height / 2;
  Host.SetScrollPos(middle);
  const int height = sheet;
  EXPECT_GT(InkIn(Host, 0, height), height * 4) << "the text in sight is drawn";
  EXPECT_LT(LaidOutBlocks(Document()), blocks / 2);

  // The text ends where the paper ends: an estimated line counts as much in both.
  const int line = Host.PileView->PaperLineHeight();
  for (int settle = 0; settle < 2; ++settle) {
    Host.SetScrollPos(Host.PaperAt(0).Height - height / 2);
    QTest::qWait(20);  // the paper takes the heights laid out to be painted
  }
  const int bottom = Host.PaperAt(0).Height - Host.ScrollPos();
  EXPECT_GT(InkIn(Host, bottom - 4 * line, bottom), line) << "no blank space at the end of the paper";

  // A width change forgets the layout; the height follows by estimate at once.
  const int before = Host.PaperAt(0).Height;
  Host.Window.resize(Host.Window.width() - 200, Host.Window.height());
  QTest::qWait(50);
  EXPECT_GT(Host.PaperAt(0).Height, before);
  EXPECT_LT(LaidOutBlocks(Document()), blocks / 2);
}

// A caret key lays out the blocks around the caret, also the one above it out of sight: the
// text in sight stays where it was when that block's height turns exact.
TEST_F(LazyLayoutTest, TheTextInSightStaysPutWhenACaretKeyLaysOutTheBlockAbove) {
  const int line = Host.PileView->PaperLineHeight();
  const auto positionAt = [&](int y) {
    return Editor().cursorForPosition(Editor().mapFrom(Host.PileView->Sheet(), QPoint(line, y))).position();
  };
  // The view's top inside a block whose previous block lies above the view, still estimated at
  // another number of lines than it takes.
  const auto& layout = static_cast<const TLazyPlainLayout&>(*Document().documentLayout());
  const qreal width = Editor().viewport()->width() - 2 * Document().documentMargin();
  const auto misjudged = [&](const QTextBlock& b) {
    return b.isValid() && !LaidOut(b) && layout.EstimatedLines(b) != LinesAt(b, width);
  };
  QTextBlock block;
  const int leap = Host.PileView->Sheet()->height() * 2 + line * 7;  // past what was painted
  for (int scroll = Host.PaperAt(0).Height / 3; scroll < Host.PaperAt(0).Height * 3 / 4; scroll += leap) {
    Host.SetScrollPos(scroll);
    QTest::qWait(20);
    block = Document().findBlock(positionAt(line * 2));
    if (misjudged(block.previous())) break;
  }
  ASSERT_TRUE(misjudged(block.previous()));
  Editor().setFocus();
  QTextCursor caret(Editor().document());
  caret.setPosition(positionAt(line * 2));
  Editor().setTextCursor(caret);
  const int scrolled = Host.ScrollPos();
  const int inSight = positionAt(line * 4);

  QTest::keyClick(&Editor(), Qt::Key_Right);
  QTest::qWait(20);
  ASSERT_TRUE(LaidOut(block.previous()));
  EXPECT_NE(Host.ScrollPos(), scrolled) << "the block above turned out taller or shorter";
  EXPECT_EQ(positionAt(line * 4), inSight);
}

// Where the pile shows the caret: the editor draws it there, and the pile's own reckoning agrees.
TEST_F(LazyLayoutTest, PageKeysTurnPagesWithTheCaretInSight) {
  const int sheet = Host.PileView->Sheet()->height();
  const auto caretInSheet = [&] { return Editor().mapTo(Host.PileView->Sheet(), Editor().cursorRect().topLeft()).y(); };
  const auto expectCaretInSight = [&](const char* after) {
    const int y = caretInSheet();
    EXPECT_GE(y, 0) << after;
    EXPECT_LT(y, sheet) << after;
    EXPECT_EQ(Host.PaperAt(0).CaretLine()->top() - Host.ScrollPos(), y) << after;
  };
  Editor().setFocus();
  QTest::keyClick(&Editor(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Host.ScrollPos(), 0);
  int scroll = Host.ScrollPos();
  for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}) {
    const int caretBefore = caretInSheet();
    QTest::keyClick(&Editor(), key);
    QTest::qWait(20);
    const int turned = Host.ScrollPos() - scroll;
    EXPECT_GT(std::abs(turned), sheet / 2) << "a page turned";
    EXPECT_EQ(turned > 0, key == Qt::Key_PageDown);
    EXPECT_LE(std::abs(caretInSheet() - caretBefore), sheet / 3) << "the caret keeps about its place on the screen";
    expectCaretInSight("a page key");
    scroll = Host.ScrollPos();
  }
  QTest::keyClick(&Editor(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(&Editor(), "end");
  QTest::qWait(20);
  expectCaretInSight("Ctrl+End");
  EXPECT_GT(Host.ScrollPos(), Host.PaperAt(0).Height - 2 * sheet);

  // At its end the pile turns on into the memo below, and back.
  QTest::keyClick(&Editor(), Qt::Key_PageDown);
  EXPECT_EQ(Host.Current().MemoIndex(), 1);
  QTest::keyClick(&Host.EditorAt(1), Qt::Key_PageUp);
  EXPECT_EQ(Host.Current().MemoIndex(), 0);
  expectCaretInSight("back from the memo below");
}

// A short memo turns huge by a paste and short again by deleting it: its editor follows.
TEST(LazyLayoutPasteTest, AMemoThatTurnsHugeAndShortAgainKeepsItsEditorInPlace) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook({"short", "below"}, 0);
  host.WaitUntilMeasured();
  TMemoForPileView& editor = host.EditorAt(0);
  const int sheet = host.PileView->Sheet()->height();
  const int line = host.PileView->PaperLineHeight();
  const auto caretY = [&] { return editor.mapTo(host.PileView->Sheet(), editor.cursorRect().topLeft()).y(); };
  editor.setFocus();
  QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);

  QApplication::clipboard()->setText(ToEditorText(HugeText()));
  QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClicks(&editor, "tail");
  QTest::qWait(20);
  ASSERT_TRUE(editor.Layout().Lazy());
  EXPECT_GT(host.PaperAt(0).Height, 10 * sheet);
  EXPECT_LE(editor.height(), sheet + line) << "the editor covers what shows";
  EXPECT_GE(caretY(), 0);
  EXPECT_LT(caretY(), sheet) << "the pile followed the paste";
  EXPECT_EQ(host.PaperAt(0).CaretLine()->top() + host.PileView->TopOf(0) - host.ScrollPos(), caretY());
  EXPECT_TRUE(host.Book.MemoAt(0)->Text().endsWith("tail"));

  QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&editor, "x");
  QTest::qWait(20);
  EXPECT_FALSE(editor.Layout().Lazy());
  EXPECT_EQ(host.Book.MemoAt(0)->Text(), "x");
  EXPECT_EQ(editor.height(), host.PaperAt(0).Height) << "a short text's editor is as tall as its paper";
  EXPECT_EQ(editor.verticalScrollBar()->value(), 0);
  EXPECT_EQ(host.ScrollPos(), 0);
}

// Keys given to the lazy editor and to one whose every block was laid out beforehand.
struct TKeysCase {
  std::string name;
  std::function<void(TSimplePilePaper&, QWidget&)> keys;
};

void PrintTo(const TKeysCase& c, std::ostream* os) { *os << c.name; }

void Press(QWidget& editor, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
  for (int i = 0; i < times; ++i) QTest::keyClick(&editor, key, modifiers);
}

const TKeysCase kKeys[] = {
    {"EndOfMemo",
     [](TSimplePilePaper&, QWidget& e) {
       Press(e, Qt::Key_End, Qt::ControlModifier);
       QTest::keyClicks(&e, "the end");
       Press(e, Qt::Key_Return);
     }},
    {"StartOfMemo",
     [](TSimplePilePaper&, QWidget& e) {
       Press(e, Qt::Key_End, Qt::ControlModifier);
       Press(e, Qt::Key_Home, Qt::ControlModifier);
       QTest::keyClicks(&e, "top");
     }},
    {"MiddleUpDown",
     [](TSimplePilePaper& paper, QWidget& e) {
       paper.SetCaret(int(HugeText().size() / 2));
       Press(e, Qt::Key_Down, Qt::NoModifier, 3);
       Press(e, Qt::Key_Up, Qt::NoModifier, 5);
       QTest::keyClicks(&e, "mid");
       Press(e, Qt::Key_Backspace, Qt::NoModifier, 3);
     }},
    {"LineEndsAndSelection",
     [](TSimplePilePaper& paper, QWidget& e) {
       paper.SetCaret(int(HugeText().size() * 3 / 4));
       Press(e, Qt::Key_End);
       Press(e, Qt::Key_Down, Qt::ShiftModifier, 2);
       Press(e, Qt::Key_Delete);
       Press(e, Qt::Key_Home);
       QTest::keyClicks(&e, "x");
     }},
};

class LazyLayoutKeysTest : public ::testing::TestWithParam<TKeysCase> {};

TEST_P(LazyLayoutKeysTest, CaretAndTextAsWithTheWholeTextLaidOut) {
  const QString text = HugeText();
  TTestViewHost lazy(TViewKind::Pile);
  lazy.ShowBook({text, "below"}, 0);
  TTestViewHost whole(TViewKind::Pile);
  whole.ShowBook({text, "below"}, 0);
  QTextDocument& document = *whole.EditorAt(0).document();
  auto& layout = static_cast<QPlainTextDocumentLayout&>(*document.documentLayout());
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) layout.ensureBlockLayout(block);
  ASSERT_EQ(LaidOutBlocks(document), document.blockCount());

  for (TTestViewHost* host : {&lazy, &whole}) {
    host->EditorAt(0).setFocus();
    GetParam().keys(host->PaperAt(0), host->EditorAt(0));
  }

  EXPECT_EQ(lazy.Book.MemoAt(0)->Text(), whole.Book.MemoAt(0)->Text());
  EXPECT_EQ(lazy.EditorAt(0).textCursor().position(), whole.EditorAt(0).textCursor().position());
  EXPECT_NE(lazy.Book.MemoAt(0)->Text(), text);
}

INSTANTIATE_TEST_SUITE_P(Table, LazyLayoutKeysTest, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return info.param.name; });

}  // namespace
