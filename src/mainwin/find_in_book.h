#pragma once

#include "book/text_find.h"

#include <QObject>
#include <QString>
#include <functional>

#include <optional>
#include <vector>

class TCurrentBook;
class TFindBar;
class TView;
struct TMainActions;

// Finding in the current book: the find bar, its keys, the matches marked in the papers. Each
// memo's folded text and matches are kept until the memo changes, so a step to the next match
// costs no more than finding it among the matches.
class TFindInBook : public QObject {
  Q_OBJECT
 public:
  using TRunner = std::function<void(const std::function<void()>&)>;
  struct TParts {
    TCurrentBook& Current;
    const TMainActions& Actions;
    TFindBar& Bar;
    // The view showing the current book now, and every view that may show it.
    std::function<TView*()> CurrentView;
    std::vector<TView*> Views;
    TRunner Run;
  };
  explicit TFindInBook(TParts parts);

  // Opens the bar, proposing the current paper's selection as the query.
  void Open();
  // With the bar closed and no query yet, the next search opens the bar.
  void FindNext();
  void FindPrevious();
  // Closes the bar, leaving the selection at the match and the keyboard in the paper.
  void Close();

 private:
  // Where a search starts: at the caret (typing the query), after or before the selection.
  enum class TFrom : quint8 { Caret, AfterSelection, BeforeSelection };
  struct TEntry {
    std::optional<TFoldedText> Folded;
    std::vector<TTextMatch> Matches;
    bool Searched = false;
  };
  struct TPlace {
    int Memo = 0;
    int Index = 0;
  };

  void ConnectCurrentBook();
  void QueryEdited();
  // Folds the bar's query again when it or the options changed; true when something changed.
  bool TakeQuery();
  void ShowHighlight();
  void Find(TFrom from);
  std::optional<TPlace> FindForward(int memo, int position);
  std::optional<TPlace> FindBackward(int memo, int position);
  void Jump(const TPlace& place);
  // The count after an edit: the match at or before the caret among all of them.
  void ShowCount();
  const std::vector<TTextMatch>& MatchesOf(int memo);
  int MatchesBefore(int memo);
  int TotalMatches();
  void SyncEntries();
  std::optional<TTextMatch> Selection() const;

  TCurrentBook& Current;
  TFindBar& Bar;
  std::function<TView*()> CurrentView;
  std::vector<TView*> Views;
  TRunner Run;
  QString Query;
  QString FoldedQuery;
  TFindOptions Options;
  // One per memo of the current book, in its order; empty until a search needs them.
  std::vector<TEntry> Entries;
};
