#pragma once

#include <QString>
#include <QStringView>

// Which characters end a line besides CR LF, a lone CR and a lone LF.
enum class TSeparators : quint8 { Kept, Break };

// The text with each line break written as breakAs, in one pass; U+2028 and U+2029 count as
// breaks when separators break. A text without breaks comes back as it is, shared.
QString WithLineBreaks(const QString& text, QStringView breakAs, TSeparators separators);
