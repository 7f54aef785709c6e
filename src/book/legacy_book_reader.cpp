/*
 * Reads the earlier line-oriented book form, or falls back to plain text. The decoded text is
 * split into lines, and TLineBlocks finds tag lines that stand alone on a line; an optional book
 * header feeds the book's options, then each memo block yields an optional header of options and a
 * text block. A file with no book block becomes one memo holding the whole text.
 */
#include "book/legacy_book_reader.h"

#include "book/book.h"
#include "book/book_format.h"
#include "book/code_page.h"
#include "book/messages.h"
#include "book/text_trim.h"
#include "book/vopa_error.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace {

// Lines split at CR LF, CR or LF; a break at the very end opens no further line.
QStringList SplitLines(const QString& text) {
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text.split(lineBreak);
  // "a\n" gives "a" and "", and the empty last item is dropped; "a\n\n" keeps one empty line.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

struct TBlock {
  int First = 0;  // first content line
  int End = 0;    // line of the closing tag
};

class TLineBlocks {
 public:
  explicit TLineBlocks(QStringList lines) : Lines(std::move(lines)) {}

  // The first block of that element between lines from and last; none leaves the caller's position alone.
  std::optional<TBlock> Find(const char* element, int from, int last) const {
    // Also reached for an empty file, whose last is -1.
    if (from > last) return std::nullopt;
    const QLatin1StringView name(element);
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const QString close = QStringLiteral("</") + name + QLatin1Char('>');
    const int opening = IndexIn(open, from, last);
    if (opening < 0) return std::nullopt;
    // The closing tag is searched from the opening line on, so a block found is always in order;
    // an opening tag whose closing tag lies past last counts as no block.
    const int closing = IndexIn(close, opening, last);
    if (closing < 0) return std::nullopt;
    return TBlock{opening + 1, closing};
  }

  QStringList Content(const TBlock& block) const { return Lines.mid(block.First, block.End - block.First); }

  const QStringList Lines;

 private:
  int IndexIn(const QString& line, int from, int last) const {
    const int index = int(Lines.indexOf(line, from));
    // indexOf's -1 for no match also passes as -1.
    return index <= last ? index : -1;
  }
};

QString JoinWithCrLf(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  return text;
}

void ReadMemo(const TLineBlocks& blocks, const TBlock& memoBlock, TBook& book) {
  // Searches stop before the memo's closing tag, so a header or text is never taken from a later
  // memo.
  const int last = memoBlock.End - 1;
  int from = memoBlock.First;
  TOptionList options;
  if (const auto header = blocks.Find(kXmlMemoHeader, from, last)) {
    for (const QString& line : blocks.Content(*header))
      if (!line.isEmpty()) options.AddLine(line);
    // The text block is searched only after the header, when there is one.
    from = header->End + 1;
  }
  QString memoText;
  if (const auto text = blocks.Find(kXmlMemoText, from, last))
    memoText = TrimControls(JoinWithCrLf(blocks.Content(*text)).replace(QStringLiteral("<<"), QStringLiteral("<")));
  // Each memo is appended after those already in the book.
  book.AddMemo(memoText, book.Count(), &options);
}

}  // namespace

void LoadLegacyBook(TBook& book, const QByteArray& bytes) {
  const std::optional<QString> text = DecodeTextFile(bytes);
  // Bytes that are no text would become a memo of garbage, and a book nobody asked for.
  if (!text) throw EVopaError(Msg::NotATextFile(book.GetPath()));
  const TLineBlocks blocks(SplitLines(*text));
  // An empty file gives -1, so no book block is found and it becomes plain text.
  const int last = int(blocks.Lines.size()) - 1;
  const auto whole = blocks.Find(kXmlBook, 0, last);
  if (!whole) {
    book.SetLoadedForm(TBookForm::PlainText);
    // New() comes first, so the book holds its fresh memo before the memo with the whole text.
    book.New();
    book.AddMemo(JoinWithCrLf(blocks.Lines), book.Count());
    return;
  }
  book.SetLoadedForm(TBookForm::EarlierForm);
  int from = whole->First;
  if (const auto header = blocks.Find(kXmlBookHeader, from, last)) {
    // Starts from the book's current options, adding the header's lines to them.
    TOptionList options = book.Options();
    for (const QString& line : blocks.Content(*header)) options.AddLine(line);
    book.SetOptions(options);
    from = header->End + 1;
  }
  while (const auto memo = blocks.Find(kXmlMemo, from, last)) {
    ReadMemo(blocks, *memo, book);
    // The next memo is searched after this memo's closing tag.
    from = memo->End + 1;
  }
}
