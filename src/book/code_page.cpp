#include "book/code_page.h"

#include "book/in_parallel.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

constexpr char kCodePage[] = "windows-31j";
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// ICU's code page 932 table swaps the control bytes 0x1A, 0x1C and 0x7F among
// their code points (an IBM PC legacy). Find out what the converter does once and
// undo it, so these bytes keep their ASCII meaning in both directions.
struct TControlSwap {
  std::array<char16_t, 3> Ascii{0x1A, 0x1C, 0x7F};
  std::array<char16_t, 3> Decoded = Ascii;

  TControlSwap() {
    QStringDecoder decoder(kCodePage);
    if (!decoder.isValid()) return;
    const QString text = decoder.decode(QByteArray("\x1A\x1C\x7F"));
    if (text.size() == 3)
      for (int i = 0; i < 3; ++i) Decoded[i] = text[i].unicode();
  }

  // Maps every character of text found in from to the one at the same place in to.
  static void Map(QString& text, const std::array<char16_t, 3>& from, const std::array<char16_t, 3>& to) {
    for (QChar& c : text)
      for (int i = 0; i < 3; ++i)
        if (c.unicode() == from[i]) {
          c = QChar(to[i]);
          break;
        }
  }
};

const TControlSwap& ControlSwap() {
  static const TControlSwap swap;
  return swap;
}

// A surrogate without its partner (UTF-16 cut or spliced) has no UTF-8 form and would not
// survive a save: U+FFFD stands for it.
void ReplaceLoneSurrogates(QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      ++i;
    else if (text[i].isSurrogate())
      text[i] = QChar::ReplacementCharacter;
  }
}

}  // namespace

std::optional<QByteArray> EncodeCp932(const QString& text) {
  QStringEncoder encoder(kCodePage);
  if (!encoder.isValid()) return std::nullopt;
  QString source = text;
  TControlSwap::Map(source, ControlSwap().Ascii, ControlSwap().Decoded);
  QByteArray bytes = encoder.encode(source);
  if (encoder.hasError()) return std::nullopt;
  return bytes;
}

QString DecodeCp932(const QByteArray& bytes) {
  QStringDecoder decoder(kCodePage);
  // Without a code page 932 converter, ASCII text still reads right as UTF-8.
  if (!decoder.isValid()) return QString::fromUtf8(bytes);
  QString text = decoder.decode(bytes);
  TControlSwap::Map(text, ControlSwap().Decoded, ControlSwap().Ascii);
  return text;
}

QByteArray EncodeCp932OrUtf8(const QString& text) {
  if (std::optional<QByteArray> bytes = EncodeCp932(text)) return *bytes;
  return kUtf8Bom + text.toUtf8();
}

QByteArray EncodeUtf8Text(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return bytes.startsWith(kUtf8Bom) ? kUtf8Bom + bytes : bytes;
}

QString DecodeCp932OrUtf8(const QByteArray& bytes) {
  if (bytes.startsWith(kUtf8Bom)) return DecodeUtf8Exactly(QByteArrayView(bytes).sliced(kUtf8Bom.size()));
  return DecodeCp932(bytes);
}

