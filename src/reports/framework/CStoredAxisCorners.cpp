/*
 * Writes the direction a user picks for an x axis into two stored corners. These are held by
 * reference, so a change lands directly in the record, which must outlive the object. The
 * automatic switch is reached through one of two pointers, whichever the constructor that ran has
 * set.
 */
#include "reports/framework/CStoredAxisCorners.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "reports/framework/CPlotData.h"

namespace {
// A corner shown in another unit and converted back differs from the
// stored one in its last digits: no change for the user to save.
bool SameCorner(double a, double b)
{
    // Relative to the larger value, but never tighter than 1e-9, so corners near zero still
    // compare.
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}
} // namespace

CStoredAxisCorners::CStoredAxisCorners(double& first, double& second, std::uint16_t& automatic, double lowest,
                                       double highest, double (*fromShown)(double))
    : m_first(first), m_second(second), m_automatic(&automatic), m_lowest(lowest), m_highest(highest),
      m_fromShown(fromShown)
{
}

CStoredAxisCorners::CStoredAxisCorners(CPlotData& plot, double lowest, double highest, double (*fromShown)(double))
    : m_first(plot.minimum.x), m_second(plot.maximum.x), m_plotAutomatic(&plot.xAuto), m_lowest(lowest),
      m_highest(highest), m_fromShown(fromShown)
{
}

bool CStoredAxisCorners::IsAutomatic() const
{
    return m_automatic != nullptr ? *m_automatic != 0 : *m_plotAutomatic != 0;
}

void CStoredAxisCorners::SetFixed()
{
    if (m_automatic != nullptr)
        *m_automatic = 0;
    else
        *m_plotAutomatic = 0;
}

double CStoredAxisCorners::Stored(double shown) const
{
    // Converts first, because the limits are in stored units.
    return std::clamp(m_fromShown != nullptr ? m_fromShown(shown) : shown, m_lowest, m_highest);
}

bool CStoredAxisCorners::KeepDirection(bool reversed, double shownLow, double shownHigh)
{
    if (!reversed) {
        if (IsAutomatic() || !(m_first > m_second))
            return false;
        std::swap(m_first, m_second);
        return true;
    }
    // A conversion may turn the order round, so the ends are sorted after it.
    double low = Stored(shownLow), high = Stored(shownHigh);
    if (low > high)
        std::swap(low, high);
    // Also stops NaN, and a range that the clamp squeezed to a single value.
    if (!(low < high))
        return false;
    if (!IsAutomatic() && m_first > m_second && SameCorner(m_first, high) && SameCorner(m_second, low))
        return false;
    SetFixed();
    m_first = high;
    m_second = low;
    return true;
}
