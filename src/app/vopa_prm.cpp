/*
 * Reads every setting from an INI file into the parameter record, the header colours and the
 * window bounds, and writes them back in a fixed order. Reading goes through small helpers, each
 * with its own rule for bad input. Ordinary numbers are clamped to their range, and keep limits
 * fall back to their default. Positions only have to fit an int, and font names give way to
 * kDefaultFontName when the installed-font check rejects them. Writing stores colours as signed
 * 32-bit decimals, sets the startup book from the current book, deletes keys that have no value,
 * and flushes once with UpdateFile after every key is set.
 */
#include "app/vopa_prm.h"

#include "app/app_dirs.h"
#include "app/ini_file.h"
#include "book/messages.h"

#include <limits>

namespace {

// Section names of the settings file; every key read or written below sits under one of these.
const QString kColor = QStringLiteral("Color");
const QString kParameters = QStringLiteral("Parameters");
const QString kList = QStringLiteral("List");
const QString kStartup = QStringLiteral("Startup");
const QString kPosition = QStringLiteral("Position");

// A number outside range is brought to its nearest bound; written back so at shut-down.
int ReadInt(const TIniFile& ini, const QString& section, const QString& key, int def, TSettingRange range) {
  // The value is clamped while still a qint64 and only then narrowed to int. With
  // kMemoFontSizeRange {5, 20}, a stored 3 reads as 5 and a stored 40 reads as 20.
  const qint64 value = ini.ReadInteger(section, key, def);
  return static_cast<int>(std::clamp<qint64>(value, range.Low, range.High));
}

// A number that decides what is deleted for good (days kept, space kept): outside its range it is no
// value, and the nearest bound would delete far more than meant. The default holds, and is written back.
int ReadKeepLimit(const TIniFile& ini, const QString& key, int def, TSettingRange range) {
  // For HistoryDays, with kHistoryDaysRange {1, 3650}, a stored 0 gives 90, the default
  // ReadSettings passes, not 1; a stored 5000 also gives 90.
  const qint64 value = ini.ReadInteger(kParameters, key, def);
  return value >= range.Low && value <= range.High ? static_cast<int>(value) : def;
}

// Window positions may be anything a screen arrangement allows; the window finds its screen.
int ReadPosition(const TIniFile& ini, const QString& key, int def) {
  const qint64 value = ini.ReadInteger(kPosition, key, def);
  // Negative values such as -1920 are kept. Only a number past int's limits, such as 3000000000,
  // falls back to def, which is 100 for Top and Left.
  const bool fits = value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
  return fits ? static_cast<int>(value) : def;
}

// Colours are 32-bit: a negative decimal and a "0x…" text give the same bits.
TColor ReadColor(const TIniFile& ini, const QString& key, TColor def) {
  return static_cast<TColor>(ini.ReadInteger(kColor, key, def));
}

// The file keeps colours as signed 32-bit decimals: 0xFF000005 is -16777211.
void WriteColor(TIniFile& ini, const QString& key, TColor color) {
  ini.WriteInteger(kColor, key, static_cast<qint32>(color));
}

TColorSet ReadColorSet(const TIniFile& ini, const QString& backKey, TColor backDef, TColor fontDef) {
  // The font colour's key is the back key plus "Font", e.g. "PaperFont" beside "Paper". The third
  // member is set to clNone here, since no key holds it.
  return TColorSet{ReadColor(ini, backKey + QStringLiteral("Font"), fontDef), ReadColor(ini, backKey, backDef), clNone};
}

// fontFirst changes nothing but the order in which the two keys are written: font first for
// TransferedPaper and PagePaper, back first for Paper and ActivePaper.
void WriteColorSet(TIniFile& ini, const QString& backKey, const TColorSet& colors, bool fontFirst) {
  const QString fontKey = backKey + QStringLiteral("Font");
  if (fontFirst) WriteColor(ini, fontKey, colors.FontColor);
  WriteColor(ini, backKey, colors.BackColor);
  if (!fontFirst) WriteColor(ini, fontKey, colors.FontColor);
}

QString ReadFontName(const TIniFile& ini, const QString& section, const QString& key,
                     bool (*isFontInstalled)(const QString&)) {
  // With a null isFontInstalled every stored name is kept; otherwise a name the check rejects is
  // replaced by kDefaultFontName.
  const QString name = ini.ReadString(section, key, kDefaultFontName);
  return !isFontInstalled || isFontInstalled(name) ? name : kDefaultFontName;
}

}  // namespace

