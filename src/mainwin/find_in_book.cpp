/*
 * Finds text in the current book for the find bar. TakeQuery folds the query once per change. Each
 * memo's folded text and match list are cached in Entries, one per memo; MatchesOf builds them
 * lazily, and the book's insert, remove, move and text-change signals keep them in step. Find
 * walks forward or backward through the memos from the caret or selection, wraps once to the other
 * end, jumps to the match and shows its number among all matches. Every command from an action or
 * the bar runs through the given runner, and the highlight in every view follows the bar's
 * visibility and the folded query.
 */
#include "mainwin/find_in_book.h"

#include "book/book.h"
#include "book/current_book.h"
#include "book/memo.h"
#include "book/messages.h"
#include "mainwin/find_bar.h"
#include "mainwin/main_actions.h"
#include "view/view.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>

#include <algorithm>
#include <climits>

TFindInBook::TFindInBook(TParts parts)
    : Current(parts.Current),
      Bar(parts.Bar),
      CurrentView(std::move(parts.CurrentView)),
      Views(std::move(parts.Views)),
      Run(std::move(parts.Run)) {
  // command connects an action so that its step runs inside the runner.
  const auto command = [this](QAction* action, std::function<void()> run) {
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] { Run(run); });
  };
  command(parts.Actions.acFind, [this] { Open(); });
  command(parts.Actions.acFindNext, [this] { FindNext(); });
  command(parts.Actions.acFindPrevious, [this] { FindPrevious(); });
  // Escape belongs to the window's actions; in the bar it closes the bar.
  command(parts.Actions.acEscapeFocus, [this] {
    if (Bar.HasFocus()) Close();
  });
  connect(&Bar, &TFindBar::QueryEdited, this, [this] { Run([this] { QueryEdited(); }); });
  // A changed option is handled as an edited query: TakeQuery notices the case switch and folds
  // everything again.
  connect(&Bar, &TFindBar::OptionsChanged, this, [this] { Run([this] { QueryEdited(); }); });
  connect(&Bar, &TFindBar::NextAsked, this, [this] { Run([this] { FindNext(); }); });
  connect(&Bar, &TFindBar::PreviousAsked, this, [this] { Run([this] { FindPrevious(); }); });
  connect(&Bar, &TFindBar::CloseAsked, this, [this] { Run([this] { Close(); }); });
  ConnectCurrentBook();
}

void TFindInBook::ConnectCurrentBook() {
  // Another book drops every cached entry; the count is redrawn only while the bar shows.
  connect(&Current, &TCurrentBook::BookChanged, this, [this] {
    Entries.clear();
    if (Bar.isVisible()) ShowCount();
  });
  connect(&Current, &TCurrentBook::MemoInserted, this, [this](int index) {
    // An empty cache stays empty, because SyncEntries fills it on demand. Otherwise a blank entry
    // goes in at the new memo's place; for example, inserting at 2 among 5 entries shifts entries
    // 2 to 4 into 3 to 5, and an index equal to the size appends.
    if (!Entries.empty() && size_t(index) <= Entries.size()) Entries.insert(Entries.begin() + index, TEntry());
    if (Bar.isVisible()) ShowCount();
  });
  connect(&Current, &TCurrentBook::MemoRemoved, this, [this](int index) {
    // Dropping the removed memo's entry keeps every later entry beside its memo.
    if (size_t(index) < Entries.size()) Entries.erase(Entries.begin() + index);
    if (Bar.isVisible()) ShowCount();
  });
  connect(&Current, &TCurrentBook::MemoMoved, this, [this](int from, int to) {
    // A move with either end outside the cache leaves the cache as it is; SyncEntries rebuilds it
    // if its length no longer matches the book.
    if (size_t(from) >= Entries.size() || size_t(to) >= Entries.size()) return;
    // For example, moving from 0 to 2 in [a, b, c] takes a out, leaving [b, c], and inserts it at
    // 2, giving [b, c, a].
    TEntry moved = std::move(Entries[size_t(from)]);
    Entries.erase(Entries.begin() + from);
    Entries.insert(Entries.begin() + to, std::move(moved));
    if (Bar.isVisible()) ShowCount();
  });
  connect(&Current, &TCurrentBook::MemoChanged, this, [this](int index, TMemoAspect aspect) {
    // Only text edits reset an entry; the reset drops both the folded text and the matches, and
    // other aspects leave them as they are.
    if (aspect != TMemoAspect::Text || size_t(index) >= Entries.size()) return;
    Entries[size_t(index)] = TEntry();
    if (Bar.isVisible()) ShowCount();
  });
}

