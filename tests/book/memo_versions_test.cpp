/*
 * Tests FindMemoVersions, which searches the kept generations of books in a TBookHistory for memos
 * carrying given identities. Generation saves a book file under a temporary folder, sets its
 * modification time and keeps it in History under a key. Found flattens each result to "HH:mm key
 * id-prefix text", newest first. The tests cover following an identity across books, collapsing
 * unchanged text into one version, ignoring identities quoted in a memo's body, and skipping a
 * generation that cannot be read.
 */
#include "book/memo_versions.h"
#include "book/book.h"
#include "book/book_file_writer.h"
#include "book/book_format.h"
#include "book/book_history.h"
#include "book/book_snapshot.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Two 16-character identities; Found shows only their first two characters, "01" and "fe".
const QString kA = QStringLiteral("0123456789abcdef");
const QString kB = QStringLiteral("fedcba9876543210");

// The appended 'Z' makes the ISO text parse as UTC, matching Found's toUTC formatting so results
// do not depend on the local zone.
QDateTime Utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text) + 'Z', Qt::ISODate); }

class MemoVersionsTest : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  TBookHistory History{Dir.filePath("History")};

  // Writes a book of (identity, text) memos at path as saved at time, and keeps it then.
  void Generation(const QString& key, const QList<std::pair<QString, QString>>& memos, const char* time) {
    TBook book;
    for (const auto& [id, text] : memos) {
      TOptionList options;
      if (!id.isEmpty()) options.Set(kOptId, id);
      book.AddMemo(text, book.Count(), &options);
    }
    // A key may hold a subfolder, as in "家/買い物.vopa", so the folder is made first.
    const QString path = Dir.filePath("Books/") + key;
    QDir().mkpath(QFileInfo(path).path());
    SaveBookFile(TBookSnapshot(book), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(Utc(time), QFileDevice::FileModificationTime));
    file.close();
    ASSERT_TRUE(History.Keep(key, path, Utc(time)).Kept());
  }

  QStringList Found(const QStringList& ids) {
    QStringList found;
    for (const TMemoVersion& version : FindMemoVersions(History, ids))
      found.append(version.Saved.toUTC().toString(QStringLiteral("HH:mm ")) + version.Key + ' ' + version.Id.left(2) +
                   ' ' + version.Text);
    return found;
  }
};

TEST_F(MemoVersionsTest, FollowsTheIdentityThroughMovesWithinAndBetweenBooksNewestFirst) {
  Generation("仕事.vopa", {{kA, "first"}, {kB, "other"}}, "2026-12-13T09:00:00");
  // The same text an hour later is no new version: the list shows when it last had it.
  Generation("仕事.vopa", {{kB, "other"}, {kA, "first"}}, "2026-12-13T10:00:00");
  // The memo with no identity can never be found by identity.
  Generation("仕事.vopa", {{kB, "other\r\nmore"}, {kA, "second 日本語"}, {"", "no identity"}}, "2026-12-13T11:00:00");
  // Moved to another book, and changed there.
  Generation("家/買い物.vopa", {{kA, "third"}}, "2026-12-13T12:00:00");
  // The 09:00 generation had the same text "first" as 10:00, so only one version appears, with the
  // later time.
  EXPECT_EQ(Found({kA}), QStringList({"12:00 家/買い物.vopa 01 third", "11:00 仕事.vopa 01 second 日本語",
                                      "10:00 仕事.vopa 01 first"}));
  // Five is kA's three plus kB's two: "other" (last at 10:00) and "other\r\nmore" at 11:00.
  EXPECT_EQ(Found({kA, kB}).size(), 5);
  EXPECT_TRUE(Found({QStringLiteral("0000000000000000")}).isEmpty());
}

TEST_F(MemoVersionsTest, AnIdentityQuotedInATextIsNoMatch) {
  // The body holds kA in the file's identity markup; only the memo's own option counts as its
  // identity.
  const QString quoted = QStringLiteral("<Memo ID=\"%1\"> pasted from a file").arg(kA);
  Generation("a.vopa", {{kB, quoted}}, "2026-12-13T09:00:00");
  EXPECT_TRUE(Found({kA}).isEmpty());
  EXPECT_EQ(Found({kB}), QStringList({"09:00 a.vopa fe " + quoted}));
}

TEST_F(MemoVersionsTest, AGenerationThatCannotBeReadIsSkipped) {
  Generation("a.vopa", {{kA, "kept"}}, "2026-12-13T09:00:00");
  Generation("b.vopa", {{kA, "moved"}}, "2026-12-13T10:00:00");
  // Cutting the kept copy of b.vopa short before "</text>" leaves it unreadable, so only a.vopa's
  // version is found.
  const QString damaged = History.Generations(QStringLiteral("b.vopa")).first().Path;
  QByteArray bytes = ReadBytes(damaged);
  bytes.truncate(bytes.indexOf("</text>"));
  ASSERT_TRUE(QFile::remove(damaged));
  WriteBytes(damaged, bytes);
  EXPECT_EQ(Found({kA}), QStringList({"09:00 a.vopa 01 kept"}));
}

}  // namespace
