#include "view/pile_paper.h"

#include "book/book.h"
#include "book/text_trim.h"
#include "view/colors.h"
#include "view/display_cuts.h"
#include "view/paper_text.h"
#include "view/pile_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

bool IsEnterKey(const QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  return enter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Texts are shared: the same buffer is the same text, without comparing it.
bool SameText(const QString& a, const QString& b) {
  return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// The editor text a memo loads as: its text and a line break, nothing for an empty memo.
QString LoadedText(const TSMemo& memo) {
  return memo.Text().isEmpty() ? QString() : ToEditorText(memo.Text()) + QLatin1Char('\n');
}

// The scroll bar of a pile editor. An editor as tall as its paper never scrolls: its range stays
// empty. Qt counts lines not laid out as hidden below the view and scrolled the editor to its
// caret, which left the paper blank or showing a later part of the memo. A windowed editor
// scrolls, and the pile follows it.
class TPileScrollBar : public QScrollBar {
 public:
  TPileScrollBar(QWidget* parent, std::function<bool()> scrolls)
      : QScrollBar(Qt::Vertical, parent), Scrolls(std::move(scrolls)) {}

 protected:
  void sliderChange(SliderChange change) override {
    if (change == SliderRangeChange && maximum() != minimum() && !Scrolls()) {
      setRange(0, 0);
      return;
    }
    QScrollBar::sliderChange(change);
  }

 private:
  std::function<bool()> Scrolls;
};

// Raised while an editor scrolls by itself where the pile must not follow.
class TQuiet {
 public:
  explicit TQuiet(int& depth) : Depth(depth) { ++Depth; }
  ~TQuiet() { --Depth; }
  TQuiet(const TQuiet&) = delete;
  TQuiet& operator=(const TQuiet&) = delete;

 private:
  int& Depth;
};

}  // namespace

TMemoForPileView::TMemoForPileView(TSimplePilePaper& paper, QWidget* parent) : TMemoEditor(parent), Paper(&paper) {
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBar(new TPileScrollBar(this, [this] {
    const auto* layout = qobject_cast<const TLazyPlainLayout*>(document()->documentLayout());
    return layout && layout->Lazy();
  }));
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setTabChangesFocus(false);
  document()->setDocumentLayout(new TLazyPlainLayout(*this));
  document()->documentLayout()->setPaintDevice(viewport());
  document()->setDocumentMargin(kPaperDocumentMargin);
}

void TMemoForPileView::TakePileFont(const TPileView& pile) {
  setFont(pile.PaperFont());
  setTabStopDistance(pile.PaperTextOption().tabStopDistance());
  Layout().SetLineHeight(pile.PaperLineHeight());
}

TLazyPlainLayout& TMemoForPileView::Layout() const {
  return *static_cast<TLazyPlainLayout*>(document()->documentLayout());
}

void TMemoForPileView::keyPressEvent(QKeyEvent* event) {
  const bool pageDown = event->matches(QKeySequence::MoveToNextPage);
  const bool pageKey = pageDown || event->matches(QKeySequence::MoveToPreviousPage);
  // A short memo's editor is as tall as its text, so its own page keys would only jump to its
  // ends: the pile turns the page. A huge memo's editor pages through its text up to its ends.
  if (Paper && pageKey && !Paper->Windowed()) {
    Paper->TurnPage(pageDown);
    return;
  }
  if (Paper) Paper->LayOutAroundCaret();
  const int caretBefore = textCursor().position();
  if (Paper && IsEnterKey(event))
    Paper->EnterKey();
  else
    TMemoEditor::keyPressEvent(event);
  if (Paper) Paper->FollowWindow();
  // The pile follows typing and keys that move the caret (Ctrl+Home, Page Down and the like):
  // a short memo's editor never scrolls itself, and a huge one's shows only a window. A page key
  // at a huge memo's end turns the pile on into the next memo.
  if (Paper && (!event->text().isEmpty() || textCursor().position() != caretBefore))
    Paper->View.MemoChanged(TViewNotify::vnShowCaret, 0, 0);
  else if (Paper && pageKey)
    Paper->TurnPage(pageDown);
}

void TMemoForPileView::inputMethodEvent(QInputMethodEvent* event) {
  TMemoEditor::inputMethodEvent(event);
  if (Paper) Paper->FollowWindow();
  // A composition is laid out with the text but is no edit of it: the paper follows it here,
  // as it follows typed text through the change handler.
  if (Paper && !Paper->EditorTextPending()) {
    Paper->FitHeight();
    Paper->View.MemoChanged(TViewNotify::vnShowCaret, 0, 0);
  }
}

void TMemoForPileView::focusInEvent(QFocusEvent* event) {
  TMemoEditor::focusInEvent(event);
  // A click makes its paper's memo current on the press itself.
  if (Paper && event->reason() != Qt::MouseFocusReason) Paper->FocusArrived();
}

void TMemoForPileView::mousePressEvent(QMouseEvent* event) {
  TMemoEditor::mousePressEvent(event);
  if (Paper) Paper->MousePressed();
}

void TMemoForPileView::mouseMoveEvent(QMouseEvent* event) {
  TMemoEditor::mouseMoveEvent(event);
  if (Paper) Paper->FollowWindow();
}

void TMemoForPileView::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  if (!Paper) return;
  Paper->FollowWindow();
  Paper->MouseReleased();
}

