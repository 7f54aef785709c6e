#include "book/code_page.h"

#include <gtest/gtest.h>
#include <QStringEncoder>
#include <array>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

struct TCodePageCase {
  const char* Name;
  QString Text;
  QByteArray Bytes;
};

class CodePageRoundTrip : public testing::TestWithParam<TCodePageCase> {};

TEST_P(CodePageRoundTrip, EncodesToBytesAndBack) {
  const TCodePageCase& c = GetParam();
  EXPECT_EQ(EncodeCp932OrUtf8(c.Text), c.Bytes);
  EXPECT_EQ(DecodeCp932OrUtf8(c.Bytes), c.Text);
}

INSTANTIATE_TEST_SUITE_P(
    CodePage, CodePageRoundTrip,
    testing::Values(
        TCodePageCase{"Empty", QString(), QByteArray()},
        TCodePageCase{"Ascii", QStringLiteral("Paper=-16777211\\~"), QByteArray("Paper=-16777211\\~")},
        TCodePageCase{"Japanese", QStringLiteral("ヴォパメモ"), QByteArray("\x83\x94\x83\x48\x83\x70\x83\x81\x83\x82")},
        // The converter's table swaps these three among each other; on disk they are plain ASCII.
        TCodePageCase{"ControlBytes",
                      QString::fromUtf16(u"a\x1A"
                                         "b\x1C"
                                         "c\x7F"
                                         "d"),
                      QByteArray("a\x1A"
                                 "b\x1C"
                                 "c\x7F"
                                 "d")},
        TCodePageCase{"ControlsBesideKanji", QString::fromUtf16(u"\x1A漢\x7F"), QByteArray("\x1A\x8A\xBF\x7F")},
        // Characters code page 932 cannot hold make the whole text UTF-8 with a byte-order mark.
        TCodePageCase{"Emoji", QStringLiteral("メモ😀\x1A"), kUtf8Bom + QStringLiteral("メモ😀\x1A").toUtf8()},
        TCodePageCase{"Euro", QStringLiteral("5€"), kUtf8Bom + QByteArray("5\xE2\x82\xAC")}),
    [](const testing::TestParamInfo<TCodePageCase>& info) { return std::string(info.param.Name); });

TEST(CodePage, EveryControlByteReadsAsItsAsciiCharacter) {
  QByteArray bytes;
  QString text;
  for (int b = 1; b < 0x20; ++b) {
    bytes.append(char(b));
    text.append(QChar(b));
  }
  bytes.append('\x7F');
  text.append(QChar(0x7F));
  EXPECT_EQ(DecodeCp932OrUtf8(bytes), text);
  EXPECT_EQ(EncodeCp932OrUtf8(text), bytes);
}

TEST(CodePage, ByteOrderMarkAloneDecidesUtf8) {
  EXPECT_EQ(DecodeCp932OrUtf8(kUtf8Bom + QByteArray("\xE3\x81\x82")), QStringLiteral("あ"));
  // The same bytes without the mark are code page 932, not UTF-8.
  EXPECT_NE(DecodeCp932OrUtf8(QByteArray("\xE3\x81\x82")), QStringLiteral("あ"));
  EXPECT_EQ(DecodeCp932OrUtf8(QByteArray("\x82\xA0")), QStringLiteral("あ"));
}

// A text file of unknown origin: the marks of UTF-16 and UTF-32 decide, then UTF-8 by its mark
// or its validity, else code page 932; bytes that are no text give nothing.
struct TTextFileCase {
  const char* Name;
  QByteArray Bytes;
  std::optional<QString> Text;
};

QByteArray Encoded(const QString& text, QStringConverter::Encoding encoding) {
  return QStringEncoder(encoding, QStringConverter::Flag::WriteBom).encode(text);
}

class TextFileDecoding : public testing::TestWithParam<TTextFileCase> {};

TEST_P(TextFileDecoding, GivesTheTextOrNothing) {
  const TTextFileCase& c = GetParam();
  EXPECT_EQ(DecodeTextFile(c.Bytes), c.Text);
}

const QString kSample = QStringLiteral("牛乳\r\neggs\t😀\r\n");

