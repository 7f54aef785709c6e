#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>

// Rules every walk through the user's folders keeps, so that a link never leads it in circles
// and it never writes where it has no business.

// True for a folder entry that is a link back to one of the folders the walk is in already, or
// to a folder holding one of them: walking it would come round again (a link to "." or to "/").
// walked holds the canonical paths of the folder being listed and of those above it on the way.
bool LinksBackUp(const QFileInfo& entry, const QStringList& walked);
// True when the folder at dir (a link followed) belongs to this process's user and may be
// written by it: only such a folder gets files of ours put into it.
bool IsOwnFolder(const QString& dir);
