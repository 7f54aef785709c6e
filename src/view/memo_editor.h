#pragma once

#include "view/match_highlight.h"

#include <QPlainTextEdit>

#include <functional>
#include <vector>

// The editor of a memo text. It takes plain text only from the clipboard and from
// drops, and nothing when they hold no text: Qt 6.4 crashes inserting a clipboard
// that holds no data at all.
// It holds long lines cut into blocks (see display_cuts.h): keys, edits and copies work
// across a cut as within one line.
class TMemoEditor : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TMemoEditor(QWidget* parent = nullptr);

  // Marks the matches of a search in the text, and keeps them marked through edits.
  void SetHighlight(const TFindHighlight& highlight);
  // Loads a memo's text (see SetCutMemoText).
  void LoadMemoText(const QString& memoText);
  // The text with the cuts joined, as toPlainText and toRawText would give it without them.
  QString JoinedPlainText() const;
  QString JoinedRawText() const;
  // The first line of the memo text this editor holds, as TSMemo::FirstLine gives it, without
  // reading more of a long text than that line and its end.
  QString FirstMemoLine() const;
  // The selection as QTextCursor::selectedText gives it, the cuts joined.
  QString SelectedRawText() const;
  // Runs an edit of the document, then marks the lines it broke and cuts the lines it made long.
  // Whether the document changed.
  bool Edit(const std::function<void()>& edit);
  // A caret that a key or the mouse moved past the end of the memo's text goes back to it (see
  // TextEnd); a selection keeps its anchor.
  void KeepCaretInText();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  struct TChange {
    int Position;
    int Added;
  };
  void RecordChange(int position, int added);
  // Where the selection starts when that is a line's start; -1 otherwise.
  int SelectionFromLineStart() const;
  // Whether an edit broke a cut line or made a block too long.
  bool NeedsFixing(const std::vector<TChange>& changes) const;
  // Deleting a character next to a cut deletes the character beyond the cut, not the cut.
  void StepOverCutToDelete(const QKeyEvent* event);
  bool CrossedOnlyCut(int from, int to) const;
  // Word keys move as in one block per line: through a cut that falls inside a word, and up to a
  // line break inside a block of gathered lines, as to a block break (Qt takes the line separator
  // for a blank inside a word move). Whether the key was handled.
  bool WordKeyWithinLine(const QKeyEvent* event);
  // Where a word move from a position ends with the cuts joined.
  int JoinedWordMove(int from, QTextCursor::MoveOperation move) const;
  // A line cut for display ends its row early: an arrow after it tells that the line goes on in
  // the next row, so the cut is not taken for a line break.
  void PaintCutMarks(const QRect& area);

  TMatchHighlighter* Highlighter = nullptr;
  bool TrackingEdit = false;
  std::vector<TChange> Changes;
};
