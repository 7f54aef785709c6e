#include "view/paper_text.h"

#include "view/display_cuts.h"

#include <QPlainTextEdit>

namespace {

// The text with each line break (CR LF, a lone CR or LF, and U+2028 and U+2029 when separators
// count) written as breakAs. One pass: huge memos pass through here at every load and save. A
// text without breaks comes back as it is, shared.
QString WithLineBreaks(const QString& text, QStringView breakAs, bool separators) {
  const auto isBreak = [separators](QChar c) {
    return c == u'\r' || c == u'\n' || (separators && (c == QChar::LineSeparator || c == QChar::ParagraphSeparator));
  };
  const QStringView view(text);
  QString result;
  qsizetype run = 0;
  for (qsizetype i = 0; i < view.size(); ++i) {
    if (!isBreak(view[i])) continue;
    if (result.isNull()) result.reserve(view.size() + view.size() / 16);
    result.append(view.sliced(run, i - run)).append(breakAs);
    if (view[i] == u'\r' && i + 1 < view.size() && view[i + 1] == u'\n') ++i;
    run = i + 1;
  }
  if (result.isNull()) return text;
  return result.append(view.sliced(run));
}

}  // namespace

QString ToEditorText(const QString& memoText) { return WithLineBreaks(memoText, u"\n", false); }

QString ToMemoText(const QString& editorText) { return WithLineBreaks(editorText, u"\r\n", true); }

void PutCaretAtTextEnd(QPlainTextEdit& editor) {
  QTextCursor cursor = editor.textCursor();
  cursor.movePosition(QTextCursor::End);
  if (editor.document()->characterAt(cursor.position() - 1) == QChar::ParagraphSeparator)
    cursor.movePosition(QTextCursor::PreviousCharacter);
  editor.setTextCursor(cursor);
}

namespace {

bool IsCrLf(const QString& text, qsizetype at) {
  return at + 1 < text.size() && text.at(at) == QLatin1Char('\r') && text.at(at + 1) == QLatin1Char('\n');
}

}  // namespace

int ToEditorPosition(const QString& memoText, int memoPosition) {
  int pairs = 0;
  for (qsizetype at = 0; at + 1 < memoPosition; ++at)
    if (IsCrLf(memoText, at)) {
      ++pairs;
      ++at;
    }
  return memoPosition - pairs;
}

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
