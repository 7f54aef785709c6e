/*
 * Small helpers for the tests: whole-file reads and writes, paths under the VOPA_FIXTURES folder,
 * a scoped cap on written file size set through the process resource limit, and input-method
 * typing sent as a preedit event followed by a commit event.
 */
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QWidget>
#include <csignal>

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

QString FixturePath(const QString& name) { return QStringLiteral(VOPA_FIXTURES "/") + name; }

TFileSizeLimit::TFileSizeLimit(rlim_t bytes) {
  // Ignoring SIGXFSZ makes a write past the cap fail with an error instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, &Saved);
  rlimit limit = Saved;
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

// Restoring the limit saved by the constructor lifts the cap when the object leaves its scope.
TFileSizeLimit::~TFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &Saved); }

void TypeWithInputMethod(QWidget* target, const QString& text) {
  QInputMethodEvent preedit(text, {});
  QApplication::sendEvent(target, &preedit);
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QApplication::sendEvent(target, &commit);
}
