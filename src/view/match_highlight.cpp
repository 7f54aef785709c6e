/*
 * Marks each match of a folded find query in one plain-text editor as extra selections, giving the
 * match that equals the editor's selection the stronger color. Set stores the query and options;
 * FindMatches searches the text with display cuts joined and maps the match ends back to document
 * positions; Show turns those into marks. A text change runs both steps again, while a selection
 * change only repaints.
 */
#include "view/match_highlight.h"

#include "view/display_cuts.h"

#include <QPlainTextEdit>

namespace {

// Apart from white and from the yellow of the current paper.
const QColor kMatchColor(0xFF, 0xC0, 0x70);
const QColor kCurrentMatchColor(0xFF, 0x80, 0x00);

}  // namespace

TMatchHighlighter::TMatchHighlighter(QPlainTextEdit& editor) : QObject(&editor), Editor(editor) {
  connect(&editor, &QPlainTextEdit::textChanged, this, [this] {
    FindMatches();
    Show();
  });
  connect(&editor, &QPlainTextEdit::selectionChanged, this, [this] {
    // Only a selection that lands on a match can change which mark is current.
    if (!Matches.empty()) Show();
  });
}

void TMatchHighlighter::Set(const TFindHighlight& highlight) {
  Highlight = highlight;
  FindMatches();
  Show();
}

void TMatchHighlighter::FindMatches() {
  Matches.clear();
  if (Highlight.FoldedQuery.isEmpty()) return;
  // Matches are found in the text with its display cuts joined, then placed in the document.
  QString text = JoinedRawText(*Editor.document());
  // The swap is one character for one, so offsets in the text stay the same.
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  const std::vector<TTextMatch> found = FindAll(TFoldedText(text, Highlight.Options), Highlight.FoldedQuery);
  // Starts and ends go in pairs through one mapping; a match at 5 of length 3 adds 5 and 8.
  std::vector<int> ends;
  ends.reserve(found.size() * 2);
  for (const TTextMatch& match : found) {
    ends.push_back(match.Start);
    ends.push_back(match.Start + match.Length);
  }
  ends = ToDocumentPositions(*Editor.document(), ends);
  Matches.reserve(found.size());
  // The length comes from the mapped ends, so it can differ from the length found.
  for (size_t at = 0; at + 1 < ends.size(); at += 2) Matches.push_back({ends[at], ends[at + 1] - ends[at]});
}

void TMatchHighlighter::Show() {
  // With no matches and no old marks, there is nothing to clear.
  if (Matches.empty() && Editor.extraSelections().isEmpty()) return;
  const QTextCursor selected = Editor.textCursor();
  // A new text may announce its selection before its matches are found again.
  const int end = Editor.document()->characterCount() - 1;
  QList<QTextEdit::ExtraSelection> marks;
  marks.reserve(qsizetype(Matches.size()));
  for (const TTextMatch& match : Matches) {
    if (match.Start + match.Length > end) break;
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(Editor.document());
    mark.cursor.setPosition(match.Start);
    mark.cursor.setPosition(match.Start + match.Length, QTextCursor::KeepAnchor);
    const bool current =
        selected.selectionStart() == match.Start && selected.selectionEnd() == match.Start + match.Length;
    mark.format.setBackground(current ? kCurrentMatchColor : kMatchColor);
    marks.append(mark);
  }
  Editor.setExtraSelections(marks);
}
