/*
 * These tests cover searching every book in the tree from the side panel. The fixture opens Test
 * with text that differs from its file and writes further books, one of them too big to read. It
 * also puts a memo in the trash and installs a before-book hook that keeps every search waiting
 * until SearchEnds releases it, so each test can see a search still running. Searches are started
 * with Ctrl+Shift+F, the query and Return. Results are read back as text rows from
 * TSearchResultsModel, and the tests then check order, counts, opening a hit, damaged books,
 * snippets, cancelling, replacing, pause-to-search and keys. The last test checks alone that the
 * model adds many books in batches.
 */
#include "mainwin/find_in_all_books.h"
#include "book/book_file_reader.h"
#include "book/messages.h"
#include "mainwin/search_results_model.h"
#include "mainwin/search_results_panel.h"
#include "test_support.h"
#include "view/memo_editor.h"
#include "view/view.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QThread>
#include <QTreeView>

#include <atomic>
#include <memory>

namespace {

// A tree of books, one of them (the start book) open and changed in memory, one that cannot be
// read, and a memo in the trash.
class FindInAllBooksTest : public WindowTest {
 protected:
  // Open puts "fresh apple" at memo 1 in memory. The file written just after has only "disk
  // apple", so any hit on "disk" would show the search read the file.
  void SetUp() override {
    Open({"memory only", "fresh apple"});
    // The start book, changed in memory only; its file keeps the old text.
    WriteBook(QStringLiteral("Books/Test.vopa"), {"disk apple"});
    WriteBook(QStringLiteral("Books/Alpha.vopa"),
              {"alpha apple\r\nsecond line", "nothing here", "APPLE pie and apple"});
    WriteBook(QStringLiteral("Books/Work/Plan.vopa"), {"plan", "an apple in the plan", "会議のメモです"});
    // One byte over kMaxTextFileSize, so this book cannot be searched and is listed as an error
    // row with no memos.
    QFile huge(Root() + QStringLiteral("Books/Huge.vopa"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(kMaxTextFileSize + 1));
    huge.close();
    // Index 0 in the trash, which is listed last as "ごみ箱".
    Trash().AddMemo(QStringLiteral("trashed apple"), 0);
    // Searches are held before their first book until a test waits for the end, so that a test
    // sees a search running however fast the workers are.
    Form->GetFindInAllBooks().Engine().SetBeforeBook([held = Held] {
      while (held->load()) QThread::msleep(1);
    });
  }
  // Releases any worker still spinning in the hook before the window is torn down, since the hook
  // loops for as long as the flag is true.
  void TearDown() override {
    Held->store(false);
    WindowTest::TearDown();
  }

  TSearchResultsPanel* Panel() const { return Child<TSearchResultsPanel>("SearchResultsPanel"); }
  QTreeView* ResultsView() const { return Child<QTreeView>("SearchResults"); }
  // Relies on the results view's model being a TSearchResultsModel.
  const TSearchResultsModel& Results() const { return *static_cast<TSearchResultsModel*>(ResultsView()->model()); }
  QString Status() const { return Child<QLabel>("SearchStatus")->text(); }
  // A search counts as running while its Cancel button is enabled.
  bool Running() const { return Child<QPushButton>("SearchCancel")->isEnabled(); }

  // Ctrl+Shift+F from wherever the focus is, the query typed, then Return.
  void Search(const char* query) {
    Press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Panel()->isVisible());
    // Cleared first, so the typed query replaces any previous or proposed text.
    Child<QLineEdit>("SearchText")->clear();
    Type(query);
    Press(Qt::Key_Return);
  }
  // Releases the held workers, then waits up to 10 s for Cancel to turn off. It returns false on
  // timeout, so callers ASSERT on it.
  bool SearchEnds() const {
    Held->store(false);
    return QTest::qWaitFor([this] { return !Running(); }, 10000);
  }

