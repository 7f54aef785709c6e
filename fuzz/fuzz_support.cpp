/*
 * Shared checks for the fuzz targets. Inputs go into one temporary directory that lasts the whole
 * process, and a failed check prints its reason and aborts so the fuzzer records a crash.
 * RequireRoundTrip saves a loaded book, reads the saved file into a fresh book, and compares the
 * options and the texts of the memos in order. Options are compared only as far as the writer
 * keeps them. A text mismatch is reported with the code units around the place where the two texts
 * part.
 */
#include "fuzz_support.h"

#include "book/book.h"
#include "book/xml_text_codec.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// What the writer keeps of an option list; "SaveVirsion" is the writer's own.
QStringList Shown(const TOptionList& options) {
  QStringList shown;
  TOptionNames names;
  for (int i = 0; i < options.Count(); ++i) {
    const QString name = options.NameAt(i);
    // A name is passed over when it is no XML name, when names.Add refuses it, or when it is
    // SaveVirsion in any letter case.
    if (!IsXmlName(name) || !names.Add(name) || name.compare(QStringLiteral("SaveVirsion"), Qt::CaseInsensitive) == 0)
      continue;
    // An attribute with an empty value sets nothing when it is read.
    if (!options.ValueAt(i).isEmpty()) shown.append(name + u'=' + options.ValueAt(i));
  }
  return shown;
}

// Where two texts part, for the report of a failed check.
void RequireSameText(const QString& read, const QString& back, const char* what) {
  if (read == back) return;
  qsizetype at = 0;
  while (at < read.size() && at < back.size() && read[at] == back[at]) ++at;
  std::fprintf(stderr, "texts of %lld and %lld characters part at %lld:\n", qlonglong(read.size()),
               qlonglong(back.size()), qlonglong(at));
  for (const QString* text : {&read, &back}) {
    // Prints up to 12 code units in hex from four before the first difference: a difference at 10
    // shows units 6 to 17 of each text.
    for (const QChar c : text->mid(std::max<qsizetype>(0, at - 4), 12)) std::fprintf(stderr, " %04X", c.unicode());
    std::fprintf(stderr, "\n");
  }
  Require(false, what);
}

}  // namespace

QString FuzzDir() {
  // Static, so every call in the process gets the same directory, which is removed when the
  // process ends.
  static QTemporaryDir dir;
  return dir.path() + u'/';
}

QString WriteInput(const char* name, const uint8_t* data, size_t size) {
  QString path = FuzzDir() + QString::fromLatin1(name);
  QFile file(path);
  Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "input written");
  Require(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size), "input written");
  return path;
}

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  // The abort is what makes the fuzzer record the input as a crash.
  std::abort();
}

void RequireRoundTrip(TBook& book) {
  // A fixed name in the fuzz directory, so the input file itself is never overwritten by the save.
  book.SetPath(FuzzDir() + QStringLiteral("saved.vopa"));
  book.Save();
  TBook again;
  again.SetPath(book.GetPath());
  Require(again.Load(), "saved book loads");
  Require(again.LoadedForm() == TBookForm::Xml, "saved book is the XML form");
  Require(Shown(again.Options()) == Shown(book.Options()), "book options come back");
  // Counts the memos of again matched so far: memos with text must come back in the same order,
  // and none may be left over.
  int read = 0;
  for (const auto& memo : book.Memos()) {
    if (memo->Text().isEmpty()) continue;  // memos without text are not written
    Require(read < again.Count(), "every memo with text comes back");
    const TSMemo& back = *again.MemoAt(read++);
    RequireSameText(memo->Text(), back.Text(), "memo text comes back");
    Require(Shown(back.Options()) == Shown(memo->Options()), "memo options come back");
  }
  Require(read == again.Count(), "no memo comes back that was not there");
}
