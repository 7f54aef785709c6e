/*
 * A two-level tree model: the top rows are the TBookHits in Rows, and under each are its memo
 * hits. An index's internal id gives its level: 0 for a book, book row + 1 for a memo, so parent
 * and BookRowOf find the book from a memo index without pointers. Add queues hits in Pending, and
 * Flush moves them into Rows in one insert. The ListPause timer batches hits that come after the
 * first rows. Restart clears everything in a model reset, and Books supplies titles and paths by
 * each row's Source.
 */
#include "mainwin/search_results_model.h"

#include "book/messages.h"
#include "book/search_snippet.h"

#include <QFont>

namespace {

// Rows listed as soon as they are announced, enough for the first pages; after them books are
// listed together at most every kListPauseMs, since every listing lays the whole view out again.
constexpr int kListAtOnceRows = 400;
constexpr int kListPauseMs = 100;

// Text before a match kept in a snippet: a match far along a long line stays in sight.
constexpr int kLeadBeforeMatch = 24;

struct TShortSnippet {
  QString Text;
  TTextMatch Match;
};

// Keeps kLeadBeforeMatch units ahead of the match. A Start of 30 gives a cut of 6, and Start
// becomes 30 - 5 = 25: the 24 units kept plus one for the ellipsis in front.
TShortSnippet Shortened(const TMemoHit& hit) {
  TShortSnippet shown{hit.Snippet, hit.SnippetMatch};
  int cut = shown.Match.Start - kLeadBeforeMatch;
  if (cut > 0) {
    // Stepping back past a low surrogate keeps a surrogate pair whole, and Start is adjusted from
    // the final cut.
    if (shown.Text.at(cut).isLowSurrogate()) --cut;
    shown.Text = kSnippetEllipsis + shown.Text.mid(cut);
    shown.Match.Start -= cut - 1;
  }
  // A tab would open a wide gap in one line.
  shown.Text.replace(u'\t', u' ');
  return shown;
}

}  // namespace

TSearchResultsModel::TSearchResultsModel(QObject* parent) : QAbstractItemModel(parent) {
  ListPause.setSingleShot(true);
  ListPause.setInterval(kListPauseMs);
  connect(&ListPause, &QTimer::timeout, this, &TSearchResultsModel::Flush);
}

void TSearchResultsModel::Restart(std::vector<TSearchedBook> books) {
  beginResetModel();
  Books = std::move(books);
  Pending.clear();
  ListPause.stop();
  Rows.clear();
  FoundBooks = 0;
  MemoTotal = 0;
  endResetModel();
}

void TSearchResultsModel::Add(const TBookHits& hits) {
  // Hits whose Source is not in Books are dropped, so BookData can index Books without a check.
  if (hits.Source < 0 || hits.Source >= int(Books.size())) return;
  Pending.push_back(hits);
  // The threshold counts what is already listed, book rows plus memo rows, not what is pending.
  if (int(Rows.size()) + MemoTotal < kListAtOnceRows)
    Flush();
  else if (!ListPause.isActive())
    ListPause.start();
}

void TSearchResultsModel::Flush() {
  ListPause.stop();
  // Also reached by the timer after Restart has emptied Pending; it then inserts nothing.
  if (Pending.empty()) return;
  const int first = int(Rows.size());
  // All pending books go in as one insertion after the last row, so the view is laid out once per
  // flush.
  beginInsertRows(QModelIndex(), first, first + int(Pending.size()) - 1);
  for (TBookHits& hits : Pending) {
    // Books listed only for an error have no memos; they count in BookCount but not in FoundBooks.
    if (!hits.Memos.empty()) ++FoundBooks;
    MemoTotal += int(hits.Memos.size());
    Rows.push_back(std::move(hits));
  }
  Pending.clear();
  endInsertRows();
}

const TBookHits* TSearchResultsModel::BookRowOf(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  // A book index names its own row; a memo index finds its book through its id minus one.
  const size_t row = index.internalId() == 0 ? size_t(index.row()) : size_t(index.internalId() - 1);
  return row < Rows.size() ? &Rows[row] : nullptr;
}

const TSearchedBook* TSearchResultsModel::BookAt(const QModelIndex& index) const {
  const TBookHits* row = BookRowOf(index);
  return row ? &Books[size_t(row->Source)] : nullptr;
}

const TMemoHit* TSearchResultsModel::HitAt(const QModelIndex& index) const {
  const TBookHits* row = BookRowOf(index);
  // Book indexes have no hit.
  if (!row || index.internalId() == 0) return nullptr;
  return &row->Memos.at(size_t(index.row()));
}

QModelIndex TSearchResultsModel::index(int row, int column, const QModelIndex& parent) const {
  if (!hasIndex(row, column, parent)) return {};
  // A memo's id stores its book row + 1, and a book's id stays 0.
  return createIndex(row, column, parent.isValid() ? quintptr(parent.row()) + 1 : 0);
}

QModelIndex TSearchResultsModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  // Rebuilds the book index from the id; book rows have no parent.
  return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int TSearchResultsModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return int(Rows.size());
  // Memo rows, and columns other than 0, have no children.
  if (parent.internalId() != 0 || parent.column() != 0) return 0;
  return int(Rows[size_t(parent.row())].Memos.size());
}

int TSearchResultsModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TSearchResultsModel::data(const QModelIndex& index, int role) const {
  const TBookHits* row = BookRowOf(index);
  if (!row) return {};
  if (index.internalId() == 0) return BookData(*row, role);
  return MemoData(row->Memos.at(size_t(index.row())), role);
}

QVariant TSearchResultsModel::BookData(const TBookHits& row, int role) const {
  const TSearchedBook& book = Books[size_t(row.Source)];
  switch (role) {
    case Qt::DisplayRole: {
      QString text = book.Title;
      if (!book.Folder.isEmpty()) text += QStringLiteral("  (%1)").arg(book.Folder);
      // A book that could not be searched shows the error in place of the match count and the
      // damage note.
      if (!row.Error.isEmpty()) return text + QStringLiteral("  ") + Msg::BookNotSearched(row.Error.simplified());
      if (!row.Memos.empty()) text += QStringLiteral("  ") + Msg::SearchMatchCount(row.MatchCount);
      if (!row.Damage.isEmpty()) text += QStringLiteral("  ") + row.Damage;
      return text;
    }
    case Qt::ToolTipRole:
      if (!row.Error.isEmpty()) return row.Error;
      return row.Damage.isEmpty() ? book.Path : book.Path + u'\n' + row.Damage;
    case Qt::FontRole: {
      QFont font;
      font.setBold(true);
      return font;
    }
    default:
      return {};
  }
}

QVariant TSearchResultsModel::MemoData(const TMemoHit& hit, int role) const {
  switch (role) {
    case Qt::DisplayRole:
      // A single match shows the title alone.
      return hit.MatchCount > 1 ? QStringLiteral("%1 (%2)").arg(hit.Title, Msg::SearchMatchCount(hit.MatchCount))
                                : hit.Title;
    case SnippetRole:
      // Shortened is recomputed for each role; the same hit gives the same result, so text and
      // offsets agree.
      return Shortened(hit).Text;
    case SnippetMatchStartRole:
      return Shortened(hit).Match.Start;
    case SnippetMatchLengthRole:
      return Shortened(hit).Match.Length;
    default:
      return {};
  }
}
