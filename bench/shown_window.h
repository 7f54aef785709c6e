#pragma once

#include "event_loop_probes.h"
#include "mainwin/main_window.h"
#include "view/pile_view.h"

#include <QTest>

// Shows the window at the size the window benches use and waits until the papers near the view are measured,
// as the user waits; false when the window did not show.
inline bool ShowMeasured(TForm1& form) {
  form.resize(1000, 760);
  form.show();
  const bool exposed = QTest::qWaitForWindowExposed(&form);
  auto& pile = static_cast<TPileView&>(*form.GetPileView());
  RunEventLoopUntil([&pile] { return pile.MeasuringDone(); });
  return exposed;
}
