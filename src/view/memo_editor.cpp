#include "view/memo_editor.h"

#include "book/text_trim.h"
#include "view/display_cuts.h"
#include "view/paper_text.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <iterator>

namespace {

// What QTextDocument::toPlainText makes of a raw text.
QString PlainFromRaw(QString text) {
  for (QChar& c : text) {
    switch (c.unicode()) {
      case 0xfdd0:  // a frame's start and end
      case 0xfdd1:
      case QChar::ParagraphSeparator:
      case QChar::LineSeparator:
        c = QLatin1Char('\n');
        break;
      case QChar::Nbsp:
        c = QLatin1Char(' ');
        break;
      default:
        break;
    }
  }
  return text;
}

// Blank as the memo trims it: a line separator becomes a line break there.
bool IsBlank(QChar c) { return c.unicode() <= 32 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator; }

// Whether the document holds more than blanks from position on.
bool TextFollows(const QTextDocument& document, int position) {
  for (QTextBlock block = document.lastBlock(); block.isValid() && block.position() + block.length() > position;
       block = block.previous()) {
    const QString text = block.text();
    for (qsizetype at = qMax(0, position - block.position()); at < text.size(); ++at)
      if (!IsBlank(text.at(at))) return true;
  }
  return false;
}

bool IsUndoOrRedo(const QKeyEvent* event) {
  return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
}

// Where the line holding a document position starts and ends, across cuts and line separators.
int LineStartAt(const QTextDocument& document, int position) {
  QTextBlock block = document.findBlock(position);
  qsizetype at = position - block.position();
  for (;;) {
    const qsizetype separator = at > 0 ? block.text().lastIndexOf(QChar::LineSeparator, at - 1) : -1;
    if (separator >= 0) return block.position() + int(separator) + 1;
    if (!ContinuesLine(block)) return block.position();
    block = block.previous();
    at = block.length() - 1;
  }
}

int LineEndAt(const QTextDocument& document, int position) {
  QTextBlock block = document.findBlock(position);
  qsizetype at = position - block.position();
  for (;;) {
    const qsizetype separator = block.text().indexOf(QChar::LineSeparator, at);
    if (separator >= 0) return block.position() + int(separator);
    if (!ContinuesLine(block.next())) return block.position() + block.length() - 1;
    block = block.next();
    at = 0;
  }
}

}  // namespace

TMemoEditor::TMemoEditor(QWidget* parent) : QPlainTextEdit(parent) {
  connect(document(), &QTextDocument::contentsChange, this,
          [this](int position, int /*removed*/, int added) { RecordChange(position, added); });
}

void TMemoEditor::RecordChange(int position, int added) {
  if (TrackingEdit) Changes.push_back({position, added});
}

void TMemoEditor::LoadMemoText(const QString& memoText) { SetCutMemoText(*this, memoText); }

QString TMemoEditor::JoinedRawText() const { return ::JoinedRawText(*document()); }

QString TMemoEditor::FirstMemoLine() const {
  // The text up to the end of the first line that holds more than blanks.
  QString head;
  qsizetype firstWord = -1;
  int headEnd = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    if (block.position() > 0 && !ContinuesLine(block)) head.append(QLatin1Char('\n'));
    const qsizetype blockStart = head.size();
    head.append(block.text());
    headEnd = block.position() + block.length() - 1;
    for (qsizetype at = blockStart; firstWord < 0 && at < head.size(); ++at)
      if (!IsBlank(head.at(at))) firstWord = at;
    if (firstWord < 0) continue;
    const qsizetype lineEnd = head.indexOf(QChar::LineSeparator, qMax(firstWord, blockStart));
    if (lineEnd >= 0) {
      headEnd = block.position() + int(lineEnd - blockStart) + 1;
      head.truncate(lineEnd);
      break;
    }
    if (!ContinuesLine(block.next())) break;
  }
  // Trimmed as the whole text would be: the line loses its trailing blanks only when it is the last.
  if (TextFollows(*document(), headEnd)) head.append(QStringLiteral("\nx"));
  const QString trimmed = TrimMemoText(ToMemoText(head));
  return trimmed.left(trimmed.indexOf(QLatin1Char('\r')));
}

