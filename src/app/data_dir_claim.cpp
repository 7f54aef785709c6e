/*
 * Takes one lock file per data directory in the private instance directory, so that two running
 * programs never share book or extra directories.
 */
#include "app/data_dir_claim.h"

#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace {

constexpr int kLockTimeoutMs = 200;

}  // namespace

bool TDataDirClaim::Claim(const QStringList& dirs) {
  const QString meeting = PrivateInstanceDir();
  if (meeting.isEmpty()) return true;
  for (const QString& dir : dirs) {
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    // The first 20 hex digits of the SHA-1 of the canonical path, or of dir as given when it does
    // not exist, so links to one directory share one lock.
    const QByteArray key =
        QCryptographicHash::hash((canonical.isEmpty() ? dir : canonical).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(20);
    auto lock = std::make_unique<QLockFile>(meeting + QStringLiteral("/vopamemo-dir-") + QString::fromLatin1(key) +
                                            QStringLiteral(".lock"));
    // A lock whose program has died is taken over; only a live holder refuses.
    if (!lock->tryLock(kLockTimeoutMs) && lock->error() == QLockFile::LockFailedError) {
      // Dropping the locks already taken releases them, so a refusal holds none.
      Locks.clear();
      return false;
    }
    Locks.push_back(std::move(lock));
  }
  return true;
}
