#pragma once

#include <QString>
#include <vector>

// A book file as the books pane's tree lists it.
struct TBookFile {
  QString Path;
  // The name the tree shows: the file name without its extension.
  QString Title;
  // The folder holding it, relative to the root ("" at the top, "a/b" below).
  QString Folder;
};

// Every book file under rootPath (a directory with its trailing separator) in the order of the
// tree with every folder open: each folder's entries by its sort file, a folder's books right
// after the folder. Sort files are read, never written; links leading back up are not followed.
std::vector<TBookFile> BookFilesUnder(const QString& rootPath, const QString& extension);
