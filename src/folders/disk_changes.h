#pragma once

#include "folders/vopa_node.h"

#include <QStringList>
#include <memory>
#include <vector>

// An entry the tree shows that is on disk under another name or in another folder now, found
// by its identity.
struct TRenamedEntry {
  TVopaFileNode* Node = nullptr;
  // Where it was and where it is, each with the renamings of the folders above it applied.
  QString OldPath;
  QString NewPath;
  // The entry as listed where it is now.
  std::unique_ptr<TVopaFileNode> Now;
};

// How the disk differs from the open folders of a tree.
struct TDiskChanges {
  bool Any = false;
  // In the order found: a folder before the entries inside it.
  std::vector<TRenamedEntry> Renamed;
  // The book files shown that are gone, renamed ones not counted.
  QStringList VanishedBooks;
};

// Lists every open folder under root (itself open) again. The identities of the entries shown
// are brought up to date, since a save replaces a file by a new one under the same name.
TDiskChanges FindDiskChanges(TVopaFileNode& root);
