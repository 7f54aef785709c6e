/*
 * Holds a lazily loaded tree of nodes, with a file-system kind that lists a folder's entries when
 * it opens, orders them by a per-folder sort file and frees them again on closing. Open loads and
 * then sorts; Close unloads. TakeChild and AttachTo move a node between parents, after which the
 * node and its loaded descendants recompute depth and folder path from their new parents. Parents
 * own their children through unique_ptr, and the parent pointer is only a back link.
 */
#include "folders/vopa_node.h"

#include "book/folder_walk.h"
#include "book/vopa_error.h"
#include "folders/folder_paths.h"
#include "folders/natural_order.h"
#include "folders/sort_file.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <algorithm>
#include <climits>

namespace {

// The canonical paths of a folder node and of the folders above it.
QStringList CanonicalChain(const TVopaNode* folder) {
  // Walks from the folder up to the root; a node without a path, or whose path no longer resolves,
  // gives an empty canonical path and is skipped.
  QStringList chain;
  for (; folder; folder = folder->Parent()) {
    const QString canonical = QFileInfo(PathOf(folder)).canonicalFilePath();
    if (!canonical.isEmpty()) chain << canonical;
  }
  return chain;
}

}  // namespace

// A child starts one level deeper and with its parent's sort-saving setting.
TVopaNode::TVopaNode(TVopaNode* parent) : FParent(parent) {
  if (parent) {
    FLevel = parent->FLevel + 1;
    FSaveSort = parent->FSaveSort;
  }
}

void TVopaNode::UnloadChildren() {
  // Walks backwards so an erase never shifts a child not yet visited; temporary children are
  // destroyed with their subtrees, and the rest stay but are closed recursively.
  for (auto child = FChildren.size(); child-- > 0;) {
    if (FChildren[child]->FTemporary)
      FChildren.erase(FChildren.begin() + qsizetype(child));
    else
      FChildren[child]->Close();
  }
}

bool TVopaNode::Open() {
  if (!Folder || FOpened) return false;
  LoadChildren();
  // Open before ordering: the order is in place when writing its sort file fails.
  FOpened = true;
  SortChildren();
  return true;
}

bool TVopaNode::Close() {
  if (!Folder || !FOpened) return false;
  UnloadChildren();
  FOpened = false;
  return true;
}

void TVopaNode::SetIsFolder(bool folder) {
  if (folder == Folder) return;
  // A node that stops being a folder loses its children.
  if (!folder) FChildren.clear();
  Folder = folder;
}

// child must be one of this node's children, else IndexInParent asserts; its level and path stay
// unchanged until AttachTo makes it follow its new parent.
std::unique_ptr<TVopaNode> TVopaNode::TakeChild(TVopaNode* child) {
  const int index = child->IndexInParent();
  std::unique_ptr<TVopaNode> taken = std::move(FChildren[size_t(index)]);
  FChildren.erase(FChildren.begin() + index);
  taken->FParent = nullptr;
  return taken;
}

TVopaNode* TVopaNode::InsertChild(int position, std::unique_ptr<TVopaNode> child) {
  // A position out of range goes to the nearest end: INT_MAX appends, and a negative one inserts
  // first.
  position = std::clamp(position, 0, int(FChildren.size()));
  child->FParent = this;
  return FChildren.insert(FChildren.begin() + position, std::move(child))->get();
}

void TVopaNode::FollowParent() { FLevel = FParent->FLevel + 1; }

TVopaNode* TVopaNode::AttachTo(std::unique_ptr<TVopaNode> node, TVopaNode& newParent, int& position) {
  Q_ASSERT(node && !node->FParent);
  // The node follows its new parent before its descendants follow it, so each step reads a path
  // that is already updated.
  node->FParent = &newParent;
  node->FollowParent();
  node->FollowParents();
  const bool wasOpen = newParent.FOpened;
  if (!wasOpen) {
    try {
      newParent.Open();
    } catch (const EVopaError&) {
      // The order is written once more below, and a failure then is reported.
    }
    // The rescan already found the moved entry on disk; the node takes its place.
    const QString name = node->GetName();
    std::erase_if(newParent.FChildren, [&name](const auto& child) { return child->GetName() == name; });
  }
  // The clamped position is written back to the caller's variable.
  position = std::min(position, int(newParent.FChildren.size()));
  TVopaNode* attached = newParent.InsertChild(position, std::move(node));
  if (wasOpen) {
    newParent.SaveOrder();
    return attached;
  }
  // Closing frees the node, whether or not the order could be written.
  const auto closeAgain = qScopeGuard([&newParent] { newParent.Close(); });
  // SaveOrder runs before the guard closes newParent, so the written order includes the moved
  // entry.
  newParent.SaveOrder();
  return nullptr;
}

