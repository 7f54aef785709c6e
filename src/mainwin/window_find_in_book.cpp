/*
 * Builds the find bar for the current book and puts it in the book panel. The finder asks for the
 * current view on every use, searches the pile and page views and runs its commands through
 * RunCommand.
 */
#include "mainwin/find_bar.h"
#include "mainwin/find_in_book.h"
#include "mainwin/main_window.h"

#include <QBoxLayout>

void TForm1::BuildFindInBook() {
  auto* bar = new TFindBar(Panel2);
  // Under the book's title bar, above the view.
  static_cast<QBoxLayout*>(Panel2->layout())->insertWidget(1, bar);
  FindInBook = std::make_unique<TFindInBook>(
      TFindInBook::TParts{.Current = Current,
                          .Actions = Actions,
                          .Bar = *bar,
                          .CurrentView = [this] { return GetCurrentView(); },
                          .Views = {PileView.get(), PageView.get()},
                          .Run = [this](const std::function<void()>& command) { RunCommand(command); }});
}
