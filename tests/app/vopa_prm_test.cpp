/*
 * Tests reading and writing the program's settings file: ReadSettings fills a TVopaPrm, the header
 * colours and the window bounds from a TIniFile, and WriteSettings stores them back together with
 * the current book. The SettingsTest fixture keeps the file in a temporary directory, and Read
 * must run before Write because Read creates the TIniFile that Write uses. The cases cover the
 * defaults of an empty file, the exact bytes of a first write, round trips, hexadecimal and
 * unusable values, range limits, the rules tying the drop-text and startup books to their options,
 * and entries the program does not own.
 */
#include "app/vopa_prm.h"

#include "app/ini_file.h"
#include "book/code_page.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

// Font check that accepts every family, so no stored font name is replaced.
bool AnyFont(const QString&) { return true; }
// Font check under which only IPAGothic exists, so any other stored family falls back to the
// default.
bool OnlyIpaGothic(const QString& family) { return family == QStringLiteral("IPAGothic"); }

class SettingsTest : public testing::Test {
 protected:
  // Reads the file as the program does at start-up.
  void Read(bool (*fonts)(const QString&) = AnyFont) {
    // A fresh TIniFile on each call parses the file again from disk; Write uses this same object,
    // so at least one Read must come before it.
    Ini = std::make_unique<TIniFile>(Path);
    ReadSettings(*Ini, Prm, Headers, Bounds, fonts);
  }
  void Write(const QString& currentBook) { WriteSettings(*Ini, Prm, Headers, Bounds, currentBook); }
  // Decodes the file as CP932 or UTF-8, so Japanese keys and values can be searched as text.
  QString Text() const { return DecodeCp932OrUtf8(ReadBytes(Path)); }

  QTemporaryDir Dir;
  // Dir is declared above Path and is therefore built first, so filePath already has a directory
  // to join.
  QString Path = Dir.filePath(QStringLiteral("vopamemo.ini"));
  std::unique_ptr<TIniFile> Ini;
  TVopaPrm Prm;
  THeaderColors Headers;
  TWindowBounds Bounds;
};

// With no file on disk, Read must give every field its default value.
TEST_F(SettingsTest, EmptyFileGivesEveryDefault) {
  // Start from values unlike the defaults so that every field must be read.
  Prm = TVopaPrm{{1, 2, 3}, false, true, {1, 2, 3}, "x", true, 1, true,      false,     "x", "x", true, 1,
                 "x",       1,     "x",  1,         "x", "x",  1, {1, 2, 3}, {1, 2, 3}, 1,   9,   "x"};
  Headers = {1, 2, 3};
  Bounds = {1, 2, 3, 4, 5};
  Read();
  const QString font = QStringLiteral("ＭＳ Ｐゴシック");
  // The braced list follows TVopaPrm's field order, position by position, just like the list of
  // unlike values above.
  const TVopaPrm expected{{clWindowText, 11197951, clNone},
                          true,
                          false,
                          {clWindowText, clWindow, clNone},
                          QStringLiteral("ヴォパメモ"),
                          false,
                          10,
                          false,
                          true,
                          QString(),
                          font,
                          false,
                          8,
                          font,
                          10,
                          font,
                          12,
                          font,
                          QString(),
                          7,
                          {clWindowText, 0xEEFFFF, clNone},
                          {0xFF0000, 0xAAFFFF, clNone},
                          17,
                          1,
                          QString()};
  EXPECT_EQ(Prm.TransferedPaperColors, expected.TransferedPaperColors);
  EXPECT_EQ(Prm.PaperColors, expected.PaperColors);
  EXPECT_EQ(Prm.PagePaperColors, expected.PagePaperColors);
  EXPECT_EQ(Prm.ActivePaperColors, expected.ActivePaperColors);
  EXPECT_EQ(std::tie(Prm.TaskBarIcon, Prm.ShowingFront, Prm.TaskTrayIcon, Prm.DropTextToSpecificBook, Prm.AutoCleanup,
                     Prm.SpecificBook),
            std::tie(expected.TaskBarIcon, expected.ShowingFront, expected.TaskTrayIcon,
                     expected.DropTextToSpecificBook, expected.AutoCleanup, expected.SpecificBook));
  EXPECT_EQ(std::tie(Prm.ListFontSize, Prm.TabLength, Prm.PileFontSize, Prm.PageFontSize, Prm.DayAutoCleanup,
                     Prm.ItemHeight, Prm.ItemOffset),
            std::tie(expected.ListFontSize, expected.TabLength, expected.PileFontSize, expected.PageFontSize,
                     expected.DayAutoCleanup, expected.ItemHeight, expected.ItemOffset));
  EXPECT_EQ(QStringList({Prm.WindowCaption, Prm.DropTextBook, Prm.ListFontName, Prm.PileFontName, Prm.PageFontName,
                         Prm.AAFontName, Prm.StartupBook, Prm.LastBook}),
            QStringList({expected.WindowCaption, expected.DropTextBook, expected.ListFontName, expected.PileFontName,
                         expected.PageFontName, expected.AAFontName, expected.StartupBook, expected.LastBook}));
  // Header colours and window bounds are held outside TVopaPrm, yet Read still overwrites them
  // with their defaults.
  EXPECT_EQ(std::tie(Headers.MemoHeaderColor, Headers.BookHeaderColor, Headers.ExtraHeaderColor),
            std::make_tuple(TColor(15780518), TColor(12639424), TColor(14737663)));
  EXPECT_EQ(std::tie(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height, Bounds.ListWidth),
            std::make_tuple(100, 100, 400, 500, 100));
}

