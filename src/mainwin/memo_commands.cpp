/*
 * Carries out memo commands on the current book and keeps the memo list and the actions' enabled
 * state in step with it. The book's signals only set ListChanged, CurrentChanged or ActionsChanged
 * and call ShowChanges, which does the work once UpdateLock is back at zero. Each command raises
 * the lock through a TUpdateGuard, so the several signals one command causes end in a single
 * refresh. DoMemoCommand lets the current view see each command before and after, remaps the wheel
 * and Shift variants, and then acts through Current. The list box reports the user's picks back
 * through QumColListBox1IdxChange and QumColListBox1Click.
 */
#include "mainwin/memo_commands.h"

#include "book/book.h"
#include "book/current_book.h"
#include "book/memo.h"
#include "book/messages.h"
#include "book/vopa_error.h"
#include "book/write_access.h"
#include "mainwin/main_actions.h"
#include "mainwin/memo_list_box.h"
#include "view/pile_view.h"

#include <QAction>
#include <QScrollBar>
#include <climits>

namespace {

// Wheel and previous/next become first/last while Shift is held; a new memo is inserted.
TMemoCommand Remapped(TMemoCommand code, bool shiftHeld) {
  switch (code) {
    case mcWheelUp:
    case mcPrevious:
      return shiftHeld ? mcFirst : mcPrevious;
    case mcWheelDown:
    case mcNext:
      return shiftHeld ? mcLast : mcNext;
    case mcNewMemo:
      return mcInsertNew;
    default:
      return code;
  }
}

// Returns the index a move command asks for; mcMoveBottom falls to the default INT_MAX, a target
// past any real index. For example, mcMoveUp at index 3 gives 2, and mcMoveTop gives 0 from
// anywhere.
int MoveTarget(TMemoCommand code, int index) {
  switch (code) {
    case mcMoveTop:
      return 0;
    case mcMoveUp:
      return index - 1;
    case mcMoveDown:
      return index + 1;
    default:
      return INT_MAX;
  }
}

}  // namespace

TMemoCommands::TMemoCommands(TParts parts)
    : Current(parts.Current),
      Actions(parts.Actions),
      List(parts.List),
      Window(parts.Window),
      Prm(parts.Prm),
      Pile(parts.Pile),
      Trash(parts.Trash),
      Run(std::move(parts.Run)) {
  // The list asks for each visible row's text; with no book, or an index at or past the count, the
  // row gets an empty title.
  List.SetOnData([this](int index) {
    return Current.Book() && index < Current.Book()->Count() ? MemoTitle(*Current.Book()->MemoAt(index)) : QString();
  });
  connect(&Current, &TCurrentBook::BookChanged, this, [this] {
    List.setEnabled(Current.Book() != nullptr);
    // Some actions depend on the book itself (the page view is refused in the trash).
    ListChanged = true;
    ActionsChanged = true;
    ShowChanges();
  });
  connect(&Current, &TCurrentBook::MemoEntered, this, [this] {
    CurrentChanged = true;
    ActionsChanged = true;
    ShowChanges();
  });
  // Insert, remove and move all need the count and the selection redone, so the three share one
  // handler.
  const auto listChanged = [this] {
    ListChanged = true;
    ShowChanges();
  };
  connect(&Current, &TCurrentBook::MemoInserted, this, listChanged);
  connect(&Current, &TCurrentBook::MemoRemoved, this, listChanged);
  connect(&Current, &TCurrentBook::MemoMoved, this, listChanged);
  // A new text, title or type may change the memo's title.
  connect(&Current, &TCurrentBook::MemoChanged, this, [this](int index, TMemoAspect aspect) {
    // Only the one row is repainted; the count and the selection stay as they are.
    if (aspect != TMemoAspect::Option) List.RepaintItem(index);
  });
}

void TMemoCommands::BeginUpdate() { ++UpdateLock; }

void TMemoCommands::EndUpdate() {
  // An end after a flush has nothing left to end.
  if (UpdateLock > 0) --UpdateLock;
  ShowChanges();
}

void TMemoCommands::FlushUpdate() {
  // Dropping the lock to zero also releases any outer guards; their later EndUpdate calls find
  // zero and leave it there.
  UpdateLock = 0;
  ShowChanges();
}

void TMemoCommands::ShowChanges() {
  // While locked, the flags only build up; nothing is cleared, so every change is still shown when
  // the lock reaches zero.
  if (UpdateLock > 0) return;
  // A list change already includes the selection, so the current-memo-only branch is needed just
  // when the list itself did not change.
  if (ListChanged) {
    List.SetCount(Current.Book() ? Current.Book()->Count() : 0);
    List.SetItemIndex(Current.MemoIndex());
    List.viewport()->update();
    emit ListUpdated();
  } else if (CurrentChanged) {
    List.SetItemIndex(Current.MemoIndex());
    emit ListUpdated();
  }
  ListChanged = false;
  CurrentChanged = false;
  // UpdateActions clears ActionsChanged itself.
  if (ActionsChanged) UpdateActions();
}

