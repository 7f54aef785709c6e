/*
 * Links one memo at a time to an editor whose text it has not yet read. The memo pulls the joined,
 * converted text or the first line back through the getters until HandOver makes it take the text.
 */
#include "view/editor_pending_text.h"

#include "view/display_cuts.h"
#include "view/memo_editor.h"
#include "view/paper_text.h"

void TEditorPendingText::Edited(TSMemo& memo, const TMemoEditor& editor) {
  // One memo at a time: another one edited before takes its text first.
  if (Memo != &memo) HandOver();
  Memo = &memo;
  Editor = &editor;
  memo.SetPendingText(this);
}

void TEditorPendingText::HandOver() {
  if (!Memo) return;
  TSMemo* memo = Memo;
  // Memo is cleared before TakePendingText, so a HandOver reached from inside it finds nothing to
  // hand over.
  Memo = nullptr;
  memo->TakePendingText();
}

TTextLater TEditorPendingText::PendingMemoText() const {
  // The raw text and its cuts are copied now; joining and conversion wait until the returned
  // callable runs.
  return [stretch = RawStretch(*Editor->document())] { return ToMemoText(Joined(stretch)); };
}

QString TEditorPendingText::PendingFirstLine() const { return Editor->FirstMemoLine(); }
