/*
 * Builds the test host window: a memo list 100 pixels wide on the left, and Panel2 on the right
 * with the title label Panel5 above a pile view or a page view. After the widgets, the host
 * follows the current book, the actions are created, the memo commands are built over the same
 * cursor, list, window and parameters, and the cursor is given the book. Helpers then reach the
 * pile view's papers, editors and scroll bar, or the page view's editor.
 */
#include "test_view_host.h"

#include "mainwin/memo_list_box.h"
#include "view/page_paper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

constexpr int kTitleBarHeight = 17;  // as the main window's

}  // namespace

TTestViewHost::TTestViewHost(TViewKind kind)
    : MemoList(new TQumColListBox(&Window)),
      Panel2(new QWidget(&Window)),
      Panel5(new QLabel(Panel2)),
      Popup(new QMenu(&Window)) {
  // Foreground, background and a third value for current and transferred papers; tests compare
  // editor palettes against these.
  Params.ActivePaperColors = {0x000080, 0xE0FFFF, clNone};
  Params.TransferedPaperColors = {0x008000, 0xE0E0FF, clNone};
  auto* row = new QHBoxLayout(&Window);
  row->setContentsMargins(0, 0, 0, 0);
  MemoList->setObjectName(QStringLiteral("QumColListBox1"));
  MemoList->setFixedWidth(100);
  row->addWidget(MemoList);
  row->addWidget(Panel2, 1);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* column = new QVBoxLayout(Panel2);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  Panel5->setObjectName(QStringLiteral("Panel5"));
  Panel5->setFixedHeight(kTitleBarHeight);
  column->addWidget(Panel5);
  Popup->setObjectName(QStringLiteral("PopupMemo"));

  if (kind == TViewKind::Pile) {
    // Only the pile view's ScrollBox is placed in the column under the title bar.
    auto pile = std::make_unique<TPileView>(*this, Panel2);
    column->addWidget(pile->ScrollBox());
    PileView = pile.get();
    View = std::move(pile);
  } else {
    auto page = std::make_unique<TPageView>(*this, Panel2);
    PageView = page.get();
    View = std::move(page);
  }
  View->SetColors({0x000000, 0xFFFFFF, clNone});
  Window.resize(500, 300);
  FollowCurrentBook(*this);
  Actions.Create(&Window);
  // Run calls each command at once, so a command's effects are in place by the next line of the
  // test.
  Commands = std::make_unique<TMemoCommands>(
      TMemoCommands::TParts{.Current = *Cursor,
                            .Actions = Actions,
                            .List = static_cast<TQumColListBox&>(*MemoList),
                            .Window = Window,
                            .Prm = Params,
                            .Pile = PileView,
                            .Run = [](const std::function<void()>& command) { command(); }});
  Cursor->SetBook(&Book);
}

// View is destroyed before every other member, Commands included, which member order alone would
// destroy before View.
TTestViewHost::~TTestViewHost() { View.reset(); }

void TTestViewHost::ShowBook(const QStringList& texts, int current) {
  // Memos are appended at the end; ClearModified then makes the filled book read as saved.
  for (const QString& text : texts) Book.AddMemo(text, Book.Count());
  Book.ClearModified();
  Window.show();
  Window.activateWindow();
  (void)QTest::qWaitForWindowActive(&Window);
  SetCurrentView(View.get());
  SelectMemoAt(current);
}

TSimplePilePaper& TTestViewHost::PaperAt(int index) const {
  // at() throws for an index out of range, and the reference dynamic_cast throws std::bad_cast for
  // a paper of another type.
  return dynamic_cast<TSimplePilePaper&>(*PileView->Papers().at(size_t(index)));
}

TMemoForPileView& TTestViewHost::EditorAt(int index) const { return *PaperAt(index).EnsureEditor(); }

void TTestViewHost::WaitUntilMeasured() {
  // Polls up to 3000 times, 5 ms apart, about 15 seconds in all, then fails the test if measuring
  // has not finished.
  for (int i = 0; i < 3000 && !PileView->MeasuringDone(); ++i) QTest::qWait(5);
  ASSERT_TRUE(PileView->MeasuringDone());
}

int TTestViewHost::ScrollPos() const { return PileView->ScrollBox()->verticalScrollBar()->value(); }

void TTestViewHost::SetScrollPos(int position) { PileView->ScrollBox()->verticalScrollBar()->setValue(position); }

QPlainTextEdit& TTestViewHost::PageEditor() const { return *PageView->TextPaper->Editor(); }
