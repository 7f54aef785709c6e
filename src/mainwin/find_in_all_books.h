#pragma once

#include "book/book_search.h"
#include "mainwin/search_results_model.h"

#include <QObject>
#include <functional>

class QAction;
class QSplitter;
class TBook;
class TCurrentBook;
class TMemoCommands;
class TQumFileManager;
class TSearchResultsPanel;
class TTrashBook;
class TVopaFileBox;

// What the search asks of the window.
struct TFindInAllBooksWindow {
  // Runs a command inside the window's error boundary.
  std::function<void(const std::function<void()>&)> Run;
  // Shows the book at a path as choosing it in the tree does.
  std::function<void(const QString&)> ShowBook;
};

// Find in all books: every book of the tree, then the trash, searched by the book search; the
// results panel under the view lists what was found, and a memo chosen there is shown.
class TFindInAllBooks : public QObject {
  Q_OBJECT
 public:
  // The panel goes last into rightSplitter; action opens it. Open books are searched as they
  // are in memory, the others from their files.
  TFindInAllBooks(QSplitter& rightSplitter, QAction& action, TCurrentBook& current, TQumFileManager& files,
                  TTrashBook& trash, const TVopaFileBox& tree, TMemoCommands& memoCommands,
                  TFindInAllBooksWindow window);
  ~TFindInAllBooks() override;

  TSearchResultsPanel& Panel() const { return *ResultsPanel; }
  const TSearchResultsModel& Results() const { return Model; }
  TBookSearch& Engine() { return Search; }

 private:
  void Open();
  void Start();
  void Cancel();
  void Close();
  void ShowHit(const QModelIndex& index);
  std::vector<TSearchSource> Sources() const;
  void BookSearched(const TBookHits& hits);
  void Finished(bool cancelled);

  QSplitter& RightSplitter;
  TCurrentBook& Current;
  TQumFileManager& Files;
  TTrashBook& Trash;
  const TVopaFileBox& Tree;
  TMemoCommands& MemoCommands;
  TFindInAllBooksWindow Window;
  TSearchResultsModel Model;
  TBookSearch Search;
  TSearchResultsPanel* ResultsPanel;
  // Whether the panel got its first height.
  bool Placed = false;
  int Searched = 0;
  int Total = 0;
};
