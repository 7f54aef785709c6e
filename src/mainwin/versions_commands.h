#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;
class TCurrentBook;
class THistoryKeeper;
class TMemoCommands;
class TTrashBook;
class TVopaFileBox;
struct THistoryGeneration;
struct TMainActions;
struct TMemoVersion;

// What the versions commands ask of the window.
struct TVersionsWindow {
  // Runs a command inside the window's error boundary.
  std::function<void(const std::function<void()>&)> Run;
  // Shows a book of the tree as the current book.
  std::function<void(const QString&)> OpenBook;
};

// Earlier versions of the current memo and of a book, from the history: their windows, a memo's
// earlier text restored as a new memo below it, and a book's generation restored as a new book
// beside it.
class TVersionsCommands : public QObject {
  Q_OBJECT
 public:
  TVersionsCommands(QWidget& window, TMainActions& actions, TCurrentBook& current, TMemoCommands& memoCommands,
                    const THistoryKeeper& history, const TTrashBook& trash, TVopaFileBox& tree,
                    TVersionsWindow services);

  // The windows open and return at once; their choices come back through the error boundary.
  void ShowMemoVersions();
  void ShowBookVersions(const QString& bookPath);

  // The text goes into a new memo, marked as imported, below the current one, which stays as it is.
  void RestoreMemo(const TMemoVersion& version);
  // Copies the generation into a new book beside bookPath, named after the book and the time the
  // generation was saved, on a name no file has; the tree shows it and it becomes current.
  void RestoreBook(const QString& bookPath, const THistoryGeneration& generation);

 private:
  void UpdateActions();

  QWidget& Window;
  TMainActions& Actions;
  TCurrentBook& Current;
  TMemoCommands& MemoCommands;
  const THistoryKeeper& History;
  const TTrashBook& Trash;
  TVopaFileBox& Tree;
  TVersionsWindow Services;
};
