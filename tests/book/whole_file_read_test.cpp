#include "book/whole_file_read.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// A big file is read in pieces side by side: each byte lands in its place, whatever the size.
TEST(WholeFileRead, ABigFileReadsBackByteForByte) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("big.vopa"));
  for (const qsizetype size : {qsizetype{0}, qsizetype{5}, (qsizetype{20} << 20) + 7}) {
    SCOPED_TRACE(size);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char((i * 131 + i / 4093) & 0xFF);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), size);
    file.close();
    const std::optional<QByteArray> read = ReadWholeFile(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(*read == bytes);
  }
}

}  // namespace
