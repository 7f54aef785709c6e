#pragma once

#include <QString>

class TBook;

// Writes a book that could not be saved to a new file "<title> (rescued <stamp>).vopa",
// beside the book while its folder is still the one it knows, or else in fallbackDir.
// Returns the path written; throws EVopaError when neither place takes it. The book keeps
// its own path.
QString WriteRescueFile(TBook& book, const QString& fallbackDir);

// Whether the book holds a memo whose text its file on disk lacks: only then is there
// anything to rescue. A file that is missing or cannot be read holds nothing.
bool HoldsMemosOffDisk(const TBook& book);
