#pragma once

#include "book/book_content.h"
#include "book/disk_stamp.h"
#include "book/vopa_error.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct TBookSnapshot;

// Where a save put the book.
enum class TSaveOutcome : quint8 {
  Written,      // over its own file, which was as the book last read or wrote it
  Recreated,    // at its place, where its file had gone
  Merged,       // over its own file, which another writer had changed: memo by memo with that change
  Conflict,     // beside its file, which another writer changed into what no merge can read
  Relinked,     // beside its file, which had become a link to another place: nothing went through it
  Unreachable,  // nowhere: the folder the book lives under is out of reach
};

// A save that wrote nothing because the book's folder is out of reach (an unmounted drive).
class EBookUnreachable : public EVopaError {
 public:
  using EVopaError::EVopaError;
};
struct TSaveResult {
  TSaveOutcome Outcome = TSaveOutcome::Written;
  QString Path;
  // The file written, as it is on disk now.
  TDiskStamp Stamp;
  // What the file written holds (none: nothing was written at the book's place).
  std::shared_ptr<const TBookContent> Content;
  // Merged: the book as the save found it, which the merge took as this program's side, and the
  // memos changed on both sides apart (see TMergeResult).
  std::shared_ptr<const TBookContent> Ours;
  QStringList KeptBoth;
};

// Writes the whole book file through a temporary file: the XML declaration, CR LF
// between elements, two spaces of indentation per level, the root "VopaMemoBook" and
// one "Memo" per non-empty memo. The file at path is replaced only when it is still what
// the snapshot expects, or after the book was merged with what another writer left there (see
// TSaveOutcome); never when the snapshot's root is out of reach, and never through a symbolic
// link the snapshot's stamp did not see at path.
// Throws EVopaError on any failure and then leaves the previous file as it was.
TSaveResult SaveBookFile(const TBookSnapshot& book, const QString& path);

// Runs just before a save puts its new file at path, after its last look at the file there; tests
// put another writer's file there at that moment. Empty: nothing runs.
std::function<void(const QString& path)>& BeforeBookReplaced();

// What a failed book save tells the user: a full disk in words the user can act on,
// anything else with the system's own description (error, else detail).
QString SaveFailureText(const QString& path, int error, const QString& detail);