// A byte comparison with a stored fixture, so any change in key order, spacing, line endings or
// encoding of a first write shows up here.
TEST_F(SettingsTest, FirstWriteOfANewInstallationHasTheFixedLayout) {
  Read();
  Write(QStringLiteral("/home/user/Books/Book1.vopa"));
  EXPECT_EQ(ReadBytes(Path), ReadBytes(FixturePath(QStringLiteral("settings_first_write.ini"))));
}

TEST_F(SettingsTest, WrittenSettingsReadBackUnchanged) {
  Read();
  // Colours with bits set above the low 24, such as 0xFF000010 and 0xFFFFFFFF, must survive the
  // round trip unchanged.
  Prm.PaperColors = {0x123456, 0xFF000010, clNone};
  Prm.ActivePaperColors = {0x00FF00, 0xFFFFFFFF, clNone};
  // An '=' inside the value checks that reading splits each line only at its first '='.
  Prm.WindowCaption = QStringLiteral("メモ帳 = 2");
  Prm.PileFontName = QStringLiteral("IPAGothic");
  Prm.DayAutoCleanup = 30;
  Prm.AutoCleanup = false;
  Prm.TaskTrayIcon = true;
  Prm.DropTextToSpecificBook = true;
  Prm.DropTextBook = QStringLiteral("/books/受信.vopa");
  Headers.ExtraHeaderColor = 0xFF000005;
  // A negative Left checks that a window placed partly off the left edge keeps its position.
  Bounds = {-20, 30, 640, 480, 150};
  Write(QStringLiteral("/books/今日.vopa"));
  const TVopaPrm written = Prm;
  const THeaderColors writtenHeaders = Headers;
  const TWindowBounds writtenBounds = Bounds;
  // Prm is reset so that the checks below prove the values came from the file; Headers and Bounds
  // need no reset because Read overwrites them.
  Prm = TVopaPrm();
  Read();
  EXPECT_EQ(Prm.PaperColors, written.PaperColors);
  EXPECT_EQ(Prm.ActivePaperColors, written.ActivePaperColors);
  EXPECT_EQ(std::tie(Prm.WindowCaption, Prm.PileFontName, Prm.DropTextBook, Prm.StartupBook),
            std::tie(written.WindowCaption, written.PileFontName, written.DropTextBook, written.StartupBook));
  EXPECT_EQ(
      std::tie(Prm.DayAutoCleanup, Prm.AutoCleanup, Prm.TaskTrayIcon, Prm.DropTextToSpecificBook),
      std::tie(written.DayAutoCleanup, written.AutoCleanup, written.TaskTrayIcon, written.DropTextToSpecificBook));
  EXPECT_EQ(Headers.ExtraHeaderColor, writtenHeaders.ExtraHeaderColor);
  EXPECT_EQ(std::tie(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height, Bounds.ListWidth),
            std::tie(writtenBounds.Left, writtenBounds.Top, writtenBounds.Width, writtenBounds.Height,
                     writtenBounds.ListWidth));
}

