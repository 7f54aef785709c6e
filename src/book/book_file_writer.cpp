#include "book/book_file_writer.h"

#include "book/book.h"
#include "book/book_file_reader.h"
#include "book/book_format.h"
#include "book/book_merge.h"
#include "book/book_snapshot.h"
#include "book/free_book_path.h"
#include "book/history_keeper.h"
#include "book/messages.h"
#include "book/vopa_error.h"
#include "book/xml_text_codec.h"
#include "vopa_version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <pugixml.hpp>

namespace {

constexpr unsigned kFormat = pugi::format_indent | pugi::format_no_escapes;
constexpr qsizetype kChunkSize = qsizetype(1) << 20;
const QByteArray kRootEnd = QByteArray("</") + kXmlBook + ">\n";

// Passes pugixml's output to the file in large unbuffered writes, turning each LF it
// emits into CR LF. A failed write stops all further writes and is kept for Finish().
class TBookFileWriter : public pugi::xml_writer {
 public:
  explicit TBookFileWriter(QSaveFile& file) : File(file) { Chunk.reserve(kChunkSize + qsizetype{64} * 1024); }
  void write(const void* data, size_t size) override {
    const char* begin = static_cast<const char*>(data);
    const char* const end = begin + size;
    const qsizetype used = Chunk.size();
    Chunk.resize(used + 2 * qsizetype(size));  // room for a CR before every byte
    char* out = Chunk.data() + used;
    for (const char* lf; (lf = static_cast<const char*>(memchr(begin, '\n', size_t(end - begin)))); begin = lf + 1) {
      out = std::copy(begin, lf, out);
      *out++ = '\r';
      *out++ = '\n';
    }
    out = std::copy(begin, end, out);
    Chunk.resize(out - Chunk.constData());
    if (Chunk.size() >= kChunkSize) Flush();
  }
  bool Finish() {
    Flush();
    return Written;
  }
  // The system's error number of the failed write, 0 when there was none.
  int Error() const { return WriteError; }

 private:
  void Flush() {
    if (Written && !Chunk.isEmpty()) {
      Written = File.write(Chunk) == Chunk.size();
      if (!Written) WriteError = errno;
    }
    Chunk.resize(0);
  }

  QSaveFile& File;
  QByteArray Chunk;
  bool Written = true;
  int WriteError = 0;
};
// Collects pugixml's output as it is.
struct TBufferWriter : pugi::xml_writer {
  void write(const void* data, size_t size) override { Bytes.append(static_cast<const char*>(data), qsizetype(size)); }
  QByteArray Bytes;
};

// Reusable buffers for the UTF-8 and the escaped form of every attribute and memo text.
class TEscaper {
 public:
  const std::string& Escape(const QString& text, bool memoText) {
    Utf8.resize(Encoder.requiredSpace(text.size()));
    const char* end = Encoder.appendToBuffer(Utf8.data(), text);
    Escaped.clear();
    AppendXmlEscaped(Escaped, Utf8.constData(), end - Utf8.constData(), memoText);
    return Escaped;
  }

