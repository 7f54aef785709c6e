#include "mainwin/main_window.h"

#include "app/ini_file.h"
#include "book/book.h"
#include "folders/file_box.h"
#include "mainwin/memo_list_box.h"
#include "mainwin/window_modes.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Japanese Windows font names that stored settings use, drawn with an installed Japanese font.
void RegisterFontSubstitutes() {
  const QStringList japanese = {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")};
  for (const QString& name :
       {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS UI Gothic"),
        QStringLiteral("MS PGothic"), QStringLiteral("MS Gothic"), QStringLiteral("Meiryo")})
    QFont::insertSubstitutions(name, japanese);
}

// The stored place of a window when it is on a screen. Window systems keep places in 16 bits;
// beyond that no screen is, and QRect's sums overflow.
std::optional<QPoint> OnSomeScreen(const TWindowBounds& bounds) {
  constexpr int kFarthestPlace = 32767;
  if (qAbs(qint64(bounds.Left)) > kFarthestPlace || qAbs(qint64(bounds.Top)) > kFarthestPlace) return std::nullopt;
  const QRect frame(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
  const QList<QScreen*> screens = QGuiApplication::screens();
  const bool seen = std::any_of(screens.begin(), screens.end(),
                                [&frame](const QScreen* screen) { return screen->geometry().intersects(frame); });
  if (seen || screens.isEmpty()) return frame.topLeft();
  return std::nullopt;
}

bool IsFontInstalled(const QString& family) {
  // Asked once per setting at start-up; the font list is read once.
  static const QStringList installed = QFontDatabase::families();
  return installed.contains(family, Qt::CaseInsensitive) || !QFont::substitutes(family).isEmpty();
}

}  // namespace

void TForm1::LoadSettings() {
  RegisterFontSubstitutes();
  TWindowBounds bounds;
  ReadSettings(*IniFile, Prm, Headers, bounds, IsFontInstalled);
  ApplyListLook();
  ShowCaption();
  WindowModes->SetTrayIcon(Prm.TaskTrayIcon);
  // A window stored on a screen that is no longer there is placed by the window system, title bar
  // and all: moved to a screen's corner, its frame would go above it.
  if (const std::optional<QPoint> place = OnSomeScreen(bounds)) move(*place);
  resize(bounds.Width, bounds.Height);
  PaneSplitter->setSizes({bounds.ListWidth, qMax(1, bounds.Width - bounds.ListWidth)});
  if (bounds.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
  BooksHeight = bounds.BooksHeight;
}

void TForm1::ApplyFirstLayout() {
  if (std::exchange(FirstLayoutDone, true)) return;
  if (BooksHeight > 0) {
    QList<int> sizes = ListSplitter->sizes();
    const int total = sizes[0] + sizes[1];
    sizes[1] = qBound(Panel1->minimumHeight(), BooksHeight,
                      qMax(Panel1->minimumHeight(), total - QumColListBox1->minimumHeight()));
    sizes[0] = total - sizes[1];
    ListSplitter->setSizes(sizes);
  }
  // Only now has the books pane the height to scroll the current book into.
  if (Current.Book()) ShowBookInFolders(Current.Book());
}

void TForm1::ApplyListLook() {
  QumColListBox1->setFont(QFont(Prm.ListFontName, Prm.ListFontSize));
  QumColListBox1->SetItemOffset(Prm.ItemOffset);
  QumColListBox1->SetItemHeight(Prm.ItemHeight);
  FileBox->setFont(QumColListBox1->font());
  FileBox->SetItemOffset(Prm.ItemOffset);
  FileBox->SetItemHeight(Prm.ItemHeight);
  FileBox->UpdateImageTop();
}

TWindowBounds TForm1::CurrentBounds() const {
  TWindowBounds bounds;
  // A maximised window keeps the bounds it returns to; the frame's offset is the same.
  bounds.Maximized = isMaximized();
  const QRect normal = bounds.Maximized ? normalGeometry() : geometry();
  bounds.Left = normal.x() - (geometry().x() - x());
  bounds.Top = normal.y() - (geometry().y() - y());
  bounds.Width = normal.width();
  bounds.Height = normal.height();
  bounds.ListWidth = PaneSplitter->sizes().value(0, bounds.ListWidth);
  // A folded pane keeps the height it unfolds to.
  bounds.BooksHeight = FileBox->isHidden() || !FirstLayoutDone ? BooksHeight : Panel1->height();
  WindowModes->AddCompactParts(bounds);
  return bounds;
}

void TForm1::SaveSettings() {
  WriteSettings(*IniFile, Prm, Headers, CurrentBounds(), Current.Book() ? Current.Book()->GetPath() : QString());
}
