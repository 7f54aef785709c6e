#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

class TBook;
class TOptionList;

// A file that is not the XML form becomes memos of its text, which is held several times over
// while it is split into lines; a larger one is refused before it is read (64 MB).
inline constexpr qint64 kMaxTextFileSize = qint64(64) << 20;

// Fills an empty book from the file at path: the XML form, else the earlier
// line-oriented form or plain text; book.LoadedForm says which. A file that opens as
// the XML form but is damaged (cut short, bytes that are not UTF-8) is copied aside
// and read up to the damage, and book.LoadNote tells the user. False when there is no
// file; throws EVopaError for a file that cannot be read (the reason included), one
// that is no regular file or too large, no text, and well-formed XML with another root.
bool LoadBookFile(TBook& book, const QString& path);

// Reads the book at path as LoadBookFile does but changes nothing on disk, for those who only
// look (the search, earlier versions): a damaged XML book is read up to the damage, nothing is
// copied, no note is set, and damagedFrom is the line where the damage begins (0 when sound).
bool ReadBookFileAsItIs(TBook& book, const QString& path, int& damagedFrom);

// Reads one "Memo" element as a book file holds it; false when the bytes are no such element.
bool ReadMemoElement(QByteArrayView element, TOptionList& options, QString& text);
