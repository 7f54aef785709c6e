#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

struct TDiskStamp;

// Books, the trash and the settings are held whole in memory; a file larger than this
// is refused rather than read (1 GiB).
inline constexpr qint64 kMaxReadSize = qint64(1) << 30;

// Why a file could not be read, in the user's words.
struct TReadFailure {
  bool Missing = false;  // nothing at all at the path
  QString Reason;
};

// The whole content of the regular file at path. A directory, FIFO, device or socket is
// never opened for reading (a FIFO would block, a device never end), and a file larger
// than kMaxReadSize is refused; failure (when given) then says why. stamp (when given) gets the
// stamp of the file as it was when the reading began.
std::optional<QByteArray> ReadWholeFile(const QString& path, TReadFailure* failure = nullptr,
                                        TDiskStamp* stamp = nullptr);
// Whether ReadWholeFile would read path, found without reading it; failure (when given) says why not.
bool IsReadableFile(const QString& path, TReadFailure* failure = nullptr);
// What the user is told about a file that could not be read.
QString CannotOpenText(const QString& path, const TReadFailure& failure);

// Told each piece as it is read; true when enough of the file has been read.
using TEnoughRead = std::function<bool(QByteArrayView piece)>;
// The start of the regular file at path: pieces up to 64 KiB are read until enough says so
// or the file ends. Refuses what ReadWholeFile refuses, except a large file.
std::optional<QByteArray> ReadFileHead(const QString& path, const TEnoughRead& enough);