std::optional<QString> DecodeTextFile(const QByteArray& bytes) {
  const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
  if (marked && *marked != QStringConverter::Utf8) {
    // The decoder drops the mark itself; stateless, a cut character at the end reads as U+FFFD.
    QStringDecoder decoder(*marked, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (!text.isValidUtf16()) ReplaceLoneSurrogates(text);
    return text;
  }
  if (bytes.contains('\0')) return std::nullopt;
  if (marked || IsValidUtf8(bytes))
    return DecodeUtf8Exactly(QByteArrayView(bytes).sliced(marked ? kUtf8Bom.size() : 0));
  return DecodeCp932(bytes);
}

namespace {

// UTF-8 read by an automaton whose state is a shift: the row of a byte holds the next state
// for every state, six bits each, so a step is one load and one shift, without a branch.
enum TUtf8State : std::uint64_t {
  kAccept,
  kInvalid,
  kOneMore,
  kTwoMore,
  kThreeMore,
  kAfterE0,
  kAfterED,
  kAfterF0,
  kAfterF4
};
constexpr std::uint64_t kStateBits = 6;
constexpr std::uint64_t kStateMask = (1u << kStateBits) - 1;

constexpr TUtf8State NextUtf8State(TUtf8State state, unsigned byte, bool nulAllowed) {
  const auto within = [byte](unsigned low, unsigned high) { return byte >= low && byte <= high; };
  switch (state) {
    case kAccept:
      if (byte < 0x80) return byte != 0 || nulAllowed ? kAccept : kInvalid;
      if (within(0xC2, 0xDF)) return kOneMore;
      if (byte == 0xE0) return kAfterE0;  // no overlong forms
      if (byte == 0xED) return kAfterED;  // no surrogates
      if (within(0xE1, 0xEF)) return kTwoMore;
      if (byte == 0xF0) return kAfterF0;
      if (byte == 0xF4) return kAfterF4;  // nothing past U+10FFFF
      return within(0xF1, 0xF3) ? kThreeMore : kInvalid;
    case kOneMore:
      return within(0x80, 0xBF) ? kAccept : kInvalid;
    case kTwoMore:
      return within(0x80, 0xBF) ? kOneMore : kInvalid;
    case kThreeMore:
      return within(0x80, 0xBF) ? kTwoMore : kInvalid;
    case kAfterE0:
      return within(0xA0, 0xBF) ? kOneMore : kInvalid;
    case kAfterED:
      return within(0x80, 0x9F) ? kOneMore : kInvalid;
    case kAfterF0:
      return within(0x90, 0xBF) ? kTwoMore : kInvalid;
    case kAfterF4:
      return within(0x80, 0x8F) ? kTwoMore : kInvalid;
    case kInvalid:
      break;
  }
  return kInvalid;
}

using TUtf8Rows = std::array<std::uint64_t, 256>;

constexpr TUtf8Rows Utf8Rows(bool nulAllowed) {
  TUtf8Rows rows{};
  for (unsigned byte = 0; byte < rows.size(); ++byte)
    for (unsigned state = kAccept; state <= kAfterF4; ++state)
      rows[byte] |= std::uint64_t(NextUtf8State(TUtf8State(state), byte, nulAllowed)) * kStateBits
                    << (state * kStateBits);
  return rows;
}

constexpr TUtf8Rows kUtf8Rows = Utf8Rows(true);
constexpr TUtf8Rows kUtf8RowsWithoutNul = Utf8Rows(false);

// Where a piece may begin: at the first byte from at on that is no continuation byte. Pieces
// cut there are valid each exactly when the whole is.
qsizetype PieceStart(QByteArrayView bytes, qsizetype at) {
  while (at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80) ++at;
  return at;
}

// Four pieces read side by side: each step waits for the one before it in the same piece only.
bool IsValidPiece(QByteArrayView bytes, const TUtf8Rows& rows) {
  constexpr int kStreams = 4;
  std::array<qsizetype, kStreams + 1> starts{};
  for (int k = 1; k < kStreams; ++k) starts[k] = PieceStart(bytes, bytes.size() * k / kStreams);
  starts[kStreams] = bytes.size();
  qsizetype common = bytes.size();
  for (int k = 0; k < kStreams; ++k) common = std::min(common, starts[k + 1] - starts[k]);
  const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::array<std::uint64_t, kStreams> states{};
  for (qsizetype i = 0; i < common; ++i)
    for (int k = 0; k < kStreams; ++k) states[k] = rows[data[starts[k] + i]] >> (states[k] & kStateMask);
  for (int k = 0; k < kStreams; ++k) {
    for (qsizetype i = starts[k] + common; i < starts[k + 1]; ++i)
      states[k] = rows[data[i]] >> (states[k] & kStateMask);
    if ((states[k] & kStateMask) != kAccept) return false;
  }
  return true;
}

}  // namespace

bool IsValidUtf8(QByteArrayView bytes, TNul nul) {
  const TUtf8Rows& rows = nul == TNul::Allowed ? kUtf8Rows : kUtf8RowsWithoutNul;
  constexpr std::size_t kPieceBytes = 1 << 20;
  std::atomic<bool> valid = true;
  InParallel(std::size_t(bytes.size()), kPieceBytes, [&](std::size_t begin, std::size_t end) {
    const qsizetype from = begin == 0 ? 0 : PieceStart(bytes, qsizetype(begin));
    const qsizetype to = PieceStart(bytes, qsizetype(end));
    if (from < to && !IsValidPiece(bytes.sliced(from, to - from), rows)) valid = false;
  });
  return valid;
}

namespace {

// The UTF-16 units valid UTF-8 decodes to: one per character, two beyond U+FFFF.
qsizetype Utf16Length(QByteArrayView bytes) {
  qsizetype units = 0;
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    units += qsizetype((b & 0xC0) != 0x80) + qsizetype(b >= 0xF0);
  }
  return units;
}

// A huge text decodes in a piece per core, each straight into its place in the text. Bad bytes
// would decode to another length: such a text goes to one decoder, as a small one does.
QString DecodeUtf8InPieces(QByteArrayView bytes) {
  constexpr qsizetype kPieceBytes = qsizetype(4) << 20;
  const qsizetype pieces = std::clamp<qsizetype>(bytes.size() / kPieceBytes, 1, qsizetype(CoreCount()));
  if (pieces < 2) return QString::fromUtf8(bytes);
  std::vector<qsizetype> starts(std::size_t(pieces) + 1, bytes.size());
  for (qsizetype k = 1; k < pieces; ++k) starts[std::size_t(k)] = PieceStart(bytes, bytes.size() * k / pieces);
  starts[0] = 0;
  const auto piece = [&](std::size_t k) { return bytes.sliced(starts[k], starts[k + 1] - starts[k]); };
  std::vector<qsizetype> offsets(starts.size(), 0);
  InParallel(std::size_t(pieces), 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) offsets[k + 1] = Utf16Length(piece(k));
  });
  std::partial_sum(offsets.begin(), offsets.end(), offsets.begin());
  QString text(offsets.back(), Qt::Uninitialized);
  QChar* const units = text.data();
  std::atomic<bool> exact = true;
  InParallel(std::size_t(pieces), 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      // A mark inside the text is a character of it, also where a piece starts.
      QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
      if (decoder.appendToBuffer(units + offsets[k], piece(k)) != units + offsets[k + 1] || decoder.hasError())
        exact = false;
    }
  });
  return exact ? text : QString::fromUtf8(bytes);
}

}  // namespace

QString DecodeUtf8Exactly(QByteArrayView bytes) {
  // fromUtf8 is Qt's fastest decoder; only the marks it would drop are put back.
  qsizetype marks = 0;
  while (bytes.sliced(marks * kUtf8Bom.size()).startsWith(kUtf8Bom)) ++marks;
  if (marks == 0) return DecodeUtf8InPieces(bytes);
  return QString(marks, QChar::ByteOrderMark) + DecodeUtf8InPieces(bytes.sliced(marks * kUtf8Bom.size()));
}
