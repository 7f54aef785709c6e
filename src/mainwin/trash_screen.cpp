#include "mainwin/trash_screen.h"

#include "app/vopa_prm.h"
#include "mainwin/trash_panel.h"
#include "view/colors.h"

#include <QLabel>
#include <QLayout>

TTrashScreen::TTrashScreen(QWidget& rightPane, QLabel& bookTitleBar, TVopaPrm& prm, const THeaderColors& headers,
                           std::function<void()> emptyTrash)
    : RightPane(rightPane), BookTitleBar(bookTitleBar), Prm(prm), Headers(headers), EmptyTrash(std::move(emptyTrash)) {}

void TTrashScreen::BookEntered(TBookKind kind) {
  const bool trash = kind == TBookKind::Trash;
  if (trash) SetTrashPanelVisible(true);
  QPalette barPalette = BookTitleBar.palette();
  barPalette.setColor(QPalette::Window,
                      ToQColor(trash ? Headers.ExtraHeaderColor : Headers.BookHeaderColor, barPalette));
  BookTitleBar.setPalette(barPalette);
}

void TTrashScreen::BookLeft(TBookKind kind) {
  if (kind == TBookKind::Trash) SetTrashPanelVisible(false);
}

void TTrashScreen::SetTrashPanelVisible(bool visible) {
  if (visible && !TrashPanel) {
    TrashPanel = new TTrashPanel(Prm, EmptyTrash, &RightPane);
    // Last in the right-hand pane: under the view, across its whole width.
    RightPane.layout()->addWidget(TrashPanel);
  }
  if (TrashPanel) TrashPanel->setVisible(visible);
}