INSTANTIATE_TEST_SUITE_P(
    TextFile, TextFileDecoding,
    testing::Values(TTextFileCase{"Utf16LittleEndian", Encoded(kSample, QStringConverter::Utf16LE), kSample},
                    TTextFileCase{"Utf16BigEndian", Encoded(kSample, QStringConverter::Utf16BE), kSample},
                    TTextFileCase{"Utf32LittleEndian", Encoded(kSample, QStringConverter::Utf32LE), kSample},
                    TTextFileCase{"Utf32BigEndian", Encoded(kSample, QStringConverter::Utf32BE), kSample},
                    TTextFileCase{"Utf16MarkOnly", QByteArray("\xFF\xFE"), QString()},
                    // Without UTF-8 forms, a lone surrogate and a cut character would be lost to a save.
                    TTextFileCase{"Utf16Damaged", QByteArray("\xFF\xFE\x00\xD8\x41\x00\x42", 7),
                                  QStringLiteral("\uFFFDA\uFFFD")},
                    TTextFileCase{"Utf8WithMark", kUtf8Bom + kSample.toUtf8(), kSample},
                    // A second mark is a character of the text.
                    TTextFileCase{"Utf8WithTwoMarks", kUtf8Bom + kUtf8Bom + "a", QStringLiteral("\uFEFFa")},
                    TTextFileCase{"Utf8WithoutMark", kSample.toUtf8(), kSample},
                    TTextFileCase{"CodePage932", QByteArray("\x93\xfa\x96\x7b\r\n"), QStringLiteral("日本\r\n")},
                    TTextFileCase{"Empty", QByteArray(), QString()},
                    TTextFileCase{"BinaryWithNul", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), std::nullopt},
                    TTextFileCase{"Utf16WithoutMark", QByteArray("a\0b\0", 4), std::nullopt},
                    TTextFileCase{"Utf8WithNul", QByteArray("milk\0eggs", 9), std::nullopt}),
    [](const testing::TestParamInfo<TTextFileCase>& info) { return std::string(info.param.Name); });

}  // namespace

// Big texts are checked in pieces on several threads; a fault is found wherever it lies,
// a piece boundary included, and a character across a boundary is no fault.
TEST(Utf8Check, FindsEveryFaultInABigText) {
  QByteArray text;
  while (text.size() < qsizetype{5} * (1 << 20))
    text += QByteArray("日本語のメモ and English, ") + QByteArray::number(text.size()) + '\n';
  EXPECT_TRUE(IsValidUtf8(text));
  // Without one ASCII byte the whole text is one piece.
  const QByteArray noAscii = QString(1 << 20, QChar(0x65E5)).toUtf8();
  EXPECT_TRUE(IsValidUtf8(noAscii));
  EXPECT_FALSE(IsValidUtf8(noAscii.chopped(1)));
  for (const qsizetype at : {qsizetype(0), qsizetype(1 << 20) - 1, qsizetype(1 << 20), qsizetype(1 << 20) + 1,
                             text.size() / 2, text.size() - 1}) {
    SCOPED_TRACE(at);
    QByteArray bad = text;
    bad[at] = '\xFF';
    EXPECT_FALSE(IsValidUtf8(bad));
    QByteArray cut = text;  // a lead byte with its followers replaced by ASCII
    cut[at] = '\xE6';
    if (at + 1 < cut.size()) cut[at + 1] = 'a';
    EXPECT_FALSE(IsValidUtf8(cut));
  }
  EXPECT_FALSE(IsValidUtf8(text + "\xE6\x97"));
  EXPECT_TRUE(IsValidUtf8(QByteArray()));
}

// Every sequence at the edges of UTF-8 (overlong forms, surrogates, the last code point,
// cut and stray bytes), alone and at every place of a text, is judged as Qt judges it.
TEST(Utf8Check, JudgesEveryEdgeAsQtDoes) {
  const std::vector<QByteArray> edges = {"\x7F",
                                         "\x80",
                                         "\xBF",
                                         "\xC0\x80",
                                         "\xC1\xBF",
                                         "\xC2\x80",
                                         "\xDF\xBF",
                                         "\xC2",
                                         "\xC2\x7F",
                                         "\xC2\xC0",
                                         "\xE0\x80\x80",
                                         "\xE0\x9F\xBF",
                                         "\xE0\xA0\x80",
                                         "\xE1\x80\x80",
                                         "\xEC\xBF\xBF",
                                         "\xED\x9F\xBF",
                                         "\xED\xA0\x80",
                                         "\xED\xBF\xBF",
                                         "\xEE\x80\x80",
                                         "\xEF\xBF\xBF",
                                         "\xE6\x97",
                                         "\xE6\x97\x41",
                                         "\xF0\x8F\xBF\xBF",
                                         "\xF0\x90\x80\x80",
                                         "\xF1\x80\x80",
                                         "\xF3\xBF\xBF\xBF",
                                         "\xF4\x8F\xBF\xBF",
                                         "\xF4\x90\x80\x80",
                                         "\xF5\x80\x80\x80",
                                         "\xF8\x88\x80\x80\x80",
                                         "\xFE",
                                         "\xFF",
                                         "\x80\x80\x80\x80"};
  const QByteArray japanese = QStringLiteral("日本語のメモ").toUtf8();
  for (const QByteArray& edge : edges) {
    SCOPED_TRACE(edge.toHex().toStdString());
    EXPECT_EQ(IsValidUtf8(edge), QByteArrayView(edge).isValidUtf8());
    // The text is read in several streams side by side: the edge falls before, across and after their cuts.
    for (const QByteArray& filler : {QByteArray("abc"), japanese})
      for (int before = 0; before < 24; ++before) {
        const QByteArray text = filler.repeated(before) + edge + filler.repeated(24 - before);
        EXPECT_EQ(IsValidUtf8(text), QByteArrayView(text).isValidUtf8()) << before;
      }
  }
}

