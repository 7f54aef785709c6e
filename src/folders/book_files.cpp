/*
 * Lists book files by opening a temporary root node with the extension filter, walking every
 * folder depth first in child order, and closing each folder once its entries are recorded. Each
 * record's folder is the file's directory with the root prefix and its trailing separator removed.
 */
#include "folders/book_files.h"

#include "folders/extension_filter.h"
#include "folders/vopa_node.h"

namespace {

void Collect(TVopaNode& folder, const QString& rootPath, std::vector<TBookFile>& books) {
  folder.Open();
  for (const auto& child : folder.Children()) {
    if (child->IsFolder()) {
      Collect(*child, rootPath, books);
      continue;
    }
    const auto& file = static_cast<const TVopaFileNode&>(*child);
    // Root "/b/" and Dir "/b/a/c/" give "a/c/", then "a/c"; a file at the top gives "", which chop
    // leaves empty.
    QString place = file.Dir().mid(rootPath.size());
    place.chop(1);
    books.push_back({file.FullPath(), file.Caption(), place});
  }
  // Only the list is wanted: a large tree is never held whole.
  folder.Close();
}

}  // namespace

std::vector<TBookFile> BookFilesUnder(const QString& rootPath, const QString& extension) {
  std::vector<TBookFile> books;
  if (rootPath.isEmpty()) return books;
  TVopaFileNode root(true, nullptr, rootPath);
  root.SetFilter(ExtensionFilter(extension, true));
  Collect(root, root.FullPath(), books);
  return books;
}
