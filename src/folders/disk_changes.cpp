/*
 * Compares the open folders of a tree with fresh disk listings and reports renamings and vanished
 * books. TDiskScan first walks the open folders: shown children missing from their folder's
 * listing, or changed in kind, are recorded as vanished, unmatched listed entries as appeared, and
 * each matched child takes its listed identity. It then pairs vanished with appeared entries by
 * identity and compares a paired open folder's contents at its new path, which can add more of
 * both. Vanished entries never paired give their book paths.
 */
#include "folders/disk_changes.h"

#include <QHash>
#include <algorithm>

namespace {

struct TVanished {
  TVopaFileNode* Node;
  QString Path;
  bool Found = false;
};

struct TAppeared {
  QString Path;
  std::unique_ptr<TVopaFileNode> Entry;
};

// A folder's path ends with "/": "/b/" and folder "a" give "/b/a/", a book "x.txt" gives
// "/b/x.txt".
QString ChildPath(const QString& folderPath, const TVopaFileNode& child) {
  return folderPath + child.GetName() + (child.IsFolder() ? QStringLiteral("/") : QString());
}

// Gathers the paths of every file at or under node, among the children it holds.
void CollectBooks(const TVopaNode& node, QStringList& books) {
  if (!node.IsFolder()) {
    books << PathOf(&node);
    return;
  }
  for (const auto& child : node.Children()) CollectBooks(*child, books);
}

class TDiskScan {
 public:
  TDiskChanges Run(TVopaFileNode& root) {
    Compare(root, root.FullPath());
    // A pass can add entries from a renamed folder's contents, and those may pair with entries
    // left from earlier passes, so passes repeat until one pairs nothing.
    while (MatchRenamed()) {
    }
    // Paired entries stay in Vanished, so a renaming alone also sets Any.
    Changes.Any = !Vanished.empty() || !Appeared.empty();
    for (const TVanished& gone : Vanished)
      if (!gone.Found) CollectBooks(*gone.Node, Changes.VanishedBooks);
    return std::move(Changes);
  }

 private:
  // The children of an open folder against a listing of folderPath, where it is now.
  void Compare(TVopaFileNode& folder, const QString& folderPath) {
    std::vector<std::unique_ptr<TVopaFileNode>> listed = folder.ListAt(folderPath);
    QHash<QString, TVopaFileNode*> byName;
    for (const auto& entry : listed) byName.insert(entry->GetName(), entry.get());
    for (const auto& shownChild : folder.Children()) {
      auto& child = static_cast<TVopaFileNode&>(*shownChild);
      const QString path = ChildPath(folderPath, child);
      const TVopaFileNode* entry = byName.value(child.GetName());
      // An entry that is now a file where a folder was shown, or the reverse, is vanished here and
      // its listed namesake becomes appeared.
      if (!entry || entry->IsFolder() != child.IsFolder()) {
        Vanished.push_back({&child, path});
        continue;
      }
      // Removing the name marks the listed entry as matched; only names left in byName become
      // appeared.
      byName.remove(child.GetName());
      child.SetIdentity(entry->Identity());
      if (child.Opened()) Compare(child, path);
    }
    for (auto& entry : listed)
      if (byName.contains(entry->GetName())) Appeared.push_back({ChildPath(folderPath, *entry), std::move(entry)});
  }

  // Pairs vanished entries with appeared ones of the same identity; the contents of an open
  // folder found are compared where it is now. True when any was found.
  bool MatchRenamed() {
    bool any = false;
    // Indexing rather than iterators keeps the loop valid while Compare appends, and entries added
    // this way are visited in the same pass.
    for (size_t v = 0; v < Vanished.size(); ++v) {
      // Unknown identities would all compare equal, so they are never paired.
      if (Vanished[v].Found || !Vanished[v].Node->Identity().Known()) continue;
      TVopaFileNode& node = *Vanished[v].Node;
      const auto same = std::find_if(Appeared.begin(), Appeared.end(), [&node](const TAppeared& appeared) {
        return appeared.Entry->Identity() == node.Identity() && appeared.Entry->IsFolder() == node.IsFolder();
      });
      if (same == Appeared.end()) continue;
      Vanished[v].Found = true;
      any = true;
      const QString newPath = same->Path;
      Changes.Renamed.push_back({&node, Vanished[v].Path, newPath, std::move(same->Entry)});
      // Erasing keeps one appeared entry from pairing with two vanished ones.
      Appeared.erase(same);
      // Vanished may grow here.
      if (node.Opened()) Compare(node, newPath);
    }
    return any;
  }

  std::vector<TVanished> Vanished;
  std::vector<TAppeared> Appeared;
  TDiskChanges Changes;
};

}  // namespace

TDiskChanges FindDiskChanges(TVopaFileNode& root) { return TDiskScan().Run(root); }