 private:
  QStringEncoder Encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
  QByteArray Utf8;
  std::string Escaped;
};

void AppendAttribute(pugi::xml_node element, const QString& name, const QString& value, TEscaper& escaper) {
  pugi::xml_attribute attribute = element.append_attribute(name.toUtf8().constData());
  const std::string& escaped = escaper.Escape(value, false);
  attribute.set_value(escaped.data(), escaped.size());
}

// One attribute per option name with the first value, as Get shows it; options whose
// names XML cannot hold are left out, so the rest still reaches the disk. The option
// named replaced->first (when given) keeps its place with the value replaced->second;
// the result says whether it was there.
bool AppendOptionAttributes(pugi::xml_node element, const TOptionList& options, TEscaper& escaper,
                            const std::pair<QString, QString>* replaced = nullptr) {
  TOptionNames names;
  bool metReplaced = false;
  for (int i = 0; i < options.Count(); ++i) {
    const QString name = options.NameAt(i);
    if (!IsXmlName(name) || !names.Add(name)) continue;
    const bool replace = replaced && name.compare(replaced->first, Qt::CaseInsensitive) == 0;
    metReplaced = metReplaced || replace;
    AppendAttribute(element, name, replace ? replaced->second : options.ValueAt(i), escaper);
  }
  return metReplaced;
}

// The root and its attributes as pugixml prints them; the memos are printed one by one
// in between, each from a small tree of its own, so no copy of the whole book is held.
void WriteBook(const TBookSnapshot& book, pugi::xml_writer& writer) {
  TEscaper escaper;
  pugi::xml_document document;
  pugi::xml_node root = document.append_child(kXmlBook);
  // A "SaveVirsion" that came with the options keeps its place and gets the new value.
  const std::pair<QString, QString> version(kOptSaveVersion, QStringLiteral(VOPA_VERSION_TEXT));
  if (!AppendOptionAttributes(root, book.Options, escaper, &version))
    AppendAttribute(root, version.first, version.second, escaper);
  if (book.Memos.empty()) {
    document.save(writer, "  ", kFormat, pugi::encoding_utf8);
    return;
  }
  // Printed without children the root comes as start tag and end tag; the memos go between.
  TBufferWriter shell;
  document.save(shell, "  ", kFormat | pugi::format_no_empty_element_tags, pugi::encoding_utf8);
  const QByteArray start = shell.Bytes.chopped(kRootEnd.size()) + '\n';
  writer.write(start.constData(), size_t(start.size()));
  for (const auto& memo : book.Memos) {
    pugi::xml_document memoDocument;
    pugi::xml_node element = memoDocument.append_child(kXmlMemo);
    AppendOptionAttributes(element, memo.Options, escaper);
    const std::string& text = escaper.Escape(memo.Text(), true);
    element.append_child(kXmlText).append_child(pugi::node_pcdata).set_value(text.data(), text.size());
    element.print(writer, "  ", kFormat, pugi::encoding_utf8, 1);
  }
  writer.write(kRootEnd.constData(), size_t(kRootEnd.size()));
}

}  // namespace

std::function<void(const QString& path)>& BeforeBookReplaced() {
  static std::function<void(const QString& path)> hook;
  return hook;
}

QString SaveFailureText(const QString& path, int error, const QString& detail) {
  if (error == ENOSPC || error == EDQUOT) return Msg::DiskFull(path);
  return Msg::CannotSaveBook(path, error ? QString::fromLocal8Bit(strerror(error)) : detail);
}

namespace {

QString ConflictPath(const QString& path) {
  const QFileInfo info(path);
  const QString base = ConflictTitle(info.completeBaseName(), QDateTime::currentDateTime());
  return FreeBookPath(info.path() + u'/', [&base](int number) {
    return number == 0 ? base : base + QStringLiteral(" %1").arg(number + 1);
  });
}

// The file a save writes: where path leads when it is the link the book was opened through.
QString FinalTarget(const QString& path) {
  QFileInfo file(path);
  for (int depth = 0; depth < 40 && file.isSymLink(); ++depth) file.setFile(file.symLinkTarget());
  return file.filePath();
}

// A name of its own beside target for the new file, until it takes target's place: hidden, and no book's.
QString PassingName(const QString& target) {
  const QFileInfo file(target);
  return QStringLiteral("%1/.%2.%3.saving")
      .arg(file.path(), file.fileName())
      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

int RenameAt(const QString& from, const QString& to, unsigned flags) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  return ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), flags) == 0 ? 0 : errno;
}

// Whether the file at path is that one (and no link).
bool IsFile(const QString& path, quint64 device, quint64 inode) {
  struct stat status {};
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
         quint64(status.st_dev) == device && quint64(status.st_ino) == inode;
}

constexpr int kRefused = -1;

