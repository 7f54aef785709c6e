/*
 * Tests for TIniFile. It reads a settings file when constructed and returns the caller's default
 * for a key that is absent or cannot be parsed. Writes and deletions collect in memory until
 * UpdateFile puts them on disk. The cases fix how numbers and booleans are parsed, how sections
 * and keys are matched, and that lines this program did not change keep their bytes. They also
 * cover how the encoding is chosen, what happens to an unreadable or irregular file, how a failed
 * write leaves the old file, and how changes made meanwhile by another writer are merged.
 */
#include "app/ini_file.h"

#include "book/code_page.h"
#include "book/vopa_error.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class IniFileTest : public testing::Test {
 protected:
  // Lets a test build a TIniFile straight from the returned path.
  QString Write(const QByteArray& bytes) {
    WriteBytes(Path, bytes);
    return Path;
  }
  // Dir comes before Path because Path's initialiser calls Dir.filePath().
  QTemporaryDir Dir;
  QString Path = Dir.filePath(QStringLiteral("vopamemo.ini"));
};

TEST_F(IniFileTest, MissingFileReadsDefaultsAndWritingCreatesIt) {
  TIniFile ini(Path);
  EXPECT_EQ(ini.ReadInteger("Color", "Paper", 7), 7);
  EXPECT_EQ(ini.ReadString("Startup", "Book", "none"), "none");
  // The read above returned a default, but the default is not stored, so the key still does not
  // exist.
  EXPECT_FALSE(ini.ValueExists("Startup", "Book"));
  ini.WriteInteger("Color", "Paper", -16777211);
  ini.WriteBool("Startup", "SpecificBook", true);
  ini.UpdateFile();
  // Sections come out in the order they were first written, with a blank line between them, and
  // true is written as 1.
  EXPECT_EQ(ReadBytes(Path), "[Color]\r\nPaper=-16777211\r\n\r\n[Startup]\r\nSpecificBook=1\r\n");
}

TEST_F(IniFileTest, AnUnreadableFileIsKeptAsideBeforeTheNewOneIsWritten) {
  // A directory in the file's place stands for a file that exists but cannot be read.
  ASSERT_TRUE(QDir().mkpath(Path));
  // The content inside proves the directory is moved aside, not deleted.
  WriteBytes(Path + QStringLiteral("/inside"), "kept");
  TIniFile ini(Path);
  EXPECT_EQ(ini.ReadInteger("Color", "Paper", 7), 7);
  ini.WriteInteger("Color", "Paper", 1);
  ini.UpdateFile();
  // UpdateFile renames the directory to Path.unreadable, then writes a new file that holds only
  // the keys written here.
  EXPECT_EQ(ReadBytes(Path), "[Color]\r\nPaper=1\r\n");
  EXPECT_EQ(ReadBytes(Path + QStringLiteral(".unreadable/inside")), "kept");
  ini.UpdateFile();  // only the first write moves anything aside
  EXPECT_FALSE(QFileInfo::exists(Path + QStringLiteral(".unreadable2")));
}

// Every case is read with -1 as the default, so an expected -1 marks refused text. Decimal numbers
// with a sign and surrounding spaces are accepted, as are hex with 0x, 0X or $. Trailing junk, a
// fraction, a prefix with no digits, a sign after $, a doubled prefix and a non-hex digit are
// refused.
TEST_F(IniFileTest, IntegersReadDecimalAndBothHexFormsElseTheDefault) {
  const struct {
    const char* Text;
    qint64 Expected;
  } cases[] = {
      {"12", 12},
      {"-16777211", -16777211},
      {" 42 ", 42},
      {"0x00FF00", 0x00FF00},
      {"0XFF000005", 0xFF000005},
      {"$ff", 255},
      {"$1FFFFFFF", 0x1FFFFFFF},
      {"abc", -1},
      {"", -1},
      {"12abc", -1},
      {"1.5", -1},
      {"0x", -1},
      {"$", -1},
      {"$-1", -1},
      {"0x0x5", -1},
      {"0xFG", -1},
  };
  QByteArray bytes("[Values]\r\n");
  for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i)
    bytes += "k" + QByteArray::number(i) + "=" + cases[i].Text + "\r\n";
  TIniFile ini(Write(bytes));
  for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i)
    EXPECT_EQ(ini.ReadInteger("Values", "k" + QString::number(i), -1), cases[i].Expected) << cases[i].Text;
}