// Random bytes shaped like UTF-8: lead bytes followed by too few, enough or wrong followers.
TEST(Utf8Check, AgreesWithQtOnRandomBytes) {
  constexpr std::array<std::pair<int, int>, 6> kByteKinds{
      {{0x01, 0x7F}, {0xC0, 0xDF}, {0xE0, 0xEF}, {0xF0, 0xF7}, {0x80, 0xBF}, {0x80, 0xBF}}};
  std::mt19937 random(7);
  const auto byte = [&random](int low, int high) { return char(low + int(random() % unsigned(high - low + 1))); };
  int valid = 0;
  for (int round = 0; round < 20000; ++round) {
    QByteArray text;
    const int pieces = 1 + int(random() % 40);
    for (int piece = 0; piece < pieces; ++piece) {
      // Lead bytes of each length and, twice as often, continuation bytes.
      const auto [low, high] = kByteKinds[random() % kByteKinds.size()];
      text += byte(low, high);
    }
    const bool expected = QByteArrayView(text).isValidUtf8();
    valid += expected ? 1 : 0;
    ASSERT_EQ(IsValidUtf8(text), expected) << text.toHex().toStdString();
  }
  EXPECT_GT(valid, 100);  // both answers were asked for
}

// A big text decodes in pieces side by side, to exactly what one decoder gives: characters beyond
// U+FFFF, a mark where a piece starts, and bad bytes anywhere, at a piece boundary too.
TEST(Utf8Decode, ABigTextDecodesAsOneDecoderWould) {
  QByteArray half;
  for (int i = 0; half.size() < qsizetype{5} << 20; ++i)
    half += QByteArray("日本語のメモ 😀 and English, ") + QByteArray::number(i) + "\r\n";
  // Two pieces of more than 4 MB, the second starting at the mark.
  const QByteArray text = half + kUtf8Bom + half.chopped(kUtf8Bom.size());
  ASSERT_EQ(text.size() / 2, half.size());
  const QString whole = QString::fromUtf8(text);
  ASSERT_EQ(whole.at(QString::fromUtf8(half).size()), QChar::ByteOrderMark);
  EXPECT_TRUE(DecodeUtf8Exactly(text) == whole);
  for (const qsizetype at : {half.size() - 1, half.size() + 1, text.size() - 1}) {
    SCOPED_TRACE(at);
    QByteArray bad = text;
    bad[at] = at == half.size() - 1 ? '\xE6' : '\xFF';
    EXPECT_TRUE(DecodeUtf8Exactly(bad) == QString::fromUtf8(bad));
  }
}

TEST(Utf8Check, RefusesNulOnlyWhenAsked) {
  const QByteArray big = QStringLiteral("日本語 text ").toUtf8().repeated(200000);
  for (const QByteArray& text : {QByteArray("milk\0eggs", 9), QByteArray(1, '\0'), big + '\0', '\0' + big,
                                 big.left(big.size() / 2) + '\0' + big.mid(big.size() / 2)}) {
    EXPECT_TRUE(IsValidUtf8(text));
    EXPECT_FALSE(IsValidUtf8(text, TNul::Refused));
  }
  EXPECT_TRUE(IsValidUtf8(big, TNul::Refused));
  EXPECT_FALSE(IsValidUtf8(big + "\xE6", TNul::Refused));
}
