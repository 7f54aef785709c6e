/*
 * Replaces characters in place, keeping each wide digit's offset from '０'.
 */
#include "mainwin/number_entry.h"

void FoldWideDigits(QString& text) {
  for (QChar& c : text) {
    if (c >= u'０' && c <= u'９')
      c = QChar(u'0' + (c.unicode() - u'０'));
    else if (c == u'－' || c == u'−')
      c = u'-';
  }
}