QString TMemoEditor::SelectedRawText() const {
  const QTextCursor cursor = textCursor();
  return ::JoinedRawText(*document(), cursor.selectionStart(), cursor.selectionEnd());
}

QString TMemoEditor::JoinedPlainText() const { return PlainFromRaw(JoinedRawText()); }

bool TMemoEditor::Edit(const std::function<void()>& edit) {
  // An edit inside an edit is part of it.
  if (TrackingEdit) {
    edit();
    return true;
  }
  Changes.clear();
  const int lineStart = SelectionFromLineStart();
  TrackingEdit = true;
  edit();
  TrackingEdit = false;
  if (Changes.empty()) return false;
  const std::vector<TChange> changes = std::move(Changes);
  Changes.clear();
  // Qt gives a block emptied from its start the format of the block it merges with: removed from
  // a line's start over a cut, a selection would leave the line marked as going on from the one before.
  const QTextBlock atLineStart = document()->findBlock(lineStart);
  const bool lineStartLost = atLineStart.position() == lineStart && ContinuesLine(atLineStart);
  if (!lineStartLost && !NeedsFixing(changes)) return true;
  QTextCursor fix(document());
  // Part of the user's edit: undo takes the cuts back with it. Opened only when needed: an
  // edit block of its own keeps Qt from merging the next typed character into this one's undo.
  fix.joinPreviousEditBlock();
  if (lineStartLost) MarkLineStart(fix, lineStart);
  const int end = document()->characterCount() - 1;
  int first = INT_MAX;
  int last = 0;
  for (const TChange& change : changes) {
    const int from = qMin(change.Position, end);
    const int to = qMin(change.Position + change.Added, end);
    MarkLineBreaks(fix, from, to);
    first = qMin(first, document()->findBlock(from).blockNumber());
    last = qMax(last, document()->findBlock(to).blockNumber());
  }
  DropEmptyPieces(fix, first, last);
  last = qMin(last, document()->blockCount() - 1);
  CutLongBlocks(fix, first, last);
  fix.endEditBlock();
  return true;
}

int TMemoEditor::SelectionFromLineStart() const {
  const QTextCursor cursor = textCursor();
  const QTextBlock block = document()->findBlock(cursor.selectionStart());
  const bool atLineStart =
      cursor.hasSelection() && cursor.selectionStart() == block.position() && !ContinuesLine(block);
  return atLineStart ? cursor.selectionStart() : -1;
}

bool TMemoEditor::NeedsFixing(const std::vector<TChange>& changes) const {
  const int end = document()->characterCount() - 1;
  for (const TChange& change : changes) {
    const int from = qMin(change.Position, end);
    const int to = qMin(change.Position + change.Added, end);
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
      if (block.length() - 1 > kDisplayBlockLimit + kDisplayBlockSlack) return true;
      if ((block.position() > from && ContinuesLine(block)) || IsEmptyPiece(block)) return true;
    }
  }
  return false;
}

bool TMemoEditor::CrossedOnlyCut(int from, int to) const {
  if (qAbs(from - to) != 1) return false;
  const QTextBlock after = document()->findBlock(qMax(from, to));
  return after.position() == qMax(from, to) && ContinuesLine(after);
}

namespace {

// Whether a word move stopped at a cut only because its block ended: Qt's word moves look at the
// characters on either side of a place alone, so the two characters tell where one would go on.
bool StoppedInsideWordAtCut(const QTextCursor& at, bool forward) {
  const QTextBlock block = at.block();
  const bool atCut =
      forward ? at.atBlockEnd() && ContinuesLine(block.next()) : at.atBlockStart() && ContinuesLine(block);
  if (!atCut) return false;
  const QString before = (forward ? block : block.previous()).text().right(1);
  const QString after = (forward ? block.next() : block).text().left(1);
  const QTextLayout pair(before + after);
  return forward ? pair.nextCursorPosition(0, QTextLayout::SkipWords) == 2
                 : pair.previousCursorPosition(2, QTextLayout::SkipWords) == 0;
}

}  // namespace

