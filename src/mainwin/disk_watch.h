#pragma once

#include "book/book_content.h"
#include "book/book_file_writer.h"
#include "book/disk_stamp.h"
#include "book/text_find.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLabel;
class QMessageBox;
class QWidget;
class TBook;
class TCurrentBook;
class TErrorBoundary;
class TQumFileManager;

// What the watch asks of the window.
struct TDiskWatchServices {
  std::function<void(TBook*)> SetCurrentBook;
  // The caret or selection in the current memo, and setting it again.
  std::function<std::optional<TTextMatch>()> Selection;
  std::function<void(TTextMatch)> Select;
  // An unmodified book whose file went: another book becomes current, then it is closed.
  std::function<void(TBook*)> CloseBook;
  // A book (or a folder: trailing separator) renamed on disk: followed as the program's own rename.
  std::function<void(const QString& oldPath, const QString& newPath)> Moved;
  // The tree shows the disk again.
  std::function<void()> RefreshTree;
};

// Books that other writers change on disk (a sync service, a second copy of the program, another
// tool). A changed file is merged with the open book memo by memo, and the merge written back at
// once when it holds anything the file lacks. A file that reads as cut short is left alone until it
// has stood still: meanwhile the book is held, never replaced by what could be read. A file that
// went is followed when it was renamed (found by its inode, or by its memos when a sync service
// wrote it anew under the new name), else closed or written again. When the book folder goes out
// of reach, or most books go at once, nothing is written or closed until it is back.
class TDiskWatch : public QObject {
  Q_OBJECT
 public:
  TDiskWatch(QWidget& window, TQumFileManager& files, TBook& trash, TCurrentBook& current, QLabel& saveState,
             TErrorBoundary& errors, TDiskWatchServices services);
  ~TDiskWatch() override;

  // Whether the tree may show a listing without these books: never while the folder is out of
  // reach, and not before many vanished books have been looked at.
  bool TreeMayDrop(const QStringList& vanishedBooks);
  // Whether books are held because their folder is out of reach.
  bool Holding() const { return !Held.empty(); }
  // Watches the books open now; called when a book is opened or closed.
  void Follow();

 private:
  void Arm();
  void Check();
  std::vector<TBook*> Books() const;
  // Whether what went looks like a drive or a synchronised folder going away.
  bool MostAreGone(int goneBooks, int openBooks) const;
  // Whether the book's file was renamed on disk and the book followed it.
  bool FollowRename(TBook& book);
  // Reads the book's changed file and merges it in, or waits for it to stand still.
  void Changed(TBook& book);
  void Gone(TBook& book);
  // Merges fresh, the book's file just read (whole: not cut short), into the book and writes the
  // merge back when the file lacks part of it.
  void MergeIn(TBook& book, TBook& fresh, bool whole);
  // The book takes content in place of its memos; the current memo and caret stay where they can.
  void TakeIn(TBook& book, const TBookContent& content);
  // A file read as cut short or as no book is looked at again once it stood still a while.
  void AwaitStill(TBook& book);
  void LookAtUnsettled();
  void Settled(TBook* book);
  void WriteBeside(TBook& book);
  void Diverted(TBook* book, TSaveOutcome outcome, const QString& path);
  void Hold(const std::vector<TBook*>& books, const QString& folder);
  void LookForReturn();
  void Tell(const QString& line);
  void ShowInBottomBar(const QString& note);

  QWidget& Window;
  TQumFileManager& Files;
  TBook& Trash;
  TCurrentBook& Current;
  QLabel& SaveState;
  TErrorBoundary& Errors;
  TDiskWatchServices Services;
  QFileSystemWatcher Watcher;
  QTimer Debounce;
  QTimer ReturnPoll;
  // Books whose file went, since when: a few seconds pass before one is closed, so that a
  // folder going away book by book is seen as a whole.
  std::map<TBook*, QDateTime> GoneSince;
  // Books the tree saw vanish lately, each with when.
  std::vector<QDateTime> TreeVanished;
  bool TreeConfirmed = false;
  std::vector<TBook*> Held;
  // Books whose file was last read cut short: since when, and since when it stood still as Last.
  struct TUnsettled {
    QDateTime Since;
    QDateTime StillSince;
    TDiskStamp Last;
  };
  std::map<TBook*, TUnsettled> Unsettled;
  QTimer SettlePoll;
  QPointer<QMessageBox> Notice;
  QPointer<QMessageBox> UnreachableNotice;
};
