// Any bytes through the reader of the earlier line-oriented form (and plain text): what it
// reads survives a save in the XML form.
#include "book/book.h"
#include "book/legacy_book_reader.h"
#include "book/vopa_error.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBook book;
  try {
    LoadLegacyBook(book, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  } catch (const EVopaError&) {
    Require(book.Count() == 0, "bytes that are no text make no memos");
    return 0;
  }
  Require(book.LoadedForm() != TBookForm::PlainText || book.Count() == 2, "plain text gives two memos");
  RequireRoundTrip(book);
  return 0;
}
