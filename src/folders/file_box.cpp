/*
 * Implements the book tree box: each Rebuild replaces the root node, made with the extension
 * filter and sort setting, and rows are found by full path. The current book is held as a path and
 * resolved to a row lazily, the lookup invalidated whenever rows or the path change. A drop moves
 * the entry on disk before the base class moves the row. Refresh compares the open folders with
 * the disk, writes the order of folders with in-place renamings, reloads the tree and reopens the
 * folders under their followed paths; an optional watch follows the root and the open folders,
 * collected again after each cache reset.
 */
#include "folders/file_box.h"

#include "folders/disk_changes.h"
#include "folders/extension_filter.h"
#include "folders/folder_paths.h"
#include "folders/folder_watch.h"

#include <QFileInfo>
#include <QHash>
#include <QTimer>
#include <algorithm>
#include <utility>

// Registers the folder_icons resource so the ":/folders/" images below can be loaded.
static void InitFolderIcons() { Q_INIT_RESOURCE(folder_icons); }

TVopaFileBox::TVopaFileBox(QWidget* parent) : TVopaTreeBox(parent) {
  InitFolderIcons();
  SetItemOffset(1);
  for (const char* name : {"BClosedFolder", "BOpenFolder", "BFile"})
    AddImage(QPixmap(QStringLiteral(":/folders/") + QLatin1String(name)));
  UpdateImageTop();
}

void TVopaFileBox::SetRootPath(const QString& path) {
  QString normal = path;
  // A path that fails to normalize, or equals the current root once normalized, leaves the tree
  // untouched, so setting the same root twice does not rebuild.
  if (!NormalizeDir(normal, true) || normal == FRootPath) return;
  FRootPath = normal;
  Rebuild();
}

void TVopaFileBox::SetFileExtention(const QString& extension) { FFileExtention = DottedExtension(extension); }

QString TVopaFileBox::PopupPath() const { return PathOf(PopupNode()); }

QString TVopaFileBox::CurrentFolderPath() const {
  const QString path = PathOf(CurrentFolder());
  // With no current folder, or one with no path, the root path is given.
  return path.isEmpty() ? FRootPath : path;
}

int TVopaFileBox::IndexOfPath(const QString& path) const {
  if (path.isEmpty()) return -1;
  // Rows are scanned in order; a row matches when its file name and directory equal the two halves
  // SplitPath gives.
  const auto [folder, name] = SplitPath(path);
  for (int row = 0; row < Count(); ++row) {
    const auto* node = static_cast<const TVopaFileNode*>(NodeAt(row));
    if (node->FileName() == name && node->Dir() == folder) return row;
  }
  return -1;
}

void TVopaFileBox::SetCurrentPath(const QString& path) {
  if (path == FCurrentPath) return;
  FCurrentPath = path;
  // The cached current row belongs to the old path; the base caches are reset and the viewport
  // repainted so the new mark shows.
  CurrentLookupValid = false;
  TVopaTreeBox::ResetCaches();
  viewport()->update();
}

void TVopaFileBox::SetHotPath(const QString& path, bool hot) { SetHot(IndexOfPath(path), hot); }

void TVopaFileBox::ApplyFilter(TVopaFileNode& node) const {
  // The caption goes back to the full file name first, since the filter only shortens the names of
  // books it passes.
  node.SetCaption(node.FileName());
  node.PassesFilter();
}

void TVopaFileBox::Rebuild() {
  TVopaTreeBox::Rebuild();
  // The base Rebuild runs first; with no root nothing more is built.
  if (FRootPath.isEmpty()) return;
  auto root = std::make_unique<TVopaFileNode>(true, nullptr, FRootPath);
  root->SetFilter(ExtensionFilter(FFileExtention, HideExtention));
  root->SetSaveSort(SaveSort);
  ReplaceRoot(std::move(root));
  CurrentLookupValid = false;
  // Row -1 is the root: opening it lists the top level.
  OpenRow(-1);
}

void TVopaFileBox::ResetCaches() {
  TVopaTreeBox::ResetCaches();
  CurrentLookupValid = false;
  // Folders open and close in many steps: the watch follows once they are done.
  if (!Watch || WatchPending) return;
  // WatchPending folds many resets into one deferred FollowWatchedFolders, run by the zero timer
  // after the current event.
  WatchPending = true;
  QTimer::singleShot(0, this, [this] {
    WatchPending = false;
    FollowWatchedFolders();
  });
}

void TVopaFileBox::WatchDisk() {
  if (Watch) return;
  Watch = new TFolderWatch(this);
  // Every change the watch reports runs a full Refresh.
  connect(Watch, &TFolderWatch::Changed, this, &TVopaFileBox::Refresh);
  FollowWatchedFolders();
}

