/*
 * Summarises a series without keeping its values: each one added goes into running power sums, and
 * mean and deviations are worked out from those totals on request.
 */
#include "gasprops/CRunningStats.h"

#include <cmath>
#include <limits>

void CRunningStats::Reset()
{
    m_count = m_sum = m_sum2 = m_sum3 = m_sum4 = 0.0;
    m_min = std::numeric_limits<double>::max();
    m_max = -std::numeric_limits<double>::max();
}

void CRunningStats::Add(double x)
{
    if (x > m_max)
        m_max = x;
    if (x < m_min)
        m_min = x;
    m_count += 1.0;
    const double x2 = x * x;
    m_sum += x;
    m_sum2 += x2;
    m_sum3 += x2 * x;
    m_sum4 += x2 * x2;
}

double CRunningStats::GetMean() const
{
    return m_count > 0.0 ? m_sum / m_count : 0.0;
}

double CRunningStats::GetStdDev() const
{
    if (!(m_count > 0.0))
        return 0.0;
    const double mean = m_sum / m_count;
    // Values 1 and 3 give sums 4 and 10, so the variance is 10 / 2 - 2 * 2 = 1.
    const double variance = m_sum2 / m_count - mean * mean;
    // Rounding can push the difference for nearly equal values just below 0, where the root would
    // be NaN.
    return variance > 0.0 ? std::sqrt(variance) : 0.0;
}

double CRunningStats::GetRelStdDev() const
{
    const double mean = GetMean();
    if (!(m_count > 0.0) || !(mean > 0.0))
        return 0.0;
    return GetStdDev() / mean;
}
