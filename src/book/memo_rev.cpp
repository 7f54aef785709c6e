/*
 * Reads, writes and compares memo versions held as a map from writer name to change count, and
 * names the writer that this program is on this machine. Parse and Text turn the map to and from a
 * "writer=count" list, and Text always lists writers in sorted order, so equal versions give equal
 * text. Covers and Joined compare or merge writer by writer on the larger count. ThisWriter hashes
 * the machine, user and program folder once per process.
 */
#include "book/memo_rev.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

namespace {

constexpr QChar kBetweenWriters = u',';
constexpr QChar kCountMark = u'=';
constexpr qsizetype kWriterLength = 8;

QByteArray MachineId() {
  // The second path is read only when the first cannot be opened; with neither, the hash gets no
  // machine part.
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    QFile file(QString::fromLatin1(path));
    if (file.open(QIODevice::ReadOnly)) return file.readAll().trimmed();
  }
  return {};
}

}  // namespace

TMemoRev TMemoRev::Parse(const QString& text) {
  TMemoRev rev;
  for (const QString& part : text.split(kBetweenWriters, Qt::SkipEmptyParts)) {
    const qsizetype mark = part.indexOf(kCountMark);
    bool number = false;
    // A part with no name before '=', a count that is not a number, or a count of 0 is dropped:
    // "=5" and "ab=0" both go.
    const quint64 count = mark > 0 ? part.mid(mark + 1).toULongLong(&number) : 0;
    if (!number || count == 0) continue;
    // A writer named twice keeps its larger count: "a=2,a=5" reads as a=5.
    quint64& kept = rev.Counts[part.left(mark).trimmed()];
    kept = std::max(kept, count);
  }
  return rev;
}

QString TMemoRev::Text() const {
  QStringList parts;
  for (const auto& [writer, count] : Counts) parts << writer + kCountMark + QString::number(count);
  return parts.join(kBetweenWriters);
}

void TMemoRev::Bump(const QString& writer) { ++Counts[writer]; }

bool TMemoRev::Covers(const TMemoRev& other) const {
  for (const auto& [writer, count] : other.Counts) {
    const auto mine = Counts.find(writer);
    if (mine == Counts.end() || mine->second < count) return false;
  }
  return true;
}

TMemoRev TMemoRev::Joined(const TMemoRev& other) const {
  TMemoRev joined = *this;
  for (const auto& [writer, count] : other.Counts) joined.Counts[writer] = std::max(joined.Counts[writer], count);
  return joined;
}

QString ThisWriter() {
  // Computed on first call and reused; the result is the first 8 hex digits of the SHA-1 digest.
  static const QString writer = [] {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(MachineId());
    hash.addData(QByteArray::number(quint64(getuid())));
    hash.addData(QCoreApplication::applicationDirPath().toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(kWriterLength));
  }();
  return writer;
}
