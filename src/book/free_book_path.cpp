/*
 * Numbered titles are tried from 0 upward; the loop ends only when a free name turns up.
 */
#include "book/free_book_path.h"

#include "book/book_format.h"

#include <QFileInfo>

QString FreeBookPath(const QString& folder, const std::function<QString(int)>& titleFor) {
  for (int number = 0;; ++number) {
    QString path = folder + titleFor(number) + kBookExtension;
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return path;
  }
}
