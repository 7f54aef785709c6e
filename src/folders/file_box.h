#pragma once

#include "folders/tree_box.h"

#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class TFolderWatch;
class TVopaFileNode;
struct TRenamedEntry;

// The tree box over a directory of book files: folders and the files of one extension, in
// the order of their sort files. Its operations by path let the book commands tell it what
// they changed on disk; a drop moves the file or folder on disk too.
class TVopaFileBox : public TVopaTreeBox {
  Q_OBJECT
 public:
  using TFileItemClickEvent = std::function<void(const QString& path, TVopaFileBox* sender)>;
  using TFileMoveEvent = std::function<void(const QString& oldPath, const QString& newPath, TVopaFileBox* sender)>;
  using TBeforeRefresh = std::function<bool(const QStringList& vanishedBookPaths)>;

  explicit TVopaFileBox(QWidget* parent = nullptr);

  QString RootPath() const { return FRootPath; }
  // An existing directory other than the current one rebuilds the tree from scratch.
  void SetRootPath(const QString& path);
  QString FileExtention() const { return FFileExtention; }
  void SetFileExtention(const QString& extension);

  // The entry of the last right click; the root when it was on no row.
  TVopaNode* PopupNode() const { return NodeAt(PopupIndex()); }
  QString PopupPath() const;
  // The current folder of the tree, else RootPath.
  QString CurrentFolderPath() const;
  // The row of a full path (exact), -1 for none.
  int IndexOfPath(const QString& path) const;
  QString CurrentPath() const { return FCurrentPath; }
  void SetCurrentPath(const QString& path);
  void SetHotPath(const QString& path, bool hot);

  // Opens the folders down to an existing path under RootPath and marks it; false when the
  // path is not there or not under RootPath.
  bool Locate(const QString& path);
  // Rescans a folder row (-1: the whole tree).
  bool ReloadFolder(int row);
  // Shows what other programs changed in the open folders, keeping the folders open, the
  // current row and the scroll position; nothing is done when nothing changed. A folder or
  // book renamed on disk (the same entry by its identity) stays open and keeps its place.
  void Refresh();
  // From now on the root and the open folders are watched, and Refresh runs a moment after
  // anything in them changes on disk.
  void WatchDisk();
  // Asked before Refresh changes the tree, with the full paths of the books shown that are
  // gone from disk (renamed ones not counted; the list may be empty). False leaves the tree
  // as it is; the refresh is tried again on the next change, and while watching a second later.
  void SetBeforeRefresh(TBeforeRefresh beforeRefresh) { BeforeRefresh = std::move(beforeRefresh); }
  // Shows a new entry first in its folder when that folder is open; the filter's verdict.
  bool AddPath(const QString& path, bool isFolder);
  void RemovePath(const QString& path);
  void RenamePath(const QString& oldPath, const QString& newPath);

  void Rebuild() override;
  TVopaNode* GetCurrentNode() override;
  void SetCurrentNode(TVopaNode* node) override;

  void SetSaveSort(bool saveSort) { SaveSort = saveSort; }
  void SetOnFileItemClick(TFileItemClickEvent onClick) { OnFileItemClick = std::move(onClick); }
  void SetOnFileMove(TFileMoveEvent onMove) { OnFileMove = std::move(onMove); }
  void SetOnFolderMove(TFileMoveEvent onMove) { OnFolderMove = std::move(onMove); }
  // Runs before a drop moves a file or folder on disk.
  void SetBeforeMove(std::function<void()> beforeMove) { BeforeMove = std::move(beforeMove); }

 protected:
  void FileItemClick(TVopaNode* node) override;
  void DoMove() override;
  void ResetCaches() override;

 private:
  // The row of path, walking into closed folders on its way; -1 when not found. deepestOpen
  // gets the deepest folder row on the way that was open already.
  int WalkTo(const QString& path, int& deepestOpen);
  void ApplyFilter(TVopaFileNode& node) const;
  // Writes the order of each folder with an entry renamed on disk, the entry under its new name.
  void KeepPlacesOfRenamed(const std::vector<TRenamedEntry>& renamed);
  void FollowWatchedFolders();

  bool SaveSort = false;
  bool HideExtention = true;
  TFileItemClickEvent OnFileItemClick;
  TFileMoveEvent OnFileMove;
  TFileMoveEvent OnFolderMove;
  std::function<void()> BeforeMove;
  TBeforeRefresh BeforeRefresh;
  TFolderWatch* Watch = nullptr;
  bool WatchPending = false;
  QString FRootPath;
  QString FFileExtention;
  QString FCurrentPath;
  TVopaNode* CurrentLookup = nullptr;
  bool CurrentLookupValid = false;
};
