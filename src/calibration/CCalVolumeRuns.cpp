/*
 * Keeps the newest runs of a volume calibration and works out their means and spreads. Each
 * non-empty reply replaces the table from its start and resets the number of runs averaged to all
 * the runs kept.
 */
#include "calibration/CCalVolumeRuns.h"

#include <cmath>

void CCalVolumeRuns::OnReply(const std::vector<Record>& records)
{
    if (records.empty())
        return;
    m_received = static_cast<int>(records.size());
    // With 12 records first is 3, so records 3 to 11 fill slots 0 to 8 and the oldest three are
    // left out.
    const std::size_t first = records.size() > kMaxRuns ? records.size() - kMaxRuns : 0;
    m_runCount = static_cast<int>(records.size() - first);
    for (std::size_t i = first; i < records.size(); ++i) {
        m_high[i - first] = records[i][0];
        m_low[i - first] = records[i][1];
    }
    m_last = records.back();
    m_averaged = static_cast<std::uint16_t>(m_runCount);
}

CCalVolumeRuns::SStats CCalVolumeRuns::StatsOverLast(int n) const
{
    SStats stats;
    if (n <= 0 || n > m_runCount)
        return stats;
    double sumH = 0, sumL = 0, sqH = 0, sqL = 0;
    // With 5 runs and n = 3 this takes slots 2, 3 and 4.
    for (int i = m_runCount - n; i < m_runCount; ++i) {
        const double h = m_high[static_cast<std::size_t>(i)];
        const double l = m_low[static_cast<std::size_t>(i)];
        sumH += h;
        sumL += l;
        sqH += h * h;
        sqL += l * l;
    }
    stats.meanHigh = sumH / n;
    stats.meanLow = sumL / n;
    // Population form: mean of squares minus the square of the mean; a
    // negative variance from rounding counts as 0.
    const double varH = sqH / n - stats.meanHigh * stats.meanHigh;
    const double varL = sqL / n - stats.meanLow * stats.meanLow;
    stats.spreadHigh = varH > 0 ? std::sqrt(varH) : 0.0;
    stats.spreadLow = varL > 0 ? std::sqrt(varL) : 0.0;
    return stats;
}
