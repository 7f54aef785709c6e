/*
 * Checks TBookSearch, which runs a query over a list of sources and reports each book through
 * BookSearched, its progress through Progress, and its end through Finished. A source names a book
 * file and may carry a snapshot of an open book's memos, which is searched in place of the file.
 * THeard records every signal of one run in arrival order, and the fixture writes real book files
 * with TBook before building sources from them. The cases cover hit offsets and snippets, folding,
 * phrases split over lines, unreadable and damaged files, announcement order, cancelling and
 * restarting, reuse of an earlier read, and destruction mid-run.
 */
#include "book/book_search.h"
#include "book/book.h"
#include "book/messages.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <numeric>

namespace {

// Everything a search told, in order.
struct THeard {
  // Each lambda captures this, so the connections are kept for the destructor to cut; otherwise a
  // signal arriving after THeard is gone would reach a dead object.
  explicit THeard(TBookSearch& search) {
    Connections = {
        QObject::connect(&search, &TBookSearch::BookSearched, [this](const TBookHits& hits) { Books.push_back(hits); }),
        QObject::connect(&search, &TBookSearch::Progress,
                         [this](int searched, int total) {
                           Progress.push_back({searched, total});
                         }),
        QObject::connect(&search, &TBookSearch::Finished, [this](bool cancelled) { Finished.push_back(cancelled); })};
  }
  ~THeard() {
    for (const QMetaObject::Connection& connection : Connections) QObject::disconnect(connection);
  }
  // Copies are barred because a copy would hold connections whose lambdas still point at the
  // original.
  THeard(const THeard&) = delete;
  THeard& operator=(const THeard&) = delete;
  std::vector<int> Sources() const {
    std::vector<int> sources;
    for (const TBookHits& hits : Books) sources.push_back(hits.Source);
    return sources;
  }
  bool WaitForEnd() {
    // qWaitFor processes events while it polls, for up to 60 seconds; false means Finished never
    // arrived.
    return QTest::qWaitFor([this] { return !Finished.empty(); }, 60000);
  }
  std::vector<TBookHits> Books;
  std::vector<std::pair<int, int>> Progress;
  std::vector<bool> Finished;
  std::vector<QMetaObject::Connection> Connections;
};

class BookSearchTest : public testing::Test {
 protected:
  // Writes a book of these memo texts with the program's own writer.
  QString WriteBook(const QString& name, const QStringList& memos) {
    TBook book;
    book.SetPath(Dir.filePath(name));
    book.New();
    for (const QString& text : memos) book.AddMemo(text, book.Count());
    book.Save();
    return book.GetPath();
  }
  // Books "0.vopa", "1.vopa", ... of the same memos.
  std::vector<TSearchSource> WriteBooks(int count, const QStringList& memos) {
    std::vector<TSearchSource> sources;
    sources.reserve(size_t(count));
    // Each file is named after its index, so the source at position i is i.vopa.
    for (int i = 0; i < count; ++i) sources.push_back(OnDisk(WriteBook(QStringLiteral("%1.vopa").arg(i), memos)));
    return sources;
  }
  // The source names only the file and carries an empty snapshot list, so the search reads the
  // file itself.
  TSearchSource OnDisk(const QString& path) const { return {path, QFileInfo(path).baseName(), QString(), {}}; }

  std::vector<TBookHits> Search(TBookSearch& search, const QString& query, std::vector<TSearchSource> sources,
                                TFindOptions options = {}) {
    // Records only this run, and every helper search must end uncancelled.
    THeard heard(search);
    search.Start(query, options, std::move(sources));
    EXPECT_TRUE(heard.WaitForEnd());
    EXPECT_EQ(heard.Finished, std::vector<bool>{false});
    return heard.Books;
  }

