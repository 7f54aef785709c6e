#pragma once

#include <QSystemTrayIcon>
#include <functional>

class QMainWindow;
class QMenu;
class QSplitter;
class QToolButton;
class QWidget;
struct TMainActions;
struct TVopaPrm;
struct TWindowBounds;

// The window's panes and bars that the compact window takes away or gives back.
struct TWindowPanes {
  QWidget* ListPane;
  QSplitter* PaneSplitter;
  QWidget* RightPane;
  QWidget* RightTitleBar;
  QWidget* BottomBar;
};

// How the window shows itself: compact or with its lists, on top of others or not, with a
// taskbar button, a tray icon or both; and the commands of the help menu.
class TWindowModes {
 public:
  using TRunCommand = std::function<void(const std::function<void()>&)>;

  // Adds the list buttons to the bottom bar, the compact window's menu button to the right
  // title bar and the menus of both; the commands run through run. panesResized lays the
  // panes out again once the compact window changed their sizes.
  TWindowModes(QMainWindow& window, TVopaPrm& prm, TMainActions& actions, const TWindowPanes& panes,
               const TRunCommand& run, std::function<void()> panesResized);

  // The compact window hides the lists and the top bar and keeps the right pane where it was
  // on the screen.
  void ShowList(bool showing);
  bool IsCompact() const { return Compact.On; }
  // The full window's bounds while it is compact; the splitter beside the list is not counted.
  void AddCompactParts(TWindowBounds& bounds) const;
  // Turned on, it brings a minimised window back first.
  void SetStayOnTop(bool on);
  // A tool window has no taskbar button; kept whenever no tray icon is shown.
  void SetTaskbarButton(bool on);
  // Shown only where the desktop has a tray.
  void SetTrayIcon(bool on);
  QSystemTrayIcon* TrayIcon() const { return Tray; }
  // The window was minimised or restored.
  void WindowStateChanged();
  // Whether the desktop has a tray; tests stand in for one.
  static bool (*TrayAvailable)();

 private:
  void BuildListButtons();
  void BuildMenus();
  QList<QWidget*> TopBar() const;
  // Shown, not minimised, in front and with the keyboard.
  void RestoreWindow();
  void SetWindowFlagsKeepingPlace(Qt::WindowFlags flags);
  void TrayIconActivated(QSystemTrayIcon::ActivationReason reason);

  QMainWindow& Window;
  TVopaPrm& Prm;
  TMainActions& Actions;
  TWindowPanes Panes;
  std::function<void()> PanesResized;
  QToolButton* ShowListBtn = nullptr;
  QToolButton* HideListBtn = nullptr;
  QToolButton* CoolButton = nullptr;
  QMenu* PopupCool = nullptr;
  QMenu* PopupTaskLeft = nullptr;
  QSystemTrayIcon* Tray = nullptr;
  // What the compact window took away, to give back when the list is shown again.
  struct {
    bool On = false;
    int ListWidth = 0;
    int TopBarHeight = 0;
  } Compact;
};
