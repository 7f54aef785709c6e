#pragma once

#include "book/book_search.h"

#include <QAbstractItemModel>
#include <QTimer>
#include <vector>

// A book as a search was given it.
struct TSearchedBook {
  QString Path;
  QString Title;
  QString Folder;
};

// The results of a search in every book: a row per book with matches (or that could not be
// searched), under it a row per memo with matches. Rows are only appended while the search
// runs; a new search starts over.
class TSearchResultsModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  // The memo rows' one line of text and where the match is in it.
  enum TRole : int { SnippetRole = Qt::UserRole, SnippetMatchStartRole, SnippetMatchLengthRole };

  explicit TSearchResultsModel(QObject* parent = nullptr);

  // Forgets the results; the books announced from now on are among these.
  void Restart(std::vector<TSearchedBook> books);
  // The first rows are listed at once, later ones gathered and listed a few times a second.
  void Add(const TBookHits& hits);
  // Lists every book announced and not listed yet.
  void Flush();

  // The book of a book or memo row, the memo of a memo row; null for none.
  const TSearchedBook* BookAt(const QModelIndex& index) const;
  const TMemoHit* HitAt(const QModelIndex& index) const;
  // Books listed (with matches or an error), those with matches, and their memos with matches.
  int BookCount() const { return int(Rows.size()); }
  int FoundBookCount() const { return FoundBooks; }
  int MemoCount() const { return MemoTotal; }

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  // A memo row's internal id is its book row + 1; a book row's is 0.
  const TBookHits* BookRowOf(const QModelIndex& index) const;
  QVariant BookData(const TBookHits& row, int role) const;
  QVariant MemoData(const TMemoHit& hit, int role) const;

  std::vector<TSearchedBook> Books;
  std::vector<TBookHits> Rows;
  std::vector<TBookHits> Pending;
  QTimer ListPause;
  int FoundBooks = 0;
  int MemoTotal = 0;
};
