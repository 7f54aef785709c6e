#pragma once

#include <QString>

#include <vector>

class QPlainTextEdit;
class QTextBlock;
class QTextCursor;
class QTextDocument;

// Qt lays a paragraph out whole at every edit and every width, so a long line would cost
// time in proportion to its length at each key. The editors hold such a line as several
// blocks: each block after a cut carries a mark, and everything that reads the editor
// joins the blocks again, so the cuts never reach the memo.

// A longer line is cut into blocks of about this length.
inline constexpr int kDisplayBlockLimit = 3000;
// An edited block is cut again only once it is this much longer than the limit: typing into a
// cut line then splits off a piece now and then, not a short one at every key.
inline constexpr int kDisplayBlockSlack = 1000;

// In a text longer than this, the editors gather short lines into blocks of up to this length.
inline constexpr qsizetype kGatheredTextLength = 100000;
inline constexpr qsizetype kGatheredBlockLength = 2000;

// Where to cut text[from, …) so the piece is at most limit long: after a blank or a
// punctuation mark near the limit when there is one, and never inside a surrogate pair or a
// combining sequence. -1 when the rest fits.
qsizetype DisplayCutIn(const QString& text, qsizetype from, qsizetype limit = kDisplayBlockLimit);

// Whether the block continues the line of the block before it.
bool ContinuesLine(const QTextBlock& block);

// Puts a memo's text into the editor as the editors show it, as setPlainText would: no undo
// step, the document unmodified. Each line of the text (CR LF, a lone CR or LF ends one) is a
// line, long lines cut and the short lines of a huge text gathered, and a text that has any
// gets an empty last line.
void SetCutMemoText(QPlainTextEdit& editor, const QString& memoText);
// Cuts the blocks first..last that grew over the limit and its slack, as part of the cursor's edit.
void CutLongBlocks(QTextCursor& edit, int firstBlock, int lastBlock);
// Joins an empty piece after a cut to the piece before it, in blocks first..last: Qt gives a
// block merged into an empty one the format of the other, which would lose the mark.
void DropEmptyPieces(QTextCursor& edit, int firstBlock, int lastBlock);
// Whether the block is an empty piece after a cut.
bool IsEmptyPiece(const QTextBlock& block);
// Clears the mark of the blocks that start inside [from, to): an edit made them with a
// real line break before them, copying the format of the block it broke.
void MarkLineBreaks(QTextCursor& edit, int from, int to);
// Clears the mark of the block that starts at position: a line starts there.
void MarkLineStart(QTextCursor& edit, int position);

// A stretch of the document's raw text and where its cuts are, taken on the window's thread:
// joining it is left to whoever needs the text, on any thread.
struct TRawStretch {
  QString Raw;
  // Where the block separators before blocks that continue a line are, in Raw.
  std::vector<qsizetype> Cuts;
};
TRawStretch RawStretch(const QTextDocument& document, int from = 0, int to = -1);
QString Joined(const TRawStretch& stretch);
// The editor's raw text with the cuts joined: what toRawText would give without them.
QString JoinedRawText(const QTextDocument& document, int from = 0, int to = -1);
// Between document positions (one unit per block break) and positions in the joined text.
int ToJoinedPosition(const QTextDocument& document, int documentPosition);
int ToDocumentPosition(const QTextDocument& document, int joinedPosition);
// Sorted joined positions to document positions in one pass.
std::vector<int> ToDocumentPositions(const QTextDocument& document, const std::vector<int>& sortedPositions);
