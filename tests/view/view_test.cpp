/*
 * Runs checks shared by both view kinds as parameterized tests, plus one test of the page view.
 * EditorOf picks the pile paper's editor or the page view's single editor, so the same key
 * sequence drives both kinds.
 */
#include "test_view_host.h"

#include "case_name.h"
#include "view/aa_paper.h"
#include "view/page_paper.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TViewCase {
  std::string name;
  TViewKind Kind;
};

class PaperWriteTest : public testing::TestWithParam<TViewCase> {};

QPlainTextEdit& EditorOf(TTestViewHost& host, int index) {
  if (host.PileView) return host.EditorAt(index);
  return host.PageEditor();
}

TEST_P(PaperWriteTest, EachTypedEditIsSaidOnceAndACaretMoveNever) {
  TTestViewHost host(GetParam().Kind);
  host.ShowBook({"first", "second"}, 1);
  QStringList said;
  QObject::connect(&host.Current(), &TCurrentBook::MemoChanged,
                   [&said](int index, TMemoAspect aspect) { said << QString("%1 %2").arg(index).arg(int(aspect)); });
  QPlainTextEdit& editor = EditorOf(host, 1);

  // Home and Right only move the caret, so no MemoChanged is emitted; each of the two typed
  // characters emits exactly one for memo 1 with the Text aspect, turning "second" into
  // "sxyecond".
  QTest::keyClick(&editor, Qt::Key_Home);
  QTest::keyClick(&editor, Qt::Key_Right);
  EXPECT_TRUE(said.isEmpty());
  QTest::keyClicks(&editor, "xy");
  const QString text = QString::number(int(TMemoAspect::Text));
  EXPECT_EQ(said, (QStringList{"1 " + text, "1 " + text}));
  EXPECT_EQ(host.Book.MemoAt(1)->Text(), "sxyecond");
}

INSTANTIATE_TEST_SUITE_P(Views, PaperWriteTest,
                         testing::Values(TViewCase{"Pile", TViewKind::Pile}, TViewCase{"Page", TViewKind::Page}),
                         TCaseName());

TEST(PageViewFollowTest, ATypeSetOnTheMemoShowsItsPaperKind) {
  TTestViewHost host(TViewKind::Page);
  host.ShowBook({"=^.^=", "text"}, 0);
  // Setting the current memo's type to AA shows the AA paper; setting it back to Memo shows the
  // text paper, whose editor then holds the text followed by a newline.
  host.Book.MemoAt(0)->SetOption(kOptType, "AA");
  EXPECT_EQ(host.PageView->ShownPaper, host.PageView->AAPaper.get());
  host.Book.MemoAt(0)->SetOption(kOptType, "Memo");
  EXPECT_EQ(host.PageView->ShownPaper, host.PageView->TextPaper.get());
  EXPECT_EQ(host.PageEditor().toPlainText(), "=^.^=\n");
}

}  // namespace
