#pragma once

#include "book/option_list.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TBookHistory;

// One earlier text of a memo, as a kept generation of a book holds it.
struct TMemoVersion {
  QDateTime Saved;     // when the generation was written
  QString Key;         // the book it was in then
  QString Generation;  // the generation's file
  QString Id;          // which of the identities asked for it had
  TOptionList Options;
  QString Text;
};

// The texts the memos with the identities ids had in every kept generation of every book
// (a memo keeps its identity when it moves to another book or to the trash), newest first;
// a version with the same text as the next newer one of the same identity is left out.
// Reads files only, so it runs on any thread; a generation that cannot be read is skipped.
QList<TMemoVersion> FindMemoVersions(const TBookHistory& history, const QStringList& ids);