  // Each book row as "folder/title: n" (or its error), each memo row under it as "  index title: n".
  QStringList Listed() const {
    QStringList rows;
    const TSearchResultsModel& model = Results();
    for (int row = 0; row < model.rowCount(); ++row) {
      const QModelIndex book = model.index(row, 0);
      const TSearchedBook* found = model.BookAt(book);
      // The book row's own display text, for example "Alpha  3 件", or its error for an unreadable
      // book.
      rows << QStringLiteral("%1/%2: %3").arg(found->Folder, found->Title, book.data().toString());
      for (int memo = 0; memo < model.rowCount(book); ++memo) {
        const TMemoHit* hit = model.HitAt(model.index(memo, 0, book));
        rows << QStringLiteral("  %1 %2: %3").arg(hit->MemoIndex).arg(hit->Title).arg(hit->MatchCount);
      }
    }
    return rows;
  }

  // The memo row of the book with that title at position memoRow.
  QModelIndex MemoRow(const QString& bookTitle, int memoRow) const {
    const TSearchResultsModel& model = Results();
    for (int row = 0; row < model.rowCount(); ++row)
      if (model.BookAt(model.index(row, 0))->Title == bookTitle) return model.index(memoRow, 0, model.index(row, 0));
    ADD_FAILURE() << "no book " << bookTitle.toStdString();
    return {};
  }

  // Drops the temporary root, so paths compare as "Books/…".
  QString CurrentPath() const { return Book().GetPath().mid(Root().size()); }

