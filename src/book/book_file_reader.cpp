#include "book/book_file_reader.h"

#include "book/book.h"
#include "book/book_format.h"
#include "book/code_page.h"
#include "book/in_parallel.h"
#include "book/keep_aside.h"
#include "book/legacy_book_reader.h"
#include "book/messages.h"
#include "book/vopa_error.h"
#include "book/whole_file_read.h"
#include "book/xml_text_codec.h"

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <utility>
#include <vector>

namespace {

// Escapes stay unresolved (a reference to NUL would cut the text short); no end-of-line
// handling, so literal line breaks reach LineBreaksToCrLf as they are in the file.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_wconv_attribute | pugi::parse_ws_pcdata;
const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

void ReadOptions(pugi::xml_node element, TOptionList& options) {
  TOptionNames names;
  for (pugi::xml_attribute attribute : element.attributes()) {
    const QString value = ReadXmlValue(attribute.value(), false);
    const QString name = QString::fromUtf8(attribute.name());
    // An empty value sets nothing; of a name given twice the first wins, as Get shows it.
    if (!value.isEmpty() && names.Add(name)) options.AddLine(name + QLatin1Char('=') + value);
  }
}

void ReadBookOptions(pugi::xml_node root, TBook& book) {
  TOptionList options = book.Options();
  ReadOptions(root, options);
  book.SetOptions(options);
}

// Every character of "text" counts: comments, processing instructions and elements
// inside it cut nothing off.
class TTextCollector : public pugi::xml_tree_walker {
 public:
  bool for_each(pugi::xml_node& node) override {
    if (node.type() == pugi::node_pcdata) AppendResolved(Utf8, node.value(), std::strlen(node.value()));
    if (node.type() == pugi::node_cdata) Utf8.append(node.value());
    return true;
  }
  QByteArray Utf8;
};

QString ReadMemoText(pugi::xml_node text) {
  const pugi::xml_node first = text.first_child();
  if (!first) return QString();
  if (first.type() == pugi::node_pcdata && !first.next_sibling()) return ReadXmlValue(first.value(), true);
  TTextCollector collector;
  text.traverse(collector);
  return RevealStoredText(collector.Utf8, true);
}

}  // namespace

bool ReadMemoElement(QByteArrayView element, TOptionList& options, QString& text) {
  pugi::xml_document document;
  if (!document.load_buffer(element.data(), size_t(element.size()), kParseOptions, pugi::encoding_utf8)) return false;
  const pugi::xml_node memo = document.child(kXmlMemo);
  if (!memo) return false;
  ReadOptions(memo, options);
  text = memo.child(kXmlText) ? ReadMemoText(memo.child(kXmlText)) : QString();
  return true;
}

namespace {

// Earlier-form files that happen to be well-formed XML keep their text in "MemoText".
bool HoldsEarlierFormMemo(pugi::xml_node root) {
  for (pugi::xml_node memo : root.children(kXmlMemo))
    if (memo.child(kXmlMemoText) && !memo.child(kXmlText)) return true;
  return false;
}

struct TReadMemo {
  TOptionList Options;
  QString Text;
};
using TMemoParts = std::vector<TReadMemo>;

void ReadMemo(pugi::xml_node element, TReadMemo& memo) {
  ReadOptions(element, memo.Options);
  if (pugi::xml_node text = element.child(kXmlText)) memo.Text = ReadMemoText(text);
}

void AddMemos(const TMemoParts& memos, TBook& book) {
  // The book shares the decoded strings.
  for (const TReadMemo& memo : memos) book.AddMemo(memo.Text, book.Count(), &memo.Options);
}

void ReadMemos(pugi::xml_node root, TBook& book) {
  std::vector<pugi::xml_node> elements;
  for (pugi::xml_node element : root.children(kXmlMemo)) elements.push_back(element);
  TMemoParts memos(elements.size());
  // Decoding is most of the reading of a big book, and every memo decodes on its own.
  constexpr std::size_t kMemosPerThread = 512;
  InParallel(elements.size(), kMemosPerThread, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) ReadMemo(elements[i], memos[i]);
  });
  AddMemos(memos, book);
}

// pugixml takes text around tags for a document; the strict reader says whether it is one.
bool IsWellFormedXml(const QByteArray& bytes) {
  QXmlStreamReader reader(bytes);
  while (!reader.atEnd()) reader.readNext();
  return !reader.hasError();
}

QByteArrayView WithoutBom(const QByteArray& bytes) {
  return QByteArrayView(bytes).sliced(bytes.startsWith(kUtf8Bom) ? kUtf8Bom.size() : 0);
}

