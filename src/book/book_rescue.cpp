#include "book/book_rescue.h"

#include "book/book.h"
#include "book/book_file_reader.h"
#include "book/book_format.h"
#include "book/book_snapshot.h"
#include "book/messages.h"
#include "book/vopa_error.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>

QString WriteRescueFile(TBook& book, const QString& fallbackDir) {
  const QString originalPath = book.GetPath();
  // A rescue file is a new file, wherever it can go: no check of the book's own file or root.
  const TDiskStamp stamp = book.DiskStamp();
  const TDiskRoot root = book.DiskRoot();
  book.SetDiskRoot({});
  const auto restore = [&] {
    book.FollowMove(originalPath);
    book.SetDiskStamp(stamp);
    book.SetDiskRoot(root);
  };
  const QString name = RescueFileName(book.GetTitle(), QDateTime::currentDateTime());
  // Beside the book only while its folder is the one the book knows: the root the same folder, and
  // the book's file, when it had one, still the one it read or wrote there. A link put in the place
  // of either folder leads elsewhere, so the rescue goes to the program's own place then.
  const bool besideIsKnown = root.Reachable() && (!stamp.Exists || LooksTheSame(stamp, originalPath));
  QString lastError;
  for (const QString& dir : {besideIsKnown ? book.Dir() : QString(), fallbackDir}) {
    if (dir.isEmpty() || QFileInfo::exists(dir + name)) continue;
    book.SetPath(dir + name);
    try {
      book.Save();
      restore();
      return dir + name;
    } catch (const EVopaError& error) {
      lastError = error.Message;
    }
  }
  restore();
  throw EVopaError(Msg::CannotWriteRescueFile(originalPath, lastError));
}

bool HoldsMemosOffDisk(const TBook& book) {
  TBook onDisk;
  int damagedFrom = 0;
  try {
    // Only a look: a damaged file is neither copied aside nor changed.
    if (!ReadBookFileAsItIs(onDisk, book.GetPath(), damagedFrom) || damagedFrom > 0) return true;
  } catch (const EVopaError&) {
    return true;
  }
  QSet<QString> saved;
  for (const auto& memo : TBookSnapshot(onDisk).Memos) saved.insert(memo.Text());
  for (const auto& memo : TBookSnapshot(book).Memos)
    if (!saved.contains(memo.Text())) return true;
  return false;
}
