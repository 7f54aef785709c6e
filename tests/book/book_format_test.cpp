#include "book/book_format.h"
#include "book/messages.h"

#include <gtest/gtest.h>

namespace {

// Names and texts built from kBookExtension keep the exact bytes users and files have always seen;
// a name with "%" in it is filled in once and never read as a placeholder.
TEST(BookFormatTest, ComposedNamesAndTextsKeepTheirBytes) {
  const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
  const struct {
    const char* Name;
    QString Built;
    QString Expected;
  } cases[] = {
      {"Trash", kTrashFileName, QStringLiteral("Trash.vopa")},
      {"NewBook", kNewBookFileName, QStringLiteral("NewBook.vopa")},
      {"Numbered", NumberedBookFileName(12), QStringLiteral("Book12.vopa")},
      {"Rescue", RescueFileName(QStringLiteral("メモ %2 %3"), when),
       QStringLiteral("メモ %2 %3 (rescued 20240102-030405).vopa")},
      {"OpenFilter", Msg::OpenDialogFilter(),
       QStringLiteral("メモファイル(.vopa),テキストファイル(.txt) (*.vopa *.txt);;すべてのファイル (*)")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Built, c.Expected) << c.Name;
}

TEST(BookFormatTest, UsageNamesTheBookExtension) {
  EXPECT_TRUE(Msg::Usage().contains(
      QStringLiteral("\nヴォパメモを起動します。ブックファイル (.vopa) を指定すると、そのブックを開きます。\n")));
  EXPECT_FALSE(Msg::Usage().contains(u'%'));
}

}  // namespace