TEST_F(SettingsTest, HexColoursAndForeignValuesAreRead) {
  // Mixes a 0x prefix, a $ prefix, a colour name and a word where a number belongs; the section is
  // written here as [color], a different case from the [Color] seen in the file further down.
  WriteBytes(Path, EncodeCp932OrUtf8(QStringLiteral(
                       "[color]\r\npaper=0x00FF00\r\nPaperFont=$FF\r\nPagePaper=green\r\n"
                       "[Parameters]\r\nPileFontName=Arial\r\nPageFontName=IPAGothic\r\nPileFontSize=big\r\n"
                       "[Startup]\r\nBook=C:\\Memo\\Books\\a.vopa\r\n")));
  Read(OnlyIpaGothic);
  // PaperFont fills the first colour of the set and paper the second: $FF reads as 0xFF and
  // 0x00FF00 as hexadecimal.
  EXPECT_EQ(Prm.PaperColors, (TColorSet{0xFF, 0x00FF00, clNone}));
  // 'green' is no number, so the default back colour stays.
  EXPECT_EQ(Prm.PagePaperColors.BackColor, TColor(0xEEFFFF));
  // Arial fails the OnlyIpaGothic check and falls back to the default family, while IPAGothic
  // passes and is kept.
  EXPECT_EQ(Prm.PileFontName, QStringLiteral("ＭＳ Ｐゴシック"));
  EXPECT_EQ(Prm.PageFontName, QStringLiteral("IPAGothic"));
  // 'big' is no number, so the default size 10 stays.
  EXPECT_EQ(Prm.PileFontSize, 10);
  // Backslashes in the stored path become forward slashes.
  EXPECT_EQ(Prm.StartupBook, QStringLiteral("C:/Memo/Books/a.vopa"));
}

// A damaged or hand-edited number must not empty the trash or the history or make the window
// unusable: a size is brought into its range, a limit on what is kept falls back to its default,
// and either is written back so.
TEST_F(SettingsTest, NumbersOutOfRangeAreClampedOrDefaultedAndWrittenBack) {
  // Each case stores a single key and names the TVopaPrm member to check through a
  // pointer-to-member, so one loop covers every key.
  const struct {
    const char* Section;
    const char* Key;
    const char* Stored;
    int TVopaPrm::*Field;
    int Expected;
  } cases[] = {
      {"Parameters", "DayAutoCleanup", "-5", &TVopaPrm::DayAutoCleanup, 7},
      {"Parameters", "DayAutoCleanup", "0", &TVopaPrm::DayAutoCleanup, 7},
      {"Parameters", "DayAutoCleanup", "99999999999", &TVopaPrm::DayAutoCleanup, 7},
      {"Parameters", "DayAutoCleanup", "30", &TVopaPrm::DayAutoCleanup, 30},
      {"Parameters", "HistoryDays", "-5", &TVopaPrm::HistoryDays, 90},
      {"Parameters", "HistoryDays", "0", &TVopaPrm::HistoryDays, 90},
      {"Parameters", "HistoryDays", "-2147483648", &TVopaPrm::HistoryDays, 90},
      {"Parameters", "HistoryDays", "3651", &TVopaPrm::HistoryDays, 90},
      {"Parameters", "HistoryDays", "1", &TVopaPrm::HistoryDays, 1},
      {"Parameters", "HistorySpaceMB", "-1", &TVopaPrm::HistorySpaceMB, 0},
      {"Parameters", "PileFontSize", "0", &TVopaPrm::PileFontSize, 5},
      {"Parameters", "PageFontSize", "400", &TVopaPrm::PageFontSize, 20},
      {"Parameters", "TabLength", "-8", &TVopaPrm::TabLength, 4},
      {"List", "FontSize", "99", &TVopaPrm::ListFontSize, 15},
      {"List", "ItemHeight", "0", &TVopaPrm::ItemHeight, 5},
      {"List", "ItemHeight", "-2147483648", &TVopaPrm::ItemHeight, 5},
      {"List", "ItemOffset", "-40", &TVopaPrm::ItemOffset, -1},
  };
  // From the table: sizes are clamped into their range (PileFontSize 0 gives 5, PageFontSize 400
  // gives 20), while DayAutoCleanup and HistoryDays fall back to 7 and 90 even when the stored
  // value, such as 99999999999, does not fit an int.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Key) + "=" + c.Stored);
    // The whole file is replaced for each case, so no key from an earlier case is left behind.
    WriteBytes(Path, QByteArray("[") + c.Section + "]\r\n" + c.Key + "=" + c.Stored + "\r\n");
    Read();
    EXPECT_EQ(Prm.*c.Field, c.Expected);
    // Writing back must store the corrected number, not the damaged text, so the next start reads
    // the same value.
    Write(QStringLiteral("/books/a.vopa"));
    // arg formats Expected as a decimal integer, giving for example DayAutoCleanup=7.
    EXPECT_TRUE(Text().contains(QStringLiteral("%1=%2\r\n").arg(QLatin1String(c.Key)).arg(c.Expected)));
  }
  // The window bounds follow the same rule: Width -1 and ListWidth 0 become 100, and Height
  // 1000000 is capped at 16384.
  WriteBytes(Path, "[Position]\r\nWidth=-1\r\nHeight=1000000\r\nListWidth=0\r\n");
  Read();
  EXPECT_EQ(std::tie(Bounds.Width, Bounds.Height, Bounds.ListWidth), std::make_tuple(100, 16384, 100));
}