// The defaults passed here repeat the member initialisers in vopa_prm.h; changing one without the
// other gives a missing key and a fresh record different values.
void ReadSettings(const TIniFile& ini, TVopaPrm& prm, THeaderColors& headers, TWindowBounds& bounds,
                  bool (*isFontInstalled)(const QString& family)) {
  headers.MemoHeaderColor = ReadColor(ini, QStringLiteral("MemoHeader"), 15780518);
  headers.BookHeaderColor = ReadColor(ini, QStringLiteral("BookHeader"), 12639424);
  headers.ExtraHeaderColor = ReadColor(ini, QStringLiteral("ExtraHeader"), 14737663);

  prm.PaperColors = ReadColorSet(ini, QStringLiteral("Paper"), clWindow, clWindowText);
  prm.ActivePaperColors = ReadColorSet(ini, QStringLiteral("ActivePaper"), 0xAAFFFF, 0xFF0000);
  prm.TransferedPaperColors = ReadColorSet(ini, QStringLiteral("TransferedPaper"), 11197951, clWindowText);
  prm.PagePaperColors = ReadColorSet(ini, QStringLiteral("PagePaper"), 0xEEFFFF, clWindowText);

  // Font names go through isFontInstalled, and font sizes are clamped, so a stored PageFontSize of
  // 30 reads back as 20.
  prm.PileFontName = ReadFontName(ini, kParameters, QStringLiteral("PileFontName"), isFontInstalled);
  prm.PileFontSize = ReadInt(ini, kParameters, QStringLiteral("PileFontSize"), 10, kMemoFontSizeRange);
  prm.PageFontName = ReadFontName(ini, kParameters, QStringLiteral("PageFontName"), isFontInstalled);
  prm.PageFontSize = ReadInt(ini, kParameters, QStringLiteral("PageFontSize"), 12, kMemoFontSizeRange);
  prm.AAFontName = ReadFontName(ini, kParameters, QStringLiteral("AAFontName"), isFontInstalled);

  prm.ListFontName = ReadFontName(ini, kList, QStringLiteral("FontName"), isFontInstalled);
  prm.ListFontSize = ReadInt(ini, kList, QStringLiteral("FontSize"), 10, kListFontSizeRange);
  // ItemOffset may be -1, since kItemOffsetRange starts there.
  prm.ItemOffset = ReadInt(ini, kList, QStringLiteral("ItemOffset"), 1, kItemOffsetRange);
  prm.ItemHeight = ReadInt(ini, kList, QStringLiteral("ItemHeight"), 17, kItemHeightRange);

  prm.AutoCleanup = ini.ReadBool(kParameters, QStringLiteral("AutoCleanup"), true);
  // DayAutoCleanup and both history limits go through ReadKeepLimit rather than ReadInt, so a
  // value out of range keeps its default. HistorySpaceMB's 0 lies inside its range and is kept as
  // stored.
  prm.DayAutoCleanup = ReadKeepLimit(ini, QStringLiteral("DayAutoCleanup"), 7, kDayAutoCleanupRange);
  prm.TaskTrayIcon = ini.ReadBool(kParameters, QStringLiteral("TaskTrayIcon"), false);
  prm.TaskBarIcon = ini.ReadBool(kParameters, QStringLiteral("TaskBarIcon"), true);
  prm.WindowCaption = ini.ReadString(kParameters, QStringLiteral("WindowCaption"), Msg::ProgramName());
  prm.TabLength = ReadInt(ini, kParameters, QStringLiteral("TabLength"), 8, kTabLengthRange);
  prm.HistoryDays = ReadKeepLimit(ini, QStringLiteral("HistoryDays"), 90, kHistoryDaysRange);
  prm.HistorySpaceMB = ReadKeepLimit(ini, QStringLiteral("HistorySpaceMB"), 0, kHistorySpaceMBRange);

  prm.SpecificBook = ini.ReadBool(kStartup, QStringLiteral("SpecificBook"), false);
  // An absent key gives the empty default, which is then passed through NormalizeSettingsPath like
  // any stored path.
  prm.StartupBook = NormalizeSettingsPath(ini.ReadString(kStartup, QStringLiteral("Book"), QString()));
  prm.LastBook = NormalizeSettingsPath(ini.ReadString(kStartup, QStringLiteral("LastBook"), QString()));
  prm.DropTextToSpecificBook = ini.ReadBool(kParameters, QStringLiteral("DropTextToSpecificBook"), false);
  prm.DropTextBook = NormalizeSettingsPath(ini.ReadString(kParameters, QStringLiteral("DropTextBook"), QString()));
  // ShowingFront has no key: it is reset on every read, and WriteSettings does not store it.
  prm.ShowingFront = false;

  // Width and Height are clamped to 100..16384. Top and Left fall back only when the number does
  // not fit an int.
  bounds.Width = ReadInt(ini, kPosition, QStringLiteral("Width"), 400, kWindowSizeRange);
  bounds.Height = ReadInt(ini, kPosition, QStringLiteral("Height"), 500, kWindowSizeRange);
  bounds.Top = ReadPosition(ini, QStringLiteral("Top"), 100);
  bounds.Left = ReadPosition(ini, QStringLiteral("Left"), 100);
  bounds.ListWidth = ReadInt(ini, kPosition, QStringLiteral("ListWidth"), 100, kListWidthRange);
  bounds.Maximized = ini.ReadBool(kPosition, QStringLiteral("Maximized"), false);
  // A range starting at 0 keeps the "first size" mark allowed, which kWindowSizeRange's low bound
  // of 100 would not. A stored 0 stays 0, and a stored 20000 becomes 16384.
  bounds.BooksHeight = ReadInt(ini, kPosition, QStringLiteral("BooksHeight"), 0, {0, kWindowSizeRange.High});
}

