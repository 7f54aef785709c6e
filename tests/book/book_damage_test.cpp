// Damaged and unusual book files: what is read, what is kept aside, and that nothing is lost.
#include "book/book.h"
#include "book/book_file_reader.h"
#include "book/book_rescue.h"
#include "book/vopa_error.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Every piece ends in CRLF and holds whole lines, so the Line value of each damage case below can
// be counted by hand.
const QByteArray kHead = "<?xml version=\"1.0\"?>\r\n<VopaMemoBook Type=\"Book\" SaveVirsion=\"1.7.0.31\">\r\n";
const QByteArray kFirst = "  <Memo Title=\"一\">\r\n    <text>最初のメモ</text>\r\n  </Memo>\r\n";
// The Transfered option lets the checks below confirm that options of a recovered memo are kept.
const QByteArray kSecond =
    "  <Memo Title=\"二\" Transfered=\"True\">\r\n    <text>二番目のメモ</text>\r\n  </Memo>\r\n";
const QByteArray kTail = "</VopaMemoBook>\r\n";

class BookDamageTest : public testing::Test {
 protected:
  QString PathOf(const QString& name) const { return Dir.filePath(name); }

  // LoadClean is expected to succeed even on damaged bytes; what happened is then read from
  // LoadedForm, LoadNote and the files on disk.
  std::unique_ptr<TBook> Load(const QString& name, const QByteArray& bytes) {
    WriteBytes(PathOf(name), bytes);
    auto book = std::make_unique<TBook>();
    book->SetPath(PathOf(name));
    EXPECT_TRUE(book->LoadClean());
    return book;
  }

  QTemporaryDir Dir;
};

// One damaged book, the memo texts that must be recovered from it and the line where reading as it
// is reports the damage.
struct TDamage {
  const char* Name;
  QByteArray Bytes;
  QStringList Texts;  // of the memos recovered
  int Line;           // where the damage begins
};

// The head is lines 1-2, the first memo 3-5, the second 6-8.
std::vector<TDamage> DamageCases() {
  // Every case is built from the same sound book, so each expected text and line follows from
  // where the damage is placed.
  const QByteArray whole = kHead + kFirst + kSecond + kTail;
  QByteArray badByte = whole;
  // 0xFF is never valid in UTF-8; it becomes U+FFFD, and the rest of the memo is still read.
  badByte.replace("二番目", "二\xFF番目");
  QByteArray nul = whole;
  // The explicit length of 7 (3 bytes per kanji plus the NUL) keeps the zero byte, which a plain C
  // string would end at.
  nul.replace("最初", QByteArray("最\0初", 7));
  return {
      {"cut inside the second text",
       whole.left(whole.indexOf("のメモ</text>\r\n  </Memo>\r\n</Vopa")),
       {"最初のメモ", "二番目"},
       7},
      {"cut after the first memo", kHead + kFirst, {"最初のメモ"}, 5},
      {"cut in the root tag", kHead.left(40), {}, 2},
      {"invalid UTF-8 byte", badByte, {"最初のメモ", "二\uFFFD番目のメモ"}, 7},
      {"NUL byte", nul, {"最\uFFFD初のメモ", "二番目のメモ"}, 4},
      {"stray < inside a text",
       kHead + kFirst + "  <Memo><text>a < b</text></Memo>\r\n" + kTail,
       {"最初のメモ", "a "},
       6},
  };
}

QStringList TextsOf(const TBook& book) {
  QStringList texts;
  for (int i = 0; i < book.Count(); ++i) texts << book.MemoAt(i)->Text();
  return texts;
}

