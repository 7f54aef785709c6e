#pragma once

// A user's whole book tree: 1,000 books of realistic memos, about 100 MB in all, written once
// with the program's own writer into folders of 100 under Books/ of a temporary directory, which
// serves as a data directory as well.
#include "book/book.h"
#include "book/book_search.h"

#include "realistic_memos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

struct TRealisticTree {
  static constexpr int kBookCount = 1000;
  static constexpr qint64 kTreeBytes = qint64(100) << 20;

  TRealisticTree() {
    const int memosPerBook = MemosPerBook();
    for (int n = 0; n < kBookCount; ++n) {
      const QString folder = Dir.filePath(QStringLiteral("Books/%1").arg(n / 100));
      QDir().mkpath(folder);
      TBook book;
      book.SetPath(QStringLiteral("%1/book %2.vopa").arg(folder).arg(n));
      book.New();
      for (int i = 0; i < memosPerBook; ++i) book.AddMemo(RealisticMemoText(n * memosPerBook + i), i);
      book.Save();
      Sources.push_back({book.GetPath(), book.GetTitle(), QString::number(n / 100), {}});
      Paths << book.GetPath();
      Bytes += QFileInfo(book.GetPath()).size();
      Memos += memosPerBook;
    }
  }
  // As many memos per book as make the whole tree about kTreeBytes.
  int MemosPerBook() {
    constexpr int kProbe = 100;
    TBook probe;
    probe.SetPath(Dir.filePath(QStringLiteral("probe.vopa")));
    probe.New();
    FillRealisticBook(probe, kProbe);
    probe.Save();
    const qint64 perMemo = QFileInfo(probe.GetPath()).size() / kProbe;
    QFile::remove(probe.GetPath());
    return int(kTreeBytes / kBookCount / perMemo);
  }

  QTemporaryDir Dir;
  std::vector<TSearchSource> Sources;
  QStringList Paths;
  qint64 Bytes = 0;
  int Memos = 0;
};

// The tree, written on first use and kept for the whole program.
inline TRealisticTree& RealisticTree() {
  static TRealisticTree tree;
  return tree;
}
