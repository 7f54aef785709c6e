#include "book/whole_file_read.h"

#include "book/disk_stamp.h"
#include "book/in_parallel.h"
#include "book/messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

constexpr qint64 kChunk = qint64{64} * 1024;

QString ReasonOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return Msg::NoReadPermission();
    case ENOENT:
      return Msg::FileMissing();
    case ELOOP:
      return Msg::LinkLoop();
    default:
      return QString::fromLocal8Bit(std::strerror(error));
  }
}

QString TooLarge() { return Msg::FileTooLarge(kMaxReadSize / (qint64{1024} * 1024)); }

class TFd {
 public:
  explicit TFd(int fd) : Fd(fd) {}
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  const int Fd;
};

std::optional<QByteArray> Fail(TReadFailure* failure, QString reason, bool missing = false) {
  if (failure) *failure = {missing, std::move(reason)};
  return std::nullopt;
}

// A descriptor reading path, -1 with failure telling why when it cannot be opened.
int OpenForReading(const QString& path, TReadFailure* failure) {
  // Non-blocking, so that opening a FIFO does not wait for a writer; the check refuses it.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    Fail(failure, ReasonOf(error), error == ENOENT);
  }
  return fd;
}

// Whether the file open at fd is a regular one (small enough to read whole, when limited);
// status gets its status.
bool IsRegularToRead(int fd, struct stat& status, TReadFailure* failure, bool limited = true) {
  if (::fstat(fd, &status) != 0)
    Fail(failure, ReasonOf(errno));
  else if (S_ISDIR(status.st_mode))
    Fail(failure, Msg::IsAFolder());
  else if (!S_ISREG(status.st_mode))
    Fail(failure, Msg::NotARegularFile());
  else if (limited && status.st_size > kMaxReadSize)
    Fail(failure, TooLarge());
  else
    return true;
  return false;
}

// Reads size bytes from the start of fd into into, a piece per core side by side: for a big
// file that was read lately, copying it from the system's cache and touching the new pages
// cost more than the disk. False when a piece could not be read whole.
bool ReadInPieces(int fd, char* into, qint64 size) {
  constexpr std::size_t kPieceBytes = std::size_t{8} << 20;
  std::atomic<bool> whole = true;
  InParallel(std::size_t(size), kPieceBytes, [&](std::size_t begin, std::size_t end) {
    while (begin < end && whole) {
      const ssize_t got = ::pread(fd, into + begin, end - begin, off_t(begin));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) whole = false;
      begin += std::size_t(std::max<ssize_t>(got, 0));
    }
  });
  return whole;
}

// Reads the regular file at path to its end, or a piece at a time until enough says so.
std::optional<QByteArray> ReadRegularFile(const QString& path, TReadFailure* failure, const TEnoughRead* enough,
                                          TDiskStamp* stamp = nullptr) {
  // Looked at before the file is opened: a link put in later is seen by the next look.
  const QByteArray link = stamp ? LinkAt(path) : QByteArray();
  const TFd file(OpenForReading(path, failure));
  struct stat status {};
  if (file.Fd < 0 || !IsRegularToRead(file.Fd, status, failure, !enough)) return std::nullopt;
  // The size is a hint only: the file may change while it is read, and some report none.
  QByteArray bytes;
  bytes.resize(enough ? kChunk : qsizetype(status.st_size) + kChunk);
  qint64 done = 0;
  // Whatever went wrong is met again, and told, by the plain reading from the start.
  if (!enough && ReadInPieces(file.Fd, bytes.data(), status.st_size) &&
      ::lseek(file.Fd, off_t(status.st_size), SEEK_SET) == off_t(status.st_size))
    done = status.st_size;
  for (;;) {
    if (done == bytes.size()) {
      if (done > kMaxReadSize) return Fail(failure, TooLarge());
      bytes.resize(bytes.size() + (enough ? kChunk : std::max(kChunk, qint64(bytes.size() / 2))));
    }
    const ssize_t got = ::read(file.Fd, bytes.data() + done, size_t(bytes.size() - done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Fail(failure, ReasonOf(errno));
    if (got == 0) break;
    done += got;
    if (enough && (*enough)(QByteArrayView(bytes.constData() + done - got, got))) break;
  }
  if (done > kMaxReadSize) return Fail(failure, TooLarge());
  bytes.truncate(qsizetype(done));
  if (stamp) *stamp = StampOf(status, bytes, link);
  return bytes;
}

}  // namespace

QString CannotOpenText(const QString& path, const TReadFailure& failure) {
  return Msg::CannotOpenFile(path, failure.Reason);
}

bool IsReadableFile(const QString& path, TReadFailure* failure) {
  const TFd file(OpenForReading(path, failure));
  struct stat status {};
  return file.Fd >= 0 && IsRegularToRead(file.Fd, status, failure);
}

std::optional<QByteArray> ReadWholeFile(const QString& path, TReadFailure* failure, TDiskStamp* stamp) {
  return ReadRegularFile(path, failure, nullptr, stamp);
}

std::optional<QByteArray> ReadFileHead(const QString& path, const TEnoughRead& enough) {
  return ReadRegularFile(path, nullptr, &enough);
}
