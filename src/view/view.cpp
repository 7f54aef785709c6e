/*
 * Passes a host's current-book signals on to whichever view is current when each signal arrives,
 * and gives TView and TPaper their default behaviour: showing, enabling and hiding the control,
 * keeping colors and font settings, and a paper hiding its control and deleting it later.
 */
#include "view/view.h"

#include "book/book.h"
#include "view/pile_paper.h"

void FollowCurrentBook(TViewHost& host) {
  TCurrentBook& current = host.Current();
  // Looks up the current view on every signal, so a view that becomes current later gets the
  // notices; with no current view nothing happens.
  const auto tell = [&host](TViewNotify kind, int index, int newIndex) {
    if (TView* view = host.GetCurrentView()) view->MemoChanged(kind, index, newIndex);
  };
  QObject::connect(&current, &TCurrentBook::BookChanged, &current, [&host] {
    if (TView* view = host.GetCurrentView()) view->SetBook(host.GetCurrentBook());
  });
  // Leave, enter, insert and remove carry only an index and pass -1 as newIndex; only a move
  // passes both from and to.
  QObject::connect(&current, &TCurrentBook::MemoLeaving, &current,
                   [tell](int index) { tell(TViewNotify::vnLeave, index, -1); });
  QObject::connect(&current, &TCurrentBook::MemoEntered, &current,
                   [tell](int index) { tell(TViewNotify::vnEnter, index, -1); });
  QObject::connect(&current, &TCurrentBook::MemoInserted, &current,
                   [tell](int index) { tell(TViewNotify::vnInserted, index, -1); });
  QObject::connect(&current, &TCurrentBook::MemoRemoved, &current,
                   [tell](int index) { tell(TViewNotify::vnDeleted, index, -1); });
  QObject::connect(&current, &TCurrentBook::MemoMoved, &current,
                   [tell](int from, int to) { tell(TViewNotify::vnMoved, from, to); });
  // Its paper wrote the text and the list shows the title; only another type needs another paper.
  QObject::connect(&current, &TCurrentBook::MemoChanged, &current, [&host](int index, TMemoAspect aspect) {
    TView* view = host.GetCurrentView();
    if (!view || aspect != TMemoAspect::Type) return;
    TSMemo* memo = host.GetCurrentBook()->MemoAt(index);
    view->MemoTypeChanged(memo, MemoTypeOf(memo->GetOption(kOptType)));
  });
}

TView::TView(TViewHost& host) : Host(host) {}

TView::~TView() = default;

void TView::SetPaperFocus(bool focused) { PaperFocus = focused; }

void TView::SetColors(const TColorSet& colors) { Colors = colors; }

void TView::SetFontName(const QString& name) { FontName = name; }

void TView::SetFontSize(int size) { FontSize = size; }

// Every memo type gets the simple pile paper unless a view overrides this.
TPaperClass TView::PaperClassFor(TMemoTypeNo) const { return &CreateSimplePilePaper; }

void TView::Activate() {
  if (!Control) return;
  Control->show();
  Control->setEnabled(true);
}

void TView::Deactivate() {
  if (!Control) return;
  Control->setEnabled(false);
  Control->hide();
}

// A paper starts with the view's colors as they are now; later changes reach it only through
// SetColors.
TPaper::TPaper(TView& view) : View(view), Colors(view.Colors) {}

TPaper::~TPaper() {
  if (Control) {
    Control->hide();
    Control->deleteLater();
  }
}

void TPaper::SetColors(const TColorSet& colors) { Colors = colors; }
