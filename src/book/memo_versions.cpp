/*
 * Finds the earlier texts of memos with the given identities across every kept generation of every
 * book, newest first. FindMemoVersions lists the generation files, builds one byte pattern per
 * identity for its identity attribute, and has InParallel scan the files in ranges. FindIn maps
 * each file and, for each pattern, takes the first hit that lies inside a memo start tag and reads
 * as a memo element. The gathered versions are then sorted and runs of one identity with the same
 * text cut down to their newest.
 */
#include "book/memo_versions.h"

#include "book/book_file_reader.h"
#include "book/book_format.h"
#include "book/book_history.h"
#include "book/in_parallel.h"

#include <QByteArrayMatcher>
#include <QFile>
#include <algorithm>
#include <mutex>

namespace {

struct TGenerationFile {
  QString Key;
  THistoryGeneration Generation;
};

// The element of the memo whose start tag holds the attribute at hit (its leading blank), or an
// empty view when the hit is not inside a memo's start tag (a memo's text may quote one).
QByteArrayView MemoElementAt(QByteArrayView bytes, qsizetype hit) {
  static const QByteArray kStart = QByteArray("<") + kXmlMemo + ' ';
  static const QByteArray kEnd = QByteArray("</") + kXmlMemo + '>';
  // The blank at hit is included, so a tag whose identity is its first attribute still finds its
  // own opening; a '>' between that opening and hit means the hit is outside any start tag.
  const qsizetype start = bytes.first(hit + 1).lastIndexOf(kStart);
  if (start < 0 || bytes.sliced(start, hit - start).contains('>')) return {};
  const qsizetype tagEnd = bytes.indexOf('>', hit);
  if (tagEnd < 0) return {};
  // A self-closing tag is the whole element.
  if (bytes[tagEnd - 1] == '/') return bytes.sliced(start, tagEnd + 1 - start);
  const qsizetype end = bytes.indexOf(kEnd, tagEnd);
  // A start tag with no closing tag after it gives no element.
  return end < 0 ? QByteArrayView() : bytes.sliced(start, end + kEnd.size() - start);
}

// Maps the file rather than reading it: most of it is only looked through for the identity.
void FindIn(const TGenerationFile& file, const QList<QByteArrayMatcher>& patterns, const QStringList& ids,
            QList<TMemoVersion>& found) {
  QFile generation(file.Generation.Path);
  // A file that cannot be opened, or has no bytes to map, adds nothing.
  if (!generation.open(QIODevice::ReadOnly) || generation.size() == 0) return;
  const uchar* mapped = generation.map(0, generation.size());
  if (!mapped) return;
  const QByteArrayView bytes(mapped, generation.size());
  for (qsizetype i = 0; i < patterns.size(); ++i) {
    for (qsizetype hit = patterns[i].indexIn(bytes); hit >= 0; hit = patterns[i].indexIn(bytes, hit + 1)) {
      const QByteArrayView element = MemoElementAt(bytes, hit);
      if (element.isEmpty()) continue;
      TMemoVersion version{file.Generation.Saved, file.Key, file.Generation.Path, ids[i], {}, {}};
      if (!ReadMemoElement(element, version.Options, version.Text)) continue;
      found.append(std::move(version));
      // Only the first readable hit per identity is taken from one file.
      break;
    }
  }
}

}  // namespace

QList<TMemoVersion> FindMemoVersions(const TBookHistory& history, const QStringList& ids) {
  std::vector<TGenerationFile> files;
  for (const THistoryBook& book : history.Books())
    for (const THistoryGeneration& generation : history.Generations(book.Key)) files.push_back({book.Key, generation});
  QList<QByteArrayMatcher> patterns;
  // The leading blank keeps an attribute whose name merely ends in the identity option's name from
  // matching.
  for (const QString& id : ids) patterns.append(QByteArrayMatcher(' ' + kOptId.toUtf8() + "=\"" + id.toUtf8() + '"'));

  QList<TMemoVersion> found;
  std::mutex foundLock;
  // Each range fills its own list and takes the lock once, to append all of it.
  InParallel(files.size(), 8, [&](std::size_t begin, std::size_t end) {
    QList<TMemoVersion> mine;
    for (std::size_t i = begin; i < end; ++i) FindIn(files[i], patterns, ids, mine);
    const std::lock_guard lock(foundLock);
    found.append(std::move(mine));
  });

  // Newest save first; for equal times the generation path decides, so the order does not depend
  // on which range finished first.
  std::stable_sort(found.begin(), found.end(), [](const TMemoVersion& a, const TMemoVersion& b) {
    return a.Saved != b.Saved ? a.Saved > b.Saved : a.Generation > b.Generation;
  });
  QList<TMemoVersion> distinct;
  for (TMemoVersion& version : found) {
    // The nearest kept version of the same identity is the next newer one, because distinct is
    // built newest first.
    const auto newer = std::find_if(distinct.crbegin(), distinct.crend(),
                                    [&](const TMemoVersion& kept) { return kept.Id == version.Id; });
    if (newer == distinct.crend() || newer->Text != version.Text) distinct.append(std::move(version));
  }
  return distinct;
}