void TMemoForPileView::timerEvent(QTimerEvent* event) {
  QPlainTextEdit::timerEvent(event);  // scrolls while a drag selects beyond the editor
  if (Paper) Paper->FollowWindow();
}

void TMemoForPileView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* popup = Paper ? Paper->View.Host.PopupMemo() : nullptr;
  if (popup)
    popup->exec(event->globalPos());
  else
    QPlainTextEdit::contextMenuEvent(event);
}

void TMemoForPileView::paintEvent(QPaintEvent* event) {
  // A huge text is laid out where it shows; the paper fits the exact heights once painted.
  if (Layout().LayOutBand(firstVisibleBlock(), contentOffset().y(), event->rect().top(), event->rect().bottom()))
    QTimer::singleShot(0, this, [this] {
      if (Paper) Paper->FitHeight();
    });
  TMemoEditor::paintEvent(event);
  // A thin edge under each paper keeps neighbouring memos apart without taking text room.
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Mid));
  const int bottom = viewport()->height() - 1;
  painter.drawLine(0, bottom, viewport()->width(), bottom);
}

void TMemoForPileView::resizeEvent(QResizeEvent* event) {
  const int oldWidth = event->oldSize().width();
  QPlainTextEdit::resizeEvent(event);
  if (width() == oldWidth) return;
  // Qt forgot every block's lines at the new width.
  Layout().EstimateAll();
  // The layout only now follows the real width; a first show may wrap differently.
  if (Paper && !Paper->EditorTextPending()) Paper->FitHeight();
}

void TMemoForPileView::showEvent(QShowEvent* event) {
  QPlainTextEdit::showEvent(event);
  if (Paper) Paper->LoadEditorText();
}

void TMemoForPileView::wheelEvent(QWheelEvent* event) {
  // The pile scrolls, as over a paper whose editor cannot.
  if (Layout().Lazy())
    event->ignore();
  else
    QPlainTextEdit::wheelEvent(event);
}

TSimplePilePaper::TSimplePilePaper(TPileView& view) : TPaper(view), Pile(view) {}

void TSimplePilePaper::MousePressed() { Pile.PaperPressed(*this); }

void TSimplePilePaper::MouseReleased() { Pile.PaperReleased(); }

void TSimplePilePaper::FocusArrived() { Pile.PaperFocused(*this); }

TSimplePilePaper::~TSimplePilePaper() { ReleaseEditor(); }

std::unique_ptr<TPaper> CreateSimplePilePaper(TPileView& pile) { return std::make_unique<TSimplePilePaper>(pile); }

TMemoForPileView* TSimplePilePaper::Editor() const { return static_cast<TMemoForPileView*>(Control.data()); }

TMemoForPileView* TSimplePilePaper::EnsureEditor() {
  TMemoForPileView* editor = MakeEditor();
  LoadEditorText();
  return editor;
}

TMemoForPileView* TSimplePilePaper::MakeEditor() {
  if (Editor()) return Editor();
  auto* editor = new TMemoForPileView(*this, Pile.Sheet());
  editor->TakePileFont(Pile);
  Control = editor;
  ApplyColors();
  QObject::connect(editor, &QPlainTextEdit::textChanged, editor, [this] { WriteBack(); });
  QObject::connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, editor, [this] { FollowWindow(); });
  editor->SetHighlight(View.Highlight);
  // A hidden editor lays its text out unwrapped and then again when it first shows: the text
  // goes in once the editor shows at the pile's width, so a long memo is laid out once.
  TextPending = true;
  Pile.PlaceEditor(*this);
  editor->show();
  if (editor->isVisible()) LoadEditorText();
  return editor;
}