void TVopaFileBox::FollowWatchedFolders() {
  // The root is followed even when no row is open; each open row adds its path.
  QStringList folders{FRootPath};
  for (int row = 0; row < Count(); ++row)
    if (NodeAt(row)->Opened()) folders << PathOf(NodeAt(row));
  Watch->Follow(folders);
}

TVopaNode* TVopaFileBox::GetCurrentNode() {
  // The path is resolved again only after a rebuild, reset or path change clears
  // CurrentLookupValid; a path not shown gives null.
  if (!CurrentLookupValid) {
    const int row = IndexOfPath(FCurrentPath);
    CurrentLookup = row >= 0 ? NodeAt(row) : nullptr;
    CurrentLookupValid = true;
  }
  return CurrentLookup;
}

void TVopaFileBox::SetCurrentNode(TVopaNode* node) {
  TVopaTreeBox::SetCurrentNode(node);
  const QString path = PathOf(node);
  // A node with no path leaves the current path as it was.
  if (!path.isEmpty()) SetCurrentPath(path);
}

void TVopaFileBox::FileItemClick(TVopaNode* node) {
  // Folder clicks, and clicks with no handler set, do nothing.
  if (node->IsFolder() || !OnFileItemClick) return;
  const QString path = PathOf(node);
  if (!path.isEmpty()) OnFileItemClick(path, this);
}

void TVopaFileBox::DoMove() {
  const TDragState& drag = DragState();
  const auto* dragged = static_cast<const TVopaFileNode*>(drag.DraggedNode);
  // Only a drop into another parent moves anything on disk; a reorder within one folder is left to
  // the base DoMove.
  if (dragged->Parent() != drag.DropParent) {
    const QString oldPath = dragged->FullPath();
    const QString newPath =
        PathOf(drag.DropParent) + dragged->FileName() + (dragged->IsFolder() ? QStringLiteral("/") : QString());
    if (BeforeMove) BeforeMove();
    // A failed disk move returns before the base DoMove, so the rows are not moved.
    if (!MoveEntry(oldPath, newPath)) return;
    // The current book moves with its file or folder.
    SetCurrentPath(FollowMove(FCurrentPath, oldPath, newPath));
    const TFileMoveEvent& moved = dragged->IsFolder() ? OnFolderMove : OnFileMove;
    if (moved) moved(oldPath, newPath, this);
  }
  TVopaTreeBox::DoMove();
}

int TVopaFileBox::WalkTo(const QString& path, int& deepestOpen) {
  for (int row = 0; row < Count(); ++row) {
    TVopaNode* node = NodeAt(row);
    const QString nodePath = PathOf(node);
    if (nodePath == path) return row;
    // Count() is read on each pass, so rows that OpenRow adds are visited by this same loop; only
    // folders whose path prefixes the target are entered.
    if (!node->IsFolder() || !path.startsWith(nodePath)) continue;
    if (node->Opened())
      deepestOpen = row;
    else
      OpenRow(row);
  }
  return -1;
}

bool TVopaFileBox::Locate(const QString& path) {
  const QFileInfo info(path);
  // The path must exist on disk and start with the root path.
  if (FRootPath.isEmpty() || !info.exists() || !path.startsWith(FRootPath)) return false;
  int deepestOpen = -1;
  int row = WalkTo(path, deepestOpen);
  if (row < 0) {
    // Something new on disk: that folder is read again.
    ReloadFolder(deepestOpen);
    // The second walk starts again from the first row.
    row = WalkTo(path, deepestOpen);
    if (row < 0) return false;
  }
  // A folder found is opened; a book becomes current.
  if (NodeAt(row)->IsFolder())
    OpenRow(row);
  else
    SetCurrentPath(path);
  UpdateNow();
  ShowRow(row);
  return true;
}

bool TVopaFileBox::ReloadFolder(int row) {
  if (row < 0) {
    // Reloading the root closes every folder, so only the top level comes back; Refresh reopens
    // folders itself afterwards.
    CloseAll();
    OpenRow(-1);
    return true;
  }
  // Rows out of range and book rows are refused.
  if (row >= Count() || !NodeAt(row)->IsFolder()) return false;
  CloseRow(row);
  OpenRow(row);
  return true;
}

