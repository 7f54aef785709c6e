#pragma once

#include "book/book.h"
#include "mainwin/main_actions.h"
#include "mainwin/memo_commands.h"
#include "view/page_view.h"
#include "view/pile_paper.h"
#include "view/pile_view.h"
#include "view/view_host.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class QMenu;
class QPlainTextEdit;

enum class TViewKind { Pile, Page };

// A small main window for one view: the memo list beside the right-hand panel Panel2 (title
// bar Panel5 above the view), one book, made current in the same TCurrentBook the window uses,
// and the window's memo commands on them.
class TTestViewHost : public TViewHost {
 public:
  explicit TTestViewHost(TViewKind kind);
  ~TTestViewHost() override;

  TCurrentBook& Current() const override { return *Cursor; }
  TView* GetCurrentView() const override { return Commands->CurrentView(); }
  const TVopaPrm& Prm() const override { return Params; }
  QMenu* PopupMemo() const override { return Popup; }

  // Fills the book (saved: not modified), shows and activates the window, makes the
  // view current and then the memo at `current` (-1: none).
  void ShowBook(const QStringList& texts, int current = -1);
  void SetCurrentView(TView* view) { Commands->SetCurrentView(view); }
  // The window's dispatcher; the keys and the wheel routed to it through the window are tested
  // on the real window in tests/mainwin.
  void Dispatch(TMemoCommand code) { Commands->DoMemoCommand(code); }

  // Pile view only.
  TSimplePilePaper& PaperAt(int index) const;
  TMemoForPileView& EditorAt(int index) const;
  int ScrollPos() const;
  // Runs the event loop until every paper near the view has its exact height.
  void WaitUntilMeasured();
  void SetScrollPos(int position);
  // Page view only.
  QPlainTextEdit& PageEditor() const;

  TVopaPrm Params;
  TBook Book;
  std::unique_ptr<TCurrentBook> Cursor = std::make_unique<TCurrentBook>();
  QWidget Window;
  TMainActions Actions;
  QWidget* MemoList;
  QWidget* Panel2;
  QLabel* Panel5;
  QMenu* Popup;
  std::unique_ptr<TView> View;
  // View as the one of its kind; the other is null.
  TPileView* PileView = nullptr;
  TPageView* PageView = nullptr;
  std::unique_ptr<TMemoCommands> Commands;
};