void TMemoCommands::DoMemoCommand(TMemoCommand code) {
  // From start-up to shut-down a book is always current; only the shut-down leaves none.
  Q_ASSERT(Current.Book());
  TUpdateGuard update(*this);
  if (View) View->BeforeCommand(code);
  // When IsConsumed takes the code, the command ends here; the guard's destructor still shows
  // whatever changed.
  if (IsConsumed(code)) return;
  // Remapping comes after the view's BeforeCommand, so the view sees the raw code, such as
  // mcWheelUp, while AfterCommand gets the remapped one.
  code = Remapped(code, ShiftHeld());
  const int index = Current.MemoIndex();
  switch (code) {
    case mcInsertNew:
      // A new memo goes in at the top and becomes current only when InsertMemo returns a real
      // index (zero or more).
      if (Current.InsertMemo(QString(), 0, nullptr) >= 0) Current.SelectMemoAt(0);
      break;
    case mcFirst:
      Current.SelectMemoAt(0);
      break;
    case mcPrevious:
      if (index > 0) Current.SelectMemoAt(index - 1);
      break;
    case mcNext:
      Current.SelectMemoAt(index + 1);
      break;
    case mcLast:
      Current.SelectMemoAt(INT_MAX);
      break;
    case mcNoMemo:
      Current.SetMemo(nullptr);
      break;
    case mcMoveTop:
    case mcMoveUp:
    case mcMoveDown:
    case mcMoveBottom:
      Current.MoveMemo(index, MoveTarget(code, index));
      break;
    default:
      break;
  }
  if (View) View->AfterCommand(code);
  ActionsChanged = true;
  // The command's changes are shown before returning, even when the caller holds an update of its
  // own; the guard's EndUpdate then finds nothing left.
  FlushUpdate();
}

void TMemoCommands::UpdateActions() {
  const int index = Current.MemoIndex();
  const bool haveMemo = Current.Book() && Current.Memo();
  // Dividing and joining are offered only in the pile view, and only for a memo whose type is not
  // kTypeAAMemo.
  const bool inPile = View && View == Pile;
  const bool textMemo = Current.Memo() && Current.Memo()->GetOption(kOptType) != kTypeAAMemo;
  Actions.acTrashMemo->setEnabled(haveMemo);
  Actions.acMoveUp->setEnabled(Current.Book() && index > 0);
  // haveMemo is checked first, so Current.Book() is never null when Count() is called.
  Actions.acMoveDown->setEnabled(haveMemo && index < Current.Book()->Count() - 1);
  Actions.acDevide->setEnabled(haveMemo && inPile && textMemo);
  Actions.acJoint->setEnabled(Current.Book() && index > 0 && inPile && textMemo);
  Actions.acChangetoPageView->setEnabled(Current.Book() != Trash);
  // Nothing to write without a book.
  Actions.acSaveAsText->setEnabled(Current.Book() != nullptr);
  ActionsChanged = false;
  emit ActionsUpdated();
}

void TMemoCommands::SetCurrentView(TView* view) {
  // Setting the same view again does nothing, so Activate is not run twice.
  if (view == View) return;
  {
    TUpdateGuard update(*this);
    if (View) View->Deactivate();
    View = view;
    if (view) view->Activate();
    Current.EnterAgain();
    // UpdateActions depends on View through inPile, so the actions must be redone after the
    // switch.
    ActionsChanged = true;
  }
  // This runs after the guard's scope closes, so the list and the actions are already up to date
  // when the pile scrolls.
  ShowCurrentInPile();
  // Whatever switched the view (a button, a menu), typing goes on in the current memo.
  if (View) View->SetPaperFocus(true);
}

void TMemoCommands::Detach() {
  // Once all three are null, inPile is false everywhere and ShowCurrentInPile returns at once.
  View = nullptr;
  Pile = nullptr;
  Trash = nullptr;
}

void TMemoCommands::ShowCurrentInPile() {
  if (!View || View != Pile) return;
  // The cast relies on Pile always being a TPileView.
  auto* pile = static_cast<TPileView*>(Pile);
  if (Current.Memo()) {
    pile->Notify(TViewNotify::vnShowCurrent);
  } else {
    // With no memo current, the pile is scrolled back to its top.
    pile->ScrollBox()->verticalScrollBar()->setValue(0);
    // With no memo current the pile itself takes the keys, and hands them to the top memo.
    pile->SetPaperFocus(pile->PaperFocus);
  }
  pile->Control->update();
}

void TMemoCommands::DeleteCurrentMemo() {
  const int index = Current.MemoIndex();
  if (index < 0) return;
  TUpdateGuard update(*this);
  Current.RemoveMemo(index);
  // Selecting the same index makes the memo that followed the removed one current.
  Current.SelectMemoAt(index);
}

void TMemoCommands::MoveCurrentMemoTo(TBook* target) {
  const int index = Current.MemoIndex();
  // Moving within one book, having no target, or having no current memo does nothing.
  if (!target || target == Current.Book() || index < 0) return;
  // Moved in memory, the memo would come back in the one file or be missing from the other.
  if (const QString refusal = ChangeRefusal({Current.Book()->GetPath(), target->GetPath()}); !refusal.isEmpty())
    throw EVopaError(Msg::MemoNotMoved(refusal));
  // The guard starts only after the refusal check, so a refused move throws before anything
  // changes.
  TUpdateGuard update(*this);
  TBook& source = *Current.Book();
  // The memo goes to the top of target (index 0), and the memo that followed it in the source
  // becomes current.
  target->AcceptMemo(Current.TakeMemo(index), 0, source);
  Current.SelectMemoAt(index);
}

void TMemoCommands::QumColListBox1IdxChange() {
  // Focus stays on the list while the user picks from it; a click hands focus back to the paper.
  if (View) View->SetPaperFocus(false);
  const int selected = List.ItemIndex();
  // Picking the row that is already current changes nothing, so the pile is not scrolled.
  if (selected == Current.MemoIndex()) return;
  Current.SelectMemoAt(selected);
  if (View && View == Pile) View->Notify(TViewNotify::vnShowCurrent);
}

void TMemoCommands::QumColListBox1Click() {
  if (View) View->SetPaperFocus(true);
}
