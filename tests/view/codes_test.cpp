/*
 * Checks the view's conversions: colour codes to QColor against a palette, memo type names to memo
 * kinds, and line breaks and caret positions between a memo's CR LF text and an editor's LF text.
 * Each row of the position table is checked in both directions, so every pair must map back and
 * forth exactly.
 */
#include "view/colors.h"
#include "view/paper_text.h"
#include "view/view_codes.h"

#include <gtest/gtest.h>

TEST(ColorsTest, ConvertsRgbSystemAndNone) {
  QPalette palette;
  palette.setColor(QPalette::Base, QColor(1, 2, 3));
  palette.setColor(QPalette::Text, QColor(4, 5, 6));
  palette.setColor(QPalette::Dark, QColor(7, 8, 9));
  // A plain colour value keeps red in its lowest byte: 0x00332211 gives red 0x11, green 0x22 and
  // blue 0x33.
  EXPECT_EQ(ToQColor(0x00332211, palette), QColor(0x11, 0x22, 0x33));
  // System colour codes are looked up in the palette passed in, not in the application's palette.
  EXPECT_EQ(ToQColor(clWindow, palette), QColor(1, 2, 3));
  EXPECT_EQ(ToQColor(clWindowText, palette), QColor(4, 5, 6));
  EXPECT_EQ(ToQColor(clBtnShadow, palette), QColor(7, 8, 9));
  EXPECT_FALSE(ToQColor(clNone, palette).isValid());
}

TEST(CodesTest, MemoTypes) {
  EXPECT_EQ(MemoTypeOf("AA"), kAAMemo);
  // Only the exact name "AA" gives the AA kind; "aa" shows that case matters, and an empty name
  // falls back to text.
  for (const char* type : {"Memo", "", "aa", "Other"}) EXPECT_EQ(MemoTypeOf(type), kTextMemo) << type;
}

TEST(PaperTextTest, LineBreaksBetweenMemoAndEditor) {
  EXPECT_EQ(ToEditorText("a\r\nb\rc\nd"), "a\nb\nc\nd");
  EXPECT_EQ(ToMemoText(QString("a\nb") + QChar(0x2029) + "c" + QChar(0x2028) + "d"), "a\r\nb\r\nc\r\nd");
  const QString nbsp = QString("x") + QChar(0xA0) + "y";
  // A no-break space is not a line break and passes through unchanged.
  EXPECT_EQ(ToMemoText(nbsp), nbsp);
  const QString separators = QString("a") + QChar(0x2028) + "b" + QChar(0x2029);
  const struct {
    QString Given, Editor, Memo;
  } cases[] = {
      {"", "", ""},
      {"\r", "\n", "\r\n"},
      {"\n\r", "\n\n", "\r\n\r\n"},
      {"\r\r\n", "\n\n", "\r\n\r\n"},
      {"end\r\n", "end\n", "end\r\n"},
      {"\r\nstart", "\nstart", "\r\nstart"},
      {separators, separators, "a\r\nb\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToEditorText(c.Given), c.Editor) << c.Given.toStdString();
    EXPECT_EQ(ToMemoText(c.Given), c.Memo) << c.Given.toStdString();
  }
}

TEST(PaperTextTest, PositionsBetweenMemoAndEditor) {
  // A CR LF is one unit in the editor; a lone CR or LF stays one unit in both.
  const QString memo = QStringLiteral("ab\r\ncd\re\r\n\r\nf");
  const struct {
    int Memo;
    int Editor;
  } table[] = {{0, 0}, {2, 2}, {4, 3}, {6, 5}, {7, 6}, {8, 7}, {10, 8}, {12, 9}};
  for (const auto& row : table) {
    EXPECT_EQ(ToEditorPosition(memo, row.Memo), row.Editor) << row.Memo;
    EXPECT_EQ(ToMemoPosition(memo, row.Editor), row.Memo) << row.Editor;
  }
  // Past the memo's end (the editor's closing line break) stays at its end.
  EXPECT_EQ(ToMemoPosition(memo, 20), memo.size());
}