void TSimplePilePaper::LoadEditorText() {
  TMemoForPileView* editor = Editor();
  if (!editor || !TextPending) return;
  {
    const TQuiet quiet(WindowQuiet);
    editor->LoadMemoText(Memo->Text());  // no edit: nothing is written back while pending
    TextPending = false;
    FitHeight();
    // A huge text's editor covers what shows before the caret goes to the end: Qt's walks
    // from its top block then stop at the view's end.
    PlaceAgain();
    PutCaretAtTextEnd(*editor);
  }
  PlaceAgain();
}

void TSimplePilePaper::ReleaseEditor() {
  TMemoForPileView* editor = Editor();
  if (!editor) return;
  EditedText.HandOver();
  editor->Detach();
  QObject::disconnect(editor, nullptr, nullptr, nullptr);
  editor->hide();
  editor->deleteLater();
  Control = nullptr;
  TextPending = false;
  // The memo has the editor's text: its height is the memo text's.
  Measured.Retext(Memo->Text(), Pile.TextWidth());
}

void TSimplePilePaper::SetInSight(bool inSight) {
  if (inSight) {
    MakeEditor();
    return;
  }
  // An editor holding the focus stays: the user may be typing into it.
  if (Editor() && !Editor()->hasFocus()) ReleaseEditor();
}

void TSimplePilePaper::SetColors(const TColorSet& colors) {
  TPaper::SetColors(colors);
  ApplyColors();
}

void TSimplePilePaper::ApplyColors() {
  TMemoForPileView* editor = Editor();
  if (!editor) return;
  editor->setUpdatesEnabled(false);
  QPalette palette = editor->palette();
  palette.setColor(QPalette::Base, ToQColor(Colors.BackColor));
  palette.setColor(QPalette::Text, ToQColor(Colors.FontColor));
  editor->setPalette(palette);
  editor->setUpdatesEnabled(true);
  editor->update();
}

void TSimplePilePaper::ApplyFont() {
  FLineHeight = 0;
  Measured.Clear();
  EstimatedText = QString();
  LineWidths.clear();
  if (TMemoForPileView* editor = Editor()) editor->TakePileFont(Pile);
}

void TSimplePilePaper::Load() {
  if (LoadState == TLoadState::Saving) return;
  if (TMemoForPileView* editor = Editor(); editor && !TextPending) {
    {
      const TQuiet quiet(WindowQuiet);
      editor->LoadMemoText(Memo->Text());
      PutCaretAtTextEnd(*editor);
    }
    PlaceAgain();
  }
  if (Memo->GetOption(kOptTransfered) == kOptionTrue) SetColors(View.Host.Prm().TransferedPaperColors);
  LoadState = TLoadState::Loaded;
}

void TSimplePilePaper::Save() {
  LoadState = TLoadState::Saving;
  if (TMemoForPileView* editor = Editor(); editor && !TextPending) Memo->SetText(ToMemoText(editor->JoinedRawText()));
  LoadState = TLoadState::Loaded;
}

QString TSimplePilePaper::EditorText() const {
  if (TMemoForPileView* editor = Editor(); editor && !TextPending) return editor->JoinedPlainText();
  return LoadedText(*Memo);
}

void TSimplePilePaper::MeasureLineHeight() { FLineHeight = Pile.PaperLineHeight(); }

bool TSimplePilePaper::HeightIsExact() const {
  if (FLineHeight <= 0) return false;
  // An editor measures itself after every change of its text.
  return (Editor() ? Measured.At(Pile.TextWidth()) : Measured.Of(Memo->Text(), Pile.TextWidth())).has_value();
}

void TSimplePilePaper::PrepareEstimate() {
  if (SameText(EstimatedText, Memo->Text()) && !LineWidths.empty()) return;
  LineWidths = Pile.Estimator().LineWidths(Memo->Text());
  EstimatedText = Memo->Text();
}

