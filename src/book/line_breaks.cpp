/*
 * Rewrites line breaks in one pass, copying each run between breaks and then breakAs.
 */
#include "book/line_breaks.h"

QString WithLineBreaks(const QString& text, QStringView breakAs, TSeparators separators) {
  const bool separatorsBreak = separators == TSeparators::Break;
  const auto isBreak = [separatorsBreak](QChar c) {
    return c == u'\r' || c == u'\n' ||
           (separatorsBreak && (c == QChar::LineSeparator || c == QChar::ParagraphSeparator));
  };
  const QStringView view(text);
  QString result;
  qsizetype run = 0;
  for (qsizetype i = 0; i < view.size(); ++i) {
    if (!isBreak(view[i])) continue;
    if (result.isNull()) result.reserve(view.size() + view.size() / 16);
    result.append(view.sliced(run, i - run)).append(breakAs);
    // CR LF is one break: "a\r\nb" with breakAs "\n" gives "a\nb", not two breaks.
    if (view[i] == u'\r' && i + 1 < view.size() && view[i + 1] == u'\n') ++i;
    run = i + 1;
  }
  if (result.isNull()) return text;
  return result.append(view.sliced(run));
}
