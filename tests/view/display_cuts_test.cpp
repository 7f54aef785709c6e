/*
 * Tests how long memo lines are cut into display blocks and how runs of short lines are gathered
 * into a few blocks. It also checks that a pile paper's editor types, moves the caret, copies and
 * splits exactly as a plain editor holding each line in one block would. TPlainReference is that
 * plain editor, loaded with the same LF text plus the paper's extra empty line. Carets are
 * compared through ToJoinedPosition, and memo text through ToMemoText and TrimMemoText. Every text
 * case is paired with every edit case.
 */
#include "test_view_host.h"

#include "book/text_trim.h"
#include "view/case_name.h"
#include "view/display_cuts.h"
#include "view/memo_editor.h"
#include "view/paper_text.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>

#include <functional>

#include <gtest/gtest.h>

namespace {

constexpr int kLimit = kDisplayBlockLimit;

// What the papers are compared with: a plain editor, one block per line, whose caret keys stop at
// the end of the memo's text as the papers' do.
class TPlainReference : public QPlainTextEdit {
 protected:
  // Only keys that leave the text unchanged are corrected, which the revision check detects. The
  // caret is pulled back to TextEnd, so it cannot reach the extra empty line that both editors
  // hold after the memo's text.
  void keyPressEvent(QKeyEvent* event) override {
    const int revision = document()->revision();
    QPlainTextEdit::keyPressEvent(event);
    QTextCursor cursor = textCursor();
    const int end = TextEnd(*document());
    if (document()->revision() != revision || cursor.position() <= end) return;
    // The anchor is clamped as well, so a selection running past the end shrinks to end there.
    cursor.setPosition(qMin(cursor.anchor(), end));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
  }
};

// Mixed Japanese and English without blanks or punctuation: cuts fall at the limit.
QString Unbroken(int length) {
  const QString pattern = QStringLiteral("日本語textあいうABC漢字mixed");
  QString text;
  while (text.size() < length) text += pattern;
  return text.left(length);
}

// Words and sentences: cuts fall after a blank or a punctuation mark.
QString Prose(int length) {
  const QString pattern = QStringLiteral("ログの行 log line 12345、続きの文です。 ");
  QString text;
  while (text.size() < length) text += pattern;
  return text.left(length);
}

TEST(DisplayCutTest, FitsWithoutCutUpToTheLimit) {
  // -1 means no cut is needed: a line of exactly kLimit characters fits. From offset 10,
  // Unbroken(kLimit + 10) leaves kLimit characters, so it fits too.
  EXPECT_EQ(DisplayCutIn(Unbroken(kLimit), 0), -1);
  // One character over the limit, with no blank to cut after, is cut exactly at the limit.
  EXPECT_EQ(DisplayCutIn(Unbroken(kLimit + 1), 0), kLimit);
  EXPECT_EQ(DisplayCutIn(Unbroken(kLimit + 10), 10), -1);
}

TEST(DisplayCutTest, PrefersABreakNearTheLimit) {
  const QString text = Prose(3 * kLimit);
  const qsizetype cut = DisplayCutIn(text, 0);
  // A cut after a blank or punctuation mark is accepted if it falls within 200 characters below
  // the limit.
  ASSERT_GT(cut, kLimit - 200);
  ASSERT_LE(cut, kLimit);
  EXPECT_TRUE(text.at(cut - 1).isSpace() || text.at(cut - 1).isPunct()) << int(text.at(cut - 1).unicode());
}

TEST(DisplayCutTest, NeverSplitsACharacter) {
  // The emoji's surrogate pair starts at kLimit - 1, so a cut at kLimit would split it. The cut
  // moves back to kLimit - 1, and the same happens before the "e" whose combining marks straddle
  // the limit.
  const QString pair = Unbroken(kLimit - 1) + QStringLiteral("😀") + Unbroken(100);
  EXPECT_EQ(DisplayCutIn(pair, 0), kLimit - 1);
  const QString combining = Unbroken(kLimit - 1) + QStringLiteral("e\u0301\u0323") + Unbroken(100);
  EXPECT_EQ(DisplayCutIn(combining, 0), kLimit - 1);
}

// Long texts compared where they first differ.
::testing::AssertionResult SameText(const QString& actual, const QString& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // at ends at the first differing index, or at the shorter length when one text is a prefix of
  // the other.
  qsizetype at = 0;
  while (at < actual.size() && at < expected.size() && actual.at(at) == expected.at(at)) ++at;
  return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at " << at << ": \""
                                       << actual.mid(at - 5, 12).toStdString() << "\" against \""
                                       << expected.mid(at - 5, 12).toStdString() << '"';
}

// Short lines of varied length, more of them than an editor holds one per block.
QString ShortLines() {
  QString text;
  // Lines are added until the text passes 1.1 times kGatheredTextLength, so it is long enough to
  // be gathered. The prose length line * 7 % 60 cycles between 0 and 59 characters.
  for (int line = 0; text.size() <= kGatheredTextLength * 11 / 10; ++line)
    text += QStringLiteral("行%1 line ").arg(line) + Prose(line * 7 % 60) + QStringLiteral("\r\n");
  return text;
}

// One edit made the same way in a pile paper's editor (cut) and in a plain editor (one block).
struct TEditCase {
  std::string name;
  std::function<void(QWidget&)> keys;
};

// gtest prints parameters through PrintTo, so failures name the edit case.
void PrintTo(const TEditCase& c, std::ostream* os) { *os << c.name; }

void Press(QWidget& editor, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
  for (int i = 0; i < times; ++i) QTest::keyClick(&editor, key, modifiers);
}

// Each edit starts with the caret at EditPoint and is run once in the paper's editor and once in
// the plain one.
const TEditCase kEdits[] = {
    {"Type", [](QWidget& e) { QTest::keyClicks(&e, "xy z"); }},
    {"Backspace", [](QWidget& e) { Press(e, Qt::Key_Backspace, Qt::NoModifier, 2); }},
    {"Delete", [](QWidget& e) { Press(e, Qt::Key_Delete, Qt::NoModifier, 2); }},
    {"DeleteBackAndForth",
     [](QWidget& e) {
       // Three deletes forward and three backspaces cross the cut from both sides before typing.
       Press(e, Qt::Key_Delete, Qt::NoModifier, 3);
       Press(e, Qt::Key_Backspace, Qt::NoModifier, 3);
       QTest::keyClicks(&e, "k");
     }},
    {"BackspaceWord", [](QWidget& e) { Press(e, Qt::Key_Backspace, Qt::ControlModifier); }},
    {"DeleteWord", [](QWidget& e) { Press(e, Qt::Key_Delete, Qt::ControlModifier, 2); }},
    {"DeleteWordFromBeforeTheCut",
     [](QWidget& e) {
       // Three characters before the cut, so Ctrl+Delete removes a word that runs across it.
       Press(e, Qt::Key_Left, Qt::NoModifier, 3);
       Press(e, Qt::Key_Delete, Qt::ControlModifier);
     }},
    {"SelectWordBackOverTheCutAndDelete",
     [](QWidget& e) {
       Press(e, Qt::Key_Right, Qt::NoModifier, 3);
       // Ctrl+Shift+Left extends a selection backwards over the cut before it is deleted.
       Press(e, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
       Press(e, Qt::Key_Delete);
     }},
    {"BackspaceWordFromAfterTheCut",
     [](QWidget& e) {
       Press(e, Qt::Key_Right, Qt::NoModifier, 3);
       Press(e, Qt::Key_Backspace, Qt::ControlModifier);
     }},

    {"Enter", [](QWidget& e) { Press(e, Qt::Key_Return); }},
    {"EnterThenBackspace",
     [](QWidget& e) {
       Press(e, Qt::Key_Return);
       Press(e, Qt::Key_Backspace);
     }},
    {"SelectOverCutAndType",
     [](QWidget& e) {
       Press(e, Qt::Key_Left, Qt::NoModifier, 3);
       Press(e, Qt::Key_Right, Qt::ShiftModifier, 6);
       QTest::keyClicks(&e, "Q");
     }},
    {"TypeUndoAll",
     [](QWidget& e) {
       QTest::keyClicks(&e, "ab");
       Press(e, Qt::Key_Return);
       QTest::keyClicks(&e, "cd");
       // The same number of undos in both editors, so both should reach the same undo state.
       Press(e, Qt::Key_Z, Qt::ControlModifier, 6);
     }},
    {"UndoRedo",
     [](QWidget& e) {
       Press(e, Qt::Key_Return);
       QTest::keyClicks(&e, "cd");
       Press(e, Qt::Key_Backspace, Qt::NoModifier, 4);
       Press(e, Qt::Key_Z, Qt::ControlModifier, 4);
       // Ctrl+Shift+Z redoes two of the undone steps.
       Press(e, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 2);
     }},
    {"PasteLongLine",
     [](QWidget& e) {
       // The pasted line is over twice the limit, so the paper must cut it at least twice as it is
       // inserted.
       QApplication::clipboard()->setText(Prose(2 * kLimit + 17));
       Press(e, Qt::Key_V, Qt::ControlModifier);
     }},
};

// A memo loads as one line per line, whatever ends it, and an empty line after its text.
TEST(DisplayCutTest, AMemoLoadsALinePerLineBreakAndAnEmptyLineAfter) {
  // "a\r\n" loads as "a", the empty line after its break, and then the extra empty line, giving
  // "a\n\n". An empty memo stays empty.
  const struct {
    const char* Memo;
    const char* Editor;
  } cases[] = {
      {"", ""},           {"a", "a\n"},         {"a\r\nb", "a\nb\n"}, {"a\rb\nc\r\r\nd", "a\nb\nc\n\nd\n"},
      {"a\r\n", "a\n\n"}, {"\r\n\n", "\n\n\n"},
  };
  for (const auto& c : cases) {
    TMemoEditor editor;
    editor.LoadMemoText(QString::fromUtf8(c.Memo));
    // Percent-encoding shows the CR and LF characters readably in a failure message.
    EXPECT_EQ(editor.JoinedPlainText(), QString::fromUtf8(c.Editor)) << QByteArray(c.Memo).toPercentEncoding().data();
  }
}

// A row that a cut ends early carries a mark after its text, so the cut is not taken for a line
// break; a row that a real line break ends carries none.
TEST(DisplayCutTest, ARowThatACutEndsIsMarked) {
  TMemoEditor editor;
  // Wide enough that the 28-pixel band after the cut row fits inside the viewport.
  editor.resize(1200, 900);
  editor.LoadMemoText(Unbroken(kLimit + 300) + "\r\nshort");
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  const QImage image = editor.viewport()->grab().toImage();
  // The paper's colour is sampled near the top right corner, which the text does not reach.
  const QRgb paper = image.pixel(image.width() - 2, 2);
  // Pixels that are not the paper's, in the space after the block's last row.
  const auto inkAfter = [&](int blockNumber) {
    QTextCursor end(editor.document()->findBlockByNumber(blockNumber));
    end.movePosition(QTextCursor::EndOfBlock);
    // The cursor rectangle at the block's end gives the height and right edge of its last row.
    const QRect row = editor.cursorRect(end);
    EXPECT_LT(row.right() + 30, image.width()) << "the row ends before the edge";
    EXPECT_LT(row.bottom(), image.height()) << "the row shows";
    int ink = 0;
    for (int y = row.top(); y <= row.bottom() && y < image.height(); ++y)
      for (int x = row.right() + 2; x < row.right() + 30; ++x) ink += image.pixel(x, y) != paper ? 1 : 0;
    return ink;
  };
  const QTextDocument& document = *editor.document();
  // The line over the limit becomes two blocks, the second continuing the first.
  ASSERT_EQ(document.blockCount(), 4);  // the cut line, "short" and the empty last line
  ASSERT_TRUE(ContinuesLine(document.findBlockByNumber(1)));
  EXPECT_GT(inkAfter(0), 0);
  EXPECT_EQ(inkAfter(1), 0);
  EXPECT_EQ(inkAfter(2), 0);
}

TEST(DisplayCutTest, AHugeTextOfShortLinesIsHeldInFewBlocks) {
  // The expected text is the LF text plus the closing "\n" of the extra empty line.
  const QString text = ToEditorText(ShortLines()) + "\n";
  TMemoEditor editor;
  editor.LoadMemoText(ShortLines());
  const QTextDocument& document = *editor.document();
  // Fewer blocks than a tenth of the lines proves that lines were gathered together.
  EXPECT_LT(document.blockCount(), text.count(u'\n') / 10);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    EXPECT_LE(block.length() - 1, kGatheredBlockLength) << block.blockNumber();
  EXPECT_TRUE(SameText(editor.JoinedPlainText(), text));
  EXPECT_FALSE(document.isModified());
  // Loading must not count as an edit: the document is unmodified and has nothing to undo.
  EXPECT_FALSE(document.isUndoAvailable());
}

// Word keys and a triple click treat a line break inside a block of gathered lines as a block
// break: a word move stops at it, and the line is what a triple click selects.
TEST(DisplayCutTest, WordKeysAndTripleClickStopAtAGatheredLineBreak) {
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook({ShortLines(), "other"}, 0);
  TMemoForPileView& editor = host.EditorAt(0);
  // toRawText keeps the U+2028 separators between gathered lines, so these indexes are the line
  // breaks inside a block.
  const QString text = editor.document()->toRawText();
  const int firstBreak = int(text.indexOf(QChar::LineSeparator));
  const int secondBreak = int(text.indexOf(QChar::LineSeparator, firstBreak + 1));
  // Both lines are at least three characters long, so word moves have room inside them.
  ASSERT_GT(firstBreak, 3);
  ASSERT_GT(secondBreak, firstBreak + 3);
  editor.setFocus();
  const auto caretAfter = [&](int from, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    host.PaperAt(0).SetCaret(from);
    QTest::keyClick(&editor, key, modifiers);
    return editor.textCursor().position();
  };
  EXPECT_EQ(caretAfter(firstBreak + 1, Qt::Key_Left, Qt::ControlModifier), firstBreak);
  EXPECT_EQ(caretAfter(firstBreak, Qt::Key_Right, Qt::ControlModifier), firstBreak + 1);
  EXPECT_EQ(caretAfter(firstBreak - 1, Qt::Key_Right, Qt::ControlModifier), firstBreak) << "the line's end";
  EXPECT_EQ(caretAfter(secondBreak - 1, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier),
            int(text.lastIndexOf(u' ', secondBreak - 2)) + 1);

  host.PaperAt(0).SetCaret(firstBreak + 2);
  const QPoint at = editor.cursorRect().center();
  // A double click followed by a click at the same point makes a triple click.
  QTest::mouseDClick(editor.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(editor.textCursor().selectionStart(), firstBreak + 1);
  EXPECT_EQ(editor.textCursor().selectionEnd(), secondBreak + 1) << "with the line's break, as for a block";
  QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
  // The copied line ends with "\n" in place of the separator.
  EXPECT_EQ(QApplication::clipboard()->text(), text.mid(firstBreak + 1, secondBreak - firstBreak - 1) + "\n");
}

// Memo texts with lines under, at and over the limit and awkward characters where a cut falls.
struct TTextCase {
  std::string name;
  QString text;
};

void PrintTo(const TTextCase& c, std::ostream* os) { *os << c.name; }

const TTextCase kTexts[] = {
    {"UnderLimit", "first\r\n" + Unbroken(kLimit - 1)},
    {"AtLimit", Unbroken(kLimit) + "\r\nnext"},
    {"OverLimit", Unbroken(kLimit + 1)},
    {"TwoCuts", "head\r\n" + Prose(2 * kLimit + 500) + "\r\ntail"},
    {"SurrogatePairAtCut", Unbroken(kLimit - 1) + QStringLiteral("😀") + Unbroken(500)},
    {"CombiningMarkAtCut", Unbroken(kLimit - 1) + QStringLiteral("e\u0301") + Unbroken(500)},
    {"CrLfAtCut", Unbroken(kLimit) + "\r\n" + Unbroken(kLimit + 5) + "\r\n\r\n" + Unbroken(10)},
    {"TrailingBlanks", Prose(kLimit + 300) + "   \t\r\n   "},
    {"GatheredShortLines", ShortLines()},
    {"GatheredAroundACutLine", ShortLines() + Unbroken(kLimit + 5) + "\r\n" + ShortLines()},
};

// Where the caret goes: the first cut, or where one would be; in gathered lines, the start of
// the second line of a block.
int EditPoint(const QTextDocument& document) {
  // A block that continues its line starts at a cut, and its position is converted into the joined
  // text.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    if (ContinuesLine(block)) return ToJoinedPosition(document, block.position());
  const int gathered = int(document.toRawText().indexOf(QChar::LineSeparator));
  // Otherwise the start of the second line in a gathered block, which is one past its first
  // separator.
  if (gathered >= 0) return gathered + 1;
  // Otherwise the limit, or the end of a shorter text. characterCount counts the final paragraph
  // separator, hence the -1.
  return qMin(kLimit, document.characterCount() - 1);
}

class DisplayCutRoundTripTest : public ::testing::TestWithParam<std::tuple<TTextCase, TEditCase>> {};

TEST_P(DisplayCutRoundTripTest, MemoGetsWhatOnePlainBlockGives) {
  const auto& [text, edit] = GetParam();
  TTestViewHost host(TViewKind::Pile);
  host.ShowBook({text.text, "other"}, 0);
  TMemoForPileView& editor = host.EditorAt(0);
  TPlainReference plain;
  // The plain editor gets the same LF text and the same extra empty line that the paper shows.
  plain.setPlainText(ToEditorText(text.text) + "\n");
  const int point = EditPoint(*editor.document());
  host.PaperAt(0).SetCaret(point);
  QTextCursor caret = plain.textCursor();
  caret.setPosition(point);
  plain.setTextCursor(caret);
  editor.setFocus();

  edit.keys(editor);
  edit.keys(plain);

  // The expected memo is the plain editor's text turned back into CR LF and trimmed with
  // TrimMemoText.
  const QString expected = TrimMemoText(ToMemoText(plain.document()->toRawText()));
  EXPECT_TRUE(SameText(host.Book.MemoAt(0)->Text(), expected));
  EXPECT_TRUE(SameText(editor.JoinedPlainText(), plain.toPlainText()));
  QString blocks;
  for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
    blocks += QString(" %1%2").arg(ContinuesLine(block) ? "+" : "").arg(block.length());
  // Carets are compared in joined positions, because the paper's raw position counts the cut
  // blocks' separators.
  EXPECT_EQ(ToJoinedPosition(*editor.document(), editor.textCursor().position()), plain.textCursor().position())
      << editor.textCursor().position() << blocks.toStdString();
  for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
    EXPECT_LE(block.length() - 1, kLimit + kDisplayBlockSlack) << block.blockNumber();
}

INSTANTIATE_TEST_SUITE_P(Table, DisplayCutRoundTripTest,
                         ::testing::Combine(::testing::ValuesIn(kTexts), ::testing::ValuesIn(kEdits)),
                         [](const auto& info) {
                           // Test names join the text case and the edit case, e.g.
                           // "OverLimit_Type".
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

// A long line of words, cut after a blank, or one without blanks, cut inside a word.
struct TLineKind {
  std::string name;
  QString (*line)(int length);
};

// A line with two cuts, in the pile paper and in a plain editor, the caret where its first cut is.
class DisplayCutKeysTest : public ::testing::TestWithParam<TLineKind> {
 protected:
  void SetUp() override {
    // A line of 2 * kLimit + 500 characters needs two cuts. "head\r\n" places it at memo position
    // 6 and editor position 5.
    Text = "head\r\n" + GetParam().line(2 * kLimit + 500) + "\r\ntail";
    Host.ShowBook({Text, "other"}, 0);
    Point = EditPoint(*Editor().document());
    // The first cut must lie inside the long line, after "head" and its break.
    ASSERT_GT(Point, 5);
    Plain.setPlainText(ToEditorText(Text) + "\n");
  }
  TMemoForPileView& Editor() const { return Host.EditorAt(0); }
  void PutCarets(int position) {
    Host.PaperAt(0).SetCaret(position);
    QTextCursor caret = Plain.textCursor();
    caret.setPosition(position);
    Plain.setTextCursor(caret);
  }
  void ExpectSameCarets(const std::string& where) {
    const QTextCursor cut = Editor().textCursor();
    const QTextCursor plain = Plain.textCursor();
    // Anchors are compared as well, so shifted moves must select the same range.
    EXPECT_EQ(ToJoinedPosition(*Editor().document(), cut.position()), plain.position()) << where;
    EXPECT_EQ(ToJoinedPosition(*Editor().document(), cut.anchor()), plain.anchor()) << where;
  }

  TTestViewHost Host{TViewKind::Pile};
  TPlainReference Plain;
  QString Text;
  int Point = 0;
};

TEST_P(DisplayCutKeysTest, CharacterAndWordMovesStepOverTheCut) {
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Right, Qt::NoModifier},
                                                            {Qt::Key_Left, Qt::NoModifier},
                                                            {Qt::Key_Right, Qt::ShiftModifier},
                                                            {Qt::Key_Left, Qt::ShiftModifier},
                                                            {Qt::Key_Right, Qt::ControlModifier},
                                                            {Qt::Key_Left, Qt::ControlModifier},
                                                            {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier}};
  for (const auto& [key, modifiers] : keys) {
    const std::string name = QKeySequence(int(key) | int(modifiers)).toString().toStdString();
    // Right starts three before the cut and Left three after it, so six presses cross the cut.
    PutCarets(Point + (key == Qt::Key_Right ? -3 : 3));
    for (int press = 0; press < 6; ++press) {
      QTest::keyClick(&Editor(), key, modifiers);
      QTest::keyClick(&Plain, key, modifiers);
      ExpectSameCarets(name + " press " + std::to_string(press));
    }
  }
}

TEST_P(DisplayCutKeysTest, CopyOverTwoCutsGivesTheLineWhole) {
  // The long line alone, taken between the first and second line break.
  const QString line = ToEditorText(Text).section('\n', 1, 1);
  Host.PaperAt(0).SetCaret(Point - 10);
  // Starting ten before the first cut, the selection covers kLimit + 50 characters, more than a
  // block below the limit holds.
  for (int i = 0; i < kLimit + 50; ++i) QTest::keyClick(&Editor(), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&Editor(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), ToEditorText(Text).mid(Point - 10, kLimit + 50));
  // Cut and paste back: the memo is as it was.
  QTest::keyClick(&Editor(), Qt::Key_X, Qt::ControlModifier);
  // The memo shrinks by exactly the selected count, so no CR LF was removed with the selection.
  EXPECT_EQ(Host.Book.MemoAt(0)->Text().size(), Text.size() - kLimit - 50);
  QTest::keyClick(&Editor(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Host.Book.MemoAt(0)->Text(), Text);
  EXPECT_EQ(line.size(), 2 * kLimit + 500);
}

TEST_P(DisplayCutKeysTest, TripleClickSelectsTheWholeCutLine) {
  const QString line = ToEditorText(Text).section('\n', 1, 1);
  Host.PaperAt(0).SetCaret(Point + 5);
  const QPoint at = Editor().cursorRect().center();
  QTest::mouseDClick(Editor().viewport(), Qt::LeftButton, {}, at);
  QTest::mouseClick(Editor().viewport(), Qt::LeftButton, {}, at);
  QTest::keyClick(&Editor(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), line + "\n") << "the line and its break, as in a plain editor";
}

TEST_P(DisplayCutKeysTest, TypingAtTheStartOfACutLineSplitsOffNoPieceAtEachKey) {
  const int blocks = Editor().document()->blockCount();
  Host.PaperAt(0).SetCaret(5);  // the long line's start
  QString typed;
  // Forty presses of "w " insert 80 characters with blanks at the line's start, each a chance for
  // a new cut.
  for (int key = 0; key < 40; ++key) {
    QTest::keyClicks(&Editor(), "w ");
    typed += "w ";
  }
  EXPECT_EQ(Editor().document()->blockCount(), blocks);
  // Editor position 5 is memo position 6, after "head\r\n".
  EXPECT_EQ(Host.Book.MemoAt(0)->Text(), QString(Text).insert(6, typed));
}

TEST_P(DisplayCutKeysTest, SplitAtACutAndJoinBack) {
  Host.PaperAt(0).SetCaret(Point);
  const QString joined = ToEditorText(Text);
  Host.Dispatch(mcDivide);
  ASSERT_EQ(Host.Book.Count(), 3);
  // The first memo keeps the text before the caret trimmed with TrimMemoText; the second starts at
  // the cut with TrimControls applied.
  EXPECT_EQ(Host.Book.MemoAt(0)->Text(), ToMemoText(TrimMemoText(joined.left(Point))));
  EXPECT_EQ(Host.Book.MemoAt(1)->Text(), ToMemoText(TrimControls(joined.mid(Point))));

  Host.Dispatch(mcJoin);
  ASSERT_EQ(Host.Book.Count(), 2);
  // Joining puts a CR LF between the two trimmed parts.
  EXPECT_EQ(Host.Book.MemoAt(0)->Text(),
            ToMemoText(TrimMemoText(joined.left(Point))) + "\r\n" + ToMemoText(TrimControls(joined.mid(Point))));
}

// Each keys test runs once with a line of words and once with a line that has no blanks.
INSTANTIATE_TEST_SUITE_P(Lines, DisplayCutKeysTest,
                         ::testing::Values(TLineKind{"Words", Prose}, TLineKind{"OneWord", Unbroken}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
