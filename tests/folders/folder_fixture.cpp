/*
 * Test helpers that make a throw-away folder tree under Root(), write and read the sort file of
 * any folder in it, and open a root node that lists only ".vopa" books. Free helpers turn a node's
 * children into captions, find a child by caption, and build CR LF text the way sort files are
 * expected to be written.
 */
#include "folder_fixture.h"

#include "folders/extension_filter.h"
#include "folders/sort_file.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <QDir>

// Root is created up front, so a test may open the tree before it has made anything.
TFolderFixture::TFolderFixture() { QDir().mkpath(Root()); }

void TFolderFixture::Make(const QStringList& entries) const {
  for (const QString& entry : entries) {
    // A trailing "/" marks a folder. Every other entry becomes an empty file.
    if (entry.endsWith(u'/'))
      QDir().mkpath(Root() + entry);
    else
      WriteBytes(Root() + entry, QByteArray());
  }
}

// The folder argument is relative to Root(): empty for the root itself, otherwise ending in "/".
void TFolderFixture::WriteSort(const QString& folder, const QStringList& lines) const {
  WriteBytes(Root() + folder + kSortFileName, CrLfLines(lines));
}

QByteArray TFolderFixture::SortBytes(const QString& folder) const { return ReadBytes(Root() + folder + kSortFileName); }

std::unique_ptr<TVopaFileNode> TFolderFixture::OpenRoot(bool saveSort) const {
  auto root = std::make_unique<TVopaFileNode>(true, nullptr, Root());
  root->SetFilter(ExtensionFilter(QStringLiteral(".vopa"), true));
  // The saveSort flag decides whether opening may create or rewrite the sort file.
  root->SetSaveSort(saveSort);
  root->Open();
  return root;
}

QStringList Captions(const TVopaNode& node) {
  QStringList captions;
  for (const auto& child : node.Children()) captions << child->Caption();
  return captions;
}

TVopaNode* ChildNamed(const TVopaNode& node, const QString& caption) {
  for (const auto& child : node.Children())
    if (child->Caption() == caption) return child.get();
  ADD_FAILURE() << "no child " << caption.toStdString();
  return nullptr;
}

// Every line, the last included, ends in CR LF.
QByteArray CrLfLines(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
  return bytes;
}
