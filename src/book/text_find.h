#pragma once

#include <QString>

#include <optional>
#include <vector>

// How a text is compared with a query.
struct TFindOptions {
  bool CaseSensitive = false;
};

// A stretch of a memo's text, in UTF-16 units of the original (unfolded) text.
struct TTextMatch {
  int Start = 0;
  int Length = 0;
  friend bool operator==(const TTextMatch&, const TTextMatch&) = default;
};

// A text folded for searching, once: full and half width alike, letters in one case unless the
// options keep it, each line break one unit that a query's blank or nothing matches (Japanese
// writes no blank between words); with the way back to the original text.
class TFoldedText {
 public:
  TFoldedText() = default;
  TFoldedText(const QString& text, TFindOptions options);

  const QString& Folded() const { return FFolded; }
  // The stretch of the original text that folded [start, start + length) came from; a stretch
  // that begins or ends inside one folded character covers that whole character.
  TTextMatch Original(int start, int length) const;

 private:
  // Where the way back changes: from Folded on, either unit by unit (Block false) or every unit
  // to the whole stretch [Original, next piece's Original). Most text keeps one offset for long
  // runs, so a few pieces serve a whole memo.
  struct TPiece {
    int Folded = 0;
    int Original : 31 = 0;
    bool Block : 1 = false;
  };
  // Folded units from folded on come from the original ones from original on, unit by unit.
  void MapSame(int folded, int original);
  // Folded units from folded on all come from the original ones from original to the next piece.
  void MapBlock(int folded, int original);
  // The piece holding folded unit at.
  size_t PieceAt(int at) const;
  int StartOf(int at) const;
  int EndOf(int at) const;

  QString FFolded;
  // Sorted by Folded, closed by one piece at the ends of both texts.
  std::vector<TPiece> FPieces;
};

// The query folded as the texts are; empty when it holds nothing but blanks.
QString FoldQuery(const QString& query, TFindOptions options);
// Where a folded query is next in a folded text, at or after from, in folded units: a line break
// of the text matches a blank of the query or nothing, so the stretch may be longer than the query.
std::optional<TTextMatch> FindFolded(QStringView folded, QStringView foldedQuery, qsizetype from = 0);
// Every match of a folded query, left to right, none overlapping the one before.
std::vector<TTextMatch> FindAll(const TFoldedText& text, const QString& foldedQuery);