// prm is not const because the startup book fields are rewritten here, and the caller's record
// keeps the new values.
void WriteSettings(TIniFile& ini, TVopaPrm& prm, const THeaderColors& headers, const TWindowBounds& bounds,
                   const QString& currentBookPath) {
  WriteColor(ini, QStringLiteral("MemoHeader"), headers.MemoHeaderColor);
  WriteColor(ini, QStringLiteral("BookHeader"), headers.BookHeaderColor);
  WriteColor(ini, QStringLiteral("ExtraHeader"), headers.ExtraHeaderColor);
  WriteColorSet(ini, QStringLiteral("Paper"), prm.PaperColors, false);
  WriteColorSet(ini, QStringLiteral("ActivePaper"), prm.ActivePaperColors, false);
  WriteColorSet(ini, QStringLiteral("TransferedPaper"), prm.TransferedPaperColors, true);
  WriteColorSet(ini, QStringLiteral("PagePaper"), prm.PagePaperColors, true);

  ini.WriteString(kParameters, QStringLiteral("PileFontName"), prm.PileFontName);
  ini.WriteInteger(kParameters, QStringLiteral("PileFontSize"), prm.PileFontSize);
  ini.WriteString(kParameters, QStringLiteral("PageFontName"), prm.PageFontName);
  ini.WriteInteger(kParameters, QStringLiteral("PageFontSize"), prm.PageFontSize);
  ini.WriteString(kParameters, QStringLiteral("AAFontName"), prm.AAFontName);
  ini.WriteInteger(kParameters, QStringLiteral("TabLength"), prm.TabLength);

  ini.WriteString(kList, QStringLiteral("FontName"), prm.ListFontName);
  ini.WriteInteger(kList, QStringLiteral("FontSize"), prm.ListFontSize);
  ini.WriteInteger(kList, QStringLiteral("ItemHeight"), prm.ItemHeight);
  ini.WriteInteger(kList, QStringLiteral("ItemOffset"), prm.ItemOffset);

  ini.WriteBool(kParameters, QStringLiteral("AutoCleanup"), prm.AutoCleanup);
  ini.WriteInteger(kParameters, QStringLiteral("DayAutoCleanup"), prm.DayAutoCleanup);
  ini.WriteBool(kParameters, QStringLiteral("TaskTrayIcon"), prm.TaskTrayIcon);
  ini.WriteBool(kParameters, QStringLiteral("TaskBarIcon"), prm.TaskBarIcon);
  ini.WriteString(kParameters, QStringLiteral("WindowCaption"), prm.WindowCaption);
  ini.WriteInteger(kParameters, QStringLiteral("HistoryDays"), prm.HistoryDays);
  ini.WriteInteger(kParameters, QStringLiteral("HistorySpaceMB"), prm.HistorySpaceMB);

  // With SpecificBook off and "/a.vopa" current, Book becomes "/a.vopa". With SpecificBook on, the
  // chosen book is kept, unless no book is current: then both are cleared and SpecificBook is
  // stored as false.
  if (!prm.SpecificBook) prm.StartupBook = currentBookPath;
  if (currentBookPath.isEmpty()) {
    prm.StartupBook.clear();
    prm.SpecificBook = false;
  }
  ini.WriteBool(kStartup, QStringLiteral("SpecificBook"), prm.SpecificBook);
  ini.WriteString(kStartup, QStringLiteral("Book"), prm.StartupBook);
  // An empty LastBook deletes the key instead of storing an empty value.
  if (prm.LastBook.isEmpty())
    ini.DeleteKey(kStartup, QStringLiteral("LastBook"));
  else
    ini.WriteString(kStartup, QStringLiteral("LastBook"), prm.LastBook);

  ini.WriteBool(kParameters, QStringLiteral("DropTextToSpecificBook"), prm.DropTextToSpecificBook);
  // DropTextBook is stored only while DropTextToSpecificBook is on. Turning that off deletes the
  // path, so it reads back empty.
  if (prm.DropTextToSpecificBook)
    ini.WriteString(kParameters, QStringLiteral("DropTextBook"), prm.DropTextBook);
  else
    ini.DeleteKey(kParameters, QStringLiteral("DropTextBook"));

  // Bounds are written as given; the clamps are applied only on the next read.
  ini.WriteInteger(kPosition, QStringLiteral("Top"), bounds.Top);
  ini.WriteInteger(kPosition, QStringLiteral("Left"), bounds.Left);
  ini.WriteInteger(kPosition, QStringLiteral("Height"), bounds.Height);
  ini.WriteInteger(kPosition, QStringLiteral("Width"), bounds.Width);
  ini.WriteInteger(kPosition, QStringLiteral("ListWidth"), bounds.ListWidth);
  ini.WriteBool(kPosition, QStringLiteral("Maximized"), bounds.Maximized);
  ini.WriteInteger(kPosition, QStringLiteral("BooksHeight"), bounds.BooksHeight);

  ini.UpdateFile();
}