// DropTextBook is written only while DropTextToSpecificBook is on; once the option is off, the key
// disappears but the switch is still written as 0.
TEST_F(SettingsTest, DropTextBookExistsOnlyWhileItsOptionIsOn) {
  WriteBytes(Path, "[Parameters]\r\nDropTextToSpecificBook=1\r\nDropTextBook=/books/drop.vopa\r\n");
  Read();
  Write(QStringLiteral("/books/a.vopa"));
  EXPECT_TRUE(Text().contains(QStringLiteral("DropTextBook=/books/drop.vopa\r\n")));
  Prm.DropTextToSpecificBook = false;
  Write(QStringLiteral("/books/a.vopa"));
  EXPECT_FALSE(Text().contains(QStringLiteral("DropTextBook=")));
  EXPECT_TRUE(Text().contains(QStringLiteral("DropTextToSpecificBook=0\r\n")));
}

// With SpecificBook on, the stored book is kept; with it off, the current book is stored instead;
// with no current book, the book becomes empty and SpecificBook turns off.
TEST_F(SettingsTest, StartupBookFollowsSpecificBookAndTheCurrentBook) {
  const struct {
    bool SpecificBook;
    const char* CurrentBook;
    const char* ExpectedBook;
    bool ExpectedSpecific;
  } cases[] = {
      {true, "/books/other.vopa", "/books/fixed.vopa", true},
      {false, "/books/other.vopa", "/books/other.vopa", false},
      {true, "", "", false},
      {false, "", "", false},
  };
  for (const auto& c : cases) {
    WriteBytes(Path, QByteArray("[Startup]\r\nSpecificBook=") + (c.SpecificBook ? "1" : "0") +
                         "\r\nBook=/books/fixed.vopa\r\n");
    Read();
    Write(QString::fromUtf8(c.CurrentBook));
    // Read again so that the checks see what Write put on disk, not what is still held in memory.
    Read();
    EXPECT_EQ(Prm.StartupBook, QString::fromUtf8(c.ExpectedBook)) << c.SpecificBook << c.CurrentBook;
    EXPECT_EQ(Prm.SpecificBook, c.ExpectedSpecific) << c.SpecificBook << c.CurrentBook;
  }
}

// A comment line, the [Path] and [Mine] sections and the unknown Old key in [Color] must come
// through byte for byte, with the program's own keys added after them.
TEST_F(SettingsTest, EntriesTheProgramDoesNotWriteSurvive) {
  const QString before = QStringLiteral(
      "; ユーザーのメモ\r\n[Path]\r\nBookDir=/data/本/\r\n\r\n[Mine]\r\nKey=値\r\n\r\n[Color]\r\nOld=1\r\n");
  WriteBytes(Path, EncodeCp932OrUtf8(before));
  Read();
  Write(QStringLiteral("/books/a.vopa"));
  const QString after = Text();
  EXPECT_TRUE(after.startsWith(QStringLiteral(
      "; "
      "ユーザーのメモ\r\n[Path]\r\nBookDir=/data/本/\r\n\r\n[Mine]\r\nKey=値\r\n\r\n[Color]\r\nOld=1\r\nMemoHeader=")))
      << after.toStdString();
  // The file already has a [Path] section, yet Write adds no ExtraDir key to it.
  EXPECT_FALSE(after.contains(QStringLiteral("ExtraDir")));
}

}  // namespace
