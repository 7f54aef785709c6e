#include "folders/sort_file.h"

#include "book/code_page.h"
#include "book/messages.h"
#include "book/vopa_error.h"
#include "book/whole_file_read.h"
#include "book/whole_file_write.h"

#include <algorithm>

namespace {

// A folder may have lost some entries since its file was written, but a file far longer
// than the folder is not worth reading further.
constexpr int kLinesPerEntry = 10;
constexpr int kSpareLines = 16;
// Longer than any name and caption of a real entry, even in UTF-8.
constexpr qsizetype kLongestLine = 2048;

bool IsLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// The lines of text; CR LF, CR and LF each end one.
QStringList SplitLines(const QString& text, int maxLines) {
  QStringList lines;
  qsizetype start = 0;
  while (start < text.size() && lines.size() < maxLines) {
    qsizetype end = start;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    lines.append(text.mid(start, end - start));
    if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return lines;
}

// Counts line ends piece by piece (neither byte occurs inside a character of code page 932
// or UTF-8), a CR LF split between two pieces once.
class TLineCounter {
 public:
  explicit TLineCounter(int maxLines) : MaxLines(maxLines), MaxBytes(qsizetype(maxLines) * kLongestLine) {}
  bool operator()(QByteArrayView piece) {
    for (const char byte : piece) {
      if (byte == '\r' || (byte == '\n' && Last != '\r')) ++Lines;
      Last = byte;
    }
    Bytes += piece.size();
    return Lines > MaxLines || Bytes > MaxBytes;
  }

 private:
  const int MaxLines;
  const qsizetype MaxBytes;
  int Lines = 0;
  qsizetype Bytes = 0;
  char Last = 0;
};

}  // namespace

std::optional<TSortOrder> TSortOrder::Read(const QString& folderPath, int entryCount) {
  const int maxLines = kLinesPerEntry * std::max(entryCount, 0) + kSpareLines;
  // Never blocks on a FIFO or reads a device in the file's place.
  const std::optional<QByteArray> bytes = ReadFileHead(folderPath + kSortFileName, TLineCounter(maxLines));
  if (!bytes) return std::nullopt;
  QStringList lines = SplitLines(DecodeCp932OrUtf8(*bytes), maxLines);
  TSortOrder order;
  order.Count = int(lines.size());
  for (int i = 0; i < order.Count; ++i) {
    const QString& line = lines[i];
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    // The first line of a name wins, as a lookup by name finds it first.
    const QString name = line.left(equals);
    if (!order.Lines.contains(name)) order.Lines.insert(name, i);
    const QString folded = name.toCaseFolded();
    if (!order.FoldedLines.contains(folded)) order.FoldedLines.insert(folded, i);
  }
  return order;
}

int TSortOrder::IndexOf(const QString& name) const {
  const auto exact = Lines.constFind(name);
  return exact != Lines.cend() ? *exact : FoldedLines.value(name.toCaseFolded(), -1);
}

void WriteSortFile(const QString& folderPath, const std::vector<std::pair<QString, QString>>& entries) {
  QStringList names;
  QStringList captions;
  QHash<QString, qsizetype> lineOf;
  const auto hasLineEnd = [](const QString& text) { return std::any_of(text.begin(), text.end(), IsLineEnd); };
  for (const auto& [name, caption] : entries) {
    if (hasLineEnd(name) || hasLineEnd(caption)) continue;
    const auto found = lineOf.constFind(name);
    if (caption.isEmpty()) {
      if (found != lineOf.cend()) captions[*found].clear();
      continue;
    }
    if (found != lineOf.cend()) {
      captions[*found] = caption;
      continue;
    }
    lineOf.insert(name, names.size());
    names.append(name);
    captions.append(caption);
  }
  QString text;
  for (qsizetype i = 0; i < names.size(); ++i)
    if (!captions[i].isEmpty()) text += names[i] + u'=' + captions[i] + QStringLiteral("\r\n");

  const QString path = folderPath + kSortFileName;
  QString error;
  if (!WriteWholeFile(path, EncodeCp932OrUtf8(text), &error)) throw EVopaError(Msg::CannotWriteSortFile(path, error));
}