TEST_F(IniFileTest, BooleansReadAnyNonZeroIntegerAndWriteOneOrZero) {
  TIniFile ini(Write("[B]\r\nTwo=2\r\nZero=0\r\nMinus=-1\r\nWord=yes\r\n"));
  EXPECT_TRUE(ini.ReadBool("B", "Two", false));
  EXPECT_FALSE(ini.ReadBool("B", "Zero", true));
  EXPECT_TRUE(ini.ReadBool("B", "Minus", false));
  // Text that is no integer, such as yes, gives the caller's default, as the two Word reads show.
  EXPECT_TRUE(ini.ReadBool("B", "Word", true));
  EXPECT_FALSE(ini.ReadBool("B", "Word", false));
  ini.WriteBool("B", "Two", true);
  ini.WriteBool("B", "Zero", false);
  ini.UpdateFile();
  // Two held 2, so writing true replaces its value with 1. Zero already reads 0, so its line stays
  // as it was.
  EXPECT_EQ(ReadBytes(Path), "[B]\r\nTwo=1\r\nZero=0\r\nMinus=-1\r\nWord=yes\r\n");
}

TEST_F(IniFileTest, SectionsAndKeysMatchIgnoringAsciiCaseOnly) {
  // Full-width letters are different names: only ASCII folds.
  TIniFile ini(Write(EncodeCp932OrUtf8(QStringLiteral("[COLOR]\r\npaper=5\r\n[Ｗｉｄｅ]\r\nＫ=1\r\n"))));
  // COLOR and paper match Color and Paper by ASCII case folding.
  EXPECT_EQ(ini.ReadInteger("Color", "Paper", 0), 5);
  // The full-width letters differ in case from the stored ones, in the section here and in the key
  // below, so neither read matches and the default 0 comes back.
  EXPECT_EQ(ini.ReadInteger("ｗｉｄｅ", "Ｋ", 0), 0);
  EXPECT_EQ(ini.ReadInteger("Ｗｉｄｅ", "ｋ", 0), 0);
  EXPECT_EQ(ini.ReadInteger("Ｗｉｄｅ", "Ｋ", 0), 1);
  ini.WriteInteger("color", "PAPER", 7);  // the line keeps its own spelling
  ini.UpdateFile();
  EXPECT_EQ(TIniFile(Path).ReadInteger("Color", "paper", 0), 7);
  // No new section or key is added: the original header and key spelling carry the new value.
  EXPECT_TRUE(ReadBytes(Path).startsWith("[COLOR]\r\npaper=7\r\n"));
}

TEST_F(IniFileTest, UntouchedLinesSurviveAWriteByteForByte) {
  // Comments, blank lines, unknown sections and keys, odd spacing, a Shift-JIS value,
  // and 0x8790, the second byte form of "≒" that a decode and encode would turn into 0x81E0.
  const QByteArray before =
      "; settings\r\n"
      "\r\n"
      "[Color]\r\n"
      "  Paper = 0x00FF00\r\n"
      "Unknown=keep me\r\n"
      "; end of colours\r\n"
      "\r\n"
      "[Mine]\r\n"
      "Name=\x83\x81\x83\x82 \x87\x90\r\n"
      "[Parameters]\r\n"
      "TabLength=8\r\n"
      "\r\n";
  TIniFile ini(Write(before));
  // The line's surrounding spaces and 0x form still parse.
  EXPECT_EQ(ini.ReadInteger("Color", "Paper", 0), 0x00FF00);
  EXPECT_EQ(ini.ReadString("Mine", "Name", ""), QStringLiteral("メモ ≒"));
  ini.WriteInteger("Parameters", "TabLength", 8);  // same value: line untouched
  ini.WriteInteger("Color", "PaperFont", -16777208);
  ini.WriteString("Parameters", "WindowCaption", QStringLiteral("ヴォパメモ"));
  ini.UpdateFile();
  // The new keys end their sections; every other byte stays where it was.
  QByteArray expected = before;
  // A new key goes right after its section's last key line, so the comment and blank line that
  // close Color stay after it.
  expected.replace("Unknown=keep me\r\n", "Unknown=keep me\r\nPaperFont=-16777208\r\n");
  // The new caption is written in the same code page as the rest of the file, since all of it fits
  // that code page.
  expected.replace("TabLength=8\r\n", "TabLength=8\r\nWindowCaption=\x83\x94\x83\x48\x83\x70\x83\x81\x83\x82\r\n");
  EXPECT_EQ(ReadBytes(Path), expected);
}

