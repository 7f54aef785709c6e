/*
 * Checks how a memo in a book gets its title, keeps its trimmed text and marks the book modified,
 * then covers a pending editor text, the option list's rules and the default title by memo type.
 * Each table row builds a fresh book holding one memo and clears the book's modified flag. It then
 * runs the row's action and compares MemoTitle, the memo text and the book's flag. The
 * pending-text test changes the editor's text after a copy is taken, which shows which reads are
 * deferred and which are live.
 */
#include "book/book.h"
#include "book/code_page.h"
#include "book/memo_type.h"
#include "book/text_trim.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the parameterised memo test: the memo's starting text and option lines, an action on
// it, and the title, text and book modified flag expected afterwards.
struct TMemoCase {
  const char* Name;
  QString InitialText;
  QStringList InitialOptions;
  // The action may hold its own EXPECT checks; an empty lambda checks the memo just as it was
  // added.
  std::function<void(TSMemo&)> Act;
  QString Title;
  QString Text;
  bool Modified;
};

// Expected title of an AA memo with no Title option, written as UTF-16 escapes.
const QString kAaTitle = QString::fromUtf16(u"\u0028\u00B4\uFF65\u03C9\uFF65\u0060\u0029\uFF91\uFF80\uFF9E\uFF72");

// Trimming cuts leading blank lines and trailing blanks and control characters but keeps the first
// kept line's indentation: " \t\r\n  first line\r\nsecond \x01\r\n " is stored as "  first
// line\r\nsecond", while the title drops the two spaces. A blank-only first line still titles
// unchanged. A Title option beats the AA fixed title. A SetText whose trimmed result equals the
// stored text leaves the book clean.
const TMemoCase kMemoCases[] = {
    {"EmptyMemoIsNewMemo", "", {}, [](TSMemo&) {}, QStringLiteral("新規メモ"), "", false},
    {"SetTextTrimsAndTitlesWithUnindentedFirstLine",
     "",
     {},
     [](TSMemo& m) { m.SetText(QStringLiteral(" \t\r\n  first line\r\nsecond \x01\r\n ")); },
     "first line",
     "  first line\r\nsecond",
     true},
    {"SetTextKeepsTheIndentationOfTheFirstLine",
     "",
     {},
     [](TSMemo& m) { m.SetText(QStringLiteral("\r\n \t\r\n\t\u3000 lead\r\n  next \t\r\n\r\n")); },
     "lead",
     QStringLiteral("\t\u3000 lead\r\n  next"),
     true},
    {"IndentedTitleLosesItsIndentation", "\tTitle\r\nbody", {}, [](TSMemo&) {}, "Title", "\tTitle\r\nbody", false},
    {"SetTextWithSameTrimmedTextKeepsBookClean",
     "same",
     {},
     [](TSMemo& m) { m.SetText(QStringLiteral("\r\nsame \r\n")); },
     "same",
     "same",
     false},
    {"AsciiArtWithoutTitleHasFixedTitle", "line", {"Type=AA"}, [](TSMemo&) {}, kAaTitle, "line", false},
    {"TitleOptionWinsOverAsciiArt", "line", {"Type=AA", "Title=Mine"}, [](TSMemo&) {}, "Mine", "line", false},
    {"EmptyTitleRemovesLineAndFallsBack",
     "text line\r\nmore",
     {"Title=Old"},
     [](TSMemo& m) {
       // An empty value deletes the Title line, so the title falls back to the text's first line
       // and the book counts as modified.
       m.SetOption(kOptTitle, QString());
       EXPECT_TRUE(m.Options().Lines.isEmpty());
     },
     "text line",
     "text line\r\nmore",
     true},
    {"SettingTheSameValueKeepsBookClean",
     "x",
     {"Title=Same"},
     [](TSMemo& m) { m.SetOption(kOptTitle, "Same"); },
     "Same",
     "x",
     false},
    {"LowerCaseLookupFindsOption",
     "x",
     {"Title=Found"},
     [](TSMemo& m) {
       // Option names match without regard to case; setting through "TITLE" replaces the value
       // while the line keeps the name as first written.
       EXPECT_EQ(m.GetOption("title"), "Found");
       m.SetOption("TITLE", "Changed");
       EXPECT_EQ(m.Options().Lines, QStringList{"Title=Changed"});
     },
     "Changed",
     "x",
     true},
    {"MissingOptionReadsEmpty",
     "x",
     {"Type=Memo"},
     [](TSMemo& m) { EXPECT_EQ(m.GetOption("Imported"), ""); },
     "x",
     "x",
     false},
    {"WhitespaceOnlyFirstLineStillTitles", "  \r\nsecond", {}, [](TSMemo&) {}, "  ", "  \r\nsecond", false},
};