TEST_F(BookDamageTest, DamagedBookIsCopiedAsideAndReadUpToTheDamage) {
  const std::vector<TDamage> cases = DamageCases();
  for (const TDamage& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString name = QStringLiteral("book.vopa");
    // Removes the copy left by the previous case, so each case finds its own .damaged file instead
    // of a numbered second copy.
    QFile::remove(PathOf(name + ".damaged"));
    const auto book = Load(name, c.Bytes);
    EXPECT_EQ(book->LoadedForm(), TBookForm::Repaired);
    EXPECT_EQ(TextsOf(*book), c.Texts);
    if (book->Count() >= 1) {
      EXPECT_EQ(book->MemoAt(0)->Options().Get("Title"), "一");
    }
    // Only a second memo whose text starts with 二 is the Transfered one; in the stray '<' case the
    // second memo is a different one.
    if (book->Count() >= 2 && c.Texts[1].startsWith(u'二')) {
      EXPECT_EQ(book->MemoAt(1)->Options().Get("Transfered"), "True");
    }
    EXPECT_EQ(ReadBytes(PathOf(name + ".damaged")), c.Bytes);
    EXPECT_EQ(ReadBytes(PathOf(name)), c.Bytes) << "reading writes nothing over the original";
    EXPECT_TRUE(book->LoadNote().contains(PathOf(name + ".damaged"))) << book->LoadNote().toStdString();
    // The note counts the recovered memos, for example "2 件" for the cut inside the second text.
    EXPECT_TRUE(book->LoadNote().contains(QStringLiteral("%1 件").arg(c.Texts.size())));
    EXPECT_TRUE(book->Modified()) << "the repaired form is saved at the next chance";
  }
}

// Those who only look (the search, earlier versions, the check before a rescue) leave the disk
// as it is, and learn where the damage begins.
TEST_F(BookDamageTest, ReadingAsItIsCopiesNothingAndTellsWhereTheDamageBegins) {
  // Reading as it is must recover the same texts as a full load, yet leave the disk untouched.
  for (const TDamage& c : DamageCases()) {
    SCOPED_TRACE(c.Name);
    const QString path = PathOf("book.vopa");
    WriteBytes(path, c.Bytes);
    TBook book;
    int damagedFrom = 0;
    ASSERT_TRUE(ReadBookFileAsItIs(book, path, damagedFrom));
    EXPECT_EQ(TextsOf(book), c.Texts);
    EXPECT_EQ(damagedFrom, c.Line);
    EXPECT_TRUE(book.LoadNote().isEmpty());
    TBook open;
    open.SetPath(path);
    EXPECT_TRUE(HoldsMemosOffDisk(open)) << "a damaged file holds less than it should";
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"book.vopa"}) << "nothing copied aside";
    EXPECT_EQ(ReadBytes(path), c.Bytes);
  }
  const QString sound = PathOf("sound.vopa");
  WriteBytes(sound, kHead + kFirst + kTail);
  TBook book;
  // Starts at -1 so that the 0 checked below proves the call wrote it for a sound file.
  int damagedFrom = -1;
  ASSERT_TRUE(ReadBookFileAsItIs(book, sound, damagedFrom));
  EXPECT_EQ(damagedFrom, 0);
  EXPECT_EQ(TextsOf(book), QStringList{"最初のメモ"});
  // A missing file makes the call return false.
  EXPECT_FALSE(ReadBookFileAsItIs(book, PathOf("missing.vopa"), damagedFrom));
}

// Each damaged load of one path keeps its own numbered copy, first .damaged and then .damaged2;
// once the repaired book is saved, the next load is plain Xml and makes no third copy.
TEST_F(BookDamageTest, EveryDamagedReadKeepsItsOwnCopyAndSavingRepairsTheFile) {
  const QByteArray cut = kHead + kFirst + "  <Memo";
  auto first = Load("b.vopa", cut);
  auto second = Load("b.vopa", cut);
  EXPECT_EQ(ReadBytes(PathOf("b.vopa.damaged")), cut);
  EXPECT_EQ(ReadBytes(PathOf("b.vopa.damaged2")), cut);
  second->Save();
  const auto reread = Load("b.vopa", ReadBytes(PathOf("b.vopa")));
  EXPECT_EQ(reread->LoadedForm(), TBookForm::Xml);
  ASSERT_EQ(reread->Count(), 1);
  EXPECT_EQ(reread->MemoAt(0)->Text(), "最初のメモ");
  EXPECT_FALSE(QFileInfo::exists(PathOf("b.vopa.damaged3")));
}

