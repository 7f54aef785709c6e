/*
 * Joins each memo's text followed by two CR LF breaks, then encodes it as UTF-8 or as code page
 * 932 with a UTF-8 fallback.
 */
#include "book/book_text.h"

#include "book/book.h"
#include "book/code_page.h"

QByteArray BookAsText(const TBook& book, TTextEncoding encoding) {
  const QString lineBreak = QStringLiteral("\r\n");
  QString text;
  for (int index = 0; index < book.Count(); ++index) text += book.MemoAt(index)->Text() + lineBreak + lineBreak;
  return encoding == TTextEncoding::Utf8 ? EncodeUtf8Text(text) : EncodeCp932OrUtf8(text);
}
