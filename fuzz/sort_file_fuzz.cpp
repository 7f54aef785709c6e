// Any bytes as a folder's sort file; then entries made from them are written and read back.
#include "folders/sort_file.h"
#include "fuzz_support.h"

#include "book/code_page.h"

#include <QDir>
#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString folder = FuzzDir() + QStringLiteral("folder/");
  QDir().mkpath(folder);
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  WriteInput("folder/VopaSort.dat", data, size);
  // Never more lines than bytes: the whole file is read.
  const std::optional<TSortOrder> read = TSortOrder::Read(folder, int(size));
  Require(read.has_value(), "a sort file is read");

  // Each line "name=caption" of the input as an entry, in order.
  std::vector<std::pair<QString, QString>> entries;
  for (const QString& line : DecodeCp932OrUtf8(bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals > 0) entries.emplace_back(line.left(equals), line.mid(equals + 1));
  }
  WriteSortFile(folder, entries);
  const std::optional<TSortOrder> back = TSortOrder::Read(folder, int(entries.size()));
  Require(back.has_value(), "the written sort file is read");
  // A name takes its line where it first comes with a caption; its last caption says
  // whether it stays (an empty one leaves it out). A name without a line of its own finds
  // the first line of a name that differs only in letter case.
  QStringList placed;
  QHash<QString, QString> caption;
  for (const auto& [name, text] : entries) {
    if (!caption.contains(name)) {
      if (text.isEmpty()) continue;
      placed.append(name);
    }
    caption.insert(name, text);
  }
  QHash<QString, int> lineOf;
  QHash<QString, int> foldedLineOf;
  for (const QString& name : placed) {
    if (caption.value(name).isEmpty()) continue;
    const int line = int(lineOf.size());
    lineOf.insert(name, line);
    if (!foldedLineOf.contains(name.toCaseFolded())) foldedLineOf.insert(name.toCaseFolded(), line);
  }
  for (const QString& name : placed) {
    const int expected = lineOf.value(name, foldedLineOf.value(name.toCaseFolded(), -1));
    Require(back->IndexOf(name) == expected, "each entry is found on its line");
  }
  return 0;
}