void TVopaFileBox::Refresh() {
  if (FRootPath.isEmpty()) return;
  // Row -1 is the root; identities of matched entries are updated even when Any turns out false.
  const TDiskChanges changes = FindDiskChanges(static_cast<TVopaFileNode&>(*NodeAt(-1)));
  if (!changes.Any) return;
  if (BeforeRefresh && !BeforeRefresh(changes.VanishedBooks)) {
    // Refused, the changes found are dropped; while watching, a retry is scheduled.
    if (Watch) Watch->RetryLater();
    return;
  }
  // Orders are written before the reload, so each entry renamed in place keeps its place when its
  // folder is listed again.
  KeepPlacesOfRenamed(changes.Renamed);
  const auto followed = [&changes](QString path) {
    // Renamings come folder first, so a path through both is followed fully: "/r/a/b/" with
    // "/r/a/"→"/r/x/" and "/r/x/b/"→"/r/x/c/" gives "/r/x/b/", then "/r/x/c/".
    for (const TRenamedEntry& renamed : changes.Renamed) path = FollowMove(path, renamed.OldPath, renamed.NewPath);
    return path;
  };
  QStringList openFolders;
  for (int row = 0; row < Count(); ++row) {
    TVopaNode* node = NodeAt(row);
    // Open folders are recorded under their followed paths before the reload discards the rows.
    if (node->Opened()) openFolders << followed(PathOf(node));
  }
  const QString currentFolder = followed(PathOf(CurrentFolder()));
  const int top = TopIndex();
  const bool animation = Animation();
  // Animation is off while the folders reopen, then restored.
  SetAnimation(false);
  ReloadFolder(-1);
  // A parent sorts before its subfolders (a folder moved on disk may now be inside one shown
  // below it), so each opens inside an open parent.
  openFolders.sort();
  for (const QString& folder : openFolders) OpenRow(IndexOfPath(folder));
  SetAnimation(animation);
  const int folderRow = IndexOfPath(currentFolder);
  // A current folder no longer found becomes none.
  SetCurrentFolder(folderRow >= 0 ? NodeAt(folderRow) : nullptr);
  CurrentLookupValid = false;
  // ResetCaches also schedules the watch to follow the reopened folders.
  ResetCaches();
  SetTopIndex(top);
  viewport()->update();
}

void TVopaFileBox::KeepPlacesOfRenamed(const std::vector<TRenamedEntry>& renamed) {
  struct TFolderOrder {
    const TVopaFileNode* Folder;
    QString Path;
    QHash<const TVopaNode*, const TVopaNode*> Renamed;
  };
  std::vector<TFolderOrder> orders;
  for (const TRenamedEntry& entry : renamed) {
    const QString folder = SplitPath(entry.OldPath).first;
    // Moved to another folder, it comes first there as any new entry does.
    if (folder != SplitPath(entry.NewPath).first) continue;
    const auto* parent = static_cast<const TVopaFileNode*>(entry.Node->Parent());
    auto order =
        std::find_if(orders.begin(), orders.end(), [parent](const auto& each) { return each.Folder == parent; });
    // One order per parent collects all its renamings, so each folder's order is written once.
    if (order == orders.end()) order = orders.insert(orders.end(), {parent, folder, {}});
    order->Renamed.insert(entry.Node, entry.Now.get());
  }
  for (const TFolderOrder& order : orders)
    Tolerating([&order] { order.Folder->SaveOrderAt(order.Path, order.Renamed); });
}

bool TVopaFileBox::AddPath(const QString& path, bool isFolder) {
  // A path already shown is not added again.
  if (IndexOfPath(path) >= 0) return false;
  const QString folder = SplitPath(path).first;
  int parentRow = -1;
  // A path right under the root uses the root row, -1.
  if (folder != FRootPath) {
    parentRow = IndexOfPath(folder);
    if (parentRow < 0) return false;
  }
  TVopaNode* parent = NodeAt(parentRow);
  // A closed folder shows nothing new; its entries are listed when it opens.
  if (!parent->Opened() || PathOf(parent).isEmpty()) return false;
  auto node = std::make_unique<TVopaFileNode>(isFolder, parent, path);
  const bool kept = node->PassesFilter();
  // Inserted at index 0, the entry comes first in its folder, and the folder's order is saved with
  // it there.
  TVopaNode* added = parent->InsertChild(0, std::move(node));
  Tolerating([parent] { parent->SaveOrder(); });
  // Its row goes right after its parent's row: parentRow + 1, which is 0 at the top level.
  InsertRows(parentRow + 1, {added});
  UpdateNow();
  return kept;
}

void TVopaFileBox::RemovePath(const QString& path) {
  const int row = IndexOfPath(path);
  if (row >= 0) RemoveNode(NodeAt(row));
}

void TVopaFileBox::RenamePath(const QString& oldPath, const QString& newPath) {
  if (oldPath == newPath) return;
  // A move between folders is shown as a removal and an addition, the entry first in its new
  // folder and added as a book.
  if (SplitPath(oldPath).first != SplitPath(newPath).first) {
    RemovePath(oldPath);
    AddPath(newPath, false);
    return;
  }
  const int row = IndexOfPath(oldPath);
  if (row < 0) return;
  auto* node = static_cast<TVopaFileNode*>(NodeAt(row));
  node->SetPath(newPath);
  // A folder keeps its whole name; a book loses its extension as the filter shows it.
  ApplyFilter(*node);
  Tolerating([node] { node->Parent()->SaveOrder(); });
  node->FollowParents();
  // The current path follows the rename.
  SetCurrentPath(FollowMove(FCurrentPath, oldPath, newPath));
  ResetCaches();
  RedrawNode(node);
}