QByteArrayView SkipSpace(QByteArrayView bytes) {
  while (!bytes.isEmpty() && (bytes[0] == ' ' || bytes[0] == '\t' || bytes[0] == '\r' || bytes[0] == '\n'))
    bytes = bytes.sliced(1);
  return bytes;
}

// Whether bytes open as this program writes a book: an XML declaration or a root tag with
// attributes, the root being "VopaMemoBook". Earlier-form files open with a bare
// "<VopaMemoBook>" line, and plain text with anything.
bool OpensAsXmlBook(QByteArrayView bytes) {
  bytes = SkipSpace(bytes);
  const bool declared = bytes.startsWith("<?xml");
  if (declared) {
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0) return false;
    bytes = SkipSpace(bytes.sliced(end + 2));
    while (bytes.startsWith("<!--")) {
      const qsizetype close = bytes.indexOf("-->");
      if (close < 0) return false;
      bytes = SkipSpace(bytes.sliced(close + 3));
    }
  }
  static const QByteArray kRoot = "<" + QByteArray(kXmlBook);
  if (!bytes.startsWith(kRoot) || bytes.size() == kRoot.size()) return false;
  const char after = bytes[kRoot.size()];
  const bool attributes = after == ' ' || after == '\t' || after == '\r' || after == '\n';
  return attributes || (declared && (after == '>' || after == '/'));
}

// ReadWhole: pieces were parsed in place, but not all of them could be read alone.
enum class TXmlRead { Read, NotXml, Damaged, ReadWhole };

// Where the root's content begins and ends; none unless the root has a start tag and an end
// tag followed by blanks only.
std::optional<std::pair<qsizetype, qsizetype>> RootContent(QByteArrayView bytes) {
  static const QByteArray kStartTag = "<" + QByteArray(kXmlBook);
  static const QByteArray kEndTag = "</" + QByteArray(kXmlBook);
  qsizetype at = bytes.indexOf(kStartTag);
  if (at < 0) return std::nullopt;
  // The start tag ends at the first ">" outside a quoted value.
  for (at += kStartTag.size(); at < bytes.size() && bytes[at] != '>'; ++at)
    if (bytes[at] == '"' || bytes[at] == '\'') {
      at = bytes.indexOf(bytes[at], at + 1);
      if (at < 0) return std::nullopt;
    }
  if (at >= bytes.size() || bytes[at - 1] == '/') return std::nullopt;
  const qsizetype end = bytes.lastIndexOf(kEndTag);
  if (end <= at) return std::nullopt;
  const QByteArrayView tail = SkipSpace(bytes.sliced(end + kEndTag.size()));
  if (!tail.startsWith('>') || !SkipSpace(tail.sliced(1)).isEmpty()) return std::nullopt;
  return std::pair{at + 1, end};
}

// Where the pieces of the root's content begin: at 0, and before a "<Memo" tag from each
// further even share on.
std::vector<qsizetype> PieceStarts(QByteArrayView content, qsizetype pieces) {
  static const QByteArray kMemoTag = "<" + QByteArray(kXmlMemo);
  std::vector<qsizetype> starts{0};
  for (qsizetype piece = 1; piece < pieces; ++piece) {
    qsizetype at = content.indexOf(kMemoTag, std::max(content.size() * piece / pieces, starts.back() + 1));
    for (; at >= 0; at = content.indexOf(kMemoTag, at + 1)) {
      const qsizetype after = at + kMemoTag.size();
      if (after < content.size() && std::strchr(" \t\r\n>/", content[after])) break;
    }
    if (at < 0) break;
    starts.push_back(at);
  }
  return starts;
}

// Comments, sections, declarations and processing instructions read otherwise at the top of
// a fragment than inside the root, and a cut may fall inside one.
bool HoldsMarkupDeclarations(QByteArrayView piece) {
  for (qsizetype at = piece.indexOf('<'); at >= 0 && at + 1 < piece.size(); at = piece.indexOf('<', at + 1))
    if (piece[at + 1] == '!' || piece[at + 1] == '?') return true;
  return false;
}

struct TBookPiece {
  pugi::xml_document Fragment;
  TMemoParts Memos;
  bool Parsed = false;
  bool EarlierForm = false;
};

