#pragma once

#include <QString>

class TOptionList;
class TSMemo;

// A new identity for a memo: 16 lower-case hex digits, 64 random bits.
QString NewMemoId();

// The identity of a memo read without one, made of its place in the book and its text.
QString MemoIdByPlace(int index, const QString& text);

// Options a new memo takes from another memo's: without that memo's identity, so no two
// memos ever share one.
void DropIdentity(TOptionList& options);

// Kept took in absorbed's text: kept's "JoinedIDs" gains absorbed's identity (given now when it
// has none) and the identities absorbed had gathered, each once.
void RecordJoin(TSMemo& kept, TSMemo& absorbed);
