/*
 * Shows the current memo in one of two papers that share the page widget: a text paper, or an
 * ASCII-art paper for memos whose type option names that type. ShownPaper is the visible one.
 * ShowMemo picks it, swaps it in and loads the memo, and the host's notifications, commands,
 * selections and highlights reach it through this view. While no paper is shown, before Activate
 * or after Deactivate, calls meant for the shown paper do nothing, but colors, fonts and
 * highlights still reach the papers.
 */
#include "view/page_view.h"

#include "book/memo.h"
#include "view/aa_paper.h"
#include "view/page_paper.h"

#include <QWidget>

TPageView::TPageView(TViewHost& host, QWidget* page) : TView(host) {
  Control = page;
  // Runs before the papers exist and ShownPaper is still null, so only the flag is stored.
  SetPaperFocus(false);
  TextPaper = std::make_unique<TSimplePagePaper>(*this, page);
  AAPaper = std::make_unique<TPageAAPaper>(*this, page);
}

TPageView::~TPageView() = default;

void TPageView::SetPaperFocus(bool focused) {
  TView::SetPaperFocus(focused);
  if (focused && ShownPaper) ShownPaper->DoCommand(pcFocus);
}

void TPageView::MemoChanged(TViewNotify kind, int, int) {
  // Only the current view is told of changes; the guard keeps a stray call from showing the editor.
  if (!IsCurrent()) return;
  if (kind == TViewNotify::vnEnter) ShowMemo(Host.GetCurrentMemo());
  if (kind == TViewNotify::vnRelayout && ShownPaper) ShownPaper->DoCommand(pcRelayout);
}

void TPageView::SetColors(const TColorSet& colors) {
  TView::SetColors(colors);
  TextPaper->SetColors(Colors);
  AAPaper->SetColors(Colors);
}

// Only the text paper takes font changes; the ASCII-art paper is left as it is.
void TPageView::SetFontName(const QString& name) {
  TView::SetFontName(name);
  TextPaper->ApplyFont();
}

void TPageView::SetFontSize(int size) {
  TView::SetFontSize(size);
  TextPaper->ApplyFont();
}

// The shown paper sees the command first and may rewrite it; a divide is then cleared to mcNone so
// nothing after this step acts on it.
void TPageView::BeforeCommand(TMemoCommand& code) {
  if (ShownPaper) ShownPaper->HandleCommand(code);
  if (code == mcEscape) SetPaperFocus(false);
  if (code == mcDivide) code = mcNone;
}

void TPageView::AfterCommand(TMemoCommand& code) {
  if (code == mcInsertNew && ShownPaper) ShownPaper->DoCommand(pcFocus);
}

void TPageView::Activate() { ShowMemo(Host.GetCurrentMemo()); }

void TPageView::Deactivate() {
  ShowMemo(nullptr);
  if (ShownPaper) ShownPaper->Control->hide();
  ShownPaper = nullptr;
}

void TPageView::SetBook(TBook*) {}

// Loading the memo again picks the paper again, so a memo whose type changed moves to the other
// paper.
void TPageView::MemoTypeChanged(TSMemo* memo, TMemoTypeNo) {
  if (ShownPaper && memo == ShownPaper->Memo) ShowMemo(memo);
}

void TPageView::SelectInCurrentMemo(TTextMatch match) {
  if (ShownPaper) ShownPaper->Select(match);
}

std::optional<TTextMatch> TPageView::SelectionInCurrentMemo() const {
  return ShownPaper ? ShownPaper->Selection() : std::nullopt;
}

void TPageView::SetHighlight(const TFindHighlight& highlight) {
  TView::SetHighlight(highlight);
  TextPaper->ApplyHighlight();
}

void TPageView::ShowMemo(TSMemo* memo) {
  // A null memo, or any type but the ASCII-art one, goes to the text paper.
  const bool art = memo && MemoTypeOf(memo->GetOption(kOptType)) == kAAMemo;
  TPaper* paper = art ? static_cast<TPaper*>(AAPaper.get()) : TextPaper.get();
  // Another memo takes the focus away from the editor. Taken before the memo changes,
  // so that an input method's pending text still lands in the memo it was typed for.
  if (ShownPaper && ShownPaper->Control->window()->focusWidget() == ShownPaper->Control)
    ShownPaper->Control->clearFocus();
  // Only a change of paper detaches and hides the old one; the same paper just takes the new memo
  // and reloads it.
  if (paper != ShownPaper) {
    if (ShownPaper) {
      ShownPaper->Detach();
      ShownPaper->Control->hide();
    }
    paper->Control->show();
    ShownPaper = paper;
  }
  ShownPaper->Memo = memo;
  ShownPaper->Load();
}
