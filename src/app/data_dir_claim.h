#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Keeps the book and extra directories to one running program, whatever settings file named
// them: two programs saving the same books would each write over the other's changes. The
// locks live in the private directory where instances meet and go with this object.
class TDataDirClaim {
 public:
  // Locks every directory of dirs (by its canonical path); false, holding none, when another
  // running program holds one. Without a private directory there is nothing to lock and no
  // safe place to meet: true.
  bool Claim(const QStringList& dirs);

 private:
  std::vector<std::unique_ptr<QLockFile>> Locks;
};
