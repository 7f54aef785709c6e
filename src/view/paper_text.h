#pragma once

#include "book/text_find.h"

#include <QString>

class QPlainTextEdit;
class QTextDocument;

// A memo's text (CR LF breaks) as an editor holds it (one '\n' per break).
QString ToEditorText(const QString& memoText);
// An editor's raw text (paragraph and line separators) as a memo stores it, with CR LF.
QString ToMemoText(const QString& editorText);
// Where the memo's text ends in its editor: before the empty last line every loaded memo ends
// with. That line is no text of the memo: typed there, a character would follow a line break the
// user never typed.
int TextEnd(const QTextDocument& document);
// Puts the caret at the end of the memo's text.
void PutCaretAtTextEnd(QPlainTextEdit& editor);
// Positions in a memo's text (a CR LF counts two) and in its editor (one unit per break).
int ToEditorPosition(const QString& memoText, int memoPosition);
int ToMemoPosition(const QString& memoText, int editorPosition);
// Selects a stretch of memoText in the editor showing it, the caret at its end.
void SelectMemoStretch(QPlainTextEdit& editor, const QString& memoText, TTextMatch stretch);
// The editor's selection (or caret) as a stretch of memoText.
TTextMatch MemoSelection(const QPlainTextEdit& editor, const QString& memoText);
