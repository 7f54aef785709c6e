/*
 * Moves an unreadable book out of the way, or copies a damaged one, to the first name made of its
 * path, a suffix and a number from 2 that is not taken; either throws EVopaError when the file
 * operation fails.
 */
#include "book/keep_aside.h"

#include "book/book_format.h"
#include "book/messages.h"
#include "book/vopa_error.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString FreeAsideName(const QString& path, const QString& suffix) {
  QString aside = path + suffix;
  // A dangling link is a name taken too.
  for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
    aside = path + suffix + QString::number(n);
  return aside;
}

}  // namespace

QString KeepAside(const QString& path) {
  QString aside = FreeAsideName(path, kUnreadableSuffix);
  // A rename: nothing stays at path afterwards.
  if (!QFile::rename(path, aside)) throw EVopaError(Msg::CannotKeepAside(path));
  return aside;
}

QString KeepDamagedCopy(const QString& path) {
  QString aside = FreeAsideName(path, kDamagedSuffix);
  // A copy: the damaged file itself stays at path.
  if (!QFile::copy(path, aside)) throw EVopaError(Msg::CannotKeepDamagedCopy(path, aside));
  return aside;
}