// The copy cannot be made in a read-only folder, so Load throws instead of opening the book; root
// is skipped because folder permissions do not stop it.
TEST_F(BookDamageTest, DamagedBookThatCannotBeCopiedAsideIsNotOpened) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const QString dir = PathOf("locked");
  WriteBytes(dir + "/b.vopa", kHead + kFirst);
  ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0555), 0);
  TBook book;
  book.SetPath(dir + "/b.vopa");
  EXPECT_THROW(book.Load(), EVopaError);
  ::chmod(QFile::encodeName(dir).constData(), 0755);
  // The original bytes are still on disk after the refused load.
  EXPECT_EQ(ReadBytes(dir + "/b.vopa"), kHead + kFirst);
}

// None of these cases counts as damage, and none gets a note or a .damaged copy: a root named
// VopaMemoBookX, or an XML file with a different root, is read as plain text.
TEST_F(BookDamageTest, PlainTextAndEarlierFormsAreNoDamage) {
  const struct {
    QByteArray Bytes;
    TBookForm Form;
  } cases[] = {
      {"just a note\r\nwith <tags> and \xFF bytes", TBookForm::PlainText},
      {"<VopaMemoBook>\r\n<Memo>\r\n<MemoText>\r\nold\r\n</MemoText>\r\n</Memo>\r\n</VopaMemoBook>\r\n",
       TBookForm::EarlierForm},
      {"<VopaMemoBookX attr=\"1\">", TBookForm::PlainText},
      {"<?xml version=\"1.0\"?>\r\n<Notes><a>unclosed", TBookForm::PlainText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bytes.constData());
    const auto book = Load("plain.vopa", c.Bytes);
    EXPECT_EQ(book->LoadedForm(), c.Form);
    EXPECT_TRUE(book->LoadNote().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(PathOf("plain.vopa.damaged")));
  }
}