void TSimplePilePaper::Estimate() {
  if (FLineHeight <= 0) MeasureLineHeight();
  // A windowed editor counts its lines at once; the memo's text would be the editor's joined.
  if (Windowed()) {
    MeasureExact();
    return;
  }
  if (const std::optional<int> measured = Measured.Of(Memo->Text(), Pile.TextWidth())) {
    SetHeight(*measured);
    return;
  }
  PrepareEstimate();
  SetHeight(TPaperEstimator::Height(LineWidths, Pile.TextWidth(), FLineHeight));
}

void TSimplePilePaper::MeasureExact() {
  if (FLineHeight <= 0) MeasureLineHeight();
  int height;
  if (TMemoForPileView* editor = Editor()) {
    // The editor lays its text out anyway: its document gives the height once it shows the
    // text. Until then the estimate stays; measuring the text as well would double the work.
    if (!editor->isVisible() || TextPending) return;
    // The document wraps at the editor's width, which follows the pile's only when placed.
    if (editor->width() != Pile.PaperWidth()) editor->resize(Pile.PaperWidth(), editor->height());
    height = Windowed() ? NominalPaperHeight(*editor->document(), FLineHeight)
                        : DocumentPaperHeight(*editor->document(), FLineHeight);
    // The editor's text moves on at every edit and is the memo's only once the editor goes
    // (see ReleaseEditor): only the height at the width it now shows is kept.
    Measured.Clear();
    Measured.Keep(QString(), Pile.TextWidth(), height);
  } else {
    if (Memo->Text().size() > kLongestMeasuredText) return;
    height = ExactPaperHeight(Memo->Text(), Pile.Metrics());
    Measured.Keep(Memo->Text(), Pile.TextWidth(), height);
  }
  SetHeight(height);
}

bool TSimplePilePaper::TakeHeight(int height, const QString& text, int textWidth) {
  if (Editor() || FLineHeight <= 0 || !SameText(text, Memo->Text())) return false;
  Measured.Keep(text, textWidth, height);
  if (textWidth != Pile.TextWidth() || height == Height) return false;
  SetHeight(height);
  return true;
}

void TSimplePilePaper::SetHeight(int height) {
  Height = height;
  // A windowed editor is placed by the pile.
  if (TMemoForPileView* editor = Editor(); editor && !Windowed() && editor->height() != height)
    editor->resize(editor->width(), height);
}

bool TSimplePilePaper::Windowed() const { return Editor() && !TextPending && Editor()->Layout().Lazy(); }

int TSimplePilePaper::WindowTop(int line) const { return line == 0 ? 0 : kPaperDocumentMargin + line * FLineHeight; }

void TSimplePilePaper::PlaceControl(const QRect& paper, int sheetHeight) {
  TMemoForPileView* editor = Editor();
  if (!Windowed() || FLineHeight <= 0) {
    editor->setGeometry(paper);
    return;
  }
  const TQuiet quiet(WindowQuiet);
  // The top line is the one at the sheet's top, or the paper's first when its top shows. The
  // editor reaches a line below the sheet, so a thin edge drawn at its bottom never shows there.
  const int hidden = qBound(0, -paper.top(), paper.height());
  const int line = hidden <= kPaperDocumentMargin ? 0 : (hidden - kPaperDocumentMargin) / FLineHeight;
  const auto place = [&](int top) {
    const int height = qMin(paper.height() - top, sheetHeight + FLineHeight - (paper.top() + top));
    editor->setGeometry(paper.left(), paper.top() + top, paper.width(), qMax(FLineHeight, height));
  };
  place(WindowTop(line));
  editor->verticalScrollBar()->setValue(line);
  // Near the text's end Qt may keep an earlier top line.
  WindowLine = editor->verticalScrollBar()->value();
  if (WindowLine != line) place(WindowTop(WindowLine));
}

void TSimplePilePaper::PlaceAgain() {
  if (Windowed()) Pile.PlaceEditor(*this);
}

void TSimplePilePaper::FollowWindow() {
  if (WindowQuiet > 0 || !Windowed()) return;
  const int line = Editor()->verticalScrollBar()->value();
  if (line == WindowLine) return;
  const int shift = WindowTop(line) - WindowTop(WindowLine);
  WindowLine = line;
  Pile.ScrollWithText(shift);
  PlaceAgain();
}