int TMemoEditor::JoinedWordMove(int from, QTextCursor::MoveOperation move) const {
  const bool forward = move == QTextCursor::NextWord;
  QTextCursor probe(document());
  probe.setPosition(from);
  for (;;) {
    const int start = probe.position();
    probe.movePosition(move);
    if (!CrossedOnlyCut(start, probe.position()) && !StoppedInsideWordAtCut(probe, forward)) return probe.position();
  }
}

void TMemoEditor::StepOverCutToDelete(const QKeyEvent* event) {
  QTextCursor cursor = textCursor();
  if (cursor.hasSelection()) return;
  const QTextBlock block = cursor.block();
  const bool backward = event->matches(QKeySequence::Backspace) || event->matches(QKeySequence::DeleteStartOfWord) ||
                        event->key() == Qt::Key_Backspace;
  const bool forward = event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord);
  if (backward && cursor.atBlockStart() && ContinuesLine(block))
    cursor.movePosition(QTextCursor::PreviousCharacter);
  else if (forward && cursor.atBlockEnd() && ContinuesLine(block.next()))
    cursor.movePosition(QTextCursor::NextCharacter);
  else
    return;
  setTextCursor(cursor);
}

bool TMemoEditor::WordKeyWithinLine(const QKeyEvent* event) {
  struct TWordKey {
    QKeySequence::StandardKey Key;
    QTextCursor::MoveOperation Move;
    bool Select;
    bool Delete;
  };
  static constexpr TWordKey kWordKeys[] = {
      {QKeySequence::MoveToNextWord, QTextCursor::NextWord, false, false},
      {QKeySequence::MoveToPreviousWord, QTextCursor::PreviousWord, false, false},
      {QKeySequence::SelectNextWord, QTextCursor::NextWord, true, false},
      {QKeySequence::SelectPreviousWord, QTextCursor::PreviousWord, true, false},
      {QKeySequence::DeleteEndOfWord, QTextCursor::NextWord, true, true},
      {QKeySequence::DeleteStartOfWord, QTextCursor::PreviousWord, true, true},
  };
  const auto* key = std::find_if(std::begin(kWordKeys), std::end(kWordKeys),
                                 [event](const TWordKey& k) { return event->matches(k.Key); });
  QTextCursor cursor = textCursor();
  if (key == std::end(kWordKeys) || (key->Delete && cursor.hasSelection())) return false;
  const int from = cursor.position();
  QTextCursor probe = cursor;
  probe.movePosition(key->Move);
  const int own = probe.position();
  const int to = JoinedWordMove(from, key->Move);
  const bool forward = to > from;
  const QTextBlock block = cursor.block();
  const QString text = block.text();
  const qsizetype at = from - block.position();
  // The line break crossed first; a move that starts at one crosses it alone.
  const qsizetype separator =
      forward ? text.indexOf(QChar::LineSeparator, at) : (at > 0 ? text.lastIndexOf(QChar::LineSeparator, at - 1) : -1);
  int target = to;
  if (separator >= 0 && (forward ? separator < to - block.position() : separator >= to - block.position())) {
    const int stop = block.position() + int(separator);
    target = forward ? (stop == from ? stop + 1 : stop) : (stop + 1 == from ? stop : stop + 1);
  }
  if (target == own) return false;
  cursor.setPosition(target, key->Select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
  setTextCursor(cursor);
  if (key->Delete)
    Edit([this] { textCursor().removeSelectedText(); });
  else
    KeepCaretInText();
  return true;
}

void TMemoEditor::KeepCaretInText() {
  QTextCursor cursor = textCursor();
  const int end = TextEnd(*document());
  if (cursor.position() <= end) return;
  cursor.setPosition(qMin(cursor.anchor(), end));
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void TMemoEditor::keyPressEvent(QKeyEvent* event) {
  if (IsUndoOrRedo(event)) {
    // The document brings the cuts back as they were.
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  if (WordKeyWithinLine(event)) return;
  StepOverCutToDelete(event);
  const int before = textCursor().position();
  const bool edited = Edit([&] { QPlainTextEdit::keyPressEvent(event); });
  if (edited || textCursor().position() == before) return;
  // A move that only stepped over a cut goes on: the cut is no place of the line.
  if (CrossedOnlyCut(before, textCursor().position())) QPlainTextEdit::keyPressEvent(event);
  KeepCaretInText();
}

void TMemoEditor::paintEvent(QPaintEvent* event) {
  QPlainTextEdit::paintEvent(event);
  PaintCutMarks(event->rect());
}

void TMemoEditor::PaintCutMarks(const QRect& area) {
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  const QPointF offset = contentOffset();
  for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
    const QRectF box = blockBoundingGeometry(block).translated(offset);
    if (box.top() > area.bottom()) break;
    const QTextLayout* layout = block.layout();
    if (!ContinuesLine(block.next()) || layout->lineCount() == 0) continue;
    const QRectF row = layout->lineAt(layout->lineCount() - 1).naturalTextRect().translated(box.topLeft());
    const int x = qRound(row.right()) + 3;
    const int y = qRound(row.center().y());
    const int head = qMax(2, qRound(row.height() / 5));
    painter.drawLine(x, y, x + 3 * head, y);
    painter.drawLine(x + 2 * head, y - head, x + 3 * head, y);
    painter.drawLine(x + 2 * head, y + head, x + 3 * head, y);
  }
}

void TMemoEditor::mousePressEvent(QMouseEvent* event) {
  const int clicked = cursorForPosition(event->position().toPoint()).position();
  const int scrolled = verticalScrollBar()->value();
  QPlainTextEdit::mousePressEvent(event);
  // A triple click selects its block and the break after it. A block may hold part of a cut
  // line or several gathered lines: the click selects the line clicked and the break after it.
  QTextCursor cursor = textCursor();
  const QTextBlock block = document()->findBlock(cursor.selectionStart());
  const int blockEnd = block.position() + block.length() - 1;
  const int last = document()->characterCount() - 1;
  if (!cursor.hasSelection() || cursor.selectionStart() != block.position() ||
      cursor.selectionEnd() != qMin(blockEnd + 1, last)) {
    KeepCaretInText();
    return;
  }
  cursor.setPosition(LineStartAt(*document(), clicked));
  cursor.setPosition(qMin(LineEndAt(*document(), clicked) + 1, last), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  KeepCaretInText();
  // Qt scrolled to the end of the block it selected.
  verticalScrollBar()->setValue(scrolled);
}

void TMemoEditor::mouseMoveEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseMoveEvent(event);
  KeepCaretInText();
}

void TMemoEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  KeepCaretInText();
}

void TMemoEditor::inputMethodEvent(QInputMethodEvent* event) {
  Edit([&] { QPlainTextEdit::inputMethodEvent(event); });
}

bool TMemoEditor::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void TMemoEditor::insertFromMimeData(const QMimeData* source) {
  if (!canInsertFromMimeData(source)) return;
  Edit([&] { insertPlainText(source->text()); });
  ensureCursorVisible();
}

QMimeData* TMemoEditor::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  const QString joined = SelectedRawText();
  if (joined.size() == cursor.selectionEnd() - cursor.selectionStart())
    return QPlainTextEdit::createMimeDataFromSelection();
  auto* data = new QMimeData;
  data->setText(PlainFromRaw(joined));
  return data;
}

void TMemoEditor::SetHighlight(const TFindHighlight& highlight) {
  // Most editors never show a search: they go without a highlighter.
  if (!Highlighter && highlight.FoldedQuery.isEmpty()) return;
  if (!Highlighter) Highlighter = new TMatchHighlighter(*this);
  Highlighter->Set(highlight);
}
