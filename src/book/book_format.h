#pragma once

#include <QString>

// The extension of a book file; the folder tree, the menus and every command that names a book
// file use this one.
inline const QString kBookExtension = QStringLiteral(".vopa");