void TFindInBook::Open() {
  QString proposed;
  // A non-empty selection in the current memo proposes its text; Start and Length index the memo's
  // Text().
  if (const std::optional<TTextMatch> selected = Selection(); selected && selected->Length > 0) {
    proposed = Current.Memo()->Text().mid(selected->Start, selected->Length);
    // The field holds one line.
    if (proposed.contains(QLatin1Char('\r')) || proposed.contains(QLatin1Char('\n'))) proposed.clear();
  }
  Bar.Open(proposed);
  // These run after Bar.Open so that the highlight sees the bar visible and takes any replaced
  // query.
  TakeQuery();
  ShowHighlight();
  // A proposed query is found where it was selected; an earlier one is shown, not moved to.
  if (!proposed.isEmpty())
    Find(TFrom::Caret);
  else
    ShowCount();
}

void TFindInBook::FindNext() {
  // With the bar hidden, a remembered query is still searched, so the next and previous keys
  // repeat the last search without reopening the bar.
  if (!Bar.isVisible() && Bar.Query().isEmpty()) {
    Open();
    return;
  }
  if (TakeQuery()) ShowHighlight();
  // Starting after the selection moves past the match now selected instead of finding it again.
  Find(TFrom::AfterSelection);
}

void TFindInBook::FindPrevious() {
  if (!Bar.isVisible() && Bar.Query().isEmpty()) {
    Open();
    return;
  }
  if (TakeQuery()) ShowHighlight();
  Find(TFrom::BeforeSelection);
}

void TFindInBook::Close() {
  Bar.hide();
  // Because the bar is now hidden, ShowHighlight sends an empty query to every view.
  ShowHighlight();
  if (TView* view = CurrentView()) view->SetPaperFocus(true);
}

void TFindInBook::QueryEdited() {
  if (TakeQuery()) ShowHighlight();
  // Typing searches from the selection's start, so a match already under the caret grows with the
  // query instead of being skipped.
  Find(TFrom::Caret);
}

bool TFindInBook::TakeQuery() {
  const TFindOptions options = Bar.Options();
  // Only a change of case sensitivity alters the folded memo texts. A new query under the same
  // options keeps them and only reruns the matching.
  const bool foldChanged = options.CaseSensitive != Options.CaseSensitive;
  if (!foldChanged && Bar.Query() == Query) return false;
  Query = Bar.Query();
  Options = options;
  FoldedQuery = FoldQuery(Query, Options);
  for (TEntry& entry : Entries) {
    if (foldChanged) entry.Folded.reset();
    entry.Searched = false;
  }
  return true;
}

void TFindInBook::ShowHighlight() {
  // A hidden bar sends an empty query to every view.
  const TFindHighlight highlight{Bar.isVisible() ? FoldedQuery : QString(), Options};
  for (TView* view : Views) view->SetHighlight(highlight);
}

std::optional<TTextMatch> TFindInBook::Selection() const {
  TView* view = CurrentView();
  // With no current view or no current memo there is no selection.
  return view && Current.Memo() ? view->SelectionInCurrentMemo() : std::nullopt;
}

void TFindInBook::Find(TFrom from) {
  // There is nothing to search when the folded query is blank or the book has no memos.
  const int count = Current.Book() ? Current.Book()->Count() : 0;
  if (FoldedQuery.isEmpty() || count == 0) {
    Bar.ShowNoCount();
    return;
  }
  int memo = Current.MemoIndex();
  int position = 0;
  // With no current memo, a forward search starts at the top of the first memo and a backward one
  // past the end of the last, INT_MAX being beyond any match start.
  if (memo < 0) {
    memo = from == TFrom::BeforeSelection ? count - 1 : 0;
    position = from == TFrom::BeforeSelection ? INT_MAX : 0;
  } else if (const std::optional<TTextMatch> selected = Selection()) {
    // For example, a selection at 10 with length 4 starts a next search at 14, and a previous or
    // typed search at 10; backward looks for matches starting before 10.
    position = from == TFrom::AfterSelection ? selected->Start + selected->Length : selected->Start;
  } else if (from == TFrom::AfterSelection) {
    // A memo without a caret (art) was searched as a whole.
    position = INT_MAX;
  }
  const bool forward = from != TFrom::BeforeSelection;
  std::optional<TPlace> found = forward ? FindForward(memo, position) : FindBackward(memo, position);
  // A miss from the start point wraps once and searches the whole book from the other end; a miss
  // there too means no match anywhere.
  const bool wrapped = !found;
  if (!found) found = forward ? FindForward(0, 0) : FindBackward(count - 1, INT_MAX);
  if (!found) {
    Bar.ShowNothingFound();
    return;
  }
  Jump(*found);
  // The shown number is 1-based; for example, 3 matches in earlier memos and index 1 in this memo
  // give 5.
  Bar.ShowCount(MatchesBefore(found->Memo) + found->Index + 1, TotalMatches());
  Bar.ShowNotice(!wrapped ? QString() : forward ? Msg::FindWrappedToTop() : Msg::FindWrappedToBottom());
}

