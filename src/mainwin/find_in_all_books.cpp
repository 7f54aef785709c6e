/*
 * Runs find in all books. The results panel is placed under the view in the right splitter, and
 * its requests and the menu action run through the window's command boundary. Start cancels any
 * running search, builds the sources from the tree's book files plus the trash, restarts the model
 * with one row per book, and hands the sources to the book search. The search's per-book hits,
 * progress and finish signals feed the model and the panel's status line. Open books are searched
 * from copies of their memos in memory rather than from their files. Choosing a hit asks the
 * window to show its book, then checks that the memo is still where and what it was before
 * selecting the match.
 */
#include "mainwin/find_in_all_books.h"

#include "book/book.h"
#include "book/current_book.h"
#include "book/file_manager.h"
#include "book/messages.h"
#include "book/trash_book.h"
#include "folders/book_files.h"
#include "folders/file_box.h"
#include "mainwin/memo_commands.h"
#include "mainwin/search_results_panel.h"
#include "view/memo_editor.h"
#include "view/view.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QPlainTextEdit>
#include <QSplitter>
#include <utility>

namespace {

// The share of the right pane the results take when they first show.
constexpr double kFirstShare = 0.4;

// Takes each memo's title and text, in book order, as the in-memory source for an open book;
// capacity is reserved for the book's memo count.
std::vector<TMemoSnapshot> SnapshotOf(const TBook& book) {
  std::vector<TMemoSnapshot> memos;
  memos.reserve(size_t(book.Count()));
  for (const auto& memo : book.Memos()) memos.push_back({MemoTitle(*memo), memo->Text()});
  return memos;
}

// The first line of the focused memo editor's selection: what the user most likely looks for.
QString SelectedText() {
  const auto* editor = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
  if (!editor) return {};
  // Only a focused plain text editor proposes anything. A memo editor is asked for its raw
  // selected text, any other editor for its cursor's selection.
  const auto* memoEditor = qobject_cast<const TMemoEditor*>(editor);
  QString selected = memoEditor ? memoEditor->SelectedRawText() : editor->textCursor().selectedText();
  // QTextCursor::selectedText marks line breaks with QChar::ParagraphSeparator, so cutting at the
  // first one keeps the first line only; for example, two selected lines "abc" and "def" give
  // "abc".
  const qsizetype lineEnd = selected.indexOf(QChar::ParagraphSeparator);
  if (lineEnd >= 0) selected.truncate(lineEnd);
  // A selection of only blanks proposes nothing; otherwise the first line is returned untrimmed.
  return selected.trimmed().isEmpty() ? QString() : selected;
}

}  // namespace

TFindInAllBooks::TFindInAllBooks(QSplitter& rightSplitter, QAction& action, TCurrentBook& current,
                                 TQumFileManager& files, TTrashBook& trash, const TVopaFileBox& tree,
                                 TMemoCommands& memoCommands, TFindInAllBooksWindow window)
    : RightSplitter(rightSplitter),
      Current(current),
      Files(files),
      Trash(trash),
      Tree(tree),
      MemoCommands(memoCommands),
      Window(std::move(window)),
      ResultsPanel(new TSearchResultsPanel(Model)) {
  // The panel goes in after the splitter's other widgets with stretch factor 0.
  RightSplitter.addWidget(ResultsPanel);
  RightSplitter.setStretchFactor(RightSplitter.indexOf(ResultsPanel), 0);
  MemoCommands.LeaveInputTo(ResultsPanel);
  // run turns a member step into a slot that calls it inside Window.Run, so every panel request
  // and the action go through the window's error boundary.
  const auto run = [this](void (TFindInAllBooks::*step)()) {
    return [this, step] { Window.Run([this, step] { (this->*step)(); }); };
  };
  connect(&action, &QAction::triggered, this, run(&TFindInAllBooks::Open));
  connect(ResultsPanel, &TSearchResultsPanel::SearchRequested, this, run(&TFindInAllBooks::Start));
  connect(ResultsPanel, &TSearchResultsPanel::CancelRequested, this, run(&TFindInAllBooks::Cancel));
  connect(ResultsPanel, &TSearchResultsPanel::Closed, this, run(&TFindInAllBooks::Close));
  connect(ResultsPanel, &TSearchResultsPanel::HitActivated, this,
          [this](const QModelIndex& index) { Window.Run([this, index] { ShowHit(index); }); });
  connect(&Search, &TBookSearch::BookSearched, this, &TFindInAllBooks::BookSearched);
  // Progress is kept in Searched and Total so that Finished can report how far a cancelled search
  // got.
  connect(&Search, &TBookSearch::Progress, this, [this](int searched, int total) {
    Searched = searched;
    Total = total;
    ResultsPanel->ShowStatus(Msg::SearchRunning(searched, total));
  });
  connect(&Search, &TBookSearch::Finished, this, &TFindInAllBooks::Finished);
}

// Stops any running search before the members it reports to are destroyed.
TFindInAllBooks::~TFindInAllBooks() { Search.Cancel(); }

void TFindInAllBooks::Open() {
  ResultsPanel->Open(SelectedText());
  // std::exchange sets the flag and returns its old value, so the sizing below runs on the first
  // opening only.
  if (std::exchange(Placed, true)) return;
  // Later openings keep the height the user gave the results.
  const int height = RightSplitter.height();
  // For example, a right pane 500 pixels high gives the results int(500 * 0.4) = 200 and the part
  // above them 300.
  const int results = int(height * kFirstShare);
  RightSplitter.setSizes({height - results, results});
}

