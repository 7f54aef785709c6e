#pragma once

#include "folders/entry_identity.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// One entry of a lazily loaded tree: a folder loads its children when opened and frees
// the temporary ones again when closed.
class TVopaNode {
 public:
  explicit TVopaNode(TVopaNode* parent = nullptr);
  virtual ~TVopaNode() = default;
  TVopaNode(const TVopaNode&) = delete;
  TVopaNode& operator=(const TVopaNode&) = delete;

  // The name the sort file knows the node by.
  virtual QString GetName() const { return FCaption; }
  virtual void LoadChildren() {}
  // Frees every temporary child and closes the others.
  virtual void UnloadChildren();
  virtual void SortChildren() {}
  virtual void SaveOrder() {}

  // Loads and orders the children of a closed folder; false for anything else.
  bool Open();
  // Unloads the children of an open folder; false for anything else.
  bool Close();
  bool IsFolder() const { return Folder; }
  bool Opened() const { return FOpened; }
  void SetIsFolder(bool folder);

  // Puts a node without parent under newParent at position (clamped to the end) and saves
  // newParent's order. A closed newParent is rescanned and closed again, which frees the node:
  // the result is then null, else the node.
  static TVopaNode* AttachTo(std::unique_ptr<TVopaNode> node, TVopaNode& newParent, int& position);
  // Takes child out of this node's children; it has no parent afterwards.
  std::unique_ptr<TVopaNode> TakeChild(TVopaNode* child);
  TVopaNode* InsertChild(int position, std::unique_ptr<TVopaNode> child);

  // Every loaded descendant takes its depth and folder from its parent again.
  void FollowParents();
  // Pre-order step within subtreeRoot; false (and null) at its end.
  static bool NextInSubtree(const TVopaNode* subtreeRoot, TVopaNode*& node);
  int IndexInParent() const;
  // True when x is this node or one of its ancestors.
  bool IsWithin(const TVopaNode* x) const;

  TVopaNode* Parent() const { return FParent; }
  int Level() const { return FLevel; }
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& caption) { FCaption = caption; }
  int ImageIndex() const { return FImageIndex; }
  bool SaveSort() const { return FSaveSort; }
  void SetSaveSort(bool saveSort) { FSaveSort = saveSort; }
  const std::vector<std::unique_ptr<TVopaNode>>& Children() const { return FChildren; }
  bool Hot() const { return FHot; }
  void SetHot(bool hot) { FHot = hot; }

 protected:
  // Takes the depth (and, for a file node, the folder) from the current parent.
  virtual void FollowParent();
  void SetImageIndex(int index) { FImageIndex = index; }
  // A temporary child goes when its folder closes.
  void SetTemporary(bool temporary) { FTemporary = temporary; }
  std::vector<std::unique_ptr<TVopaNode>>& MutableChildren() { return FChildren; }

 private:
  TVopaNode* FParent = nullptr;
  int FLevel = 0;
  QString FCaption;
  bool FOpened = false;
  int FImageIndex = -1;
  bool FSaveSort = false;
  bool FTemporary = false;
  std::vector<std::unique_ptr<TVopaNode>> FChildren;
  bool FHot = false;
  bool Folder = false;
};

class TVopaFileNode;
// Decides whether a scanned entry is kept; may set its Caption and ImageIndex.
using TVopaNodeFilter = std::function<bool(TVopaFileNode& node)>;

// A folder or file on disk; node identity is (Dir, FileName), compared exactly.
class TVopaFileNode : public TVopaNode {
 public:
  enum : int { ImageClosedFolder = 0, ImageOpenFolder = 1, ImageFile = 2 };

  // path is a full path, or just the entry's name when parent is a file node.
  TVopaFileNode(bool isFolder, TVopaNode* parent, const QString& path);

  QString GetName() const override { return FFileName; }
  void LoadChildren() override;
  void UnloadChildren() override;
  void SortChildren() override;
  void SaveOrder() override;
  // Writes the order of the children into the sort file of folderPath (where this folder is
  // now), each child in `renamed` under the name of the entry it maps to.
  void SaveOrderAt(const QString& folderPath, const QHash<const TVopaNode*, const TVopaNode*>& renamed) const;
  // The entries a listing of folderPath (this folder, or where it is now) shows as this
  // folder's children, in the file system's order, filtered, with their identities.
  std::vector<std::unique_ptr<TVopaFileNode>> ListAt(const QString& folderPath);

  // Dir + FileName, with a trailing separator for a folder.
  QString FullPath() const;
  void SetPath(const QString& path);
  const QString& Dir() const { return FDir; }
  const QString& FileName() const { return FFileName; }
  // Taken over by the entries listed under this folder.
  void SetFilter(TVopaNodeFilter filter) { FFilter = std::move(filter); }
  // Runs the filter on the node, which it may change; true when the node is kept.
  bool PassesFilter() { return !FFilter || FFilter(*this); }
  // As of the last listing of its folder; unknown for an entry the program added itself.
  const TEntryIdentity& Identity() const { return FIdentity; }
  void SetIdentity(const TEntryIdentity& identity) { FIdentity = identity; }

 protected:
  void FollowParent() override;

 private:
  QString FDir;
  QString FFileName;
  TVopaNodeFilter FFilter;
  TEntryIdentity FIdentity;
};

// The full path of a file node; empty for any other node.
QString PathOf(const TVopaNode* node);
