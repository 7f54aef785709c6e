/*
 * Runs the settings dialog on the current settings. On OK, it copies the result into Prm and
 * passes each part on: the caption, the icon mode, the list look, both views' colours and fonts,
 * the art memos, the panes and the history policy. The constructor only wires the action; each use
 * goes through run.
 */
#include "mainwin/settings_command.h"

#include "app/vopa_prm.h"
#include "book/book.h"
#include "book/current_book.h"
#include "book/memo_type.h"
#include "mainwin/main_actions.h"
#include "mainwin/settings_dialog.h"
#include "mainwin/window_modes.h"
#include "view/view.h"

#include <QAction>

TSettingsCommand::TSettingsCommand(QWidget& window, TSettingsWindow services, TVopaPrm& prm, const QString& bookDir,
                                   TMainActions& actions, const std::function<void(const std::function<void()>&)>& run,
                                   TCurrentBook& current, TWindowModes& modes, TView& pileView, TView& pageView)
    : Window(window),
      Services(std::move(services)),
      Prm(prm),
      BookDir(bookDir),
      Current(current),
      Modes(modes),
      PileView(pileView),
      PageView(pageView) {
  // run wraps every invocation of Execute.
  QObject::connect(actions.acShowOption0, &QAction::triggered, &Window, [this, run] { run([this] { Execute(); }); });
}

void TSettingsCommand::Execute() {
  TPagesDlg dialog(Prm, BookDir, &Window);
  dialog.InitControls();
  if (dialog.exec() == QDialog::Accepted) ApplySettings(dialog.NewPRM());
  // The window is repainted whether the dialog was accepted or not.
  Window.update();
}

void TSettingsCommand::ApplySettings(const TVopaPrm& prm) {
  // The art font is compared before Assign overwrites Prm.
  const bool artFontChanged = prm.AAFontName != Prm.AAFontName;
  Prm.Assign(prm);
  Services.ShowCaption();
  // Also gives the taskbar button its new state, now that the tray icon's is known.
  Modes.SetTrayIcon(Prm.TaskTrayIcon);
  Services.ShowListLook();
  PileView.SetColors(Prm.PaperColors);
  PileView.SetFontName(Prm.PileFontName);
  PileView.SetFontSize(Prm.PileFontSize);
  PageView.SetColors(Prm.PagePaperColors);
  PageView.SetFontName(Prm.PageFontName);
  PageView.SetFontSize(Prm.PageFontSize);
  // Art is drawn once in its font: a new font needs new pictures.
  TView* view = Services.CurrentView();
  // Runs only when the art font changed and there are both a current view and a book; each art
  // memo is told its type again so it is drawn anew.
  for (int index = 0; artFontChanged && view && Current.Book() && index < Current.Book()->Count(); ++index) {
    TSMemo* memo = Current.Book()->MemoAt(index);
    if (MemoTypeOf(memo->GetOption(kOptType)) == kAAMemo) view->MemoTypeChanged(memo, kAAMemo);
  }
  // The views rebuild the current memo's paper in the new colours.
  Current.EnterAgain();
  Services.PanesResized();
  Services.HistoryPolicyChanged();
}
