// Typing in the page view: the memo shown takes the editor's text whenever the page moves on.
#include "window_fixture.h"

#include "book/file_manager.h"
#include "view/pile_paper.h"
#include "view/pile_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <functional>

namespace {

const QString kTop = QStringLiteral("top memo");
const QString kLong = QStringLiteral("head\r\n") + UnbrokenLine(7000) + QStringLiteral("\r\ntail");
const QString kBottom = QStringLiteral("bottom memo");

class PageTextTest : public WindowTest {
 public:
  // For the steps of the table.
  using WindowTest::Action;
  using WindowTest::Book;
  using WindowTest::Enter;
  using WindowTest::Form;
  using WindowTest::Home;
  using WindowTest::Press;
  using WindowTest::SaveWithKeys;
  using WindowTest::Start;
  using WindowTest::Type;

  TBook& TestBook() const { return *Form->GetFileManager()->FindFile(Home.filePath("Books/Test.vopa")); }
  // Typed into the page's editor where its caret is.
  void TypeInPage(const char* text) {
    PageEditor()->setFocus();
    Type(text);
  }
  void ShowPile() {
    Click(Child<QAbstractButton>("miniPageBtn"));
    ASSERT_EQ(Form->GetCurrentView(), Form->GetPileView());
  }
};

struct TPageCase {
  const char* Name;
  // What follows typing "xyz" at the end of the long memo shown in the page.
  std::function<void(PageTextTest&)> Then;
  QStringList Book;
  // The top memo of the trash afterwards, when it changed.
  QString Trashed;
};

void PrintTo(const TPageCase& c, std::ostream* os) { *os << c.Name; }

// Each case gives the page's editor another text, or reads the memo without it, while "xyz"
// waits in the editor for the memo.
const TPageCase kPageCases[] = {
    {"AnotherMemoAndBack",
     [](PageTextTest& t) {
       t.Press(Qt::Key_Down, Qt::AltModifier);
       t.TypeInPage("q");
       t.Press(Qt::Key_Up, Qt::AltModifier);
       t.TypeInPage("w");
     },
     {kTop, kLong + "xyzw", kBottom + "q"},
     {}},
    {"NewMemo",
     [](PageTextTest& t) {
       t.Press(Qt::Key_N, Qt::ControlModifier);
       t.TypeInPage("n");
     },
     {"n", kTop, kLong + "xyz", kBottom},
     {}},
    {"PileView", [](PageTextTest& t) { t.ShowPile(); }, {kTop, kLong + "xyz", kBottom}, {}},
    {"PileViewThenSplit",
     [](PageTextTest& t) {
       t.ShowPile();
       t.Enter(1, 5);
       t.Press(Qt::Key_Return, Qt::ControlModifier);
     },
     {kTop, "head", kLong.mid(6) + "xyz", kBottom},
     {}},
    {"SaveThenTypeMore",
     [](PageTextTest& t) {
       t.SaveWithKeys();
       t.TypeInPage("w");
     },
     {kTop, kLong + "xyzw", kBottom},
     {}},
    {"AnotherBook",
     [](PageTextTest& t) {
       ASSERT_NE(t.Form->GetFileManager()->OpenFile(t.Home.filePath("Books/Zoo.vopa")), nullptr);
       t.Press(Qt::Key_Tab, Qt::ControlModifier);
       ASSERT_NE(&t.Book(), &t.TestBook());
       t.TypeInPage("o");
     },
     {kTop, kLong + "xyz", kBottom},
     {}},
    {"ShutDownAndStart", [](PageTextTest& t) { t.Start(); }, {kTop, kLong + "xyz", kBottom}, {}},
    {"Trashed", [](PageTextTest& t) { t.Press(Qt::Key_Delete, Qt::ControlModifier); }, {kTop, kBottom}, kLong + "xyz"},
    {"MovedDown", [](PageTextTest& t) { t.Action("acMoveDown")->trigger(); }, {kTop, kBottom, kLong + "xyz"}, {}},
    {"FoundInBook",
     [](PageTextTest& t) {
       t.Press(Qt::Key_F, Qt::ControlModifier);
       t.Type("tailxyz");
       t.Press(Qt::Key_Return);
       EXPECT_EQ(t.Form->GetCurrentView()->SelectionInCurrentMemo(), (TTextMatch{int(kLong.size()) - 4, 7}));
       t.Press(Qt::Key_Escape);
       t.Type("!");
     },
     {kTop, kLong.chopped(4) + "!", kBottom},
     {}},
};

class PageTextTable : public PageTextTest, public ::testing::WithParamInterface<TPageCase> {};

TEST_P(PageTextTable, TheMemoShownTakesWhatWasTypedAndTheFileHoldsIt) {
  const TPageCase& c = GetParam();
  // After the start book in the tree: the window starts on the first.
  WriteBook(QStringLiteral("Books/Zoo.vopa"), {"other book"});
  Open({kTop, kLong, kBottom}, 1);
  ShowPage();
  const QString trashTop = Trash().Count() > 0 ? Trash().MemoAt(0)->Text() : QString();
  TypeInPage("xyz");

  c.Then(*this);

  EXPECT_EQ(Texts(TestBook()), c.Book);
  EXPECT_EQ(Trash().Count() > 0 ? Trash().MemoAt(0)->Text() : QString(), c.Trashed.isEmpty() ? trashTop : c.Trashed);
  SaveWithKeys();
  EXPECT_EQ(TextsInBookFile(TestBook().GetPath()), c.Book);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageTextTable, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
