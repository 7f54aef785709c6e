#pragma once

#include <QString>
#include <QtGlobal>
#include <map>

// A memo's version: for each writer (this user's program on one machine), how many of its saves
// changed the memo. Two versions where neither covers the other were changed apart.
class TMemoRev {
 public:
  // "writer=count,writer=count"; what is not of that form is left out.
  static TMemoRev Parse(const QString& text);
  QString Text() const;

  bool Empty() const { return Counts.empty(); }
  // One more change by writer.
  void Bump(const QString& writer);
  // Whether this version has seen every change other has.
  bool Covers(const TMemoRev& other) const;
  // Every change of both.
  TMemoRev Joined(const TMemoRev& other) const;
  bool operator==(const TMemoRev&) const = default;

 private:
  std::map<QString, quint64> Counts;
};

// This user's program on this machine, as a writer of versions: derived from the machine, the
// user and the program's folder, never stored where a book folder or a portable folder could
// carry it to another machine.
QString ThisWriter();
