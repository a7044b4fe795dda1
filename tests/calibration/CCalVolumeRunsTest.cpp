// The measured volume calibration's run table and its statistics.
#include "calibration/CCalVolumeRuns.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every field is a linear function of the 1-based run number, so expected values can be worked out
// by hand: run 5 is {65, 50, 2.5, 7.5}.
std::vector<CCalVolumeRuns::Record> Runs(int n)
{
    std::vector<CCalVolumeRuns::Record> out;
    for (int i = 1; i <= n; ++i)
        out.push_back({60.0 + i, 45.0 + i, 0.5 * i, 1.5 * i});
    return out;
}

} // namespace

TEST(CCalVolumeRuns, AveragesTheLastNRuns)
{
    CCalVolumeRuns runs;
    runs.OnReply({});
    EXPECT_EQ(runs.GetRunCount(), 0);
    runs.OnReply(Runs(5));
    EXPECT_EQ(runs.GetRunCount(), 5);
    // The averaging count reaches 5 through the reply alone, before any SetRunsAveraged call.
    EXPECT_EQ(runs.GetRunsAveraged(), 5);
    EXPECT_DOUBLE_EQ(runs.GetLastRun()[3], 7.5);
    const auto all = runs.StatsOverAveraged();
    EXPECT_DOUBLE_EQ(all.meanHigh, 63.0);
    // The spread divides by n, not n - 1: lows 46 to 50 have squared deviations summing to 10, and
    // 10 / 5 = 2.
    EXPECT_NEAR(all.spreadLow, std::sqrt(2.0), 1e-9);

    runs.SetRunsAveraged(2); // runs 4 and 5
    const auto last2 = runs.StatsOverAveraged();
    EXPECT_DOUBLE_EQ(last2.meanHigh, 64.5);
    EXPECT_DOUBLE_EQ(last2.meanLow, 49.5);
    EXPECT_DOUBLE_EQ(last2.spreadHigh, 0.5);

    const auto none = runs.StatsOverLast(6); // more than the runs: nothing taken
    EXPECT_EQ(none.meanHigh, 0.0);
    EXPECT_EQ(none.spreadLow, 0.0);
}

TEST(CCalVolumeRuns, MoreRecordsThanTheTableKeepTheNewestNine)
{
    CCalVolumeRuns runs;
    runs.OnReply(Runs(12));
    // The received count keeps the full 12, while the run count stops at the table's nine.
    EXPECT_EQ(runs.GetRecordsReceived(), 12);
    EXPECT_EQ(runs.GetRunCount(), 9);
    EXPECT_DOUBLE_EQ(runs.GetHigh(0), 64.0);  // run 4
    EXPECT_DOUBLE_EQ(runs.GetHigh(8), 72.0);  // run 12
    EXPECT_DOUBLE_EQ(runs.GetLastRun()[0], 72.0);
    // Averages runs 4 to 12 only; including the dropped three would give 66.5.
    EXPECT_DOUBLE_EQ(runs.StatsOverAveraged().meanHigh, 68.0);
    EXPECT_DOUBLE_EQ(runs.StatsOverLast(1).meanLow, 57.0);
}
