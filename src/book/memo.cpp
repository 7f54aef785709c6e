/*
 * Holds a memo's options and text, reporting each real change to its book through Changed, which
 * marks the book modified and emits MemoChanged. An editor may leave its text pending:
 * TakePendingText fetches and trims it on the first read, while FirstLine, TextEmpty and TextLater
 * read it without taking it over. MemoTitle picks a title from the Title option, the type's
 * default title or the first line.
 */
#include "book/memo.h"

#include "book/book.h"
#include "book/memo_id.h"
#include "book/memo_type.h"
#include "book/messages.h"
#include "book/text_trim.h"

void TSMemo::SetOption(const QString& name, const QString& value) {
  // A value equal to the current one changes nothing and touches no book.
  if (GetOption(name) == value) return;
  FOptions.Set(name, value);
  // Option names compare case-insensitively, so "title" counts as a title change.
  if (name.compare(kOptTitle, Qt::CaseInsensitive) == 0)
    Changed(TMemoAspect::Title);
  else if (name.compare(kOptType, Qt::CaseInsensitive) == 0)
    Changed(TMemoAspect::Type);
  else
    Changed(TMemoAspect::Option);
}

void TSMemo::SetText(const QString& text) {
  // The pending text is taken over first, so the comparison is made against the editor's latest
  // text.
  TakePendingText();
  const QString trimmed = TrimMemoText(text);
  if (trimmed == FText) return;
  FText = trimmed;
  Changed(TMemoAspect::Text);
}

void TSMemo::SetPendingText(const TPendingText* source) {
  Pending = source;
  Changed(TMemoAspect::Text);
}

void TSMemo::TakePendingText() const {
  if (!Pending) return;
  const TPendingText* source = Pending;
  // Pending is cleared before the source's text is fetched.
  Pending = nullptr;
  FText = TrimMemoText(source->PendingMemoText()());
}

QString TSMemo::FirstLine() const {
  if (Pending) return Pending->PendingFirstLine();
  // With no CR, indexOf gives -1 and left(-1) returns the whole text.
  return FText.left(FText.indexOf(QLatin1Char('\r')));
}

// The trimmed text's first line holds more than blanks unless the text is empty.
bool TSMemo::TextEmpty() const { return Pending ? Pending->PendingFirstLine().isEmpty() : FText.isEmpty(); }

TTextLater TSMemo::TextLater() const {
  // Each closure holds a copy, so it can run on another thread after the memo changes.
  if (!Pending) return [text = FText] { return text; };
  return [untrimmed = Pending->PendingMemoText()] { return TrimMemoText(untrimmed()); };
}

void TSMemo::Touch() {
  if (FBook) FBook->SetModified();
}

QString TSMemo::EnsureId() {
  QString id = GetOption(kOptId);
  if (id.isEmpty()) {
    id = NewMemoId();
    FOptions.Set(kOptId, id);
  }
  return id;
}

void TSMemo::Changed(TMemoAspect aspect) {
  Touch();
  // A change to another option leaves Uncounted as it is.
  if (aspect != TMemoAspect::Option) Uncounted = true;
  if (FBook) emit FBook->MemoChanged(this, aspect);
}

QString MemoTitle(const TSMemo& memo) {
  QString title = memo.GetOption(kOptTitle);
  if (!title.isEmpty()) return title;
  QString typeTitle = DefaultTitleOf(MemoTypeOf(memo.GetOption(kOptType)));
  if (!typeTitle.isEmpty()) return typeTitle;
  QString firstLine = memo.FirstLine();
  // An indented first line is titled without its indentation.
  qsizetype indent = 0;
  while (indent < firstLine.size() && (firstLine[indent].unicode() <= 32 || firstLine[indent].isSpace())) ++indent;
  if (indent < firstLine.size()) return firstLine.mid(indent);
  // A first line of blanks only is its own title.
  if (!firstLine.isEmpty()) return firstLine;
  return Msg::NewMemoTitle();
}

QString DefaultTitleOf(TMemoTypeNo memoType) { return memoType == kAAMemo ? Msg::ArtMemoTitle() : QString(); }
