/*
 * Converts between a memo's text, whose breaks are CR LF, and its editor's text, which has one
 * unit per break. It converts whole texts, single positions and selections. A selection's ends
 * also pass through the document's joined positions.
 */
#include "view/paper_text.h"

#include "book/line_breaks.h"
#include "view/display_cuts.h"

#include <QPlainTextEdit>
#include <QTextDocument>

QString ToEditorText(const QString& memoText) { return WithLineBreaks(memoText, u"\n", TSeparators::Kept); }

QString ToMemoText(const QString& editorText) { return WithLineBreaks(editorText, u"\r\n", TSeparators::Break); }

int TextEnd(const QTextDocument& document) {
  // characterCount includes the document's final paragraph separator. For a loaded "ab\n" the
  // document holds a, b, PS and then PS, a count of 4, so end is 3. The character at 2 is a
  // separator, so the result is 2, just after "ab".
  const int end = document.characterCount() - 1;
  // A huge text's short lines are gathered into blocks: its last line may end in a line separator.
  const QChar last = document.characterAt(end - 1);
  return last == QChar::ParagraphSeparator || last == QChar::LineSeparator ? end - 1 : end;
}

void PutCaretAtTextEnd(QPlainTextEdit& editor) {
  QTextCursor cursor = editor.textCursor();
  cursor.setPosition(TextEnd(*editor.document()));
  editor.setTextCursor(cursor);
}

namespace {

bool IsCrLf(const QString& text, qsizetype at) {
  return at + 1 < text.size() && text.at(at) == QLatin1Char('\r') && text.at(at + 1) == QLatin1Char('\n');
}

}  // namespace

// Counts the CR LF pairs that start before memoPosition. For "a\r\nb" at position 4 the pair at 1
// counts, which gives 3. A position between the CR and the LF maps to just after the break.
int ToEditorPosition(const QString& memoText, int memoPosition) {
  int pairs = 0;
  for (qsizetype at = 0; at + 1 < memoPosition; ++at)
    if (IsCrLf(memoText, at)) {
      ++pairs;
      ++at;
    }
  return memoPosition - pairs;
}

// Steps over editorPosition units, two memo characters for each CR LF. For "a\r\nb" at editor
// position 2 the result is 3. A position past the text gives the text's size.
int ToMemoPosition(const QString& memoText, int editorPosition) {
  qsizetype at = 0;
  for (int unit = 0; unit < editorPosition; ++unit) {
    if (at >= memoText.size()) return int(memoText.size());
    at += IsCrLf(memoText, at) ? 2 : 1;
  }
  return int(at);
}

void SelectMemoStretch(QPlainTextEdit& editor, const QString& memoText, TTextMatch stretch) {
  const int last = editor.document()->characterCount() - 1;
  QTextCursor cursor = editor.textCursor();
  const int start = ToEditorPosition(memoText, stretch.Start);
  const std::vector<int> ends =
      ToDocumentPositions(*editor.document(), {start, ToEditorPosition(memoText, stretch.Start + stretch.Length)});
  // Both ends are clamped into the document, and the second one is set with KeepAnchor so the
  // caret lands at the stretch's end.
  cursor.setPosition(qBound(0, ends.front(), last));
  cursor.setPosition(qBound(0, ends.back(), last), QTextCursor::KeepAnchor);
  editor.setTextCursor(cursor);
}

TTextMatch MemoSelection(const QPlainTextEdit& editor, const QString& memoText) {
  const QTextCursor cursor = editor.textCursor();
  const QTextDocument& document = *editor.document();
  const int start = ToMemoPosition(memoText, ToJoinedPosition(document, cursor.selectionStart()));
  return {start, ToMemoPosition(memoText, ToJoinedPosition(document, cursor.selectionEnd())) - start};
}
