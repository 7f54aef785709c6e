#include "view/display_cuts.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>

namespace {

// The block format property that marks a block continuing the line before it.
constexpr int kContinuesLineProperty = QTextFormat::UserProperty + 0x5643;
// How far before the limit a blank or punctuation mark is looked for.
constexpr qsizetype kBreakSearch = 200;
// Enough text around a cut to tell a grapheme boundary.
constexpr qsizetype kBoundaryContext = 32;

bool IsGraphemeBoundary(const QString& text, qsizetype at) {
  const qsizetype start = qMax<qsizetype>(0, at - kBoundaryContext);
  const qsizetype end = qMin(text.size(), at + kBoundaryContext);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + start, end - start);
  finder.setPosition(at - start);
  return finder.isAtBoundary();
}

bool IsBreakAfter(QChar c) { return c.isSpace() || c.isPunct(); }

QTextBlockFormat Marked(QTextBlockFormat format, bool continues) {
  if (continues)
    format.setProperty(kContinuesLineProperty, true);
  else
    format.clearProperty(kContinuesLineProperty);
  return format;
}

}  // namespace

qsizetype DisplayCutIn(const QString& text, qsizetype from, qsizetype limit) {
  const qsizetype end = from + limit;
  if (text.size() <= end) return -1;
  for (qsizetype at = end; at > end - kBreakSearch && at > from; --at)
    if (IsBreakAfter(text.at(at - 1)) && IsGraphemeBoundary(text, at)) return at;
  for (qsizetype at = end; at > from; --at)
    if (IsGraphemeBoundary(text, at)) return at;
  return end;  // one grapheme over the limit: rather a bad cut than an endless block
}

bool ContinuesLine(const QTextBlock& block) { return block.blockFormat().boolProperty(kContinuesLineProperty); }

void SetCutMemoText(QPlainTextEdit& editor, const QString& memoText) {
  // Qt fills and lays out a document block by block, so a huge text of short lines holds them
  // gathered: a line separator breaks the line inside a block, as a block break would.
  const bool gather = memoText.size() > kGatheredTextLength;
  QString text;
  text.reserve(memoText.size() + memoText.size() / kDisplayBlockLimit + 2);
  std::vector<int> continuing;
  int blockNumber = 0;
  qsizetype filled = -1;  // of the block being filled; -1 before the first line
  const auto startBlock = [&](qsizetype length) {
    if (filled >= 0) {
      text.append(QLatin1Char('\n'));
      ++blockNumber;
    }
    filled = length;
  };
  // The memo's lines, read straight from it: a huge text is not copied once more to be split.
  const QStringView source(memoText);
  for (qsizetype lineStart = 0; lineStart <= source.size();) {
    qsizetype lineEnd = lineStart;
    while (lineEnd < source.size() && source[lineEnd] != u'\n' && source[lineEnd] != u'\r') ++lineEnd;
    const QStringView line = source.sliced(lineStart, lineEnd - lineStart);
    if (line.size() > kDisplayBlockLimit) {
      startBlock(kGatheredBlockLength);  // full: the next line starts a block of its own
      const QString owned = line.toString();
      qsizetype pieceStart = 0;
      for (qsizetype cut = DisplayCutIn(owned, 0); cut >= 0; cut = DisplayCutIn(owned, pieceStart)) {
        text.append(line.sliced(pieceStart, cut - pieceStart)).append(QLatin1Char('\n'));
        continuing.push_back(++blockNumber);
        pieceStart = cut;
      }
      text.append(line.sliced(pieceStart));
    } else if (gather && filled >= 0 && filled + 1 + line.size() <= kGatheredBlockLength) {
      text.append(QChar::LineSeparator).append(line);
      filled += 1 + line.size();
    } else {
      startBlock(line.size());
      text.append(line);
    }
    const bool crLf = lineEnd + 1 < source.size() && source[lineEnd] == u'\r' && source[lineEnd + 1] == u'\n';
    lineStart = lineEnd + (crLf ? 2 : 1);
  }
  if (!memoText.isEmpty()) startBlock(0);  // the empty line after the text
  QTextDocument& document = *editor.document();
  editor.setPlainText(text);
  if (continuing.empty()) return;
  document.setUndoRedoEnabled(false);
  // One edit for all marks: the layout then forgets the blocks once instead of laying each out.
  QTextCursor mark(&document);
  mark.beginEditBlock();
  for (const int number : continuing) {
    mark.setPosition(document.findBlockByNumber(number).position());
    mark.setBlockFormat(Marked(mark.blockFormat(), true));
  }
  mark.endEditBlock();
  document.setUndoRedoEnabled(true);
  document.setModified(false);
}