// Text that is not what this program writes is still read whole: nothing after a comment,
// CDATA section, processing instruction, inner element or reference is dropped.
TEST_F(BookDamageTest, WholeCharacterContentOfTextIsRead) {
  // &#0; and &#x1; still give their characters; an unknown entity, a surrogate such as &#xD800;,
  // &#1114112; (0x110000, above the last code point) and a lone & are kept as written; a bare \n
  // or \r becomes CRLF.
  const struct {
    const char* Text;
    QString Expected;
  } cases[] = {
      {"a<!-- note -->b", "ab"},
      {"a<![CDATA[<&>]]>b", "a<&>b"},
      {"a<?pi data?>b", "ab"},
      {"a<b>bold</b>c<i/>d", "aboldcd"},
      {"a&#0;b&#x1;c&#9;d", QString::fromUtf16(u"a\0b\u0001c\td", 7)},
      {"&lt;&amp;&gt;&quot;&apos;&#x65E5;&#26412;", "<&>\"'日本"},
      {"keep &unknown; &#xD800; &#1114112; & alone", "keep &unknown; &#xD800; &#1114112; & alone"},
      {"line<!--x-->\nbreak\r", "line\r\nbreak\r\n"},
      {"<!-- only markup --><?pi?><b/>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // Each text is wrapped in a minimal memo between the sound head and tail.
    const auto book = Load("t.vopa", kHead + "<Memo><text>" + c.Text + "</text></Memo>" + kTail);
    ASSERT_EQ(book->Count(), 1);
    EXPECT_EQ(book->MemoAt(0)->Text(), c.Expected);
    EXPECT_EQ(book->LoadedForm(), TBookForm::Xml);
  }
}

TEST_F(BookDamageTest, ReferencesInAttributesCutNothing) {
  // A NUL from &#0; stays inside the attribute value instead of ending it; the length of 7 passed
  // to fromUtf16 keeps that NUL in the expected string.
  const auto book = Load("a.vopa", kHead + "<Memo Title=\"a&#0;b&#9;c&amp;d\"><text>t</text></Memo>" + kTail);
  ASSERT_EQ(book->Count(), 1);
  EXPECT_EQ(book->MemoAt(0)->Options().Get("Title"), QString::fromUtf16(u"a\0b\tc&d", 7));
  // Saved and read again, the value stays the same.
  book->Save();
  const auto reread = Load("a.vopa", ReadBytes(PathOf("a.vopa")));
  EXPECT_EQ(reread->MemoAt(0)->Options().Get("Title"), book->MemoAt(0)->Options().Get("Title"));
}

// Of options with the same name (ignoring case) the first is shown, and the first is saved.
TEST_F(BookDamageTest, FirstOfDuplicatedOptionsWinsWhenShownAndWhenSaved) {
  // The earlier form lists Custom twice and Title three times, in differing case, so the first of
  // each must win whatever the case.
  const QByteArray earlier =
      "<VopaMemoBook>\r\n<BookHeader>\r\nCustom=first\r\ncustom=second\r\n</BookHeader>\r\n<Memo>\r\n<MemoHeader>\r\n"
      "Title=first\r\nTitle=second\r\nTITLE=third\r\n</MemoHeader>\r\n<MemoText>\r\ntext\r\n</MemoText>\r\n</Memo>\r\n"
      "</VopaMemoBook>\r\n";
  // Dropping the last three bytes of kHead, the '>' and its CRLF, leaves the root tag open so that
  // a custom attribute can be added to it.
  const QByteArray xml = kHead.left(kHead.size() - 3) +
                         " custom=\"later\">\r\n<Memo Title=\"first\" title=\"second\">"
                         "<text>text</text></Memo>" +
                         kTail;
  for (const QByteArray& bytes : {earlier, xml}) {
    const auto book = Load("dup.vopa", bytes);
    ASSERT_EQ(book->Count(), 1);
    EXPECT_EQ(book->MemoAt(0)->Options().Get("Title"), "first");
    book->Save();
    const auto reread = Load("dup.vopa", ReadBytes(PathOf("dup.vopa")));
    EXPECT_EQ(reread->MemoAt(0)->Options().Get("Title"), "first");
    EXPECT_EQ(reread->Options().Get("Custom"), book->Options().Get("Custom"));
    // After the save, the memo's option lines hold only the first Title and the ID.
    EXPECT_EQ(reread->MemoAt(0)->Options().Lines,
              (QStringList{"Title=first", "ID=" + book->MemoAt(0)->GetOption(kOptId)}));
  }
}

// Files that are no regular files, or too large, are refused with the reason and never read.
TEST_F(BookDamageTest, OnlyRegularFilesOfSaneSizeAreRead) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(PathOf("fifo.vopa")).constData(), 0600), 0);
  // A symbolic link to /dev/zero, which would never end if it were read.
  ASSERT_TRUE(QFile::link("/dev/zero", PathOf("zero.vopa")));
  QDir(Dir.path()).mkdir("dir.vopa");
  {
    QFile sparse(PathOf("huge.vopa"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // A sparse file of 2^30 + 1 bytes, one byte over 1 GiB, that takes up almost no space on disk.
    ASSERT_TRUE(sparse.resize((qint64(1) << 30) + 1));
  }
  const struct {
    const char* Name;
    const char* Reason;
  } cases[] = {{"fifo.vopa", "通常のファイルではありません"},
               {"zero.vopa", "通常のファイルではありません"},
               {"dir.vopa", "フォルダです"},
               {"huge.vopa", "大きすぎます"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBook book;
    book.SetPath(PathOf(c.Name));
    // try/catch instead of EXPECT_THROW, so that the message can be checked for both the reason
    // and the path.
    try {
      book.Load();
      ADD_FAILURE() << "no error";
    } catch (const EVopaError& error) {
      EXPECT_TRUE(error.Message.contains(c.Reason)) << error.Message.toStdString();
      EXPECT_TRUE(error.Message.contains(PathOf(c.Name)));
    }
  }
}

}  // namespace
