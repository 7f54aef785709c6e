/*
 * Checks FindAll over a TFoldedText built from a memo text, with a query folded by FoldQuery under
 * the same options. Folding makes case (unless kept), full and half width letters, digits and
 * katakana, ligatures, era squares, sharp s and combining accents compare equal. Voiced and
 * unvoiced kana stay distinct. Every match is reported as start and length in the original text's
 * UTF-16 units, so folding never shifts a selection. A line break may stand for one query blank or
 * for nothing, but never begins a match.
 */
#include "book/text_find.h"

#include <gtest/gtest.h>

#include <ostream>

// Prints a TTextMatch as "[start, +length]" in gtest messages; search_snippet_test.cpp declares
// and uses it too.
void PrintTo(const TTextMatch& match, std::ostream* out) { *out << '[' << match.Start << ", +" << match.Length << ']'; }

namespace {

struct TFindCase {
  const char* Why;
  QString Text;
  QString Query;
  bool CaseSensitive;
  // The stretches of the original text found, in original units.
  std::vector<TTextMatch> Found;
};

// Four UTF-8 bytes forming one character above the basic plane, which is two UTF-16 units.
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

TEST(TextFindTest, FindsFoldedAndSelectsExactlyTheOriginalCharacters) {
  // "会議\r\nメモ" for "会議 メモ" gives [0, +6]: 2 units, CR LF as the one blank, then 2 more. "Straße"
  // (6 units) matches "STRASSE" since ß folds to two letters. "aaa" for "aa" gives one match, as
  // the search goes on after the end of each match. "x\r\nab" for "ab" starts at 3, not at the
  // break.
  const std::vector<TFindCase> cases = {
      {"inside words", "会議のメモです", "メモ", false, {{3, 2}}},
      {"case ignored", "使うQtです", "qT", false, {{2, 2}}},
      {"case kept", "使うQtです", "qT", true, {}},
      {"case kept, same case", "使うQtです", "Qt", true, {{2, 2}}},
      {"full width letters", "xabcx", "ＡＢＣ", false, {{1, 3}}},
      {"full width letters in the text", "ｘＡＢＣｘ", "abc", false, {{1, 3}}},
      {"full width letters, case kept", "abc ABC", "ＡＢＣ", true, {{4, 3}}},
      {"full width digits", "No.123", "１２３", false, {{3, 3}}},
      {"full width digits in the text", "第１２３号", "123", false, {{1, 3}}},
      {"half width katakana", "あのカタカナ", "ｶﾀｶﾅ", false, {{2, 4}}},
      {"full width katakana", "あのｶﾀｶﾅ", "カタカナ", false, {{2, 4}}},
      {"voiced is not unvoiced", "がぎぐ", "か", false, {}},
      {"unvoiced is not voiced", "かきく", "が", false, {}},
      {"half width unvoiced is not voiced", "ガ", "ｶ", false, {}},
      {"half width voiced", "あガい", "ｶﾞ", false, {{1, 1}}},
      {"voiced in half width", "あｶﾞい", "ガ", false, {{1, 2}}},
      {"era square", "元号㍻です", "平成", false, {{2, 1}}},
      {"part of an era square", "元号㍻です", "成", false, {{2, 1}}},
      {"ligature", "a ﬁle", "file", false, {{2, 3}}},
      {"sharp s", "Straße", "STRASSE", false, {{0, 6}}},
      {"combining accent after ASCII", "cafe\u0301!", "café", false, {{0, 5}}},
      {"phrase across CR LF", "会議\r\nメモ", "会議 メモ", false, {{0, 6}}},
      {"ideographic blank for a line break", "会議\r\nメモ", "会議　メモ", false, {{0, 6}}},
      {"CR alone and LF alone", "a\rb a\nb", "A B", false, {{0, 3}, {4, 3}}},
      {"phrase split by CR LF, no blank asked", "東京\r\n都庁", "東京都庁", false, {{0, 6}}},
      {"phrase split by LF, no blank asked", "東京\n都庁", "東京都庁", false, {{0, 5}}},
      {"phrase split by a blank line", "東京\r\n\r\n都庁", "東京都庁", false, {{0, 8}}},
      {"blank line for one blank", "東京\n\n都庁", "東京 都庁", false, {{0, 6}}},
      {"a break, then a blank", "a\n b", "a b", false, {{0, 4}}},
      {"a break for the query's first blank", "東京\r\n都庁", " 都庁", false, {{2, 4}}},
      {"a break never begins a match", "x\r\nab", "ab", false, {{3, 2}}},
      {"a break pasted into the query", "会議\r\nメモ", "会議\r\nメモ", false, {{0, 6}}},
      {"a query's blank still wants one", "東京都庁", "東京 都庁", false, {}},
      {"a break is no letter", "東京\n都庁", "東京x都庁", false, {}},
      {"two phrases, each split", "東京\n都庁と東京都\r\n庁", "東京都庁", false, {{0, 5}, {6, 6}}},
      {"after line breaks", "メモ\r\nメモ\r\nメモ", "メモ", false, {{0, 2}, {4, 2}, {8, 2}}},
      {"overlapping", "aaa", "aa", false, {{0, 2}}},
      {"at the very end", "the end", "END", false, {{4, 3}}},
      {"begun at the very end only", "an end e", "en", false, {{3, 2}}},
      {"longer than the text", "ab", "abc", false, {}},
      {"blanks only", "a  b\r\nc", " 　\r\n", false, {}},
      {"after a surrogate pair", kEmoji + "メモ" + kEmoji + "ABC", "abc", false, {{6, 3}}},
      {"a surrogate pair itself", "x" + kEmoji + "y", kEmoji + "Y", false, {{1, 3}}},
  };
  for (const TFindCase& c : cases) {
    SCOPED_TRACE(c.Why);
    const TFindOptions options{c.CaseSensitive};
    // Text and query are folded with the same options; only CaseSensitive is set here.
    EXPECT_EQ(FindAll(TFoldedText(c.Text, options), FoldQuery(c.Query, options)), c.Found);
  }
}

}  // namespace
