#pragma once

#include "book/book_format.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// "VopaSort.dat": one "name=caption" line per entry of a folder, in display order, in code
// page 932 (UTF-8 with a byte-order mark when a name needs it), lines ended by CR LF.

// The order a sort file gives: the line of each name. A name matches its own line first and
// else the first line that names it in other letter case, as files made on Windows may.
class TSortOrder {
 public:
  // nullopt when the folder has no sort file (or it cannot be read). Only as many lines as
  // a folder of entryCount entries can use are read: a larger file counts as longer than
  // the folder, so it gets rewritten.
  static std::optional<TSortOrder> Read(const QString& folderPath, int entryCount);

  // The line index of name, -1 when no line names it.
  int IndexOf(const QString& name) const;
  int LineCount() const { return Count; }

 private:
  QHash<QString, int> Lines;
  QHash<QString, int> FoldedLines;
  int Count = 0;
};

// Writes the entries (name, caption) in order, replacing the old file at once. A name given
// twice keeps its first place with the later caption; an empty caption leaves the entry out,
// and so does a line break in the name or caption, which the file could not hold.
// Throws EVopaError when the file cannot be written (the old file then stays as it was).
void WriteSortFile(const QString& folderPath, const std::vector<std::pair<QString, QString>>& entries);
