#pragma once

#include <QByteArray>
#include <QtGlobal>

class TBook;

enum class TTextEncoding : quint8 {
  Utf8,   // as EncodeUtf8Text writes it
  Cp932,  // code page 932 where it holds every character, else UTF-8 with a byte-order mark
};

// A book as plain text: each memo's text followed by one empty line, CR LF breaks, no
// titles or options.
QByteArray BookAsText(const TBook& book, TTextEncoding encoding);
