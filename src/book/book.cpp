/*
 * Keeps a book's memos and options, loads and saves them through the book file reader and writer,
 * and keeps the records that let memos move between books and copies of a book meet. Each removal
 * of a memo with an identity is recorded in the removed-memos option, so another copy cannot bring
 * the memo back, and CountChanges bumps the revision of every changed memo. A memo moved to
 * another book leaves a departure in the source book, naming the target's shared arrival mark.
 * When the target's Written count reaches that arrival, the departure is dropped; until then
 * UnwrittenTargets lists the target. FBase holds the content last read or written, which merges
 * compare against.
 */
#include "book/book.h"

#include "book/book_file_reader.h"
#include "book/book_file_writer.h"
#include "book/book_format.h"
#include "book/book_host.h"
#include "book/book_snapshot.h"
#include "book/date_text.h"
#include "book/memo_id.h"
#include "book/memo_rev.h"
#include "book/removed_memos.h"

#include <pwd.h>
#include <unistd.h>
#include <QDateTime>
#include <algorithm>

namespace {

// Takes the name from the password database, falling back to the USER variable, and cuts it to 255
// characters before it is stored as the creator.
QString LoginName() {
  const passwd* account = getpwuid(getuid());
  const QString name =
      account && account->pw_name ? QString::fromLocal8Bit(account->pw_name) : qEnvironmentVariable("USER");
  return name.left(255);
}

}  // namespace

bool TBook::Save() {
  // Arrivals is read before the snapshot is taken, so Written is raised only to the count that
  // snapshot can hold.
  const quint64 arrivals = Arrivals();
  FLastSave = SaveBookFile(SnapshotToSave(*this), GetPath());
  TookSave(FLastSave);
  Written(arrivals);
  return true;
}

void TBook::TookSave(const TSaveResult& save) {
  FLastSave = save;
  // A merged file is read in by whoever watches the book: until then the book is as it was.
  if (save.Outcome == TSaveOutcome::Merged) {
    if (save.Ours) FBase = save.Ours;
    return;
  }
  // A conflict changes neither stamp nor base. Any other outcome takes the stamp, and takes the
  // base only when the save returned content.
  if (save.Outcome == TSaveOutcome::Conflict) return;
  FDiskStamp = save.Stamp;
  if (save.Content) FBase = save.Content;
}

void TBook::TakeDiskStamp(const TDiskStamp& stamp) {
  // A book known through link L ignores a stamp naming link M. A stamp with no link, or a book
  // whose file did not exist, takes the new stamp.
  if (FDiskStamp.Exists && !stamp.Link.isEmpty() && stamp.Link != FDiskStamp.Link) return;
  FDiskStamp = stamp;
}

bool TBook::Load() {
  const bool loaded = LoadBookFile(*this, GetPath());
  // The base is reset from the book's content whether or not the load succeeded.
  SetBase(ContentOf(*this));
  return loaded;
}

void TBook::New() {
  FOptions.Set(kOptType, kTypeBook);
  FOptions.Set(kOptCreateDateTime, DateTimeText(QDateTime::currentDateTime()));
  FOptions.Set(kOptCreator, LoginName());
  // A new book starts with one empty memo at the top, which is remembered as the last memo.
  FLastMemo = MemoAt(AddMemo(QString(), 0));
}

void TBook::Activate(TBookHost& host) { host.BookEntered(TBookKind::Book); }

void TBook::Deactivate(TBookHost& host) { host.BookLeft(TBookKind::Book); }

int TBook::AcceptMemo(std::unique_ptr<TSMemo> memo, int index, TBook& from) {
  Q_ASSERT(memo && index >= 0 && &from != this);
  // The copy kept for a crash between the two writes is the same memo, under the same identity.
  const QString id = memo->EnsureId();
  // Back in a book it left: a new version, so the record of its leaving does not take it again.
  TRemovedMemos removed = TRemovedMemos::Parse(FOptions.Get(kOptRemovedMemos));
  // Uncounted makes the next CountChanges bump this memo's revision, so the copy saved is newer
  // than the removal just forgotten.
  if (removed.Covers(id, TMemoRev::Parse(memo->GetOption(kOptRev)))) {
    removed.Forget(id);
    FOptions.Set(kOptRemovedMemos, removed.Text());
    memo->Uncounted = true;
  }
  // The departure keeps this book's mark and the new arrival number; from keeps the departure
  // until this book's Written reaches that number.
  from.Departures.push_back({Mark, ++Mark->Arrived, memo->FOptions, memo->Text()});
  index = std::min(index, Count());
  // Marked while it belongs to no book: an arrival is news of the list, not of the memo.
  memo->SetOption(kOptTransfered, kOptionTrue);
  memo->FBook = this;
  FMemos.insert(FMemos.begin() + index, std::move(memo));
  FLastMemo = nullptr;
  SetModified();
  return index;
}

std::unique_ptr<TSMemo> TBook::TakeMemo(int index) {
  Q_ASSERT(index >= 0 && index < Count());
  std::unique_ptr<TSMemo> memo = std::move(FMemos[size_t(index)]);
  RecordRemoval(*memo);
  FMemos.erase(FMemos.begin() + index);
  // Cleared so LastMemo never points at a memo owned elsewhere, which SetLastMemo's assert
  // forbids.
  if (FLastMemo == memo.get()) FLastMemo = nullptr;
  memo->FBook = nullptr;
  SetModified();
  return memo;
}