  // True from the start, so the first search of every test waits at its first book. The hook's
  // lambda holds its own share of the flag.
  std::shared_ptr<std::atomic<bool>> Held = std::make_shared<std::atomic<bool>>(true);
};

// Five book rows (Alpha, Huge, Plan, Test, trash) plus five memo rows make 10. The status counts 4
// books because Huge, which has no memo rows, is not counted.
TEST_F(FindInAllBooksTest, ListsEveryMatchingMemoOfTheTreeInItsOrderThenTheTrash) {
  Search("apple");
  // Still running, because the hook holds the workers until SearchEnds.
  EXPECT_TRUE(Running()) << "the search goes on after the key";
  ASSERT_TRUE(SearchEnds());

  const QStringList listed = Listed();
  ASSERT_EQ(listed.size(), 10) << listed.join(u'\n').toStdString();
  EXPECT_EQ(listed[0], QStringLiteral("/Alpha: Alpha  3 件"));
  EXPECT_EQ(listed[1], QStringLiteral("  0 alpha apple: 1"));
  // Case is ignored by default, so "APPLE pie and apple" counts 2. Memo 1, "nothing here", is
  // skipped and keeps its index gap.
  EXPECT_EQ(listed[2], QStringLiteral("  2 APPLE pie and apple: 2"));
  EXPECT_TRUE(listed[3].startsWith(QStringLiteral("/Huge: Huge  検索できませんでした: "))) << listed[3].toStdString();
  EXPECT_TRUE(listed[3].contains(QStringLiteral("大きすぎます"))) << listed[3].toStdString();
  // The open book as it is in memory, not as its file has it.
  // The tree lists what its sort file does not name first: the start book wrote it alone.
  EXPECT_EQ(listed[4], QStringLiteral("Work/Plan: Plan  (Work)  1 件"));
  EXPECT_EQ(listed[5], QStringLiteral("  1 an apple in the plan: 1"));
  // The open book as it is in memory, not as its file has it.
  EXPECT_EQ(listed[6], QStringLiteral("/Test: Test  1 件"));
  EXPECT_EQ(listed[7], QStringLiteral("  1 fresh apple: 1"));
  EXPECT_EQ(listed[8], QStringLiteral("/ごみ箱: ごみ箱  1 件"));
  EXPECT_EQ(listed[9], QStringLiteral("  0 trashed apple: 1"));
  EXPECT_EQ(Status(), QStringLiteral("4 冊のブックの 5 件のメモが見つかりました。"));
  EXPECT_TRUE(ResultsView()->uniformRowHeights());
  EXPECT_TRUE(ResultsView()->isExpanded(ResultsView()->model()->index(0, 0))) << "books come in open";
}

// The link points at Test.vopa, whose file holds only "disk apple". Finding "fresh apple" at index
// 1 under Link shows the in-memory book was searched instead.
TEST_F(FindInAllBooksTest, ALinkToAnOpenBooksFileIsSearchedAsThatBook) {
  ASSERT_TRUE(QFile::link(Root() + QStringLiteral("Books/Test.vopa"), Root() + QStringLiteral("Books/Link.vopa")));
  Search("apple");
  ASSERT_TRUE(SearchEnds());

  const QStringList listed = Listed();
  const qsizetype link = listed.indexOf(QStringLiteral("/Link: Link  1 件"));
  ASSERT_GE(link, 0) << listed.join(u'\n').toStdString();
  EXPECT_EQ(listed[link + 1], QStringLiteral("  1 fresh apple: 1"));
}

TEST_F(FindInAllBooksTest, TheCaseOptionSearchesAgainExactly) {
  Search("apple");
  ASSERT_TRUE(SearchEnds());
  // Ticking the option starts a new search. Held is already false from the first wait, so this one
  // runs straight through.
  Click(Child<QCheckBox>("SearchCaseSensitive"));
  ASSERT_TRUE(SearchEnds());

  // Exact case leaves "APPLE pie and apple" with one match, and "alpha apple" still matches.
  EXPECT_EQ(Listed().mid(0, 3),
            (QStringList{"/Alpha: Alpha  2 件", "  0 alpha apple: 1", "  2 APPLE pie and apple: 1"}));
}

TEST_F(FindInAllBooksTest, ReturnOnAMemoRowShowsItsBookAndMemo) {
  Search("apple");
  ASSERT_TRUE(SearchEnds());
  ResultsView()->setFocus();
  // Plan's first memo row is memo 1, "an apple in the plan". Its match starts after "an ", at 3,
  // with length 5.
  ResultsView()->setCurrentIndex(MemoRow(QStringLiteral("Plan"), 0));
  Press(Qt::Key_Return);

  EXPECT_EQ(CurrentPath(), QStringLiteral("Books/Work/Plan.vopa"));
  EXPECT_EQ(CurrentIndex(), 1);
  EXPECT_EQ(Form->GetCurrentView()->SelectionInCurrentMemo(), (TTextMatch{3, 5}));
}

TEST_F(FindInAllBooksTest, ADoubleClickOnAMemoRowShowsItsBookAndMemo) {
  Search("apple");
  ASSERT_TRUE(SearchEnds());
  // Alpha's row 1 is memo 2, whose first match "APPLE" starts at 0. The trash's row 0 is "trashed
  // apple", matched at 8, and it opens from Extra/Trash.vopa.
  for (const auto& [book, row, path, index, start] :
       {std::tuple{"Alpha", 1, "Books/Alpha.vopa", 2, 0}, std::tuple{"ごみ箱", 0, "Extra/Trash.vopa", 0, 8}}) {
    const QRect rect = ResultsView()->visualRect(MemoRow(QString::fromUtf8(book), row));
    // A double click begins with a click, as the system delivers it.
    QTest::mouseClick(ResultsView()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(ResultsView()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    // Lets any work posted by the double click be handled before the book and memo are checked.
    QApplication::processEvents();

    EXPECT_EQ(CurrentPath(), QString::fromUtf8(path));
    EXPECT_EQ(CurrentIndex(), index) << path;
    EXPECT_EQ(Form->GetCurrentView()->SelectionInCurrentMemo(), (TTextMatch{start, 5})) << path;
  }
}

// A match across the place where an editor cuts a long line, in a memo typed into since: the
// search reads the text from the editor.
TEST_F(FindInAllBooksTest, AMatchAcrossTheCutOfALongLineIsListedAndSelectedWhole) {
  const int needle = NeedleAcrossACutAt();
  const QString memo = MemoWithNeedleAcrossACut();
  // Run once in each view, with the same memo refilled each time.
  for (const bool page : {false, true}) {
    SCOPED_TRACE(page ? "page view" : "pile view");
    Fill({"memory only", memo}, 0);
    if (page) ShowPage();
    // Typing "z" changes the memo in the editor only, so a search that read stored text instead
    // would differ.
    Enter(1, int(memo.size()) - 2);  // after "last"
    Type("z");
    // Moving the caret to memo 0 makes Return have to move to memo 1.
    Enter(0, 0);
    Search("needle");
    ASSERT_TRUE(SearchEnds());
    EXPECT_TRUE(Listed().contains(QStringLiteral("  1 first line: 1"))) << Listed().join(u'\n').toStdString();
    ResultsView()->setFocus();
    ResultsView()->setCurrentIndex(MemoRow(QStringLiteral("Test"), 0));
    Press(Qt::Key_Return);

    EXPECT_EQ(CurrentIndex(), 1);
    EXPECT_EQ(Form->GetCurrentView()->SelectionInCurrentMemo(), (TTextMatch{needle + 1, 6}));
    const auto* editor = qobject_cast<TMemoEditor*>(page ? PageEditor() : PileEditor(1));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->SelectedRawText(), QStringLiteral("NEEDLE"));
    const QTextDocument& document = *editor->document();
    EXPECT_NE(document.findBlock(editor->textCursor().selectionStart()),
              document.findBlock(editor->textCursor().selectionEnd()))
        << "the match spans a cut";
    // Escape closes the panel, and Held is set again so the next pass's search also waits at its
    // first book.
    Press(Qt::Key_Escape);
    Held->store(true);
  }
}

// The file is cut just before its last "<Memo", which keeps two whole memos. The row names the
// line where the damage begins, the cut's line count plus one, and says that 2 memos were read.
TEST_F(FindInAllBooksTest, ADamagedBookIsSearchedUpToTheDamageAndItsRowSaysWhereItBegins) {
  WriteBook(QStringLiteral("Books/Damaged.vopa"), {"one apple", "two apple", "three apple"});
  const QString path = Root() + QStringLiteral("Books/Damaged.vopa");
  const QByteArray whole = ReadBytes(path);
  const QByteArray cut = whole.left(whole.lastIndexOf("<Memo"));
  WriteBytes(path, cut);
  Search("apple");
  ASSERT_TRUE(SearchEnds());
  const QStringList listed = Listed();
  const qsizetype row = listed.indexOf(QStringLiteral("/Damaged: Damaged  2 件  ") +
                                       Msg::BookSearchedUpToDamage("Damaged", int(cut.count('\n')) + 1, 2));
  ASSERT_GE(row, 0) << listed.join(u'\n').toStdString();
  EXPECT_EQ(listed[row + 1], QStringLiteral("  0 one apple: 1"));
  EXPECT_EQ(listed[row + 2], QStringLiteral("  1 two apple: 1"));
  // The search neither renames nor copies the damaged file and leaves its bytes as they were.
  EXPECT_EQ(QDir(Root() + "Books").entryList({"Damaged*"}, QDir::Files), QStringList{"Damaged.vopa"});
  EXPECT_EQ(ReadBytes(path), cut);
}

// A memo's title is its first line: a long one must not push the match out of the row.
TEST_F(FindInAllBooksTest, AMatchFarIntoALongFirstLineIsInSightBetweenEllipses) {
  // A first line of 9000 + 6 + 994 = 10000 characters, with the match far past any row width.
  const QString line = QString(9000, u'a') + QStringLiteral("needle") + QString(994, u'b');
  WriteBook(QStringLiteral("Books/Long.vopa"), {line + QStringLiteral("\r\nsecond line")});
  Search("needle");
  ASSERT_TRUE(SearchEnds());
  const QModelIndex row = MemoRow(QStringLiteral("Long"), 0);
  // The snippet is a short window around the match with "…" at both ends. The match's start and
  // length are given within the snippet, not the memo.
  const QString snippet = row.data(TSearchResultsModel::SnippetRole).toString();
  const int start = row.data(TSearchResultsModel::SnippetMatchStartRole).toInt();
  EXPECT_TRUE(snippet.startsWith(u'…') && snippet.endsWith(u'…')) << snippet.toStdString();
  EXPECT_EQ(snippet.mid(start, row.data(TSearchResultsModel::SnippetMatchLengthRole).toInt()), "needle");
  EXPECT_LT(snippet.size(), 100);

  ResultsView()->scrollTo(row);
  const QImage shown = ResultsView()->viewport()->grab(ResultsView()->visualRect(row)).toImage();
  // The background colour the match is expected to be painted with. At least one pixel of that
  // exact colour in the grabbed row passes.
  const QRgb matchBackground = qRgb(0xFF, 0xE8, 0x80);
  int marked = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) marked += shown.pixel(x, y) == matchBackground;
  EXPECT_GT(marked, 0) << "the match is painted in the row";
}

TEST_F(FindInAllBooksTest, AMemoGoneSinceTheSearchIsToldInThePanel) {
  Search("apple");
  ASSERT_TRUE(SearchEnds());
  // Alpha is rewritten with one memo, so the listed row for memo 2 now points past its end.
  WriteBook(QStringLiteral("Books/Alpha.vopa"), {"alpha apple"});
  ResultsView()->setFocus();
  ResultsView()->setCurrentIndex(MemoRow(QStringLiteral("Alpha"), 1));
  Press(Qt::Key_Return);

  EXPECT_EQ(CurrentPath(), QStringLiteral("Books/Alpha.vopa")) << "the book opens all the same";
  EXPECT_EQ(Status(), Msg::FoundMemoGone());
  EXPECT_TRUE(Panel()->isVisible());
}

// The search is still held at its first book when Cancel is clicked. After 200 ms no book row has
// been added and the status begins "中止しました".
TEST_F(FindInAllBooksTest, CancellingStopsTheSearchWhereItIs) {
  Search("apple");
  ASSERT_TRUE(Running());
  Click(Child<QPushButton>("SearchCancel"));
  const int listed = Results().BookCount();
  QTest::qWait(200);

  EXPECT_FALSE(Running());
  EXPECT_EQ(Results().BookCount(), listed) << "nothing comes after the cancel";
  EXPECT_TRUE(Status().startsWith(QStringLiteral("中止しました"))) << Status().toStdString();
}

TEST_F(FindInAllBooksTest, ASecondSearchReplacesTheOneRunning) {
  Search("apple");
  ASSERT_TRUE(Running());
  // A second query while the first is held replaces it. Only the second query's rows are checked.
  Child<QLineEdit>("SearchText")->clear();
  Type("plan");
  Press(Qt::Key_Return);
  ASSERT_TRUE(SearchEnds());

  // The unreadable book comes first, whatever the query.
  EXPECT_EQ(Listed().mid(1),
            (QStringList{"Work/Plan: Plan  (Work)  2 件", "  0 plan: 1", "  1 an apple in the plan: 1"}));
}

// "メモ" arrives as one key event. The search does not start at once, only after the typing pause,
// and then finds memo 2 of Plan.
TEST_F(FindInAllBooksTest, TypingSearchesOnceItPauses) {
  Press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QStringLiteral("メモ"),
                      Qt::NoModifier);
  EXPECT_FALSE(Running()) << "not at every key";