void TVopaNode::FollowParents() {
  // Pre-order visits every node after its parent, so each FollowParent reads an updated parent;
  // this node itself is not visited.
  TVopaNode* each = this;
  while (NextInSubtree(this, each)) each->FollowParent();
}

// From R with children A (holding B) and C, successive calls give A, B, C, then null.
bool TVopaNode::NextInSubtree(const TVopaNode* subtreeRoot, TVopaNode*& node) {
  if (!node->FChildren.empty()) {
    node = node->FChildren.front().get();
    return true;
  }
  // Climbing stops at subtreeRoot, so the walk never moves on to its siblings.
  for (TVopaNode* at = node; at != subtreeRoot && at->FParent; at = at->FParent) {
    const size_t next = size_t(at->IndexInParent()) + 1;
    if (next < at->FParent->FChildren.size()) {
      node = at->FParent->FChildren[next].get();
      return true;
    }
  }
  node = nullptr;
  return false;
}

int TVopaNode::IndexInParent() const {
  // Linear search through the siblings; asserts when there is no parent, or when the parent does
  // not list this node.
  Q_ASSERT_X(FParent, "TVopaNode", "親無しノードのインデックスを取得しようとしました");
  const auto& siblings = FParent->FChildren;
  const auto found =
      std::find_if(siblings.begin(), siblings.end(), [this](const auto& child) { return child.get() == this; });
  Q_ASSERT_X(found != siblings.end(), "TVopaNode", "Indexエラー.親ノードは子供だと思ってません><");
  return int(found - siblings.begin());
}

bool TVopaNode::IsWithin(const TVopaNode* x) const {
  for (const TVopaNode* at = this; at; at = at->FParent)
    if (at == x) return true;
  return false;
}

TVopaFileNode::TVopaFileNode(bool isFolder, TVopaNode* parent, const QString& path) : TVopaNode(parent) {
  // Every file node is temporary, so closing its folder destroys it.
  SetTemporary(true);
  SetPath(path);
  // Under a file node, the folder part is replaced by the parent's full path, so path may be just
  // a name, and the parent's filter carries over.
  if (auto* fileParent = dynamic_cast<TVopaFileNode*>(parent)) {
    FDir = fileParent->FullPath();
    FFilter = fileParent->FFilter;
  }
  SetCaption(FFileName);
  SetIsFolder(isFolder);
  SetImageIndex(isFolder ? ImageClosedFolder : ImageFile);
}

// A folder "b" in Dir "/home/a/" gives "/home/a/b/", so a child "c.txt" joins as
// "/home/a/b/c.txt".
QString TVopaFileNode::FullPath() const { return FDir + FFileName + (IsFolder() ? QStringLiteral("/") : QString()); }

void TVopaFileNode::SetPath(const QString& path) { std::tie(FDir, FFileName) = SplitPath(path); }

void TVopaFileNode::FollowParent() {
  TVopaNode::FollowParent();
  // After a move, the folder part comes from the new parent's path.
  if (auto* fileParent = dynamic_cast<TVopaFileNode*>(Parent())) FDir = fileParent->FullPath();
}