// Takes the first match in the starting memo whose start is at or after position, and from each
// later memo its first match.
std::optional<TFindInBook::TPlace> TFindInBook::FindForward(int memo, int position) {
  const int count = Current.Book()->Count();
  for (int index = memo; index < count; ++index) {
    const std::vector<TTextMatch>& matches = MatchesOf(index);
    const int from = index == memo ? position : 0;
    auto found =
        std::find_if(matches.begin(), matches.end(), [from](const TTextMatch& match) { return match.Start >= from; });
    if (found != matches.end()) return TPlace{index, int(found - matches.begin())};
  }
  return std::nullopt;
}

std::optional<TFindInBook::TPlace> TFindInBook::FindBackward(int memo, int position) {
  for (int index = memo; index >= 0; --index) {
    const std::vector<TTextMatch>& matches = MatchesOf(index);
    const int before = index == memo ? position : INT_MAX;
    // Scans from the back for the last match starting before position. The reverse iterator
    // becomes a front index by rend() - found - 1; for example, among 4 matches, rbegin gives 4 -
    // 0 - 1 = 3.
    auto found = std::find_if(matches.rbegin(), matches.rend(),
                              [before](const TTextMatch& match) { return match.Start < before; });
    if (found != matches.rend()) return TPlace{index, int(matches.rend() - found) - 1};
  }
  return std::nullopt;
}

void TFindInBook::Jump(const TPlace& place) {
  TView* view = CurrentView();
  if (!view) return;
  // Typing in the bar keeps the keyboard there; a search from a paper goes on in the paper.
  const bool fromPaper = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr;
  const TTextMatch match = Entries[size_t(place.Memo)].Matches[size_t(place.Index)];
  const bool paperFocus = view->PaperFocus;
  // While the bar has the keyboard, the view's paper focus is turned off during the memo switch
  // through TView's own SetPaperFocus rather than any override. It is then restored to its earlier
  // value.
  if (Bar.HasFocus()) view->TView::SetPaperFocus(false);
  if (Current.MemoIndex() != place.Memo) Current.SelectMemoAt(place.Memo);
  view->TView::SetPaperFocus(paperFocus);
  view->SelectInCurrentMemo(match);
  // The keyboard goes back into the paper only when the search started from one.
  if (fromPaper) view->SetPaperFocus(true);
}

// The number is the count of matches in earlier memos plus those in this memo starting at or
// before the selection's start. For example, 2 earlier matches and matches at 5 and 20 with the
// caret at 12 give 3. With no current memo it shows 0 of the total.
void TFindInBook::ShowCount() {
  const int count = Current.Book() ? Current.Book()->Count() : 0;
  if (FoldedQuery.isEmpty() || count == 0) {
    Bar.ShowNoCount();
    return;
  }
  const int total = TotalMatches();
  if (total == 0) {
    Bar.ShowNothingFound();
    return;
  }
  int number = 0;
  if (const int memo = Current.MemoIndex(); memo >= 0) {
    const std::optional<TTextMatch> selected = Selection();
    const int caret = selected ? selected->Start : 0;
    const std::vector<TTextMatch>& matches = MatchesOf(memo);
    number = MatchesBefore(memo) + int(std::count_if(matches.begin(), matches.end(), [caret](const TTextMatch& match) {
               return match.Start <= caret;
             }));
  }
  Bar.ShowCount(number, total);
}

void TFindInBook::SyncEntries() {
  const size_t count = size_t(Current.Book() ? Current.Book()->Count() : 0);
  // Kept in step by the book's signals; a book of another length starts afresh.
  if (Entries.size() != count) {
    Entries.clear();
    // The new entries are blank; MatchesOf fills each one when it is first needed.
    Entries.resize(count);
  }
}

const std::vector<TTextMatch>& TFindInBook::MatchesOf(int memo) {
  SyncEntries();
  TEntry& entry = Entries[size_t(memo)];
  if (!entry.Searched) {
    // The folded text is built only when missing and is reused across queries until the memo's
    // text or the case option changes.
    if (!entry.Folded) entry.Folded.emplace(Current.Book()->MemoAt(memo)->Text(), Options);
    entry.Matches = FindAll(*entry.Folded, FoldedQuery);
    entry.Searched = true;
  }
  return entry.Matches;
}

int TFindInBook::MatchesBefore(int memo) {
  int before = 0;
  // Counting the matches before a memo searches every earlier memo, which fills their caches.
  for (int index = 0; index < memo; ++index) before += int(MatchesOf(index).size());
  return before;
}

// The total is the count of matches before an index one past the last memo.
int TFindInBook::TotalMatches() { return MatchesBefore(Current.Book() ? Current.Book()->Count() : 0); }
