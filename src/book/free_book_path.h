#pragma once

#include <QString>
#include <functional>

// The first of folder + titleFor(0), titleFor(1), ... + ".vopa" that names neither a file nor a
// link (a dangling one included): a book written there overwrites nothing.
QString FreeBookPath(const QString& folder, const std::function<QString(int)>& titleFor);