std::vector<std::unique_ptr<TVopaFileNode>> TVopaFileNode::ListAt(const QString& folderPath) {
  std::vector<std::unique_ptr<TVopaFileNode>> entries;
  // Identities are looked up by entry name; a name missing from the hash gets a default identity.
  const QHash<QString, TEntryIdentity> identities = EntryIdentitiesIn(folderPath);
  // Hidden entries stay out of the tree, as the system's own listing leaves them out.
  QDirIterator listing(folderPath, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
  while (listing.hasNext()) {
    listing.next();
    const QFileInfo entry = listing.fileInfo();
    // A link back up the tree would hold the tree again inside itself, without end.
    if (entry.isSymLink() && entry.isDir() && LinksBackUp(entry, CanonicalChain(this))) continue;
    // The child is built under this node, so its folder part and filter come from this node.
    auto child = std::make_unique<TVopaFileNode>(entry.isDir(), this, listing.fileName());
    // The filter may change the child's caption and image before it is kept.
    if (!child->PassesFilter()) continue;
    child->FIdentity = identities.value(listing.fileName());
    entries.push_back(std::move(child));
  }
  return entries;
}

void TVopaFileNode::LoadChildren() {
  Q_ASSERT(IsFolder());
  for (auto& entry : ListAt(FullPath())) MutableChildren().push_back(std::move(entry));
  SetImageIndex(ImageOpenFolder);
}

void TVopaFileNode::UnloadChildren() {
  TVopaNode::UnloadChildren();
  SetImageIndex(ImageClosedFolder);
}

void TVopaFileNode::SortChildren() {
  auto& children = MutableChildren();
  const std::optional<TSortOrder> order = TSortOrder::Read(FullPath(), int(children.size()));
  struct TKeyed {
    int Line;
    std::optional<QCollatorSortKey> Natural;
    std::unique_ptr<TVopaNode> Node;
  };
  std::vector<TKeyed> keyed;
  keyed.reserve(children.size());
  for (auto& child : children) {
    // Line is the entry's place in the sort file, or -1 when the file does not name it; only
    // unnamed entries need a natural key.
    const int line = order ? order->IndexOf(child->GetName()) : -1;
    // The listing order of the disk means nothing to the user: what no line orders goes by name.
    std::optional<QCollatorSortKey> natural;
    if (line < 0) natural = NaturalSortKey(child->Caption());
    keyed.push_back({line, std::move(natural), std::move(child)});
  }
  // Entries the file does not name come first.
  std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
    // With a file naming "b" then "a" and children a, b, c: c gets -1, b 0 and a 1, so the order
    // becomes c, b, a.
    if (a.Line != b.Line) return a.Line < b.Line;
    // Equal lines only occur among named entries, which carry no natural key, so stable_sort keeps
    // them as listed.
    if (!a.Natural || !b.Natural) return false;
    const int natural = a.Natural->compare(*b.Natural);
    // Equal natural keys fall back to the exact name, so unnamed entries always get one definite
    // order.
    return natural != 0 ? natural < 0 : a.Node->GetName() < b.Node->GetName();
  });
  for (size_t i = 0; i < keyed.size(); ++i) children[i] = std::move(keyed[i].Node);
  // The sort file is rewritten when it is missing or its line count differs from the child count,
  // as after a new entry appears on disk.
  if (!order || order->LineCount() != int(children.size())) SaveOrder();
}

void TVopaFileNode::SaveOrder() { SaveOrderAt(FullPath(), {}); }

void TVopaFileNode::SaveOrderAt(const QString& folderPath,
                                const QHash<const TVopaNode*, const TVopaNode*>& renamed) const {
  // Another user's folder (a link may lead anywhere) is never written into.
  if (!SaveSort() || !IsOwnFolder(folderPath)) return;
  // Each child is written as a name and caption in the current child order; a child found in
  // renamed is written with the mapped node's name and caption.
  std::vector<std::pair<QString, QString>> entries;
  entries.reserve(Children().size());
  for (const auto& child : Children()) {
    const TVopaNode* shown = renamed.value(child.get(), child.get());
    entries.emplace_back(shown->GetName(), shown->Caption());
  }
  WriteSortFile(folderPath, entries);
}

QString PathOf(const TVopaNode* node) {
  const auto* file = dynamic_cast<const TVopaFileNode*>(node);
  // Nodes that are not file nodes give an empty path, which CanonicalChain skips.
  return file ? file->FullPath() : QString();
}
