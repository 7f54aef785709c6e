// The one error boundary: whatever a command throws ends as a message, never in Qt.
#include "mainwin/error_boundary.h"

#include "app/vopa_prm.h"
#include "book/vopa_error.h"
#include "window_fixture.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QResizeEvent>
#include <QWidget>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// The members are built in the order they are declared, so Prm and Window already exist when
// Errors is constructed from them.
class ErrorBoundaryTest : public ::testing::Test {
 protected:
  ErrorBoundaryTest() { Prm.WindowCaption = QStringLiteral("ヴォパメモ"); }

  TVopaPrm Prm;
  QWidget Window;
  TErrorBoundary Errors{Window, Prm};
};

TEST_F(ErrorBoundaryTest, EachKindOfFailureIsOneMessageAndTheNextCommandRuns) {
  struct TCase {
    std::function<void()> Throw;
    QString Told;
  };
  // Each case pairs a throw with the exact text expected: an EVopaError passes on its own text,
  // std::bad_alloc gets a fixed memory message, and any other std::exception gets a fixed prefix
  // followed by its what().
  const TCase cases[] = {
      {[] { throw EVopaError(QStringLiteral("書けませんでした。")); }, QStringLiteral("書けませんでした。")},
      {[] { throw std::bad_alloc(); }, QStringLiteral("メモリが足りないため、処理を続けられませんでした。")},
      {[] { throw std::runtime_error("odd"); }, QStringLiteral("予期しないエラーが起きました: odd")},
  };
  // The window is shown first, because the next test shows that messages wait while the window is
  // hidden.
  Window.show();
  for (const TCase& failure : cases) {
    // A fresh TBoxAnswers and QAction on each pass, so Reports holds only this case's message and
    // each action is connected once.
    TBoxAnswers answers;
    QAction action;
    bool ranAfter = false;
    Errors.Connect(&action, failure.Throw);
    action.trigger();
    // A command run after the failure still runs, so one failure does not stop the boundary.
    Errors.Run([&ranAfter] { ranAfter = true; });
    EXPECT_EQ(answers.Reports, QStringList{failure.Told});
    EXPECT_TRUE(ranAfter);
  }
}

// "一" is reported while the window is hidden and "二" is thrown while messages are held. Both wait,
// and ShowPending joins them with a blank line as "一\n\n二" and then clears the queue.
TEST_F(ErrorBoundaryTest, MessagesWaitUntilTheWindowShowsOrWhileHeldAndComeTogether) {
  TBoxAnswers answers;
  Errors.Report(QStringLiteral("一"));
  Window.show();
  Errors.HoldMessages();
  Errors.Run([] { throw EVopaError(QStringLiteral("二")); });
  EXPECT_TRUE(answers.Reports.isEmpty());
  ASSERT_TRUE(Errors.HasPending());
  Errors.ShowPending();
  EXPECT_EQ(answers.Reports, QStringList{QStringLiteral("一\n\n二")});
  EXPECT_FALSE(Errors.HasPending());
}

// A window whose next resize fails, as a handler that met a full disk would.
class TFailingResizeWindow : public TForm1 {
 public:
  using TForm1::TForm1;
  // Set by the test just before one resize that must fail.
  bool FailNext = false;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    if (std::exchange(FailNext, false)) throw EVopaError(QStringLiteral("サイズを変えられませんでした。"));
    TForm1::resizeEvent(event);
  }
};

TEST_F(WindowTest, AWindowEventHandlerThatFailsIsOneMessageAndTheWindowGoesOn) {
  WriteBook(QStringLiteral("Books/Test.vopa"), {QStringLiteral("a")});
  auto window = std::make_unique<TFailingResizeWindow>(Root());
  TFailingResizeWindow& failing = *window;
  // The reference keeps access to FailNext after ownership moves into Form.
  Form = std::move(window);
  Form->SetQuietShutdown(true);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  TBoxAnswers answers;
  failing.FailNext = true;
  // The event goes straight to the handler through sendEvent, so the throw comes from inside Qt's
  // event delivery.
  QResizeEvent resize(QSize(420, 380), Form->size());
  QApplication::sendEvent(Form.get(), &resize);
  EXPECT_EQ(answers.Reports, QStringList{QStringLiteral("サイズを変えられませんでした。")});
  QApplication::sendEvent(Form.get(), &resize);
  // A new memo in the one-memo book gives two, proving that commands still work after the failed
  // handler.
  Action("acNewMemo")->trigger();
  EXPECT_EQ(Book().Count(), 2);
  EXPECT_EQ(answers.Reports.size(), 1);
}

}  // namespace