  ASSERT_TRUE(QTest::qWaitFor([this] { return Running(); })) << "once typing pauses";
  ASSERT_TRUE(SearchEnds());
  // The unreadable book comes first, whatever the query.
  EXPECT_EQ(Listed().mid(1), (QStringList{"Work/Plan: Plan  (Work)  1 件", "  2 会議のメモです: 1"}));
}

TEST_F(FindInAllBooksTest, TheSelectedTextIsProposed) {
  // The caret goes to the start of memo 1, "fresh apple", and selects to the end of its first
  // word, so Ctrl+Shift+F proposes "fresh".
  Enter(1, 0);
  FocusedEditor()->moveCursor(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
  Press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);

  EXPECT_EQ(Child<QLineEdit>("SearchText")->text(), QStringLiteral("fresh"));
  EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>("SearchText"));
}

TEST_F(FindInAllBooksTest, ArrowsMoveInTheResultsAndEscapeCloses) {
  Search("apple");
  ASSERT_TRUE(SearchEnds());
  const int memo = CurrentIndex();
  ResultsView()->setFocus();
  // Row 0 is Alpha's book row, so Down moves to its first memo row without changing the current
  // memo of the open book.
  ResultsView()->setCurrentIndex(ResultsView()->model()->index(0, 0));
  Press(Qt::Key_Down);

  EXPECT_EQ(ResultsView()->currentIndex(), MemoRow(QStringLiteral("Alpha"), 0));
  EXPECT_EQ(CurrentIndex(), memo) << "the memos stay where they are";
  const QStringList texts = Texts(Book());
  // Ctrl+wheel over the results is checked to leave every memo text as it was.
  Wheel(-1, Qt::ControlModifier, ResultsView()->viewport());
  EXPECT_EQ(Texts(Book()), texts) << "the wheel over the results moves no memo";
  Press(Qt::Key_Escape);
  EXPECT_FALSE(Panel()->isVisible());
}

