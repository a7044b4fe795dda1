/*
 * Sorts values into bins of equal width in x or in ln x, with separate counters outside the range.
 * Setup caches the transformed bounds that FindBin and GetBinCenters share, so a new range or
 * scale must go through it. FindBin only picks the counter; the caller changes it through the
 * returned reference.
 */
#include "calc/CNumHistogram.h"

#include <cmath>
#include <utility>

void CNumHistogram::Setup(std::uint32_t binCount, double low, double high, std::int32_t scale)
{
    if (low > high)
        std::swap(low, high);
    m_scale = scale;
    m_low = low;
    m_high = high;
    m_bins.SetSizeDiscard(low == high ? 0u : binCount);
    if (scale == kLogarithmic) {
        m_tLow = std::log(low);
        m_tHigh = std::log(high);
    } else {
        m_tLow = low;
        m_tHigh = high;
    }
    m_bins.Fill(0.0);
    m_above = 0.0;
    m_below = 0.0;
}

double& CNumHistogram::FindBin(double x)
{
    if (x < m_low)
        return m_below;
    if (x >= m_high)
        return m_above;
    const double t = m_scale == kLogarithmic ? std::log(x) : x;
    const std::uint32_t n = m_bins.GetSize();
    // With 4 linear bins from 0 to 10, x = 5 gives 4 * 5 / 10 = 2, the bin from 5 up to but not
    // including 7.5.
    const double pos = static_cast<double>(n) * (t - m_tLow) / (m_tHigh - m_tLow);
    // Rounding in the logarithm can land a value just inside the range on
    // the edge; such values and any non-finite position count above.
    if (!(pos >= 0.0) || !(pos < static_cast<double>(n)))
        return pos < 0.0 && n != 0 ? m_bins[0] : m_above;
    return m_bins[static_cast<std::uint32_t>(pos)];
}

CNumVector<double> CNumHistogram::GetBinCenters() const
{
    const std::uint32_t n = m_bins.GetSize();
    CNumVector<double> centres(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        // The midpoint is taken on the transformed scale, so one logarithmic bin from 1 to 100 has
        // its centre at 10, not 50.5.
        const double c = m_tLow + (m_tHigh - m_tLow) * (static_cast<double>(i) + 0.5) / static_cast<double>(n);
        centres[i] = m_scale == kLogarithmic ? std::exp(c) : c;
    }
    return centres;
}
