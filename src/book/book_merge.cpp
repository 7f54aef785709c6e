#include "book/book_merge.h"

#include "book/book_format.h"
#include "book/date_text.h"
#include "book/memo_id.h"
#include "book/memo_rev.h"
#include "book/removed_memos.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
#include <map>
#include <tuple>

namespace {

// Removal records are kept as long as the history keeps versions by default.
constexpr qint64 kRemovalRecordDays = 90;

QString IdOf(const TMemoContent& memo) { return memo.Options.Get(kOptId); }
TMemoRev RevOf(const TMemoContent& memo) { return TMemoRev::Parse(memo.Options.Get(kOptRev)); }

QHash<QString, const TMemoContent*> ById(const TBookContent& book) {
  QHash<QString, const TMemoContent*> memos;
  memos.reserve(qsizetype(book.Memos.size()));
  for (const TMemoContent& memo : book.Memos)
    if (const QString id = IdOf(memo); !id.isEmpty()) memos.insert(id, &memo);
  return memos;
}

TRemovedMemos RemovedIn(const TBookContent& book) { return TRemovedMemos::Parse(book.Options.Get(kOptRemovedMemos)); }

bool KeepsVersions(const TBookContent& book) {
  return !book.Options.Get(kOptRemovedMemos).isEmpty() ||
         std::any_of(book.Memos.begin(), book.Memos.end(),
                     [](const TMemoContent& memo) { return !memo.Options.Get(kOptRev).isEmpty(); });
}

// The identity of the version of memo id kept beside another: the same on every machine.
QString CopyIdOf(const QString& id, const QString& rev, const QString& text) {
  constexpr qsizetype kIdLength = 16;
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(QStringList{id, rev, text}.join(u'\n').toUtf8());
  return QString::fromLatin1(hash.result().toHex().left(kIdLength));
}

// The title a kept-both memo is named by in what the user is told.
QString TitleOf(const TMemoContent& memo) {
  const QString title = memo.Options.Get(kOptTitle);
  return title.isEmpty() ? memo.Text.section(u'\r', 0, 0) : title;
}

class TMerger {
 public:
  TMerger(const TBookContent& base, const TBookContent& ours, const TBookContent& theirs, bool theirsWhole,
          const QDateTime& now)
      : Ours(ours),
        Theirs(theirs),
        Base(ById(base)),
        OursById(ById(ours)),
        TheirsById(ById(theirs)),
        OursRemoved(RemovedIn(ours)),
        TheirsRemoved(RemovedIn(theirs)),
        TheirsWhole(theirsWhole),
        TheirsKeepsVersions(KeepsVersions(theirs)),
        Now(now) {}

  TMergeResult Merge() {
    // Memos only ours has follow the memo before them in ours that theirs has too ("" for the top).
    std::map<QString, std::vector<TMemoContent>> after;
    QString anchor;
    for (const TMemoContent& memo : Ours.Memos) {
      const QString id = IdOf(memo);
      if (!id.isEmpty() && TheirsById.contains(id)) {
        anchor = id;
        continue;
      }
      if (KeepsOursOnly(memo)) after[anchor].push_back(memo);
    }
    TMergeResult result;
    const auto addAfter = [&](const QString& id) {
      const auto memos = after.find(id);
      if (memos != after.end())
        result.Book.Memos.insert(result.Book.Memos.end(), memos->second.begin(), memos->second.end());
    };
    addAfter({});
    for (const TMemoContent& memo : Theirs.Memos) {
      const QString id = IdOf(memo);
      const TMemoContent* ours = id.isEmpty() ? nullptr : OursById.value(id);
      if (ours)
        Pick(*ours, memo, result);
      else if (KeepsTheirsOnly(memo))
        result.Book.Memos.push_back(memo);
      if (ours) addAfter(id);
    }
    result.Book.Options = Theirs.Options;
    TRemovedMemos removed = OursRemoved.Joined(TheirsRemoved);
    for (const TMemoContent& memo : result.Book.Memos) removed.Forget(IdOf(memo));
    removed.ForgetBefore(Now.addDays(-kRemovalRecordDays));
    result.Book.Options.Set(kOptRemovedMemos, removed.Text());
    return result;
  }

