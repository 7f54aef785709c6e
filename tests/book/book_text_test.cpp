/*
 * Checks how BookAsText writes a book: each memo is followed by an empty line with CRLF endings.
 * With the Cp932 choice, the whole book becomes UTF-8 with a byte-order mark as soon as one memo
 * cannot be held. With the Utf8 choice, a mark is written only before text that itself starts with
 * U+FEFF.
 */
#include "book/book_text.h"
#include "book/book.h"

#include <gtest/gtest.h>

namespace {

QByteArray TextOf(const QStringList& memos, TTextEncoding encoding) {
  TBook book;
  // Appending at Count() keeps the memos in the order given.
  for (const QString& text : memos) book.AddMemo(text, book.Count());
  return BookAsText(book, encoding);
}

TEST(BookTextTest, EachMemoIsFollowedByAnEmptyLine) {
  for (const TTextEncoding encoding : {TTextEncoding::Utf8, TTextEncoding::Cp932}) {
    EXPECT_EQ(TextOf({"A", "B"}, encoding), QByteArray("A\r\n\r\nB\r\n\r\n"));
    // A memo's own CRLF is written as it is; only the blank-line separator is added after it.
    EXPECT_EQ(TextOf({"two\r\nlines"}, encoding), QByteArray("two\r\nlines\r\n\r\n"));
    EXPECT_EQ(TextOf({}, encoding), QByteArray());
  }
}

TEST(BookTextTest, CodePage932WhereItHoldsTheTextElseUtf8WithMark) {
  EXPECT_EQ(TextOf({"メモ"}, TTextEncoding::Cp932), QByteArray("\x83\x81\x83\x82\r\n\r\n"));
  const QString beyond = QString::fromUtf8("\xF0\x9F\x98\x80 smile");  // an emoji
  // The memo that code page 932 could hold is written as UTF-8 too, because one memo needs UTF-8.
  EXPECT_EQ(TextOf({"メモ", beyond}, TTextEncoding::Cp932),
            "\xEF\xBB\xBF" + QString("メモ\r\n\r\n" + beyond + "\r\n\r\n").toUtf8());
}

TEST(BookTextTest, Utf8WithoutMarkUnlessTheTextStartsWithOne) {
  const QString beyond = QString::fromUtf8("\xF0\x9F\x98\x80 smile");
  EXPECT_EQ(TextOf({"メモ", beyond}, TTextEncoding::Utf8), QString("メモ\r\n\r\n" + beyond + "\r\n\r\n").toUtf8());
  // A reader takes a leading U+FEFF for the mark: a mark before it keeps it in the text.
  EXPECT_EQ(TextOf({QStringLiteral("\uFEFFmark")}, TTextEncoding::Utf8),
            QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFmark\r\n\r\n"));
}

}  // namespace
