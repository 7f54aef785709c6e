#pragma once

#include <QString>

// Numbers typed with a Japanese input method on come as full-width digits and minus signs:
// every number field takes them as the ASCII forms. Full-width digits and minus signs in text
// become ASCII ones; the length stays.
void FoldWideDigits(QString& text);