int TSimplePilePaper::CaretLineNumber() const {
  const QTextCursor caret = Editor()->textCursor();
  const QTextBlock block = caret.block();
  Editor()->document()->documentLayout()->blockBoundingRect(block);  // lays the caret's block out
  const QTextLine line = block.layout()->lineForTextPosition(caret.positionInBlock());
  return block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0);
}

void TSimplePilePaper::FitHeight() {
  const int before = Height;
  MeasureExact();
  if (Height != before) Pile.PaperHeightChanged(*this);
}

void TSimplePilePaper::LayOutAroundCaret() {
  TMemoForPileView* editor = Editor();
  if (!editor || TextPending) return;
  const QTextBlock caret = editor->textCursor().block();
  const int caretLine = caret.firstLineNumber();
  const int windowLine = WindowLine;
  // Caret moves read the lines of the caret's block and of those it may move into.
  const TLazyPlainLayout::TAround around = editor->Layout().LayOutAround(caret);
  if (!around.Changed) return;
  FitHeight();
  // The caret's line stays where it shows when the block above it turns out taller or shorter.
  // A windowed editor keeps its top block, and the pile has followed when that block moved.
  const int shift =
      Windowed() ? (caret.firstLineNumber() - caretLine) * FLineHeight - (WindowTop(WindowLine) - WindowTop(windowLine))
                 : qRound(around.Shift);
  Pile.ScrollWithText(shift);
}

void TSimplePilePaper::WriteBack() {
  TMemoForPileView* editor = Editor();
  if (!editor || TextPending) return;
  FitHeight();
  // Marks the memo changed at every change. The document's modified flag stays as typing left
  // it: Qt joins a run of typing into one undo step only while the document is modified.
  LoadState = TLoadState::WritingBack;
  EditedText.Edited(*Memo, *editor);
  LoadState = TLoadState::Loaded;
  View.MemoChanged(TViewNotify::vnShowCaret, 0, 0);
}

void TSimplePilePaper::EnterKey() {
  TMemoForPileView* editor = EnsureEditor();
  editor->setUpdatesEnabled(false);
  QTextCursor cursor = editor->textCursor();
  const int position = cursor.selectionStart();
  // A separate cursor: the editor's own would scroll its text before the paper grows.
  QTextCursor edit(editor->document());
  edit.setPosition(cursor.selectionStart());
  edit.setPosition(cursor.selectionEnd(), QTextCursor::KeepAnchor);
  editor->Edit([&] { edit.insertText(QStringLiteral("\n")); });
  FitHeight();
  QTextCursor caret = editor->textCursor();
  caret.setPosition(position + 1);
  editor->setTextCursor(caret);
  editor->setUpdatesEnabled(true);
  editor->repaint();
}

void TSimplePilePaper::TurnPage(bool down) { Pile.TurnPage(down); }

void TSimplePilePaper::ReplaceText(const QString& editorText, int caret) {
  TMemoForPileView* editor = EnsureEditor();
  QTextCursor edit(editor->document());
  edit.select(QTextCursor::Document);
  editor->Edit([&] { edit.insertText(editorText); });  // an edit: the change handler writes it back
  // Text moved between memos: an undo here would bring back what now lives in another memo.
  editor->document()->clearUndoRedoStacks();
  SetCaret(caret);
}

void TSimplePilePaper::SetCaret(int position) {
  TMemoForPileView* editor = EnsureEditor();
  QTextCursor cursor = editor->textCursor();
  const int joined = qBound(0, position, editor->document()->characterCount() - 1);
  cursor.setPosition(ToDocumentPosition(*editor->document(), joined));
  editor->setTextCursor(cursor);
  FollowWindow();
}

void TSimplePilePaper::SetCaretNear(QPoint point) {
  TMemoForPileView* editor = EnsureEditor();
  if (Windowed()) point.ry() -= WindowTop(WindowLine);
  // Above the first line Qt gives the text's start: the column counts there too.
  point.setY(qMax(point.y(), kPaperDocumentMargin));
  editor->setTextCursor(editor->cursorForPosition(point));
  editor->KeepCaretInText();
  FollowWindow();
}

void TSimplePilePaper::SetCaretToEnd() {
  PutCaretAtTextEnd(*EnsureEditor());
  FollowWindow();
}

