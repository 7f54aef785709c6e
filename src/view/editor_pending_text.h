#pragma once

#include "book/memo.h"

class TMemoEditor;

// An editor's text as the pending text of the memo it shows: an edit only marks the memo
// changed, and the memo copies the text when it is read. Before the editor shows another text
// or goes, the memo must take it over (HandOver), or it would read what the editor holds then.
class TEditorPendingText final : public TPendingText {
 public:
  TEditorPendingText() = default;
  TEditorPendingText(const TEditorPendingText&) = delete;
  TEditorPendingText& operator=(const TEditorPendingText&) = delete;
  ~TEditorPendingText() { HandOver(); }

  // The editor's text changed: memo takes it from editor when it is next read.
  void Edited(TSMemo& memo, const TMemoEditor& editor);
  // The memo last edited takes the editor's text now, if it has not read it yet.
  void HandOver();

  TTextLater PendingMemoText() const override;
  QString PendingFirstLine() const override;

 private:
  TSMemo* Memo = nullptr;
  const TMemoEditor* Editor = nullptr;
};
