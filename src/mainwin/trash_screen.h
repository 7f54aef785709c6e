#pragma once

#include "book/book_host.h"

#include <functional>

class QLabel;
class QWidget;
class TTrashPanel;
struct THeaderColors;
struct TVopaPrm;

// What the window shows of the kind of the current book: the trash options under the view while
// the trash is current, and the book title bar in the colour of the book's kind.
class TTrashScreen {
 public:
  // The panel goes last into rightPane, made the first time the trash is shown; emptyTrash runs
  // its button.
  TTrashScreen(QWidget& rightPane, QLabel& bookTitleBar, TVopaPrm& prm, const THeaderColors& headers,
               std::function<void()> emptyTrash);

  void BookEntered(TBookKind kind);
  void BookLeft(TBookKind kind);
  // None until the trash was first shown.
  TTrashPanel* Panel() const { return TrashPanel; }

 private:
  void SetTrashPanelVisible(bool visible);

  QWidget& RightPane;
  QLabel& BookTitleBar;
  TVopaPrm& Prm;
  const THeaderColors& Headers;
  std::function<void()> EmptyTrash;
  TTrashPanel* TrashPanel = nullptr;
};