int TBook::AddMemo(const QString& text, int index, const TOptionList* options) {
  index = std::min(index, Count());
  // A past-the-end index appends. A negative index adds nothing and is returned as it is:
  // AddMemo(t, -1) returns -1.
  if (index < 0) return index;
  auto memo = std::make_unique<TSMemo>(this);
  memo->FText = text;
  if (options) memo->FOptions = *options;
  FMemos.insert(FMemos.begin() + index, std::move(memo));
  SetModified();
  return index;
}

void TBook::DeleteMemo(int index) {
  Q_ASSERT(index >= 0 && index < Count());
  // The remembered memo must never outlive its memo.
  if (FLastMemo == MemoAt(index)) FLastMemo = nullptr;
  RecordRemoval(*MemoAt(index));
  FMemos.erase(FMemos.begin() + index);
  SetModified();
}

int TBook::MoveMemo(int from, int to) {
  // With 3 memos, MoveMemo(0, 9) clamps to to 2, moves the top memo to the bottom and returns 2.
  // MoveMemo(3, 0) returns -1. Even from == to marks the book modified.
  if (from < 0 || to < 0) return -1;
  const int last = Count() - 1;
  if (from > last) return -1;
  to = std::min(to, last);
  auto memo = std::move(FMemos[size_t(from)]);
  FMemos.erase(FMemos.begin() + from);
  FMemos.insert(FMemos.begin() + to, std::move(memo));
  SetModified();
  return to;
}

void TBook::RecordRemoval(const TSMemo& memo) {
  const QString id = memo.GetOption(kOptId);
  // A memo never saved has no other copy to come back from.
  if (id.isEmpty()) return;
  TRemovedMemos removed = TRemovedMemos::Parse(FOptions.Get(kOptRemovedMemos));
  removed.Add(id, TMemoRev::Parse(memo.GetOption(kOptRev)), QDateTime::currentDateTimeUtc());
  FOptions.Set(kOptRemovedMemos, removed.Text());
}

void TBook::CountChanges() {
  // Every memo gets an identity. Only Uncounted ones get a bump by ThisWriter, and the flag is
  // cleared so the next save does not count them again.
  for (const auto& memo : FMemos) {
    memo->EnsureId();
    if (!memo->Uncounted) continue;
    TMemoRev rev = TMemoRev::Parse(memo->GetOption(kOptRev));
    rev.Bump(ThisWriter());
    memo->FOptions.Set(kOptRev, rev.Text());
    memo->Uncounted = false;
  }
}

void TBook::GiveIdsByPlace() {
  for (int i = 0; i < Count(); ++i) {
    TSMemo& memo = *FMemos[size_t(i)];
    // Identities already present are kept; only missing ones are filled in.
    if (memo.GetOption(kOptId).isEmpty()) memo.FOptions.Set(kOptId, MemoIdByPlace(i, memo.FText));
  }
}

void TBook::TakeContent(const TBookContent& content) {
  // The new memos are built apart and assigned in one step; FLastMemo is cleared because the memos
  // it could point at are freed.
  std::vector<std::unique_ptr<TSMemo>> memos;
  memos.reserve(content.Memos.size());
  for (const TMemoContent& each : content.Memos) {
    auto memo = std::make_unique<TSMemo>(this);
    memo->FOptions = each.Options;
    memo->FText = each.Text;
    memos.push_back(std::move(memo));
  }
  FMemos = std::move(memos);
  FOptions = content.Options;
  FLastMemo = nullptr;
}

void TBook::TakeContentsOf(TBook& fresh) {
  // The base is shared with fresh. The memos are reparented to this book, and the stamp goes
  // through TakeDiskStamp so its link rule holds.
  FBase = fresh.FBase;
  FMemos = std::move(fresh.FMemos);
  fresh.FMemos.clear();
  for (const auto& memo : FMemos) memo->FBook = this;
  FLastMemo = nullptr;
  FOptions = fresh.FOptions;
  FLoadedForm = fresh.FLoadedForm;
  TakeDiskStamp(fresh.FDiskStamp);
  SetLoadNote(fresh.LoadNote());
  // A repaired file stays to be written in its repaired form.
  if (fresh.Modified())
    SetModified();
  else
    ClearModified();
}

bool TBook::SameContentsAs(const TBook& other) const {
  // Memos are compared in order, so the same memos in another order differ; only texts and options
  // are compared.
  return FOptions == other.FOptions && std::equal(FMemos.begin(), FMemos.end(), other.FMemos.begin(),
                                                  other.FMemos.end(), [](const auto& mine, const auto& theirs) {
                                                    return mine->Text() == theirs->Text() &&
                                                           mine->Options() == theirs->Options();
                                                  });
}

int TBook::IndexOf(const TSMemo* memo) const {
  for (int i = 0; i < Count(); ++i)
    if (MemoAt(i) == memo) return i;
  return -1;
}

void TBook::ForgetWrittenDepartures() {
  // A departure is kept while its target is alive and has not yet written that arrival.
  std::erase_if(Departures, [](const TDeparture& departure) {
    const auto target = departure.Target.lock();
    // A target freed was written or deleted after its own targets were written.
    return !target || target->Written >= departure.Arrival;
  });
}

std::vector<TBook*> TBook::UnwrittenTargets() {
  ForgetWrittenDepartures();
  std::vector<TBook*> targets;
  for (const TDeparture& departure : Departures) {
    // lock() is not null here, since the call above dropped every departure whose target is gone.
    // Each book is listed once, in the order of its first departure.
    TBook* target = departure.Target.lock()->Book;
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
  }
  return targets;
}

std::vector<TDeparture> TBook::UnwrittenDepartures() {
  ForgetWrittenDepartures();
  return Departures;
}

// Written never goes down: with Written at 5, Written(3) keeps 5.
void TBook::Written(quint64 arrivals) { Mark->Written = std::max(Mark->Written, arrivals); }