 private:
  bool SameAsBase(const TMemoContent& memo) const {
    const TMemoContent* base = Base.value(IdOf(memo));
    return base && SameMemo(*base, memo) && RevOf(*base) == RevOf(memo);
  }

  // A memo theirs lacks: new in ours, or removed by theirs unless ours changed it since. A file
  // that keeps versions records what it removed: lacking a memo without a record, it never had it
  // (a sync put it over ours). An older program's file records nothing: the base tells.
  bool KeepsOursOnly(const TMemoContent& memo) const {
    const QString id = IdOf(memo);
    if (TheirsRemoved.Covers(id, RevOf(memo))) return false;
    if (!TheirsWhole || !Base.contains(id) || TheirsKeepsVersions) return true;
    return !SameAsBase(memo);
  }

  bool KeepsTheirsOnly(const TMemoContent& memo) const {
    const QString id = IdOf(memo);
    if (OursRemoved.Covers(id, RevOf(memo))) return false;
    if (!Base.contains(id)) return true;
    return !SameAsBase(memo);
  }

  void Pick(const TMemoContent& ours, const TMemoContent& theirs, TMergeResult& result) const {
    const TMemoRev oursRev = RevOf(ours);
    const TMemoRev theirsRev = RevOf(theirs);
    if (SameMemo(ours, theirs)) {
      TMemoContent same = theirs;
      if (oursRev != theirsRev) same.Options.Set(kOptRev, oursRev.Joined(theirsRev).Text());
      result.Book.Memos.push_back(same);
      return;
    }
    // Unchanged here since the file was read or written, and theirs grew from that version (an
    // older program keeps the version it read): theirs. A sync that put a version over ours
    // which never saw ours brings a change made apart, however quiet this side has been since.
    const TMemoContent* base = Base.value(IdOf(ours));
    const bool theirsUncounted = base && theirsRev == RevOf(*base);
    const bool oursUncounted = base && oursRev == RevOf(*base);
    if (SameAsBase(theirs) || (oursRev != theirsRev && oursRev.Covers(theirsRev) && !theirsUncounted)) {
      result.Book.Memos.push_back(ours);
      return;
    }
    result.Book.Memos.push_back(theirs);
    if (theirsRev.Covers(oursRev) && (SameAsBase(ours) || (oursRev != theirsRev && !oursUncounted))) return;
    // Changed on both sides apart: both stay. Every machine that meets these two versions makes
    // the same two memos of them, so that their merges agree instead of keeping both again and
    // again: one keeps the identity, with a version that has seen both; the other follows it with
    // an identity made of the memo's and its own version.
    const QString oursRevText = oursRev.Text();
    const QString theirsRevText = theirsRev.Text();
    const bool oursStays = std::tie(oursRevText, ours.Text) > std::tie(theirsRevText, theirs.Text);
    TMemoContent stays = oursStays ? ours : theirs;
    stays.Options.Set(kOptRev, oursRev.Joined(theirsRev).Text());
    TMemoContent beside = oursStays ? theirs : ours;
    DropIdentity(beside.Options);
    beside.Options.Set(kOptId, CopyIdOf(IdOf(ours), oursStays ? theirsRevText : oursRevText, beside.Text));
    beside.Options.Set(kOptConflict, DateTimeText(Now.toLocalTime()));
    result.Book.Memos.back() = stays;
    result.Book.Memos.push_back(beside);
    result.KeptBoth << TitleOf(beside);
  }

  const TBookContent& Ours;
  const TBookContent& Theirs;
  const QHash<QString, const TMemoContent*> Base;
  const QHash<QString, const TMemoContent*> OursById;
  const QHash<QString, const TMemoContent*> TheirsById;
  const TRemovedMemos OursRemoved;
  const TRemovedMemos TheirsRemoved;
  const bool TheirsWhole;
  const bool TheirsKeepsVersions;
  const QDateTime Now;
};

}  // namespace

TMergeResult MergeBooks(const TBookContent& base, const TBookContent& ours, const TBookContent& theirs,
                        bool theirsWhole, const QDateTime& now) {
  return TMerger(base, ours, theirs, theirsWhole, now).Merge();
}
