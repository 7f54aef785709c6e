#pragma once

#include "view/memo_command.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QWheelEvent;
class QWidget;
class TBook;
class TCurrentBook;
class TQumColListBox;
class TSMemo;
class TView;
struct TMainActions;
struct TVopaPrm;

// The memo commands on the current book and the current view: the dispatcher, the memo actions,
// the memo list and the enabled state of the actions, which follow the current book and memo.
class TMemoCommands : public QObject {
  Q_OBJECT
 public:
  // Runs a command inside the window's error boundary.
  using TRunner = std::function<void(const std::function<void()>&)>;
  struct TParts {
    TCurrentBook& Current;
    TMainActions& Actions;
    TQumColListBox& List;
    // The dialogs' parent; input inside it is watched once the actions are connected.
    QWidget& Window;
    const TVopaPrm& Prm;
    TView* Pile = nullptr;
    TBook* Trash = nullptr;
    TRunner Run;
  };
  explicit TMemoCommands(TParts parts);

  // Connects the actions the dispatcher carries out and routes the window's keys and wheel to it.
  void ConnectActions();
  // Keys and wheel inside area stay its own: none of them reaches the memo commands.
  void LeaveInputTo(QWidget* area);
  void DoMemoCommand(TMemoCommand code);
  void UpdateActions();

  TView* CurrentView() const { return View; }
  void SetCurrentView(TView* view);
  // The views and the trash are about to go; nothing reaches them from here any more.
  void Detach();
  void ShowCurrentInPile();

  void DeleteCurrentMemo();
  // Moves the current memo to the top of target; refused (thrown) when either file cannot change.
  void MoveCurrentMemoTo(TBook* target);
  // Switches a memo's "Type" option and lets the current view show it anew.
  void SetMemoType(TSMemo* memo, const QString& typeText);

  void acTrashMemoExecute();
  void acChangeMemoTitleExecute();
  void acCopyExecute();
  void acPastAsNewMemoExecute();
  void acEnAAExecute();
  void QumColListBox1IdxChange();
  void QumColListBox1Click();

  bool ShiftHeld() const;
  Qt::MouseButtons HeldButtons() const;

 signals:
  // The memo list was brought up to date with the current book and memo.
  void ListUpdated();
  // The actions' enabled state was brought up to date.
  void ActionsUpdated();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TUpdateGuard;
  void BeginUpdate();
  void EndUpdate();
  // Shows what changed now, even inside an update someone else holds.
  void FlushUpdate();
  // Brings the list and the actions up to date with what changed, unless an update holds them.
  void ShowChanges();
  void WheelToCommand(QWheelEvent* event);

  TCurrentBook& Current;
  TMainActions& Actions;
  TQumColListBox& List;
  QWidget& Window;
  const TVopaPrm& Prm;
  TView* Pile;
  TBook* Trash;
  TRunner Run;
  TView* View = nullptr;
  int UpdateLock = 0;
  bool ListChanged = false;
  bool CurrentChanged = false;
  bool ActionsChanged = false;
  QList<QKeySequence> RoutedKeys;
  QList<QPointer<QWidget>> OwnInputAreas;
  int WheelRest = 0;
  Qt::KeyboardModifiers InputModifiers;
  Qt::MouseButtons InputButtons;
};

// Holds the memo list's updates back while it lives; the outermost one shows them once as it
// ends, on every way out of its scope.
class TUpdateGuard {
 public:
  explicit TUpdateGuard(TMemoCommands& commands) : Commands(commands) { Commands.BeginUpdate(); }
  ~TUpdateGuard() { Commands.EndUpdate(); }
  TUpdateGuard(const TUpdateGuard&) = delete;
  TUpdateGuard& operator=(const TUpdateGuard&) = delete;

 private:
  TMemoCommands& Commands;
};