TEST_F(IniFileTest, ReadsLfAndCrLineEndingsAndWritesCrLf) {
  // The lines end in LF, a lone CR, CRLF, and nothing at all. On writing, every line, the last one
  // included, ends in CRLF.
  TIniFile ini(Write("[A]\nx=1\r[B]\r\ny=2"));
  EXPECT_EQ(ini.ReadInteger("A", "x", 0), 1);
  EXPECT_EQ(ini.ReadInteger("B", "y", 0), 2);
  ini.UpdateFile();
  EXPECT_EQ(ReadBytes(Path), "[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
}

TEST_F(IniFileTest, DeleteKeyRemovesOnlyThatLine) {
  TIniFile ini(Write("[Parameters]\r\nDropTextBook=/a.vopa\r\nTabLength=8\r\n"));
  // Deleting matches keys by ASCII case too, and deleting a key that is not there changes nothing.
  ini.DeleteKey("parameters", "droptextbook");
  ini.DeleteKey("Parameters", "Missing");
  EXPECT_FALSE(ini.ValueExists("Parameters", "DropTextBook"));
  ini.UpdateFile();
  EXPECT_EQ(ReadBytes(Path), "[Parameters]\r\nTabLength=8\r\n");
}

TEST_F(IniFileTest, BytesThatAreNoUtf8StayAsTheyWereInUntouchedLines) {
  const QByteArray bad = "Junk=\xFF\xFE\xC3(\r\n";
  TIniFile ini(Write("\xEF\xBB\xBF[Mine]\r\n" + bad + "Name=\xE6\x97\xA5\r\n"));
  ini.WriteString("Startup", "Book", QStringLiteral("日本"));
  ini.UpdateFile();
  // The byte order mark and the line that is not UTF-8 are kept exactly. The new section is
  // written as UTF-8 after a blank line.
  EXPECT_EQ(ReadBytes(Path), "\xEF\xBB\xBF[Mine]\r\n" + bad + "Name=\xE6\x97\xA5\r\n\r\n[Startup]\r\nBook=" +
                                 QStringLiteral("日本").toUtf8() + "\r\n");
}

// A settings file that is no regular file, or absurdly large, is never read (a FIFO would
// block the start, a device never end): defaults, the reason, and the file kept aside.
TEST_F(IniFileTest, OnlyARegularFileOfSaneSizeIsRead) {
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path));
  TIniFile ini(Path);
  EXPECT_TRUE(ini.ReadFailure().contains(QStringLiteral("通常のファイルではありません")))
      << ini.ReadFailure().toStdString();
  EXPECT_EQ(ini.ReadInteger("Color", "Paper", 7), 7);
  ini.UpdateFile();
  // UpdateFile renames the link itself, not its target, to the .unreadable name, then writes a
  // regular file in its place. KeptAsideAs reports that name.
  EXPECT_EQ(ini.KeptAsideAs(), Path + QStringLiteral(".unreadable"));
  EXPECT_EQ(QFileInfo(ini.KeptAsideAs()).symLinkTarget(), QStringLiteral("/dev/zero"));
  EXPECT_TRUE(QFileInfo(Path).isFile());
}

