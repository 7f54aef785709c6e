#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Why the file or folder at path cannot be written anew (a new file renamed over it) or
// removed, in words for the user; empty when it can. A link is removed, never written.
QString ChangeRefusal(const QString& path);
// The first refusal among paths; empty when every one can be changed.
QString ChangeRefusal(const QStringList& paths);

// Whether the file system lets this process write at path. Tests answer in its place: root
// may write everywhere.
using TWritableCheck = std::function<bool(const QString& path)>;
TWritableCheck& WritableCheck();
