#pragma once

#include "book/text_find.h"

#include <QObject>
#include <QString>

#include <vector>

class QPlainTextEdit;

// What the papers in sight mark while the find bar is open: every match of a folded query.
struct TFindHighlight {
  QString FoldedQuery;
  TFindOptions Options;
};

// Marks the matches in one editor's text and follows its edits; the match the editor has
// selected stands out.
class TMatchHighlighter : public QObject {
  Q_OBJECT
 public:
  // Lives as long as editor, its parent.
  explicit TMatchHighlighter(QPlainTextEdit& editor);

  void Set(const TFindHighlight& highlight);

 private:
  void FindMatches();
  void Show();

  QPlainTextEdit& Editor;
  TFindHighlight Highlight;
  // In the editor's units.
  std::vector<TTextMatch> Matches;
};