std::optional<QRect> TSimplePilePaper::CaretLine() const {
  if (!Editor()) return std::nullopt;
  const QRect caret = Editor()->cursorRect();
  if (!Windowed()) return QRect(caret.left(), caret.top(), caret.width(), FLineHeight);
  // The editor places its caret only within a few screens of its top line; further away the
  // line numbers tell. The editor may have scrolled since it was placed.
  const int window = Editor()->verticalScrollBar()->value();
  const int line = CaretLineNumber();
  const bool near = line >= window && (line - window) * FLineHeight < Editor()->height();
  const int top = near ? WindowTop(window) + caret.top() : kPaperDocumentMargin + line * FLineHeight;
  return QRect(caret.left(), top, caret.width(), FLineHeight);
}

void TSimplePilePaper::AppendMemoText(const QString& memoText) {
  const QString head = TrimMemoText(EditorText()) + QLatin1Char('\n');
  ReplaceText(head + ToEditorText(memoText) + QLatin1Char('\n'), int(head.size()));
}

void TSimplePilePaper::Select(TTextMatch stretch) {
  SelectMemoStretch(*EnsureEditor(), Memo->Text(), stretch);
  FollowWindow();
}

std::optional<TTextMatch> TSimplePilePaper::Selection() const {
  if (!Editor() || TextPending) return std::nullopt;
  return MemoSelection(*Editor(), Memo->Text());
}

void TSimplePilePaper::ApplyHighlight() {
  if (TMemoForPileView* editor = Editor()) editor->SetHighlight(View.Highlight);
}

bool TSimplePilePaper::MoveCaretVertically(QTextCursor::MoveOperation operation) {
  TMemoForPileView* editor = EnsureEditor();
  const int before = editor->textCursor().position();
  editor->moveCursor(operation);
  editor->KeepCaretInText();
  FollowWindow();
  return editor->textCursor().position() != before;
}

void TSimplePilePaper::HandleCommand(TMemoCommand& code) {
  switch (code) {
    case mcUp:
    case mcDown: {
      const bool up = code == mcUp;
      if (MoveCaretVertically(up ? QTextCursor::Up : QTextCursor::Down)) {
        code = mcDone;
        View.Notify(TViewNotify::vnShowCaret);
        break;
      }
      const int position = Editor()->textCursor().position();
      const int end = TextEnd(*Editor()->document());
      if (up && position != 0) {
        SetCaret(0);
        code = mcDone;
      } else if (!up && position < end) {
        SetCaretToEnd();
        code = mcDone;
      }
      break;
    }
    case mcDivide:
      Divide();
      break;
    default:
      break;
  }
}

void TSimplePilePaper::Divide() {
  TMemoForPileView* editor = EnsureEditor();
  const QString text = editor->JoinedPlainText();
  const int split = ToJoinedPosition(*editor->document(), editor->textCursor().selectionStart());
  const QString rest = text.mid(split);
  const QString head = TrimMemoText(text.left(split));
  // A split at a line's start keeps that line's indentation; inside a line the blanks
  // at the split only separated words.
  const bool atLineStart = split == 0 || text.at(split - 1) == QLatin1Char('\n');
  ReplaceText(head.isEmpty() ? QString() : head + QLatin1Char('\n'), INT_MAX);
  TViewHost& host = View.Host;
  host.InsertMemo(ToMemoText(atLineStart ? TrimMemoText(rest) : TrimControls(rest)), host.GetCurrentIndex() + 1,
                  nullptr);
  host.SelectMemoAt(host.GetCurrentIndex() + 1);
  if (TPaper* next = Pile.CurrentPaper()) next->SetCaret(0);
}

void TSimplePilePaper::DoCommand(TPaperCommand command) {
  switch (command) {
    case pcLeave:
      SetColors(View.Colors);
      DoCommand(pcUnfocus);
      break;
    case pcEnter:
      MakeEditor();
      SetColors(View.Host.Prm().ActivePaperColors);
      break;
    case pcRelayout:
      // Out of sight an estimate does until the pile has the paper measured.
      if (Editor() && Editor()->isVisible())
        FitHeight();
      else if (!HeightIsExact())
        Estimate();
      break;
    case pcFocus: {
      TMemoForPileView* editor = MakeEditor();
      if (editor->isEnabled() && editor->focusPolicy() != Qt::NoFocus) editor->setFocus(Qt::OtherFocusReason);
      break;
    }
    case pcUnfocus:
      if (Editor() && Editor()->window()->focusWidget() == Editor()) Editor()->clearFocus();
      break;
    default:
      break;
  }
}