class MemoTest : public testing::TestWithParam<TMemoCase> {};

// The modified flag is cleared after AddMemo, so the expected flag reflects only what the row's
// action did.
TEST_P(MemoTest, TitleTextAndModified) {
  const TMemoCase& c = GetParam();
  TBook book;
  TOptionList options;
  options.Lines = c.InitialOptions;
  // AddMemo returns the new memo's index, which MemoAt turns into the memo the action works on.
  TSMemo& memo = *book.MemoAt(book.AddMemo(c.InitialText, 0, &options));
  book.ClearModified();
  c.Act(memo);
  EXPECT_EQ(MemoTitle(memo), c.Title);
  EXPECT_EQ(memo.Text(), c.Text);
  EXPECT_EQ(book.Modified(), c.Modified);
}

// Each row's Name becomes its test name, so a failing row is reported by name.
INSTANTIATE_TEST_SUITE_P(Cases, MemoTest, testing::ValuesIn(kMemoCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// An editor's text as a pending text: the copy it gives is of the text as it is when asked.
class TEditedText final : public TPendingText {
 public:
  QString Text;
  // The lambda captures Text by value when PendingMemoText is called, so later changes to Text do
  // not reach it; this is how the test tells a taken copy from a live read.
  TTextLater PendingMemoText() const override {
    return [text = Text] { return text; };
  }
  // The first line is cut at the first CR of the text as the memo would trim it.
  QString PendingFirstLine() const override { return TrimMemoText(Text).section(QLatin1Char('\r'), 0, 0); }
};

// What a save takes of a memo being edited leaves the text pending: the copy is trimmed as the
// memo keeps text, and typing after it reaches the memo; blanks alone make an empty memo.
TEST(PendingTextTest, ASaveTakesACopyAndLeavesTheTextPending) {
  TBook book;
  book.AddMemo(QStringLiteral("old"), 0);
  TSMemo& memo = *book.MemoAt(0);
  TEditedText edited;
  edited.Text = QStringLiteral("\r\n  new\r\n\r\n");
  // From here on the memo reads its text through the editor rather than its stored "old".
  memo.SetPendingText(&edited);
  EXPECT_FALSE(memo.TextEmpty());
  // The copy is taken now and the editor then changes: saved() still gives "  new", with blank
  // lines trimmed and indentation kept, while Text() reads the live "typed on".
  const TTextLater saved = memo.TextLater();
  edited.Text = QStringLiteral("typed on");
  EXPECT_EQ(saved(), "  new");
  EXPECT_EQ(memo.Text(), "typed on");

  // Blanks and breaks alone trim to nothing, so the memo is empty through all three reads.
  edited.Text = QStringLiteral(" \r\n\t");
  memo.SetPendingText(&edited);
  EXPECT_TRUE(memo.TextEmpty());
  EXPECT_EQ(memo.TextLater()(), "");
  EXPECT_EQ(memo.Text(), "");
}

// Set returns whether the list changed: the same value again or deleting a missing name gives
// false. "type" replaces Type where it stands, and an empty value removes the line. A line without
// '=' has an empty name and cannot be found by Get, though its position still counts.
TEST(OptionListTest, SetReplacesInPlaceAppendsAndDeletes) {
  TOptionList options;
  EXPECT_TRUE(options.Set("Type", "Memo"));
  EXPECT_TRUE(options.Set("Title", "T"));
  EXPECT_TRUE(options.Set("type", "AA"));
  EXPECT_FALSE(options.Set("Type", "AA"));
  EXPECT_FALSE(options.Set("Missing", ""));
  EXPECT_EQ(options.Lines, (QStringList{"Type=AA", "Title=T"}));
  EXPECT_TRUE(options.Set("TYPE", ""));
  EXPECT_EQ(options.Lines, QStringList{"Title=T"});
  options.AddLine("no separator");
  EXPECT_EQ(options.NameAt(1), "");
  EXPECT_EQ(options.Get("no separator"), "");
  EXPECT_EQ(options.ValueAt(0), "T");
}

}  // namespace

// Only the AA memo type has a fixed default title, 11 UTF-16 units long, whose CP932 encoding is
// compared with a fixed byte sequence; a text memo has none.
TEST(DefaultTitleTest, AsciiArtHasItsFixedTitleOthersNone) {
  const QString title = DefaultTitleOf(kAAMemo);
  EXPECT_EQ(title.size(), 11);
  EXPECT_EQ(EncodeCp932(title), QByteArray::fromHex("28814CA583D6A56029D1C0DEB2"));
  EXPECT_EQ(DefaultTitleOf(kTextMemo), QString());
}
