#include "mainwin/window_modes.h"

#include "app/vopa_prm.h"
#include "mainwin/about_box.h"
#include "mainwin/main_actions.h"
#include "mainwin/web_links.h"

#include <QAction>
#include <QCursor>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

namespace {

constexpr int kTrayTipLength = 127;

QToolButton* NewBarButton(const QString& name, QAction* action, QWidget* bar) {
  auto* button = new QToolButton(bar);
  button->setObjectName(name);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setIcon(action->icon());
  button->setToolTip(action->toolTip());
  button->setIconSize(QSize(16, 16));
  button->setFixedSize(23, bar->height());
  QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
  return button;
}

void ConnectCommand(QAction* action, QObject* context, const TWindowModes::TRunCommand& run,
                    std::function<void()> command) {
  QObject::connect(action, &QAction::triggered, context, [run, command = std::move(command)] { run(command); });
}

}  // namespace

bool (*TWindowModes::TrayAvailable)() = &QSystemTrayIcon::isSystemTrayAvailable;

TWindowModes::TWindowModes(QMainWindow& window, TVopaPrm& prm, TMainActions& actions, const TWindowPanes& panes,
                           const TRunCommand& run, std::function<void()> panesResized)
    : Window(window), Prm(prm), Actions(actions), Panes(panes), PanesResized(std::move(panesResized)) {
  ConnectCommand(Actions.acShowList, &Window, run, [this] { ShowList(true); });
  ConnectCommand(Actions.acHideList, &Window, run, [this] { ShowList(false); });
  ConnectCommand(Actions.acShowingFront, &Window, run, [this] { SetStayOnTop(!Prm.ShowingFront); });
  ConnectCommand(Actions.acOpenHelp, &Window, run, [] { QDesktopServices::openUrl(QUrl(kHelpPage)); });
  ConnectCommand(Actions.acOpenAbout, &Window, run, [this] {
    TAboutBox box(&Window);
    box.exec();
  });
  BuildListButtons();
  BuildMenus();
}

void TWindowModes::BuildListButtons() {
  // The list buttons of the bottom bar, before the view buttons.
  QWidget* bar = Panes.BottomBar;
  ShowListBtn = NewBarButton(QStringLiteral("ShowListBtn"), Actions.acShowList, bar);
  HideListBtn = NewBarButton(QStringLiteral("HideListBtn"), Actions.acHideList, bar);
  for (QToolButton* button : {ShowListBtn, HideListBtn}) button->setCheckable(true);
  ShowListBtn->setChecked(true);
  auto* separator = new QFrame(bar);
  separator->setFrameShape(QFrame::VLine);
  separator->setFrameShadow(QFrame::Sunken);
  auto* row = static_cast<QHBoxLayout*>(bar->layout());
  row->insertWidget(0, ShowListBtn);
  row->insertWidget(1, HideListBtn);
  row->insertWidget(2, separator);
}

void TWindowModes::BuildMenus() {
  PopupCool = new QMenu(&Window);
  PopupCool->setObjectName(QStringLiteral("PopupCool"));
  PopupCool->addActions({Actions.acShowList, Actions.acShowingFront});
  PopupCool->addSeparator();
  PopupCool->addAction(Actions.acShowOption0);
  PopupCool->addSeparator();
  PopupCool->addAction(Actions.FileExit1);

  // Only in the compact window: the way to the commands the hidden menu bar held.
  QWidget* titleBar = Panes.RightTitleBar;
  auto* titleRow = new QHBoxLayout(titleBar);
  titleRow->setContentsMargins(0, 0, 0, 0);
  titleRow->addStretch();
  CoolButton = new QToolButton(titleBar);
  CoolButton->setObjectName(QStringLiteral("CoolBtn"));
  CoolButton->setToolTip(QStringLiteral("ブック操作"));
  CoolButton->setArrowType(Qt::DownArrow);
  CoolButton->setAutoRaise(true);
  CoolButton->setFocusPolicy(Qt::NoFocus);
  CoolButton->setFixedSize(titleBar->height(), titleBar->height());
  CoolButton->hide();
  titleRow->addWidget(CoolButton);
  QObject::connect(CoolButton, &QToolButton::clicked, PopupCool, [this] { PopupCool->popup(QCursor::pos()); });

  PopupTaskLeft = new QMenu(&Window);
  PopupTaskLeft->setObjectName(QStringLiteral("PopupTaskLeft"));
  PopupTaskLeft->addAction(Actions.FileExit1);
  PopupTaskLeft->addSeparator();
  PopupTaskLeft->addActions({Actions.acPastAsNewMemo, Actions.acShowingFront});
}

QList<QWidget*> TWindowModes::TopBar() const {
  QList<QWidget*> bars{Window.menuBar()};
  for (QToolBar* bar : Window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) bars << bar;
  return bars;
}