// Puts the new file (own, at passing) in target's place, taking out of it only what expected allows:
// anything when there is no expectation (a plain rename), nothing when it expects no file, else the
// file it expects, which the history took first. An exchange does that atomically: a file another
// writer put there after the last look comes out, goes straight back, and the save is refused
// (kRefused) so that it goes beside. Where the file system cannot exchange, the plain rename.
// 0 when in place, else the system's error.
int PutInPlace(const QString& passing, const QString& target, const TDiskStamp* expected, const struct stat& own,
               const QString& path) {
  unsigned flags = !expected ? 0 : expected->Exists ? RENAME_EXCHANGE : RENAME_NOREPLACE;
  int error = RenameAt(passing, target, flags);
  // The expected file went meanwhile: its place is taken only while it is empty.
  if (error == ENOENT && flags == RENAME_EXCHANGE) error = RenameAt(passing, target, flags = RENAME_NOREPLACE);
  if (flags != 0 && (error == EINVAL || error == ENOSYS)) error = RenameAt(passing, target, flags = 0);
  if (error == EEXIST && flags == RENAME_NOREPLACE) error = kRefused;
  if (error != 0) {
    QFile::remove(passing);
    return error;
  }
  if (flags != RENAME_EXCHANGE) return 0;
  if (IsFile(passing, expected->Device, expected->Inode)) {
    QFile::remove(passing);
    return 0;
  }
  RenameAt(passing, target, RENAME_EXCHANGE);
  // Anything but the new file that comes out then is a third writer's: never removed either.
  if (IsFile(passing, quint64(own.st_dev), quint64(own.st_ino)))
    QFile::remove(passing);
  else
    RenameAt(passing, ConflictPath(path), RENAME_NOREPLACE);
  return kRefused;
}

// Writes the book to path through a temporary file and puts it in place (see PutInPlace); replaces
// is asked just before and false leaves path as it was, as does a link at path other than link. The
// stamp of the file written, none when it was refused.
std::optional<TDiskStamp> WriteBookFile(const TBookSnapshot& book, const QString& path, const QByteArray& link,
                                        const TDiskStamp* expected, const std::function<bool()>& replaces) {
  if (LinkAt(path) != link) return std::nullopt;
  const QString target = link.isEmpty() ? path : FinalTarget(path);
  const QString passing = PassingName(target);
  QSaveFile file(passing);
  // Unbuffered: Qt 6.4's commit() overlooks a write error that only shows when its
  // buffer is flushed (a full disk), and would replace the old file with a cut one.
  errno = 0;
  bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  int error = written ? 0 : errno;
  if (written) {
    TBookFileWriter writer(file);
    WriteBook(book, writer);
    written = writer.Finish() && file.error() == QFileDevice::NoError;
    error = writer.Error();
  }
  struct stat status {};
  if (written) {
    // The new file keeps the old one's permissions, and its own inode and time: its stamp is the new file's.
    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) ::fchmod(int(file.handle()), old.st_mode & 07777);
    written = ::fstat(int(file.handle()), &status) == 0;
    error = written ? 0 : errno;
  }
  if (written && (LinkAt(path) != link || !replaces())) return std::nullopt;
  if (written) {
    errno = 0;
    written = file.commit();
    error = written ? 0 : errno;
  }
  if (written) {
    if (BeforeBookReplaced()) BeforeBookReplaced()(path);
    error = PutInPlace(passing, target, expected, status, path);
    if (error == kRefused) return std::nullopt;
    written = error == 0;
  }
  if (!written) throw EVopaError(SaveFailureText(path, error, file.errorString()));
  if (status.st_mtim.tv_nsec != 0) return StampOf(status, {}, link);
  // Whole seconds: the stamp needs the content's hash, read back from the page cache.
  return StampOfPath(path);
}

