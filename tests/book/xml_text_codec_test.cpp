#include "book/xml_text_codec.h"
#include "book/code_page.h"

#include <gtest/gtest.h>

namespace {

// A memo text read from a file has CR LF breaks only, whatever stood in the file: a lone CR
// or LF anywhere in a text of any length, beside characters of any width or bytes that are
// no UTF-8, becomes CR LF, and nothing else changes.
TEST(StoredText, EveryLoneBreakBecomesCrLfWhereverItStands) {
  EXPECT_EQ(RevealStoredText("a\nb", true), QStringLiteral("a\r\nb"));
  EXPECT_EQ(RevealStoredText("a\rb\r\n", true), QStringLiteral("a\r\nb\r\n"));
  EXPECT_EQ(RevealStoredText("\n\r", true), QStringLiteral("\r\n\r\n"));
  EXPECT_EQ(RevealStoredText("\xE6\r", true), QStringLiteral("\uFFFD\r\n"));
  EXPECT_EQ(RevealStoredText("a\nb", false), QStringLiteral("a\nb"));
  const QByteArray japanese = QStringLiteral("日本語").toUtf8();
  for (const QByteArray& filler : {QByteArray("abcdefgh"), japanese, QByteArray("\xE6\x97", 2)})
    for (const QByteArray& breaks : {QByteArray("\n"), QByteArray("\r"), QByteArray("\r\n"), QByteArray("\n\r"),
                                     QByteArray("\r\r\n"), QByteArray("\r\n\n")})
      for (int length = 0; length < 48; ++length)
        for (int at = 0; at <= length; ++at) {
          const QByteArray body = filler.repeated(length / int(filler.size()) + 1).left(length);
          const QByteArray bytes = body.left(at) + breaks + body.mid(at);
          ASSERT_EQ(RevealStoredText(bytes, true), LineBreaksToCrLf(DecodeUtf8Exactly(bytes)))
              << bytes.toHex().toStdString();
        }
}

}  // namespace