TEST_F(IniFileTest, TextOutsideCodePage932SwitchesTheFileToUtf8) {
  TIniFile ini(Write("[Mine]\r\nName=\x83\x81\x83\x82\r\n"));
  ini.WriteString("Startup", "Book", QStringLiteral("/books/😀.vopa"));
  ini.UpdateFile();
  // The emoji has no code page 932 form, so the whole file is rewritten as UTF-8 after a byte
  // order mark. The old Name line is re-encoded here, unlike in a write that fits the code page.
  EXPECT_EQ(ReadBytes(Path),
            QByteArray("\xEF\xBB\xBF") +
                QStringLiteral("[Mine]\r\nName=メモ\r\n\r\n[Startup]\r\nBook=/books/😀.vopa\r\n").toUtf8());
  TIniFile again(Path);
  EXPECT_EQ(again.ReadString("Startup", "Book", ""), QStringLiteral("/books/😀.vopa"));
  EXPECT_EQ(again.ReadString("Mine", "Name", ""), QStringLiteral("メモ"));
}

TEST_F(IniFileTest, FailedWriteThrowsAndNamesTheFile) {
  // The folders on this path do not exist and are not created, so the write must fail.
  TIniFile ini(Dir.filePath(QStringLiteral("missing/dir/vopamemo.ini")));
  ini.WriteInteger("A", "b", 1);
  try {
    ini.UpdateFile();
    FAIL() << "no error";
  } catch (const EVopaError& error) {
    EXPECT_TRUE(error.Message.contains(QStringLiteral("missing/dir/vopamemo.ini"))) << error.what();
  }
}

TEST_F(IniFileTest, WriteErrorAtTheEndKeepsThePreviousFile) {
  Write("[A]\r\nb=1\r\n");
  TIniFile ini(Path);
  ini.WriteString("A", "long", QString(4096, QLatin1Char('x')));
  {
    // While limit exists, UpdateFile throws, because the 4096-character value cannot be written in
    // full. The file read afterwards still holds its old text, so a failed write leaves no cut-off
    // file.
    TFileSizeLimit limit(1024);
    EXPECT_THROW(ini.UpdateFile(), EVopaError);
  }
  EXPECT_EQ(ReadBytes(Path), "[A]\r\nb=1\r\n");
}

TEST_F(IniFileTest, AnotherWritersChangesStayAndOnlyTheKeysChangedHereGoOverThem) {
  Write("[A]\r\nmine=1\r\ntheirs=1\r\nboth=1\r\ngone=1\r\n");
  TIniFile ini(Path);
  ini.WriteString("A", "mine", "2");
  ini.WriteString("A", "theirs", "1");  // the same value: no change of this program's
  ini.WriteString("a", "BOTH", "ours");
  ini.DeleteKey("A", "gone");
  // Another writer replaces the file after this program's changes. UpdateFile applies only what
  // changed here: mine=2 and both=ours win, and gone is removed. theirs was written with the value
  // it already had, so it counts as unchanged and the outside 9 stays, as does section B.
  Write("[A]\r\nmine=1\r\ntheirs=9\r\nboth=theirs\r\ngone=1\r\n[B]\r\nadded=1\r\n");
  ini.UpdateFile();
  EXPECT_EQ(ReadBytes(Path), "[A]\r\nmine=2\r\ntheirs=9\r\nboth=ours\r\n[B]\r\nadded=1\r\n");
  // Written: what this program changed is on disk, and the next outside change is the base again.
  Write("[A]\r\nmine=3\r\n");
  ini.WriteString("B", "added", "2");
  ini.UpdateFile();
  // After the write, only added is pending, so the outside mine=3 survives and section B is added
  // again after a blank line.
  EXPECT_EQ(ReadBytes(Path), "[A]\r\nmine=3\r\n\r\n[B]\r\nadded=2\r\n");
}

}  // namespace
