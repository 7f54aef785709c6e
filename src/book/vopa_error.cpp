/*
 * Turns any caught exception into text for the user, checking EVopaError, then bad_alloc, else
 * quoting what().
 */
#include "book/vopa_error.h"

#include "book/messages.h"

#include <new>

QString ErrorText(const std::exception& error) {
  if (const auto* vopa = dynamic_cast<const EVopaError*>(&error)) return vopa->Message;
  if (dynamic_cast<const std::bad_alloc*>(&error)) return Msg::OutOfMemory();
  return Msg::UnexpectedError(QString::fromLocal8Bit(error.what()));
}
