/*
 * Supplies the clock behind calibration merging and decides which calibration display rows the
 * connected analyzer offers.
 */
#include "analysisscripts/CScrCalibrationMerge.h"

#include "platform/os/Clock.h"

CScrCalibrationMerge::CScrCalibrationMerge(std::function<std::int64_t()> now) : m_now(std::move(now)) {}

std::int64_t CScrCalibrationMerge::Now() const
{
    return m_now ? m_now() : os::GetClock().NowUnix();
}

bool IsCalibrationRowAvailable(const SCalDisplayRow& row, const SCalUnitFeatures& unit)
{
    if (row.needsOption && !unit.option)
        return false;
    const std::int32_t c = row.code;
    if (c < 0)
        return false; // no row has a negative code
    if (c == 0 || c > 14)
        return true;
    if (c == 1)
        return unit.firstSwitch;
    if (c == 2)
        return unit.secondSwitch;
    // Both codes of a pair give one port: 5 gives (5 - 3) / 2 + 1 = 2, and 6 gives (6 - 4) / 2 + 1
    // = 2.
    const int port = c % 2 == 1 ? (c - 3) / 2 + 1 : (c - 4) / 2 + 1;
    return unit.ports >= port;
}
