#include "folders/natural_order.h"

#include <QCollator>
#include <QLocale>

namespace {

QCollator MakeCollator() {
  // The C locale collates by code point and ignores numbers; the program speaks Japanese then.
  const QLocale system = QLocale::system();
  QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::Japanese, QLocale::Japan) : system);
  collator.setNumericMode(true);
  return collator;
}

}  // namespace

QCollatorSortKey NaturalSortKey(const QString& name) {
  static const QCollator collator = MakeCollator();
  return collator.sortKey(name);
}
