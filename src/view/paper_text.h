#pragma once

#include "book/text_find.h"

#include <QString>

class QPlainTextEdit;

// A memo's text (CR LF breaks) as an editor holds it (one '\n' per break).
QString ToEditorText(const QString& memoText);
// An editor's raw text (paragraph and line separators) as a memo stores it, with CR LF.
QString ToMemoText(const QString& editorText);
// Puts the caret at the end of the memo's text: before the line break every loaded memo ends with.
void PutCaretAtTextEnd(QPlainTextEdit& editor);
// Positions in a memo's text (a CR LF counts two) and in its editor (one unit per break).
int ToEditorPosition(const QString& memoText, int memoPosition);
int ToMemoPosition(const QString& memoText, int editorPosition);
// Selects a stretch of memoText in the editor showing it, the caret at its end.
void SelectMemoStretch(QPlainTextEdit& editor, const QString& memoText, TTextMatch stretch);
// The editor's selection (or caret) as a stretch of memoText.
TTextMatch MemoSelection(const QPlainTextEdit& editor, const QString& memoText);
