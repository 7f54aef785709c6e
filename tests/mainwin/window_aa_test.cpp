/*
 * Drives the real main window to turn a memo into ascii art and back, with Ctrl+Alt+A or the
 * acEnAA action. It checks the memo's Type option, the book's modified flag, which paper the pile
 * or page view shows and how the memo is titled. A blank or whitespace-only memo is refused and
 * leaves the book unmodified. The page view's memo menu must offer the switch under its type
 * submenu.
 */
#include "window_fixture.h"

#include "book/memo_type.h"
#include "view/aa_paper.h"
#include "view/page_view.h"
#include "view/pile_view.h"

#include <QMenu>

namespace {

using WindowAATest = WindowTest;

TEST_F(WindowAATest, CtrlAltASwitchesToArtAndBack) {
  Open({"first line\r\n (´･ω･`)", "below"}, 0);
  // Cleared first, so the Modified check below proves that the switch itself marked the book.
  Book().ClearModified();
  Press(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);

  TSMemo* memo = Book().MemoAt(0);
  EXPECT_EQ(memo->GetOption("Type"), "AA");
  EXPECT_TRUE(Book().Modified());
  auto* art = dynamic_cast<TPileAAPaper*>(Pile().Papers().at(0).get());
  ASSERT_NE(art, nullptr);
  EXPECT_TRUE(art->PaintBox()->isVisible());
  // The next paper starts exactly at the art paper's height, so nothing is left between them.
  EXPECT_EQ(Pile().TopOf(1), art->Height);
  // An untitled art memo is listed under its fixed title, not its first line.
  EXPECT_EQ(MemoTitle(*memo), DefaultTitleOf(kAAMemo));
  // acDevide is off while the current memo is art, and on again once it is a plain memo.
  EXPECT_FALSE(Action("acDevide")->isEnabled());
  EXPECT_EQ(CurrentIndex(), 0);

  Press(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
  // Switching back sets "Memo", not the empty Type that a never-switched memo keeps (see the blank
  // test below).
  EXPECT_EQ(memo->GetOption("Type"), "Memo");
  EXPECT_NE(PileEditor(0), nullptr);
  EXPECT_EQ(MemoTitle(*memo), "first line");
  EXPECT_TRUE(Action("acDevide")->isEnabled());
}

TEST_F(WindowAATest, BlankMemoCannotBecomeArt) {
  Open({"x"});
  // Memo 0 is empty and memo 1 holds only full-width spaces and a line break; both must be
  // refused.
  Fill({"", "　\r\n　", "text"}, 0);
  for (int index : {0, 1}) {
    Form->GetCurrent().SelectMemoAt(index);
    Book().ClearModified();
    // Goes through the action itself rather than the key, with the memo selected directly.
    Action("acEnAA")->trigger();
    EXPECT_EQ(Book().MemoAt(index)->GetOption("Type"), "") << index;
    EXPECT_FALSE(Book().Modified()) << index;
  }
}

TEST_F(WindowAATest, PageViewShowsTheArtAndTheMemoMenuOffersTheSwitch) {
  Open({"=^.^=", "text"}, 0);
  ShowPage();
  Form->GetCurrent().SelectMemoAt(0);
  Action("acEnAA")->trigger();
  auto& page = static_cast<TPageView&>(*Form->GetPageView());
  // The page view must now show its art paper, with the text editor hidden and a painted bitmap
  // ready.
  ASSERT_EQ(page.ShownPaper, page.AAPaper.get());
  EXPECT_TRUE(page.AAPaper->PaintBox()->isVisible());
  EXPECT_FALSE(PageEditor()->isVisible());
  EXPECT_FALSE(page.AAPaper->ShownBitmap.isNull());

  auto* typeMenu = Child<QMenu>("Type1");
  ASSERT_NE(typeMenu, nullptr);
  EXPECT_EQ(typeMenu->title(), "タイプ");
  EXPECT_TRUE(typeMenu->actions().contains(Action("acEnAA")));
  EXPECT_EQ(Action("acEnAA")->text(), "Ascii Art");
}

}  // namespace
