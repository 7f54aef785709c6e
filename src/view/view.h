#pragma once

#include "app/color_set.h"
#include "app/vopa_prm.h"
#include "book/text_find.h"
#include "view/match_highlight.h"
#include "view/memo_command.h"
#include "view/view_codes.h"
#include "view/view_host.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class TBook;
class TSMemo;
class TPaper;
class TView;

class TPileView;

// A paper class: creates a paper of that class for the pile.
using TPaperClass = std::unique_ptr<TPaper> (*)(TPileView& pile);

// Base of the pile view and the page view: shows the current book's memos.
class TView {
 public:
  explicit TView(TViewHost& host);
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;
  virtual ~TView();

  virtual void SetPaperFocus(bool focused);
  virtual void MemoChanged(TViewNotify kind, int index, int newIndex) = 0;
  virtual void SetColors(const TColorSet& colors);
  virtual void SetFontName(const QString& name);
  virtual void SetFontSize(int size);
  virtual TPaperClass PaperClassFor(TMemoTypeNo memoType) const;
  virtual void BeforeCommand(TMemoCommand& code) = 0;
  virtual void AfterCommand(TMemoCommand& code) = 0;
  virtual void Activate();
  virtual void Deactivate();
  virtual void SetBook(TBook* book) = 0;
  virtual void MemoTypeChanged(TSMemo* memo, TMemoTypeNo memoType) = 0;
  // Selects a stretch of the current memo's text (in the memo's units: a CR LF counts two) in its
  // paper and brings it into sight.
  virtual void SelectInCurrentMemo(TTextMatch match) { Q_UNUSED(match); }
  // The current memo's selection (or caret) in the memo's units; none without an editor showing it.
  virtual std::optional<TTextMatch> SelectionInCurrentMemo() const { return std::nullopt; }
  // Marks the matches of a search in the papers that show text; an empty query removes the marks.
  virtual void SetHighlight(const TFindHighlight& highlight) { Highlight = highlight; }

  void Notify(TViewNotify kind) { MemoChanged(kind, -1, -1); }
  bool IsCurrent() const { return Host.GetCurrentView() == this; }

  TViewHost& Host;
  // The control hosting the papers: the pile view makes and deletes its scroll box, the page view
  // is given its page by the window.
  QPointer<QWidget> Control;
  bool PaperFocus = true;
  TColorSet Colors{0, clWindow, clNone};
  int FontSize = 10;
  QString FontName = kDefaultFontName;
  // What papers mark in their text while a search is shown.
  TFindHighlight Highlight;
};

// How far a paper's control and its memo agree.
enum class TLoadState : quint8 {
  NotLoaded,
  Loaded,
  // The pile text paper is writing an edit back.
  WritingBack,
  // The paper is writing its text into the memo; a Load arriving meanwhile is ignored.
  Saving,
};

// One memo shown in a view: an editor or a display bound to one memo, never owning it.
class TPaper {
 public:
  explicit TPaper(TView& view);
  TPaper(const TPaper&) = delete;
  TPaper& operator=(const TPaper&) = delete;
  virtual ~TPaper();

  virtual void SetColors(const TColorSet& colors);
  // Called when the page view stops showing this paper.
  virtual void Detach() {}
  // Shows Memo in Control.
  virtual void Load() = 0;
  // Writes the control's content into Memo.
  virtual void Save() = 0;
  // The view offers each memo command to its current paper first.
  virtual void HandleCommand(TMemoCommand& code) { Q_UNUSED(code); }
  virtual void DoCommand(TPaperCommand command) = 0;
  // The view tells the paper whether it is in sight; a paper may keep its control only then.
  virtual void SetInSight(bool inSight) { Q_UNUSED(inSight); }

  // What the pile asks of every paper to stack them and to move the caret between them. The
  // defaults fit a paper that takes its height from its picture and has no caret (art).
  virtual void ApplyFont() {}
  // Readies what Estimate needs; touches this paper alone, so papers may prepare on several
  // threads at once.
  virtual void PrepareEstimate() {}
  // A quick height, until the paper is measured exactly.
  virtual void Estimate() { DoCommand(pcRelayout); }
  virtual bool HeightIsExact() const { return true; }
  virtual void MeasureExact() {}
  // Whether the memo's text waits for the pile's workers to measure it.
  virtual bool AwaitsMeasuring() const { return false; }
  // A height the workers measured for text at a text width; taken only while the memo still
  // holds that text, and kept for when the width comes back. True when the height changed.
  virtual bool TakeHeight(int height, const QString& text, int textWidth) {
    Q_UNUSED(height);
    Q_UNUSED(text);
    Q_UNUSED(textWidth);
    return false;
  }
  // Whether the paper edits its memo's text (art only shows it).
  virtual bool Editable() const { return false; }
  virtual void SetCaret(int position) { Q_UNUSED(position); }
  virtual void SetCaretToEnd() {}
  // Puts the caret at the text nearest point, given in the paper's own coordinates.
  virtual void SetCaretNear(QPoint point) { Q_UNUSED(point); }
  // The caret's line in the paper; none without an editor.
  virtual std::optional<QRect> CaretLine() const { return std::nullopt; }
  // Joins a memo's text to the end of this paper's as one edit, the caret at the join.
  virtual void AppendMemoText(const QString& memoText) { Q_UNUSED(memoText); }
  // Selects a stretch of the memo's text (memo units), and tells where the selection is.
  virtual void Select(TTextMatch stretch) { Q_UNUSED(stretch); }
  virtual std::optional<TTextMatch> Selection() const { return std::nullopt; }
  // Marks the view's highlight in the paper's editor, if it has one.
  virtual void ApplyHighlight() {}
  // Puts the control where the paper shows: paper is its place in the pile's sheet, which shows
  // sheetHeight pixels from its top.
  virtual void PlaceControl(const QRect& paper, int sheetHeight) {
    Q_UNUSED(sheetHeight);
    Control->setGeometry(paper);
  }

  // Owned by the paper; deleted (later, it may be inside its own event) with it.
  QPointer<QWidget> Control;
  bool Placed = false;
  TLoadState LoadState = TLoadState::NotLoaded;
  TView& View;
  TSMemo* Memo = nullptr;
  TColorSet Colors;
  // The pile stacks its papers by these heights.
  int Height = 0;
};