// A big book is read on every core: the root's start tag alone, then its content in pieces cut
// before "<Memo" tags, each parsed in place as a fragment and its memos decoded. A piece that
// cannot be read alone as the whole would read it (a cut inside an element, markup
// declarations) sends the file to the whole reader. None when the bytes were not touched.
std::optional<TXmlRead> ReadXmlBookInPieces(TBook& book, char* bytes, qsizetype size) {
  constexpr qsizetype kPieceBytes = qsizetype(1) << 20;
  const qsizetype pieces = std::min(size / kPieceBytes, std::max<qsizetype>(2, qsizetype(CoreCount())));
  const std::optional<std::pair<qsizetype, qsizetype>> content = RootContent(QByteArrayView(bytes, size));
  if (pieces < 2 || !content) return std::nullopt;
  QByteArray startTag = QByteArray(bytes, content->first) + "</" + kXmlBook + ">";
  pugi::xml_document head;
  if (!head.load_buffer_inplace(startTag.data(), size_t(startTag.size()), kParseOptions, pugi::encoding_utf8) ||
      std::strcmp(head.document_element().name(), kXmlBook) != 0)
    return std::nullopt;
  char* const body = bytes + content->first;
  std::vector<qsizetype> starts = PieceStarts(QByteArrayView(body, content->second - content->first), pieces);
  starts.push_back(content->second - content->first);
  std::vector<TBookPiece> read(starts.size() - 1);
  InParallel(read.size(), 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      char* const from = body + starts[i];
      const auto length = size_t(starts[i + 1] - starts[i]);
      TBookPiece& piece = read[i];
      piece.Parsed =
          !HoldsMarkupDeclarations(QByteArrayView(from, qsizetype(length))) &&
          piece.Fragment.load_buffer_inplace(from, length, kParseOptions | pugi::parse_fragment, pugi::encoding_utf8);
      piece.EarlierForm = piece.Parsed && HoldsEarlierFormMemo(piece.Fragment);
      if (!piece.Parsed || piece.EarlierForm) continue;
      for (pugi::xml_node element : piece.Fragment.children(kXmlMemo)) ReadMemo(element, piece.Memos.emplace_back());
    }
  });
  if (std::any_of(read.begin(), read.end(), [](const TBookPiece& piece) { return !piece.Parsed; }))
    return TXmlRead::ReadWhole;
  if (std::any_of(read.begin(), read.end(), [](const TBookPiece& piece) { return piece.EarlierForm; }))
    return TXmlRead::NotXml;
  ReadBookOptions(head.document_element(), book);
  for (const TBookPiece& piece : read) AddMemos(piece.Memos, book);
  book.SetLoadedForm(TBookForm::Xml);
  return TXmlRead::Read;
}

enum class TXmlParse : quint8 { InPieces, Whole };

// Reads the XML form, parsing bytes in place.
TXmlRead ReadXmlBook(TBook& book, QByteArray& bytes, TXmlParse parse) {
  const qsizetype bom = bytes.startsWith(kUtf8Bom) ? kUtf8Bom.size() : 0;
  const QByteArrayView content = QByteArrayView(bytes).sliced(bom);
  const bool opensAsBook = OpensAsXmlBook(content);
  // pugixml checks no encoding and stops at a NUL: such bytes are damage or another form.
  if (!IsValidUtf8(content, TNul::Refused)) return opensAsBook ? TXmlRead::Damaged : TXmlRead::NotXml;
  if (opensAsBook && parse == TXmlParse::InPieces)
    if (const std::optional<TXmlRead> read = ReadXmlBookInPieces(book, bytes.data() + bom, content.size()))
      return *read;
  // The strict check is needed only where pugixml's leniency decides between a book and plain text.
  const QByteArray original = opensAsBook ? QByteArray() : bytes;
  const size_t size = size_t(content.size());
  pugi::xml_document document;
  if (!document.load_buffer_inplace(bytes.data() + bom, size, kParseOptions, pugi::encoding_utf8))
    return opensAsBook ? TXmlRead::Damaged : TXmlRead::NotXml;
  const pugi::xml_node root = document.document_element();
  if (std::strcmp(root.name(), kXmlBook) != 0) {
    // Text with tags in it is no XML document: it goes to the earlier-form reader as plain text.
    if (!IsWellFormedXml(original)) return TXmlRead::NotXml;
    throw EVopaError(Msg::NotABook(book.GetPath(), QString::fromUtf8(root.name())));
  }
  if (HoldsEarlierFormMemo(root)) return TXmlRead::NotXml;
  ReadBookOptions(root, book);
  ReadMemos(root, book);
  book.SetLoadedForm(TBookForm::Xml);
  return TXmlRead::Read;
}

// The line of bytes that offset is on, counted from 1.
int LineAt(QByteArrayView bytes, qsizetype offset) {
  return 1 + int(bytes.first(std::clamp<qsizetype>(offset, 0, bytes.size())).count('\n'));
}

