#include "view/paper_estimate.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <vector>

namespace {

// Every line break of a memo, whatever its kind, ends one line; the editor's empty last line
// follows the text.
TEST(PaperEstimate, EachLineBreakEndsALineAndTheEditorsEmptyLineFollows) {
  const QFont font;
  const TPaperEstimator estimator(font);
  const float x = float(qRound(QFontMetricsF(font).horizontalAdvance(QLatin1Char('x')) * 64)) / 64;
  const struct {
    const char* Text;
    std::vector<int> Lines;  // characters per line
  } cases[] = {
      {"", {}}, {"xx", {2, 0}}, {"x\r\nxxx", {1, 3, 0}}, {"x\rxx\nx\r\r\n", {1, 2, 1, 0, 0, 0}}, {"\n", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QByteArray(c.Text).toPercentEncoding().constData());
    std::vector<float> expected;
    for (const int chars : c.Lines) expected.push_back(float(chars) * x);
    EXPECT_EQ(estimator.LineWidths(QString::fromLatin1(c.Text)), expected);
  }
}

}  // namespace
