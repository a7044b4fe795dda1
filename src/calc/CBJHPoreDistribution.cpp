/*
 * Gives derivatives of a pore distribution over diameter or its logarithm, smoothed at the lower
 * interval boundaries or taken interval by interval; an invalid distribution leaves out untouched.
 */
#include "calc/CBJHPoreDistribution.h"


namespace {
CNumVector<double> LowerBoundaries(const CPoreDistribution& d)
{
    const std::uint32_t n = d.values.GetSize();
    CNumVector<double> positions(n);
    // Interval i lies between boundaries i and i + 1, so n values need n + 1 boundaries.
    for (std::uint32_t i = 0; i < n; ++i)
        positions[i] = d.boundaries[i + 1];
    return positions;
}
} // namespace

bool CBJHPoreDistribution::GetDerivative(CNumVector<double>& out, bool smooth) const
{
    if (!IsValid())
        return false;
    if (smooth)
        GetSmoothedDerivative(LowerBoundaries(*this), out, false);
    else
        GetIntervalDerivative(out, false);
    return true;
}

bool CBJHPoreDistribution::GetLogDerivative(CNumVector<double>& out, bool smooth) const
{
    if (!IsValid())
        return false;
    if (smooth)
        GetSmoothedDerivative(LowerBoundaries(*this), out, true);
    else
        GetIntervalDerivative(out, true);
    return true;
}
