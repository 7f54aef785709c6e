#include "book/book_saver.h"

#include "book/book.h"
#include "book/book_file_writer.h"
#include "book/book_snapshot.h"
#include "book/history_keeper.h"
#include "book/messages.h"
#include "book/vopa_error.h"
#include "book/write_order.h"

#include <algorithm>
#include <utility>

struct TBookSaver::TPass {
  struct TJob {
    TBook* Book;
    QString Path;
    TBookSnapshot Snapshot;
    quint64 Arrivals;
    bool KeepDepartures;
    std::vector<size_t> After;
    bool Written = false;
    QString Failure{};
    TSaveResult Result{};
    bool Unreachable = false;
  };
  // On the worker: touches nothing but the pass. On the calling thread a book writes itself,
  // as it does outside a pass.
  void Write(const TAfterWrite& afterWrite, bool onCallingThread) {
    for (TJob& job : Jobs) {
      const auto unwritten =
          std::find_if(job.After.begin(), job.After.end(), [this](size_t before) { return !Jobs[before].Written; });
      if (unwritten != job.After.end()) {
        job.Failure = Msg::NotSavedBeforeTarget(job.Path, Jobs[*unwritten].Path);
        continue;
      }
      try {
        if (onCallingThread && !job.KeepDepartures) {
          job.Book->Save();
          job.Result = job.Book->LastSave();
        } else {
          job.Result = SaveBookFile(job.Snapshot, job.Path);
        }
        job.Written = true;
      } catch (const EBookUnreachable& error) {
        job.Failure = error.Message;
        job.Unreachable = true;
      } catch (const EVopaError& error) {
        job.Failure = error.Message;
      } catch (const std::exception& error) {
        job.Failure = SaveFailureText(job.Path, 0, QString::fromLocal8Bit(error.what()));
      }
      if (job.Written && afterWrite && !afterWrite(job.Path)) return;
    }
  }
  // On the calling thread again: the books learn what reached the disk. A book written beside
  // its changed file counts as written: its memos are on disk.
  std::vector<TFailure> Settle() const {
    std::vector<TFailure> failures;
    for (const TJob& job : Jobs) {
      if (job.Written) job.Book->Written(job.Arrivals);
      if (job.Written) job.Book->TookSave(job.Result);
      // A book written with memos it gave away is written again once their new book holds them.
      if (!job.Written || job.KeepDepartures) job.Book->SetModified();
      if (!job.Failure.isEmpty()) failures.push_back({job.Book, job.Failure, job.Unreachable});
    }
    return failures;
  }
  // Thinning walks the book tree and the history: it belongs on the worker, after the writes.
  void ThinHistory() const {
    const auto kept = std::find_if(Jobs.begin(), Jobs.end(), [](const TJob& job) { return job.Snapshot.History; });
    if (kept != Jobs.end()) kept->Snapshot.History->ThinIfDue();
  }
  bool KeptDepartures() const {
    return std::any_of(Jobs.begin(), Jobs.end(), [](const TJob& job) { return job.Written && job.KeepDepartures; });
  }
  std::vector<TJob> Jobs;
};

TBookSaver::TBookSaver() {
  // One writer: passes follow each other, and the disk gets one file at a time.
  Worker.setMaxThreadCount(1);
}

TBookSaver::~TBookSaver() { Wait(); }

std::shared_ptr<TBookSaver::TPass> TBookSaver::NewPass(const std::vector<TBook*>& books, bool leaveHeld) {
  auto pass = std::make_shared<TPass>();
  for (TOrderedWrite& write : WriteOrder(books)) {
    TBook* book = write.Book;
    if (leaveHeld && book->Held()) continue;
    TBookSnapshot snapshot = SnapshotToSave(*book);
    if (write.KeepDepartures)
      for (const TDeparture& departure : book->UnwrittenDepartures())
        if (!departure.Text.isEmpty())
          snapshot.Memos.push_back({departure.Options, [text = departure.Text] { return text; }});
    pass->Jobs.push_back(
        {book, book->GetPath(), std::move(snapshot), book->Arrivals(), write.KeepDepartures, std::move(write.After)});
    book->ClearModified();
  }
  return pass;
}

bool TBookSaver::Start(const std::vector<TBook*>& books) {
  if (InFlight) return false;
  auto pass = NewPass(books, true);
  InFlight = pass;
  Worker.start([this, pass, afterWrite = AfterWrite] {
    pass->Write(afterWrite, false);
    pass->ThinHistory();
    QMetaObject::invokeMethod(
        this,
        [this, pass] {
          if (InFlight == pass) Conclude();
        },
        Qt::QueuedConnection);
  });
  return true;
}

std::vector<TBookSaver::TFailure> TBookSaver::WriteNow(const std::vector<TBook*>& books) {
  Wait();
  std::vector<TFailure> failures;
  // A second round writes again the books that had to keep memos they gave away; no new
  // wait can arise between the rounds.
  for (int round = 0; round < 2; ++round) {
    const auto pass = NewPass(books, false);
    pass->Write(AfterWrite, true);
    failures = Settle(*pass);
    if (!pass->KeptDepartures()) break;
  }
  return failures;
}

void TBookSaver::Wait() {
  if (!InFlight) return;
  Worker.waitForDone();
  Conclude();
}

std::vector<TBookSaver::TFailure> TBookSaver::Settle(const TPass& pass) {
  std::vector<TFailure> failures = pass.Settle();
  for (const TPass::TJob& job : pass.Jobs) {
    if (job.Unreachable)
      emit Diverted(job.Book, TSaveOutcome::Unreachable, job.Path);
    else if (job.Written && job.Result.Outcome != TSaveOutcome::Written)
      emit Diverted(job.Book, job.Result.Outcome, job.Result.Path);
  }
  return failures;
}

void TBookSaver::Conclude() {
  const std::shared_ptr<TPass> pass = std::exchange(InFlight, nullptr);
  QStringList failures;
  for (const TFailure& failure : Settle(*pass))
    if (!failure.Unreachable) failures.append(failure.Message);
  emit Finished(failures);
}