void TFindInAllBooks::Start() {
  // Whatever the running search would still announce belongs to the old query.
  Search.Cancel();
  // Only case sensitivity comes from the panel; any other option keeps its default.
  const TFindOptions options{.CaseSensitive = ResultsPanel->CaseSensitive()};
  // A query that folds to nothing clears the results and the status and starts no search; the old
  // search was already cancelled above.
  if (FoldQuery(ResultsPanel->Query(), options).isEmpty()) {
    Model.Restart({});
    ResultsPanel->ShowStatus(QString());
    return;
  }
  // The model is restarted with each source's path, title and folder before the search starts, and
  // Total counts the trash as well.
  std::vector<TSearchSource> sources = Sources();
  std::vector<TSearchedBook> books;
  books.reserve(sources.size());
  for (const TSearchSource& source : sources) books.push_back({source.Path, source.Title, source.Folder});
  Model.Restart(std::move(books));
  Searched = 0;
  Total = int(sources.size());
  ResultsPanel->ShowStatus(Msg::SearchRunning(0, Total));
  ResultsPanel->ShowRunning(true);
  Search.Start(ResultsPanel->Query(), options, std::move(sources));
}

void TFindInAllBooks::Cancel() { Search.Cancel(); }

void TFindInAllBooks::Close() {
  Search.Cancel();
  // Typing goes on in the current memo, not in whatever control follows the panel.
  if (TView* view = MemoCommands.CurrentView()) view->SetPaperFocus(true);
}

std::vector<TSearchSource> TFindInAllBooks::Sources() const {
  // The open books by their paths and by the files they lead to: a link in the tree to an open
  // book's file is that book.
  QHash<QString, const TBook*> open;
  for (const auto& book : Files.Files()) {
    open.insert(book->GetPath(), book.get());
    // canonicalFilePath is empty for a path that does not exist, so a book without a file on disk
    // can add an empty key; the empty key is removed below.
    open.insert(QFileInfo(book->GetPath()).canonicalFilePath(), book.get());
  }
  open.remove(QString());
  // Looks the path up as written first, then in its canonical form, so a link to an open book's
  // file still finds the book.
  const auto openBook = [&open](const QString& path) {
    const TBook* book = open.value(path);
    return book ? book : open.value(QFileInfo(path).canonicalFilePath());
  };
  std::vector<TSearchSource> sources;
  const QString trashPath = Trash.GetPath();
  for (const TBookFile& file : BookFilesUnder(Tree.RootPath(), Tree.FileExtention())) {
    // The trash's file is skipped here because the trash is added once, at the end, from memory.
    if (file.Path == trashPath) continue;
    TSearchSource source{file.Path, file.Title, file.Folder, std::nullopt};
    // An open book may hold changes its file does not have yet.
    if (const TBook* book = openBook(file.Path)) source.Memos = SnapshotOf(*book);
    sources.push_back(std::move(source));
  }
  // The trash goes last with a fixed title and no folder, and it is always searched from its memos
  // in memory.
  sources.push_back({trashPath, QStringLiteral("ごみ箱"), QString(), SnapshotOf(Trash)});
  return sources;
}

void TFindInAllBooks::BookSearched(const TBookHits& hits) { Model.Add(hits); }

// Flush runs before the counts are read. A cancelled search reports Searched of Total from the
// last progress signal; otherwise the status shows the memo and book counts, or the nothing-found
// note when no memo matched.
void TFindInAllBooks::Finished(bool cancelled) {
  Model.Flush();
  ResultsPanel->ShowRunning(false);
  if (cancelled)
    ResultsPanel->ShowStatus(Msg::SearchCancelled(Searched, Total));
  else if (Model.MemoCount() == 0)
    ResultsPanel->ShowStatus(Msg::SearchFoundNothing());
  else
    ResultsPanel->ShowStatus(Msg::SearchDone(Model.MemoCount(), Model.FoundBookCount()));
}

void TFindInAllBooks::ShowHit(const QModelIndex& index) {
  const TSearchedBook* found = Model.BookAt(index);
  if (!found) return;
  // A book row has a book but no hit, so its book is shown below and no memo is chosen.
  const TMemoHit* hit = Model.HitAt(index);
  const QString path = found->Path;
  Window.ShowBook(path);
  TBook* book = Current.Book();
  // This is the object that should be current now: the trash for the trash's path, otherwise the
  // open book the file manager holds for that path.
  const TBook* expected = path == Trash.GetPath() ? &Trash : Files.FindFile(path);
  // The book could not be opened: the opener told why.
  if (!book || book != expected || !hit) return;
  // The hit's index and title were taken at search time. If the memo has since been moved, removed
  // or retitled, the index no longer leads to it, and only a note is shown.
  if (hit->MemoIndex >= book->Count() || MemoTitle(*book->MemoAt(hit->MemoIndex)) != hit->Title) {
    ResultsPanel->ShowStatus(Msg::FoundMemoGone());
    return;
  }
  // Selects the memo, brings it into the pile, then selects the hit's first match in its paper.
  Current.SelectMemoAt(hit->MemoIndex);
  MemoCommands.ShowCurrentInPile();
  if (TView* view = MemoCommands.CurrentView()) view->SelectInCurrentMemo(hit->First);
}