  QTemporaryDir Dir;
};

TEST_F(BookSearchTest, ReadsBooksOnDiskTakesOpenBooksAsTheyAreAndTellsWhatCannotBeRead) {
  const QString first = WriteBook("a.vopa", {"予定\r\nなし", "買い物\r\n駅前で会議の資料、会議室"});
  // On disk it holds the word; open, it no longer does in its first memo and does in its second.
  const QString open = WriteBook("b.vopa", {"会議", "なし"});
  const QString none = WriteBook("c.vopa", {"何もない"});
  // A folder with a book's name, to be reported as a book that cannot be read.
  QDir(Dir.path()).mkdir("folder.vopa");
  const QString last = WriteBook("d.vopa", {"ｶﾞｲﾄﾞの会議"});
  std::vector<TSearchSource> sources = {OnDisk(first), OnDisk(open), OnDisk(Dir.filePath("folder.vopa")), OnDisk(none),
                                        OnDisk(last)};
  // Setting Memos makes this source an open book. The snapshot is searched in place of the file,
  // so its second memo gives two hits and the file's own first memo gives none.
  sources[1].Memos = std::vector<TMemoSnapshot>{{"一", "なし"}, {"二", "会議と会議"}};
  TBookSearch search;
  THeard heard(search);
  search.Start("会議", {}, sources);
  EXPECT_TRUE(search.IsRunning());
  ASSERT_TRUE(heard.WaitForEnd());
  EXPECT_FALSE(search.IsRunning());
  EXPECT_EQ(heard.Finished, std::vector<bool>{false});
  ASSERT_FALSE(heard.Progress.empty());
  // The last progress report counts all five sources, whether announced or not.
  EXPECT_EQ(heard.Progress.back(), std::make_pair(5, 5));
  // Source 3 has no hits and no error, so it is not announced; the folder is announced with its
  // error.
  ASSERT_EQ(heard.Sources(), (std::vector<int>{0, 1, 2, 4}));

  const TBookHits& a = heard.Books[0];
  EXPECT_EQ(a.MatchCount, 2);
  ASSERT_EQ(a.Memos.size(), 1u);
  EXPECT_EQ(a.Memos[0].MemoIndex, 1);
  // The memo's title is its first line.
  EXPECT_EQ(a.Memos[0].Title, "買い物");
  EXPECT_EQ(a.Memos[0].MatchCount, 2);
  // Offsets count UTF-16 units of the whole memo text. 買い物 takes 0 to 2, CR LF takes 3 and 4, and
  // 駅前で takes 5 to 7, so 会議 starts at 8 and is 2 long.
  EXPECT_EQ(a.Memos[0].First, (TTextMatch{8, 2}));
  EXPECT_EQ(a.Memos[0].Snippet, "駅前で会議の資料、会議室");
  // The snippet is the line holding the first hit, and within it the match starts at 3.
  EXPECT_EQ(a.Memos[0].SnippetMatch, (TTextMatch{3, 2}));

  const TBookHits& b = heard.Books[1];
  ASSERT_EQ(b.Memos.size(), 1u);
  EXPECT_EQ(b.Memos[0].MemoIndex, 1);
  EXPECT_EQ(b.Memos[0].Title, "二");
  EXPECT_EQ(b.MatchCount, 2);

  EXPECT_TRUE(heard.Books[2].Memos.empty());
  EXPECT_EQ(heard.Books[2].Error, Msg::CannotOpenFile(Dir.filePath("folder.vopa"), Msg::IsAFolder()));

  // Found in the folded text, placed in the original.
  ASSERT_EQ(heard.Books[3].Memos.size(), 1u);
  // In the original text ｶ, ﾞ, ｲ, ﾄ, ﾞ and の take 0 to 5, so 会議 is placed at 6 and not at its
  // place in the folded text.
  EXPECT_EQ(heard.Books[3].Memos[0].First, (TTextMatch{6, 2}));
  EXPECT_EQ(heard.Books[3].Memos[0].SnippetMatch, (TTextMatch{6, 2}));
}

// Japanese writes no blank between words, so a phrase broken over two lines is still one.
TEST_F(BookSearchTest, APhraseSplitByALineBreakIsFoundOnDiskAndOpen) {
  std::vector<TSearchSource> sources = {OnDisk(WriteBook("a.vopa", {"予定\r\n東京\r\n都庁へ行く"})),
                                        OnDisk(WriteBook("b.vopa", {"なし"}))};
  sources[1].Memos = std::vector<TMemoSnapshot>{{"一", "東京\r\n都庁と東京都庁"}};
  TBookSearch search;
  const std::vector<TBookHits> books = Search(search, "東京都庁", sources);
  ASSERT_EQ(books.size(), 2u);
  ASSERT_EQ(books[0].Memos.size(), 1u);
  // The match 東京, CR LF, 都庁 starts after 予定 and its CR LF, at 4, and spans six units.
  EXPECT_EQ(books[0].Memos[0].First, (TTextMatch{4, 6}));
  EXPECT_EQ(books[0].Memos[0].Snippet, "東京 都庁へ行く");
  // In the snippet the line break shows as one space, so the match there is five units long from
  // 0.
  EXPECT_EQ(books[0].Memos[0].SnippetMatch, (TTextMatch{0, 5}));
  ASSERT_EQ(books[1].Memos.size(), 1u);
  // The open snapshot holds the phrase once broken over two lines and once whole, which counts as
  // two hits.
  EXPECT_EQ(books[1].Memos[0].MatchCount, 2);
}

// A search only looks: a damaged book is searched up to the damage, says so, and stays as it is.
TEST_F(BookSearchTest, ADamagedBookIsSearchedUpToTheDamageAndLeftAsItIs) {
  const QString path = WriteBook("Damaged.vopa", {"会議 一", "会議 二", "会議 三"});
  const QByteArray whole = ReadBytes(path);
  // Cutting before the last "<Memo" leaves a file that ends mid-book with two whole memos.
  const QByteArray cut = whole.left(whole.lastIndexOf("<Memo"));
  WriteBytes(path, cut);
  // The expected message names the title, the line count of what is left, and the two memos read.
  const QString damage = Msg::BookSearchedUpToDamage("Damaged", int(cut.count('\n')) + 1, 2);
  TBookSearch search;
  const std::vector<TBookHits> found = Search(search, "会議", {OnDisk(path)});
  ASSERT_EQ(found.size(), 1u);
  // Damage is not an error: Error stays empty and the two memos that were read are searched.
  EXPECT_EQ(found[0].Error, "");
  EXPECT_EQ(found[0].Damage, damage);
  EXPECT_EQ(found[0].Memos.size(), 2u);
  // Nothing found still tells the reader that part of the book was not searched.
  const std::vector<TBookHits> none = Search(search, "ない", {OnDisk(path)});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_TRUE(none[0].Memos.empty());
  EXPECT_EQ(none[0].Damage, damage);
  // The file is neither copied aside nor rewritten; its bytes stay the cut ones.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"Damaged.vopa"}) << "nothing copied aside";
  EXPECT_EQ(ReadBytes(path), cut);
}

TEST_F(BookSearchTest, AnnouncesBooksInTheSourcesOrderWhicheverFinishesFirst) {
  // The first book takes one worker long enough for the others to finish on the other.
  QStringList big;
  // Twenty thousand memos make the first book finish well after the small ones.
  for (int i = 0; i < 20000; ++i) big << QStringLiteral("メモ %1 には言葉がある").arg(i);
  std::vector<TSearchSource> sources = WriteBooks(30, {"言葉"});
  sources[0] = OnDisk(WriteBook("big.vopa", big));
  TBookSearch search;
  std::vector<int> expected(30);
  std::iota(expected.begin(), expected.end(), 0);
  std::vector<int> announced;
  for (const TBookHits& hits : Search(search, "言葉", sources)) announced.push_back(hits.Source);
  // Announcements follow the sources' order, 0 to 29, whichever book finishes first.
  EXPECT_EQ(announced, expected);
}

TEST_F(BookSearchTest, NothingOfACancelledSearchArrivesAfterwards) {
  // Books large enough that the workers are still busy when the first one is announced.
  QStringList memos;
  for (int i = 0; i < 2000; ++i) memos << QStringLiteral("memo %1").arg(i);
  memos[0] = "alpha";
  // In every book, alpha is only in memo 0 and bravo only in memo 1.
  memos[1] = "bravo";
  const std::vector<TSearchSource> sources = WriteBooks(40, memos);
  TBookSearch search;
  THeard heard(search);
  // Cancelled by a listener, between two books of one announcement.
  const QMetaObject::Connection cancelling =
      QObject::connect(&search, &TBookSearch::BookSearched, &search, &TBookSearch::Cancel);
  search.Start("alpha", {}, sources);
  ASSERT_TRUE(heard.WaitForEnd());
  QObject::disconnect(cancelling);
  EXPECT_FALSE(search.IsRunning());
  EXPECT_EQ(heard.Finished, std::vector<bool>{true});
  // A pause lets anything still pending arrive. Only the first book, no progress and a single
  // cancelled Finished may have been heard.
  QTest::qWait(300);
  EXPECT_EQ(heard.Sources(), std::vector<int>{0});
  EXPECT_TRUE(heard.Progress.empty());

  THeard again(search);
  search.Start("bravo", {}, sources);
  // Starting again cancels the run still going, which reports Finished true before the second run
  // reports false.
  search.Start("bravo", {}, sources);  // the first of these is cancelled at once
  ASSERT_TRUE(QTest::qWaitFor([&again] { return again.Finished.size() == 2; }, 60000));
  QTest::qWait(100);
  EXPECT_EQ(again.Finished, (std::vector<bool>{true, false}));
  // Only the second run's books arrive, all 40 in order, each with its hit at memo 1.
  ASSERT_EQ(again.Books.size(), sources.size());
  for (size_t i = 0; i < again.Books.size(); ++i) {
    EXPECT_EQ(again.Books[i].Source, int(i));
    ASSERT_EQ(again.Books[i].Memos.size(), 1u);
    EXPECT_EQ(again.Books[i].Memos[0].MemoIndex, 1);
  }
  ASSERT_FALSE(again.Progress.empty());
  EXPECT_EQ(again.Progress.back(), std::make_pair(40, 40));
}

TEST_F(BookSearchTest, ARepeatedSearchUsesWhatItReadUnlessTheFileChanged) {
  const QString path = WriteBook("a.vopa", {"alpha"});
  TBookSearch search;
  ASSERT_EQ(Search(search, "alpha", {OnDisk(path)}).size(), 1u);

  // The same size and time: taken for the same file, not read again.
  QFile file(path);
  const QDateTime modified = QFileInfo(path).lastModified();
  // alpha and bravo have the same length, so the file size is unchanged. With the old modification
  // time restored, the search takes the file for the one it already read.
  WriteBytes(path, ReadBytes(path).replace("alpha", "bravo"));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
  file.close();
  EXPECT_EQ(Search(search, "alpha", {OnDisk(path)}).size(), 1u);
  // The remembered read still holds alpha and no bravo.
  EXPECT_TRUE(Search(search, "bravo", {OnDisk(path)}).empty());
  // Case kept is another folding, read for itself.
  EXPECT_EQ(Search(search, "bravo", {OnDisk(path)}, {true}).size(), 1u);

  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // A changed modification time alone is enough for the file to be read again.
  ASSERT_TRUE(file.setFileTime(modified.addSecs(10), QFileDevice::FileModificationTime));
  file.close();
  EXPECT_TRUE(Search(search, "alpha", {OnDisk(path)}).empty());
  EXPECT_EQ(Search(search, "bravo", {OnDisk(path)}).size(), 1u);
}

TEST_F(BookSearchTest, GoingAwayWhileRunningWaitsForItsWorkers) {
  QStringList memos;
  for (int i = 0; i < 2000; ++i) memos << QStringLiteral("memo %1").arg(i);
  const std::vector<TSearchSource> sources = WriteBooks(10, memos);
  bool heard = false;
  {
    TBookSearch search;
    QObject::connect(&search, &TBookSearch::Finished, [&heard] { heard = true; });
    search.Start("memo", {}, sources);
    // A short pause lets the workers start before the search goes out of scope.
    QTest::qWait(1);
  }
  QTest::qWait(100);
  // No Finished is heard once the search has been destroyed mid-run.
  EXPECT_FALSE(heard);
}

TEST_F(BookSearchTest, ABlankQueryOrNoBooksFinishAtOnceWithNothing) {
  TBookSearch search;
  // A query made of an ASCII space and an ideographic space counts as blank.
  EXPECT_TRUE(Search(search, " 　", {OnDisk(WriteBook("a.vopa", {"a b"}))}).empty());
  // With no sources, the search finishes with nothing announced and is still not cancelled.
  EXPECT_TRUE(Search(search, "a", {}).empty());
}

}  // namespace
