#pragma once

#include "book/book_content.h"
#include "book/book_file_writer.h"
#include "book/disk_stamp.h"
#include "book/memo.h"
#include "book/option_list.h"
#include "book/persistent.h"

#include <QObject>
#include <QtGlobal>
#include <memory>
#include <vector>

class TBookHost;
class THistoryKeeper;

// How far a book's file has caught up with the memos moved into the book. Shared with the
// books the memos came from, which outlive it only as a weak reference.
struct TArrivalMark {
  explicit TArrivalMark(TBook* book) : Book(book) {}
  TBook* Book;
  // Memos taken in so far, and how many of them a successful write has put on disk.
  quint64 Arrived = 0;
  quint64 Written = 0;
};

// A memo that left a book for another one, kept until the other book's file holds it.
struct TDeparture {
  std::weak_ptr<const TArrivalMark> Target;
  quint64 Arrival;
  TOptionList Options;
  QString Text;
};

// How a book's file was read by its last Load.
enum class TBookForm : quint8 {
  Xml,          // the XML form, as this program writes it
  EarlierForm,  // the earlier line-oriented form
  PlainText,    // no book at all: a new book holding the text
  Repaired,     // a damaged XML form, read up to the damage (see LoadNote)
};

// An ordered, owning list of memos stored as one ".vopa" file; index 0 is the top.
class TBook : public QObject, public TQumFile {
  Q_OBJECT
 public:
  TBook() = default;
  TBook(const TBook&) = delete;
  TBook& operator=(const TBook&) = delete;

  bool Save() override;
  bool Load() override;
  void New() override;

  // Called when the book becomes / stops being the current book; tells the host which kind of book
  // it shows or stops showing.
  virtual void Activate(TBookHost& host);
  virtual void Deactivate(TBookHost& host);
  // Takes in a memo moved from the book from at index (0 or more, past the end appends);
  // returns the index used. From must not be written before this book holds the memo on disk.
  virtual int AcceptMemo(std::unique_ptr<TSMemo> memo, int index, TBook& from);
  // Hands the memo at index over to the caller; the book no longer holds or remembers it.
  std::unique_ptr<TSMemo> TakeMemo(int index);

  int AddMemo(const QString& text, int index, const TOptionList* options = nullptr);
  void DeleteMemo(int index);
  int MoveMemo(int from, int to);

  const std::vector<std::unique_ptr<TSMemo>>& Memos() const { return FMemos; }
  int Count() const { return int(FMemos.size()); }
  TSMemo* MemoAt(int index) const {
    Q_ASSERT(index >= 0 && index < Count());
    return FMemos[size_t(index)].get();
  }
  int IndexOf(const TSMemo* memo) const;

  // Takes the memos, options and file state of fresh, a book just read from this book's file;
  // fresh is left empty. No memo is remembered as the last one.
  void TakeContentsOf(TBook& fresh);
  // Whether other holds the same memos (texts and options) and options.
  bool SameContentsAs(const TBook& other) const;
  // Takes content's memos and options in place of its own; no memo is remembered as the last one.
  void TakeContent(const TBookContent& content);

  // Each memo changed in its text, title or type since the last count gets one more change of
  // this writer in its version, and every memo an identity: done once per save.
  void CountChanges();
  // Memos read without an identity get one made of their place and text: every machine that
  // reads the same file gives the same memo the same identity.
  void GiveIdsByPlace();
  // The book's file as this program last read or wrote it: what a merge tells changes by.
  const TBookContent& Base() const { return *FBase; }
  void SetBase(TBookContent base) { FBase = std::make_shared<const TBookContent>(std::move(base)); }
  std::shared_ptr<const TBookContent> SharedBase() const { return FBase; }

  // The books that took memos from this one and whose files do not hold them yet: a crash
  // between two writes loses nothing when those are written before this one.
  std::vector<TBook*> UnwrittenTargets();
  // Those memos, as they were when they left.
  std::vector<TDeparture> UnwrittenDepartures();
  // How many memos the book has taken in; a successful write of the book as it was at that
  // count tells Written so.
  quint64 Arrivals() const { return Mark->Arrived; }
  void Written(quint64 arrivals);

  // The memo that was current when the book was last left (none: null).
  TSMemo* LastMemo() const { return FLastMemo; }
  void SetLastMemo(TSMemo* memo) {
    Q_ASSERT(!memo || memo->Book() == this);
    FLastMemo = memo;
  }

 signals:
  // A memo of the book changed its text or an option, whoever changed it.
  void MemoChanged(TSMemo* memo, TMemoAspect aspect);

 public:
  const TOptionList& Options() const { return FOptions; }
  void SetOptions(const TOptionList& options) { FOptions = options; }
  // Where the file a save replaces is kept first (none: nowhere).
  THistoryKeeper* History() const { return FHistory; }
  void SetHistory(THistoryKeeper* history) { FHistory = history; }
  // The file as this program last read or wrote it; a save replaces only that file.
  const TDiskStamp& DiskStamp() const { return FDiskStamp; }
  void SetDiskStamp(const TDiskStamp& stamp) { FDiskStamp = stamp; }
  // Takes the stamp of its file read again, but never a link the book did not come through:
  // with the stamp it has, the next save sees that link and goes beside it.
  void TakeDiskStamp(const TDiskStamp& stamp);
  // The folder the book lives under; no save writes while it is out of reach.
  const TDiskRoot& DiskRoot() const { return FDiskRoot; }
  void SetDiskRoot(const TDiskRoot& root) { FDiskRoot = root; }
  // Where the last save put the book.
  const TSaveResult& LastSave() const { return FLastSave; }
  // Takes what a save of the book did: where the file now is, and what it holds.
  void TookSave(const TSaveResult& save);
  // A held book stays modified and out of the autosave's passes until it is let go.
  bool Held() const { return FHeld; }
  void SetHeld(bool held) { FHeld = held; }
  // How the last Load read the file.
  TBookForm LoadedForm() const { return FLoadedForm; }
  void SetLoadedForm(TBookForm form) { FLoadedForm = form; }

 protected:
  // What the book last read or wrote was another file.
  void OtherFile() override { FDiskStamp = {}; }

 private:
  void ForgetWrittenDepartures();
  // The memo leaves the book: other copies of the book must not bring it back.
  void RecordRemoval(const TSMemo& memo);

  TOptionList FOptions;
  TBookForm FLoadedForm = TBookForm::Xml;
  THistoryKeeper* FHistory = nullptr;
  TDiskStamp FDiskStamp;
  TDiskRoot FDiskRoot;
  TSaveResult FLastSave;
  std::shared_ptr<const TBookContent> FBase = std::make_shared<const TBookContent>();
  bool FHeld = false;

  std::vector<std::unique_ptr<TSMemo>> FMemos;
  TSMemo* FLastMemo = nullptr;
  std::shared_ptr<TArrivalMark> Mark = std::make_shared<TArrivalMark>(this);
  std::vector<TDeparture> Departures;
};
