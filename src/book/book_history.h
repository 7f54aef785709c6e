#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

// Earlier copies of books ("generations"): each is the whole book file as it was before a
// save replaced it, kept in a folder per book under the history root and named by the UTC
// time it was kept ("yyyyMMdd-HHmmss.vopa"), so names sort by time and stay unique across
// daylight-saving changes and moves between time zones.

// How many generations are kept, by age, and how much room they may take. Every generation
// younger than AllWithin is kept, one per Spacing; older ones one per hour until HourlyWithin,
// then one per day until DailyWithin; none older. Within each such slot two stay: the oldest,
// the state the slot began with, and the newest, the state just before its latest save.
struct THistoryPolicy {
  qint64 SpacingSecs = 5LL * 60;
  qint64 AllWithinSecs = 24LL * 3600;
  qint64 HourlyWithinSecs = 7LL * 24 * 3600;
  qint64 DailyWithinSecs = 90LL * 24 * 3600;
  // Room for all books together: this share of the book tree's size, at least MinSpaceBytes.
  int SpacePercent = 10;
  qint64 MinSpaceBytes = 50LL * 1024 * 1024;
};

// One generation as the thinning sees it; Book tells the books apart (slots are per book).
struct THistoryEntry {
  QString Book;
  QDateTime Time;
  qint64 Size = 0;
};

// Which entries stay (true) and which go, in the order given: the slots by age first, then,
// over all books together, the oldest go until the rest fit the room the policy allows for a
// book tree of bookTreeBytes.
QList<bool> ThinHistory(const QList<THistoryEntry>& entries, const QDateTime& now, qint64 bookTreeBytes,
                        const THistoryPolicy& policy = {});

// One kept generation of a book.
struct THistoryGeneration {
  QDateTime Time;   // when it was kept, UTC; names the file
  QDateTime Saved;  // when its content was written (the file's time)
  QString Path;
  qint64 Size = 0;
};

// A book the history holds generations of, under the key it was kept by.
struct THistoryBook {
  QString Key;
  QString Folder;
  QDateTime Newest;  // the newest generation's Time
};

enum class THistoryOutcome {
  Linked,         // the file got a second name in the history; it stays where it was
  Copied,         // no link was possible (another file system), so the file was copied
  NothingToKeep,  // there was no file (a book not saved before)
  Failed,         // nothing kept; Error says why, the file is untouched
};

struct THistoryResult {
  THistoryOutcome Outcome = THistoryOutcome::Failed;
  QString Error;
  QString Path;  // the generation, when one was kept
  bool Kept() const { return Outcome == THistoryOutcome::Linked || Outcome == THistoryOutcome::Copied; }
};

// The history folder: one folder per book key, holding that book's generations. A link anywhere in
// it, the root included, is never followed: nothing it leads to is walked, written, read or removed.
class TBookHistory {
 public:
  explicit TBookHistory(QString root, THistoryPolicy policy = {});

  // Keeps the file at path as the generation of book key made at now, by a hard link, or by a
  // copy where no link can be made (another file system). Each Spacing slot keeps its first
  // generation, the state the slot began with, and the latest, which each later save of the
  // slot replaces (named a second on when it falls in the very second of the first). The file
  // at path is never changed. Never throws.
  THistoryResult Keep(const QString& key, const QString& path, const QDateTime& now) const;

  // The book's generations, newest first.
  QList<THistoryGeneration> Generations(const QString& key) const;
  // Every book with generations, in no particular order.
  QList<THistoryBook> Books() const;

  // Book oldKey's generations become newKey's, merged with any newKey has (where both have one
  // of the same time, newKey's stays), so a renamed or moved book keeps its earlier versions.
  // False, with error when given, when some could not move; they stay under oldKey then.
  bool Rename(const QString& oldKey, const QString& newKey, QString* error = nullptr) const;
  // The same for every book whose key starts with oldFolder (a folder ending in "/"): it goes
  // under newFolder.
  bool RenameFolder(const QString& oldFolder, const QString& newFolder, QString* error = nullptr) const;

  // Removes what ThinHistory drops over every book in the folder, what a Keep cut short left under
  // its passing name, and the folders of books left with none; so it runs on the thread that keeps,
  // never beside Keep. False, with error
  // when given, when some file could not be removed.
  bool Thin(const QDateTime& now, qint64 bookTreeBytes, QString* error = nullptr) const;

  // The folder of book key's generations: a readable part of the key and a hash of all of it,
  // as keys may be long, hold "/" or start with "."; the key itself is kept inside in a file.
  QString BookFolder(const QString& key) const;
  const QString& RootPath() const { return Root; }

 private:
  QString Root;
  THistoryPolicy Policy;
};
