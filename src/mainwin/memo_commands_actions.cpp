#include "mainwin/memo_commands.h"

#include "app/vopa_prm.h"
#include "book/book.h"
#include "book/current_book.h"
#include "book/memo.h"
#include "book/memo_type.h"
#include "book/messages.h"
#include "book/text_trim.h"
#include "mainwin/main_actions.h"
#include "mainwin/memo_list_box.h"
#include "view/paper_text.h"
#include "view/view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The same date and time forms as the dates in book files.
const QString kShortDateFormat = QStringLiteral("yyyy/MM/dd");
const QString kLongTimeFormat = QStringLiteral("H:mm:ss");

// The edit control with the keyboard focus: a memo editor or a one-line field.
struct TFocusedEdit {
  QPlainTextEdit* Memo = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
  QLineEdit* Line = qobject_cast<QLineEdit*>(QApplication::focusWidget());

  bool Exists() const { return Memo || Line; }
  bool HasSelection() const { return Memo ? Memo->textCursor().hasSelection() : Line && Line->hasSelectedText(); }
  void Copy() const { Memo ? Memo->copy() : Line->copy(); }
  void Cut() const { Memo ? Memo->cut() : Line->cut(); }
  void Paste() const { Memo ? Memo->paste() : Line->paste(); }
  // Replaces the selection, or inserts at the caret.
  void Insert(const QString& text) const { Memo ? Memo->insertPlainText(text) : Line->insert(text); }
};

void InsertNow(const QString& format, bool date) {
  const TFocusedEdit edit;
  if (!edit.Exists()) return;
  const QDateTime now = QDateTime::currentDateTime();
  edit.Insert(date ? now.date().toString(format) : now.time().toString(format));
}

}  // namespace

void TMemoCommands::ConnectActions() {
  const auto command = [this](QAction* action, std::function<void()> run) {
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] { Run(run); });
  };
  const auto dispatch = [this, &command](QAction* action, std::function<TMemoCommand()> code) {
    command(action, [this, code = std::move(code)] { DoMemoCommand(code()); });
  };
  const auto fixed = [](TMemoCommand code) { return [code] { return code; }; };
  dispatch(Actions.acNewMemo, fixed(mcNewMemo));
  dispatch(Actions.acUp, fixed(mcUp));
  dispatch(Actions.acDown, fixed(mcDown));
  dispatch(Actions.acNextMemo, fixed(mcNext));
  dispatch(Actions.acPreviousMemo, fixed(mcPrevious));
  dispatch(Actions.acTop, fixed(mcFirst));
  dispatch(Actions.acBottom, fixed(mcLast));
  dispatch(Actions.acDevide, fixed(mcDivide));
  dispatch(Actions.acJoint, fixed(mcJoin));
  dispatch(Actions.acEscapeFocus, fixed(mcEscape));
  for (QAction* up : {Actions.acMoveUp, Actions.acMoveTop})
    dispatch(up, [this] { return ShiftHeld() ? mcMoveTop : mcMoveUp; });
  for (QAction* down : {Actions.acMoveDown, Actions.acMoveBottom})
    dispatch(down, [this] { return ShiftHeld() ? mcMoveBottom : mcMoveDown; });
  command(Actions.EditCut1, [] {
    if (const TFocusedEdit edit; edit.Exists()) edit.Cut();
  });
  command(Actions.EditPaste1, [this] {
    // A book shown with no memo current takes a paste into its top memo, as it takes a key.
    if (!TFocusedEdit().Exists() && Current.Book() && !Current.Memo() && Current.Book()->Count() > 0 && View) {
      View->SetPaperFocus(true);
      Current.SelectMemoAt(0);
    }
    if (const TFocusedEdit edit; edit.Exists()) edit.Paste();
  });
  command(Actions.acInputDate, [] { InsertNow(kShortDateFormat, true); });
  command(Actions.acInputTime, [] { InsertNow(kLongTimeFormat, false); });
  for (QAction* action : Actions.RoutedThroughWindow()) RoutedKeys.append(action->shortcuts());
  qApp->installEventFilter(this);
}

void TMemoCommands::acTrashMemoExecute() {
  // The action is enabled only while a memo is current.
  Q_ASSERT(Current.Book() && Current.Memo());
  if (Current.Book() == Trash)
    DeleteCurrentMemo();
  else
    MoveCurrentMemoTo(Trash);
}

void TMemoCommands::acChangeMemoTitleExecute() {
  if (!Current.Memo()) return;
  const QString old = MemoTitle(*Current.Memo());
  bool accepted = false;
  const QString title = QInputDialog::getText(&Window, Msg::MemoTitleCaption(), Msg::MemoTitlePrompt(),
                                              QLineEdit::Normal, old, &accepted);
  // An empty title removes the option, so the list falls back to the memo's own title.
  if (accepted && title != old) Current.Memo()->SetOption(kOptTitle, title);
}

void TMemoCommands::acCopyExecute() {
  if (const TFocusedEdit edit; edit.HasSelection())
    edit.Copy();
  else if (Current.Memo())
    QApplication::clipboard()->setText(ToEditorText(Current.Memo()->Text()));
}

void TMemoCommands::acPastAsNewMemoExecute() {
  const QString text = QApplication::clipboard()->text();
  if (text.isEmpty()) return;
  const int index = Current.InsertMemo(ToMemoText(text), 0, nullptr);
  if (index < 0) return;
  Current.SelectMemoAt(index);
  // The new memo is at the top; the pile may be scrolled far from it.
  ShowCurrentInPile();
}

void TMemoCommands::acEnAAExecute() {
  TSMemo* memo = Current.Memo();
  if (!memo) return;
  if (memo->GetOption(kOptType) == kTypeAAMemo)
    SetMemoType(memo, kTypeTextMemo);
  else if (!TrimControls(memo->Text().trimmed()).isEmpty())
    SetMemoType(memo, kTypeAAMemo);  // a blank memo has no picture to show
}

void TMemoCommands::SetMemoType(TSMemo* memo, const QString& typeText) {
  if (memo->GetOption(kOptType) == typeText) return;
  // The view and the list follow the memo.
  memo->SetOption(kOptType, typeText);
  UpdateActions();
}
