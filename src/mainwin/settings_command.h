#pragma once

#include <QString>
#include <functional>

class QWidget;
class TCurrentBook;
class TView;
class TWindowModes;
struct TMainActions;
struct TVopaPrm;

// What applying settings asks of the window, in the order it asks.
struct TSettingsWindow {
  // The window title, with the new caption.
  std::function<void()> ShowCaption;
  // The list font and item sizes to the memo list and the folder tree, both repainted.
  std::function<void()> ShowListLook;
  std::function<void()> PanesResized;
  std::function<TView*()> CurrentView;
  // How long and in how much room earlier versions of books are kept, from the settings.
  std::function<void()> HistoryPolicyChanged;
};

// The settings dialog; OK applies its values at once.
class TSettingsCommand {
 public:
  // Connects the settings command; it runs through run.
  TSettingsCommand(QWidget& window, TSettingsWindow services, TVopaPrm& prm, const QString& bookDir,
                   TMainActions& actions, const std::function<void(const std::function<void()>&)>& run,
                   TCurrentBook& current, TWindowModes& modes, TView& pileView, TView& pageView);

  void Execute();
  void ApplySettings(const TVopaPrm& prm);

 private:
  QWidget& Window;
  TSettingsWindow Services;
  TVopaPrm& Prm;
  const QString& BookDir;
  TCurrentBook& Current;
  TWindowModes& Modes;
  TView& PileView;
  TView& PageView;
};