void CutLongBlocks(QTextCursor& edit, int firstBlock, int lastBlock) {
  QTextBlock block = edit.document()->findBlockByNumber(firstBlock);
  for (int count = lastBlock - firstBlock + 1; count > 0 && block.isValid(); --count) {
    while (block.length() - 1 > kDisplayBlockLimit + kDisplayBlockSlack) {
      const qsizetype cut = DisplayCutIn(block.text(), 0);
      edit.setPosition(block.position() + int(cut));
      edit.insertBlock(Marked(block.blockFormat(), true), edit.charFormat());
      block = block.next();
    }
    block = block.next();
  }
}

bool IsEmptyPiece(const QTextBlock& block) { return block.length() == 1 && ContinuesLine(block); }

void DropEmptyPieces(QTextCursor& edit, int firstBlock, int lastBlock) {
  QTextBlock block = edit.document()->findBlockByNumber(firstBlock);
  for (int count = lastBlock - firstBlock + 1; count > 0 && block.isValid(); --count) {
    if (!IsEmptyPiece(block)) {
      block = block.next();
      continue;
    }
    const QTextBlock first = block.previous();
    const bool continues = ContinuesLine(first);
    edit.setPosition(first.next().position());
    edit.deletePreviousChar();
    block = edit.block();
    edit.setBlockFormat(Marked(block.blockFormat(), continues));
  }
}

void MarkLineBreaks(QTextCursor& edit, int from, int to) {
  QTextBlock block = edit.document()->findBlock(from);
  for (block = block.next(); block.isValid() && block.position() <= to; block = block.next())
    MarkLineStart(edit, block.position());
}

void MarkLineStart(QTextCursor& edit, int position) {
  const QTextBlock block = edit.document()->findBlock(position);
  if (block.position() != position || !ContinuesLine(block)) return;
  edit.setPosition(position);
  edit.setBlockFormat(Marked(block.blockFormat(), false));
}

TRawStretch RawStretch(const QTextDocument& document, int from, int to) {
  // The raw text in one copy: a huge memo is read whole at every save, and a copy per block
  // cost most of that. The whole document's copy is the quicker one.
  TRawStretch stretch;
  if (to < 0) to = document.characterCount() - 1;
  if (from == 0 && to == document.characterCount() - 1) {
    stretch.Raw = document.toRawText();
  } else {
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    stretch.Raw = cursor.selectedText();
  }
  QTextBlock block = document.findBlock(from);
  for (int position = block.position(); block.isValid() && position <= to; block = block.next()) {
    if (position > from && ContinuesLine(block)) stretch.Cuts.push_back(position - 1 - from);
    position += block.length();
  }
  return stretch;
}

QString Joined(const TRawStretch& stretch) {
  QString text;
  text.reserve(stretch.Raw.size() - qsizetype(stretch.Cuts.size()));
  qsizetype copied = 0;
  for (const qsizetype cut : stretch.Cuts) {
    text.append(QStringView(stretch.Raw).sliced(copied, cut - copied));
    copied = cut + 1;
  }
  text.append(QStringView(stretch.Raw).sliced(copied));
  return text;
}

QString JoinedRawText(const QTextDocument& document, int from, int to) {
  return Joined(RawStretch(document, from, to));
}

int ToJoinedPosition(const QTextDocument& document, int documentPosition) {
  int cuts = 0;
  for (QTextBlock block = document.begin(); block.isValid() && block.position() <= documentPosition;
       block = block.next())
    if (ContinuesLine(block)) ++cuts;
  return documentPosition - cuts;
}

std::vector<int> ToDocumentPositions(const QTextDocument& document, const std::vector<int>& sortedPositions) {
  std::vector<int> positions;
  positions.reserve(sortedPositions.size());
  auto next = sortedPositions.begin();
  int cuts = 0;
  for (QTextBlock block = document.begin(); block.isValid() && next != sortedPositions.end(); block = block.next()) {
    if (ContinuesLine(block)) ++cuts;
    // The block's end in the joined text; a position on a cut stays in the earlier block.
    const int end = block.position() + block.length() - 1 - cuts;
    for (; next != sortedPositions.end() && (*next <= end || !block.next().isValid()); ++next)
      positions.push_back(*next + cuts);
  }
  return positions;
}

int ToDocumentPosition(const QTextDocument& document, int joinedPosition) {
  return ToDocumentPositions(document, {joinedPosition}).front();
}
