// The one error boundary: whatever a command throws ends as a message, never in Qt.
#include "mainwin/error_boundary.h"

#include "app/vopa_prm.h"
#include "book/vopa_error.h"
#include "window_fixture.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QWidget>
#include <new>
#include <stdexcept>

namespace {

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
  const TCase cases[] = {
      {[] { throw EVopaError(QStringLiteral("書けませんでした。")); }, QStringLiteral("書けませんでした。")},
      {[] { throw std::bad_alloc(); }, QStringLiteral("メモリが足りないため、処理を続けられませんでした。")},
      {[] { throw std::runtime_error("odd"); }, QStringLiteral("予期しないエラーが起きました: odd")},
  };
  Window.show();
  for (const TCase& failure : cases) {
    TBoxAnswers answers;
    QAction action;
    bool ranAfter = false;
    Errors.Connect(&action, failure.Throw);
    action.trigger();
    Errors.Run([&ranAfter] { ranAfter = true; });
    EXPECT_EQ(answers.Reports, QStringList{failure.Told});
    EXPECT_TRUE(ranAfter);
  }
}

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

}  // namespace