void TWindowModes::ShowList(bool showing) {
  if (!Panes.ListPane->isHidden() == showing) return;
  Window.setUpdatesEnabled(false);
  QRect bounds = Window.geometry();
  if (showing) {
    bounds.adjust(-(Compact.ListWidth + Panes.PaneSplitter->handleWidth()), -Compact.TopBarHeight, 0, 0);
    Window.setGeometry(bounds);
    Panes.ListPane->show();
    for (QWidget* bar : TopBar()) bar->show();
    Panes.PaneSplitter->setSizes({Compact.ListWidth, Panes.RightPane->width()});
    CoolButton->hide();
    ShowListBtn->setChecked(true);
    HideListBtn->setChecked(false);
    Compact.On = false;
  } else {
    // The right pane keeps its place on the screen; the window shrinks around it.
    const QPoint paneOffset = Panes.RightPane->mapTo(&Window, QPoint(0, 0));
    Compact.ListWidth = Panes.ListPane->width();
    Compact.TopBarHeight = paneOffset.y();
    for (QWidget* bar : TopBar()) bar->hide();
    Panes.ListPane->hide();
    bounds.adjust(paneOffset.x(), paneOffset.y(), 0, 0);
    Window.setGeometry(bounds);
    CoolButton->show();
    ShowListBtn->setChecked(false);
    HideListBtn->setChecked(true);
    Compact.On = true;
  }
  Window.setUpdatesEnabled(true);
  PanesResized();
}

void TWindowModes::AddCompactParts(TWindowBounds& bounds) const {
  if (!Compact.On) return;
  bounds.ListWidth = Compact.ListWidth;
  bounds.Left -= Compact.ListWidth;
  bounds.Top -= Compact.TopBarHeight;
  bounds.Width += Compact.ListWidth;
  bounds.Height += Compact.TopBarHeight;
}

void TWindowModes::SetStayOnTop(bool on) {
  // Minimised to the tray, the window is hidden as well.
  const bool restore = on && (Window.isMinimized() || Window.isHidden());
  if (Window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on)
    SetWindowFlagsKeepingPlace(on ? Window.windowFlags() | Qt::WindowStaysOnTopHint
                                  : Window.windowFlags() & ~Qt::WindowStaysOnTopHint);
  Prm.ShowingFront = on;
  Actions.acShowingFront->setChecked(on);
  if (restore) RestoreWindow();
}

void TWindowModes::SetTaskbarButton(bool on) {
  Prm.TaskBarIcon = on;
  // Without a tray icon to come back by, the taskbar button is the last way to the window.
  const bool hidden = !on && Tray && Tray->isVisible();
  // A tool window gets no taskbar button.
  const Qt::WindowType type = hidden ? Qt::Tool : Qt::Window;
  if (Window.windowType() != type) SetWindowFlagsKeepingPlace((Window.windowFlags() & ~Qt::WindowType_Mask) | type);
}

void TWindowModes::SetTrayIcon(bool on) {
  Prm.TaskTrayIcon = on;
  if (on && TrayAvailable()) {
    if (!Tray) {
      Tray = new QSystemTrayIcon(Window.windowIcon(), &Window);
      Tray->setObjectName(QStringLiteral("TrayIcon"));
      Tray->setContextMenu(PopupTaskLeft);
      QObject::connect(Tray, &QSystemTrayIcon::activated, Tray,
                       [this](QSystemTrayIcon::ActivationReason reason) { TrayIconActivated(reason); });
    }
    Tray->setToolTip(Window.windowTitle().left(kTrayTipLength));
    Tray->show();
  } else if (Tray) {
    Tray->hide();
  }
  SetTaskbarButton(Prm.TaskBarIcon);
}

void TWindowModes::SetWindowFlagsKeepingPlace(Qt::WindowFlags flags) {
  const bool wasVisible = Window.isVisible();
  const QPoint place = Window.pos();
  Window.setWindowFlags(flags);
  // The change hides a shown window, and the window manager leaves it where its frame was. Placed
  // by its frame, it comes back in place; placed by its client area, it would come back higher by
  // the title bar and left by the border.
  if (QWindow* handle = Window.windowHandle()) handle->setFramePosition(place);
  if (wasVisible) Window.show();
}

void TWindowModes::RestoreWindow() {
  // Un-minimising maps the window on X11 even while the widget is hidden, a black frame that
  // never paints and takes no keys, unless it is shown as well.
  Window.setWindowState(Window.windowState() & ~Qt::WindowMinimized);
  Window.show();
  Window.raise();
  Window.activateWindow();
}

void TWindowModes::TrayIconActivated(QSystemTrayIcon::ActivationReason reason) {
  if (reason == QSystemTrayIcon::Trigger) {
    RestoreWindow();
    SetTaskbarButton(Prm.TaskBarIcon);
  } else if (reason == QSystemTrayIcon::Context) {
    Window.raise();
    Window.activateWindow();
  }
}

void TWindowModes::WindowStateChanged() {
  // Minimised with only the tray icon to come back by: no taskbar button is left behind.
  if (Window.isMinimized() && !Prm.TaskBarIcon && Tray && Tray->isVisible())
    QMetaObject::invokeMethod(&Window, &QWidget::hide, Qt::QueuedConnection);
}
