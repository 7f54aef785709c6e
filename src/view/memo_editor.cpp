#include "view/memo_editor.h"

#include <QMimeData>

bool TMemoEditor::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void TMemoEditor::insertFromMimeData(const QMimeData* source) {
  if (!canInsertFromMimeData(source)) return;
  insertPlainText(source->text());
  ensureCursorVisible();
}

void TMemoEditor::SetHighlight(const TFindHighlight& highlight) {
  // Most editors never show a search: they go without a highlighter.
  if (!Highlighter && highlight.FoldedQuery.isEmpty()) return;
  if (!Highlighter) Highlighter = new TMatchHighlighter(*this);
  Highlighter->Set(highlight);
}