// Reads a book file damaged by a cut or by bytes that are not UTF-8 up to the damage, with U+FFFD
// for bad bytes; returns the line where the damage begins.
int ReadUpToDamage(TBook& book, const QByteArray& original) {
  const QByteArrayView content = WithoutBom(original);
  const QByteArray repaired = DecodeUtf8Exactly(content).replace(QChar(0), QChar::ReplacementCharacter).toUtf8();
  pugi::xml_document document;
  // The tree parsed up to the first error stays in the document. Parsed in place, the
  // end of a cut text would give way to pugixml's terminator.
  const pugi::xml_parse_result parsed =
      document.load_buffer(repaired.constData(), size_t(repaired.size()), kParseOptions, pugi::encoding_utf8);
  const pugi::xml_node root = document.child(kXmlBook);
  ReadBookOptions(root, book);
  ReadMemos(root, book);
  book.SetLoadedForm(TBookForm::Repaired);
  int line = parsed ? LineAt(repaired, repaired.size()) : LineAt(repaired, qsizetype(parsed.offset));
  // Bad bytes, now U+FFFD, are damage too, and may come before the parse error. A U+FFFD the
  // file held itself before them makes the damage seem to start early, never late.
  if (!IsValidUtf8(content, TNul::Refused)) line = std::min(line, LineAt(repaired, repaired.indexOf("\xEF\xBF\xBD")));
  return line;
}

// The original of a damaged book is copied aside first, then read up to the damage.
void RepairXmlBook(TBook& book, const QByteArray& original) {
  const QString aside = KeepDamagedCopy(book.GetPath());
  ReadUpToDamage(book, original);
  book.SetLoadNote(Msg::RepairedBookOpened(book.GetPath(), aside, book.Count()));
}

EVopaError CannotOpen(const QString& path, const TReadFailure& failure) {
  return EVopaError(CannotOpenText(path, failure));
}

// Only the XML form may be larger than kMaxTextFileSize; its opening bytes tell.
void RefuseLargeText(const QString& path) {
  // A FIFO or device reports no size and is refused by the reader.
  QFile file(path);
  if (file.size() <= kMaxTextFileSize || !file.open(QIODevice::ReadOnly)) return;
  constexpr qint64 kHeadBytes = 4096;
  const QByteArray head = file.read(kHeadBytes);
  if (OpensAsXmlBook(WithoutBom(head))) return;
  throw CannotOpen(path, {false, Msg::TooLargeForText(kMaxTextFileSize / (qint64{1024} * 1024))});
}

}  // namespace

namespace {

// What a reader does with a damaged XML book.
enum class TDamagedBook : quint8 { Repair, AsItIs };

// Reads as LoadBookFile does; a damaged XML book is repaired (copied aside) or read as it is.
// Returns the line where the damage begins, 0 for a sound file, -1 for none.
int ReadBookFile(TBook& book, const QString& path, TDamagedBook damaged) {
  RefuseLargeText(path);
  TReadFailure failure;
  TDiskStamp stamp;
  std::optional<QByteArray> bytes = ReadWholeFile(path, &failure, &stamp);
  if (!bytes && failure.Missing) return -1;
  if (!bytes) throw CannotOpen(path, failure);
  book.SetDiskStamp(stamp);
  TXmlRead read = ReadXmlBook(book, *bytes, TXmlParse::InPieces);
  if (read == TXmlRead::ReadWhole) {
    bytes = ReadWholeFile(path, &failure, &stamp);
    if (!bytes) throw CannotOpen(path, failure);
    book.SetDiskStamp(stamp);
    read = ReadXmlBook(book, *bytes, TXmlParse::Whole);
  }
  if (read == TXmlRead::Read) return 0;
  // The XML attempt may have parsed the bytes in place; the other readers read afresh.
  bytes = ReadWholeFile(path, &failure);
  if (!bytes) throw CannotOpen(path, failure);
  if (read != TXmlRead::Damaged) {
    LoadLegacyBook(book, *bytes);
    return 0;
  }
  if (damaged == TDamagedBook::AsItIs) return ReadUpToDamage(book, *bytes);
  RepairXmlBook(book, *bytes);
  return 0;
}

}  // namespace

bool LoadBookFile(TBook& book, const QString& path) {
  const bool read = ReadBookFile(book, path, TDamagedBook::Repair) >= 0;
  book.GiveIdsByPlace();
  return read;
}

bool ReadBookFileAsItIs(TBook& book, const QString& path, int& damagedFrom) {
  damagedFrom = ReadBookFile(book, path, TDamagedBook::AsItIs);
  book.GiveIdsByPlace();
  if (damagedFrom >= 0) return true;
  damagedFrom = 0;
  return false;
}
