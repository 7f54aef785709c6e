/*
 * Checks how HistoryPolicyOf turns the days and megabyte settings into a keeping policy. All
 * versions are kept for one day. The hourly window is the smaller of seven days and the days
 * setting, and the daily window equals the days setting. A non-zero megabyte room replaces the
 * percentage rule with a fixed byte minimum. Spacing stays at its usual value.
 */
#include "mainwin/startup.h"

#include "app/vopa_prm.h"

#include <gtest/gtest.h>

namespace {

// One day is 86400 seconds.
constexpr qint64 kDay = 24LL * 3600;

TEST(HistoryPolicyOfTest, DaysBoundEveryWindowAndSpaceGivesAFixedRoom) {
  struct Row {
    int Days;
    int SpaceMB;
    qint64 AllWithin, HourlyWithin, DailyWithin;
    int SpacePercent;
    qint64 MinSpaceBytes;
  };
  // Fields left unchanged by the settings are compared against a default THistoryPolicy.
  const THistoryPolicy usual;
  const Row rows[] = {
      {90, 0, kDay, 7 * kDay, 90 * kDay, usual.SpacePercent, usual.MinSpaceBytes},
      {3, 0, kDay, 3 * kDay, 3 * kDay, usual.SpacePercent, usual.MinSpaceBytes},
      {1, 0, kDay, kDay, kDay, usual.SpacePercent, usual.MinSpaceBytes},
      {30, 200, kDay, 7 * kDay, 30 * kDay, 0, 200LL << 20},
  };
  for (const Row& row : rows) {
    TVopaPrm prm;
    prm.HistoryDays = row.Days;
    prm.HistorySpaceMB = row.SpaceMB;
    const THistoryPolicy policy = HistoryPolicyOf(prm);
    EXPECT_EQ(policy.AllWithinSecs, row.AllWithin) << row.Days;
    EXPECT_EQ(policy.HourlyWithinSecs, row.HourlyWithin) << row.Days;
    EXPECT_EQ(policy.DailyWithinSecs, row.DailyWithin) << row.Days;
    EXPECT_EQ(policy.SpacePercent, row.SpacePercent) << row.SpaceMB;
    EXPECT_EQ(policy.MinSpaceBytes, row.MinSpaceBytes) << row.SpaceMB;
    EXPECT_EQ(policy.SpacingSecs, usual.SpacingSecs);
  }
}

}  // namespace
