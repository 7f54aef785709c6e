#include "view/paper_estimate.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <algorithm>
#include <vector>

namespace {

// Every line break of a memo, whatever its kind, ends one line; the editor's empty last line
// follows the text.
TEST(PaperEstimate, EachLineBreakEndsALineAndTheEditorsEmptyLineFollows) {
  const QFont font;
  const TPaperEstimator estimator(font);
  const qint64 x = qRound(QFontMetricsF(font).horizontalAdvance(QLatin1Char('x')) * 64);  // in 64ths
  const auto widths = [x](const std::vector<int>& lines) {
    std::vector<float> expected(lines.size());
    std::transform(lines.begin(), lines.end(), expected.begin(), [x](int chars) { return float(chars * x) / 64; });
    return expected;
  };
  const struct {
    const char* Text;
    std::vector<int> Lines;  // characters per line
  } cases[] = {
      {"", {}}, {"xx", {2, 0}}, {"x\r\nxxx", {1, 3, 0}}, {"x\rxx\nx\r\r\n", {1, 2, 1, 0, 0, 0}}, {"\n", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QByteArray(c.Text).toPercentEncoding().constData());
    EXPECT_EQ(estimator.LineWidths(QString::fromLatin1(c.Text)), widths(c.Lines));
  }

  // A huge memo is measured in pieces cut after line breaks, a long line across a cut included.
  QString huge = QStringLiteral("x\r\n") + QString(1500000, QLatin1Char('x')) + QStringLiteral("\r\n");
  std::vector<int> lines{1, 1500000};
  for (int i = 0; i < 400000; ++i) {
    huge += i % 3 ? QStringLiteral("xx\r\n") : QStringLiteral("x\n");
    lines.push_back(i % 3 ? 2 : 1);
  }
  huge += QStringLiteral("xxx");
  lines.insert(lines.end(), {3, 0});
  EXPECT_TRUE(estimator.LineWidths(huge) == widths(lines));
}

}  // namespace
