#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Bytes on disk in code page 932: written as UTF-8 with a byte-order mark when
// code page 932 cannot hold the text, so no character is ever lost.
QByteArray EncodeCp932OrUtf8(const QString& text);
// A UTF-8 byte-order mark means UTF-8; anything else is code page 932.
QString DecodeCp932OrUtf8(const QByteArray& bytes);

// UTF-8 as other programs on the desktop expect it, with no byte-order mark; except before
// a text that starts with U+FEFF, which a reader would take for the mark and drop.
QByteArray EncodeUtf8Text(const QString& text);

// Plain code page 932 without the byte-order-mark rule; nullopt when some character
// has no code page 932 form.
std::optional<QByteArray> EncodeCp932(const QString& text);
QString DecodeCp932(const QByteArray& bytes);

// The text of a file that names no encoding: UTF-16 or UTF-32 by their byte-order marks,
// UTF-8 by its mark or by being valid UTF-8, else code page 932. None for bytes that are no
// text at all (a NUL byte outside UTF-16 and UTF-32).
std::optional<QString> DecodeTextFile(const QByteArray& bytes);

// UTF-8 as it stands: a U+FEFF at the start is a character of the text here, where
// QString::fromUtf8 would drop it as a byte-order mark. Bad bytes become U+FFFD.
QString DecodeUtf8Exactly(QByteArrayView bytes);
enum class TNul : quint8 { Allowed, Refused };
// Whether the bytes are UTF-8 throughout (and hold no NUL, when refused); a large text is
// checked on every core.
bool IsValidUtf8(QByteArrayView bytes, TNul nul = TNul::Allowed);