TEST_F(FindInAllBooksTest, TabGoesAlongTheBarIntoTheResults) {
  Search("apple");
  ASSERT_TRUE(SearchEnds());
  QStringList visited;
  for (int step = 0; step < 3; ++step) {
    Press(Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }

  // From the query field, Tab visits the case box, the close button and then the results.
  EXPECT_EQ(visited, (QStringList{"SearchCaseSensitive", "SearchClose", "SearchResults"}));
}

TEST_F(FindInAllBooksTest, EscapeClosesThePanelAndTypingGoesOnInTheMemoShown) {
  Search("apple");
  ASSERT_TRUE(SearchEnds());
  ResultsView()->setFocus();
  // Alpha's row 1 opens memo 2. Clicking the query and pressing Escape must return the keyboard to
  // that memo's editor.
  ResultsView()->setCurrentIndex(MemoRow(QStringLiteral("Alpha"), 1));
  Press(Qt::Key_Return);
  ASSERT_EQ(CurrentIndex(), 2);
  Click(Child<QLineEdit>("SearchText"));
  Press(Qt::Key_Escape);

  EXPECT_FALSE(Panel()->isVisible());
  EXPECT_EQ(FocusedEditor(), PileEditor(2));
}

TEST_F(FindInAllBooksTest, EscapeInTheQueryStopsTheSearch) {
  Search("apple");
  ASSERT_TRUE(Running());
  // Escape is pressed while the workers are still held. Closing the panel must end the search too.
  Press(Qt::Key_Escape);

  EXPECT_FALSE(Panel()->isVisible());
  EXPECT_FALSE(Running()) << "a closed panel searches no more";
}

}  // namespace

namespace {

// A search with hits in every one of many books lays the view out a few times, not once per book.
TEST(SearchResultsModelTest, ManyBooksAreListedTogetherAfterTheFirstPages) {
  constexpr int kBooks = 1000;
  TSearchResultsModel model;
  // 1000 books with no hits yet, then one hit memo added for each.
  model.Restart(std::vector<TSearchedBook>(kBooks));
  int listings = 0;
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&listings] { ++listings; });
  for (int book = 0; book < kBooks; ++book) {
    TBookHits hits;
    hits.Source = book;
    hits.Memos.resize(1);
    model.Add(hits);
  }
  // Before Flush, some books are still waiting. Fewer than 500 insert signals shows the model did
  // not lay out one book at a time.
  EXPECT_LT(model.rowCount(), kBooks);
  EXPECT_LT(listings, kBooks / 2);
  // The rest comes after the pause, or at once when the search ends.
  model.Flush();
  EXPECT_EQ(model.rowCount(), kBooks);
  EXPECT_EQ(model.MemoCount(), kBooks);
  // 200 books of two rows each fill the first pages one by one; the other 800 come as one.
  EXPECT_EQ(listings, 200 + 1);
}

}  // namespace