TSaveResult SaveBeside(const TBookSnapshot& book, const QString& path, TSaveOutcome outcome) {
  const QString beside = ConflictPath(path);
  // A new file: anything put at its name meanwhile, a link too, is refused.
  const TDiskStamp none;
  const std::optional<TDiskStamp> stamp = WriteBookFile(book, beside, {}, &none, [] { return true; });
  if (!stamp) throw EVopaError(SaveFailureText(beside, EEXIST, {}));
  TSaveResult result;
  result.Outcome = outcome;
  result.Path = beside;
  result.Stamp = *stamp;
  return result;
}

// What another writer left at path, as a merge takes it: none when it is no sound book of the
// XML form (cut short, plain text, unreadable), which no merge may take for the whole book.
std::optional<std::pair<TBookContent, TDiskStamp>> TheirBook(const QString& path) {
  TBook theirs;
  int damagedFrom = 0;
  try {
    if (!ReadBookFileAsItIs(theirs, path, damagedFrom)) return std::nullopt;
  } catch (const EVopaError&) {
    return std::nullopt;
  }
  if (damagedFrom > 0 || theirs.LoadedForm() != TBookForm::Xml) return std::nullopt;
  return std::make_pair(ContentOf(theirs), theirs.DiskStamp());
}

// How often a save merges again with a file that changed while the merge was written.
constexpr int kMergeAttempts = 3;

}  // namespace

TSaveResult SaveBookFile(const TBookSnapshot& snapshot, const QString& path) {
  if (!snapshot.Root.Reachable()) throw EBookUnreachable(Msg::BookFolderUnreachable(path, snapshot.Root.Path));
  if (LinkMoved(snapshot.Expected, path)) return SaveBeside(snapshot, path, TSaveOutcome::Relinked);
  // The texts are finished once: the same strings are written and kept as what the file holds.
  auto ours = std::make_shared<const TBookContent>(ContentOf(snapshot));
  TBookSnapshot book(snapshot, *ours);
  std::shared_ptr<const TBookContent> content = ours;
  TSaveResult result;
  for (int attempt = 0;; ++attempt) {
    const bool checked = book.Expected.Exists;
    if (checked && !StillTheSame(book.Expected, path)) {
      if (QFileInfo::exists(path)) {
        auto theirs = book.Base && attempt < kMergeAttempts ? TheirBook(path) : std::nullopt;
        if (!theirs) return SaveBeside(book, path, TSaveOutcome::Conflict);
        TMergeResult merged = MergeBooks(*book.Base, *ours, theirs->first);
        content = std::make_shared<const TBookContent>(std::move(merged.Book));
        book = TBookSnapshot(snapshot, *content);
        book.Expected = theirs->second;
        book.Expected.Link = snapshot.Expected.Link;
        result.Outcome = TSaveOutcome::Merged;
        result.Ours = ours;
        result.KeptBoth << merged.KeptBoth;
        continue;
      }
      // Gone from under a folder that is still there: the book goes back to its place.
      QDir().mkpath(QFileInfo(path).path());
    }
    const bool recreated = checked && !QFileInfo::exists(path);
    const TDiskStamp none;
    const TDiskStamp* expected = !checked ? nullptr : recreated ? &none : &book.Expected;
    const std::optional<TDiskStamp> stamp = WriteBookFile(book, path, book.Expected.Link, expected, [&] {
      // Another writer may have come while this one wrote: its file is never replaced.
      if (checked && !recreated && !StillTheSame(book.Expected, path) && QFileInfo::exists(path)) return false;
      // The file about to be replaced goes to the history first; that never stops the save.
      if (book.History && !recreated) book.History->Keep(path);
      return true;
    });
    if (!stamp && LinkMoved(book.Expected, path)) return SaveBeside(book, path, TSaveOutcome::Relinked);
    // Another writer's file came in while this one was written: merged with that again.
    if (!stamp) continue;
    if (recreated && result.Outcome == TSaveOutcome::Written) result.Outcome = TSaveOutcome::Recreated;
    result.Path = path;
    result.Stamp = *stamp;
    result.Content = content;
    return result;
  }
}
