#pragma once

#include "app/color_set.h"

#include <QString>
#include <algorithm>

class TIniFile;

// The parameter record: every setting of the settings file while the program runs.
struct TVopaPrm {
  TColorSet TransferedPaperColors;
  bool TaskBarIcon = true;
  bool ShowingFront = false;
  TColorSet PaperColors;
  QString WindowCaption;
  bool TaskTrayIcon = false;
  int ListFontSize = 10;
  bool DropTextToSpecificBook = false;
  bool AutoCleanup = true;
  QString DropTextBook;
  QString ListFontName;
  bool SpecificBook = false;
  int TabLength = 8;
  QString PileFontName;
  int PileFontSize = 10;
  QString PageFontName;
  int PageFontSize = 12;
  QString AAFontName;
  QString StartupBook;
  int DayAutoCleanup = 7;
  TColorSet PagePaperColors;
  TColorSet ActivePaperColors;
  int ItemHeight = 17;
  int ItemOffset = 1;
  // Added to the design: the last ordinary book that was current ("Startup"/"LastBook"),
  // the way back from the trash after a restart.
  QString LastBook;
  // Added to the design: how long earlier versions of books are kept ("HistoryDays"), and the
  // room they may take in MB ("HistorySpaceMB"; 0: a tenth of the book folder, at least 50 MB).
  int HistoryDays = 90;
  int HistorySpaceMB = 0;

  void Assign(const TVopaPrm& source) { *this = source; }
};

// Process-wide header colours kept beside the record.
struct THeaderColors {
  TColor MemoHeaderColor = 15780518;
  TColor BookHeaderColor = 12639424;
  TColor ExtraHeaderColor = 14737663;
};

// Window geometry as stored under "Position"; a maximised window keeps its normal bounds
// beside the mark ("Maximized", added to the design).
struct TWindowBounds {
  int Left = 100, Top = 100, Width = 400, Height = 500, ListWidth = 100;
  bool Maximized = false;
  // Added to the design: the books pane's height ("BooksHeight"); 0 leaves it its first size.
  int BooksHeight = 0;
};

// The bounds every number setting is kept within, whatever the file says: a hand-edited or
// damaged file must not turn into a purge of the whole trash or an unusable window. The
// settings dialog offers the same ranges.
struct TSettingRange {
  int Low, High;
  int Clamp(int value) const { return std::clamp(value, Low, High); }
};
inline constexpr TSettingRange kMemoFontSizeRange{5, 20};
inline constexpr TSettingRange kListFontSizeRange{5, 15};
inline constexpr TSettingRange kItemHeightRange{5, 50};
inline constexpr TSettingRange kItemOffsetRange{-1, 10};
// Tab stops in characters, offered in steps of four.
inline constexpr TSettingRange kTabLengthRange{4, 32};
inline constexpr TSettingRange kDayAutoCleanupRange{1, 9999};
inline constexpr TSettingRange kWindowSizeRange{100, 16384};
inline constexpr TSettingRange kHistoryDaysRange{1, 3650};
inline constexpr TSettingRange kHistorySpaceMBRange{0, 1024 * 1024};
// The memo list keeps 100 pixels and leaves the memos as much.
inline constexpr TSettingRange kListWidthRange{100, kWindowSizeRange.High - 100};

// Reads every stored setting with its default. isFontInstalled decides whether a
// stored font name is kept or replaced by "ＭＳ Ｐゴシック".
void ReadSettings(const TIniFile& ini, TVopaPrm& prm, THeaderColors& headers, TWindowBounds& bounds,
                  bool (*isFontInstalled)(const QString& family));
// Writes the settings in their fixed order and flushes the file. currentBookPath is
// empty when no book is current; bounds are the full window's (compact mode already undone).
void WriteSettings(TIniFile& ini, TVopaPrm& prm, const THeaderColors& headers, const TWindowBounds& bounds,
                   const QString& currentBookPath);

inline const QString kDefaultFontName = QStringLiteral("ＭＳ Ｐゴシック");
