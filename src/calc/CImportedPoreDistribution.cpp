#include "calc/CImportedPoreDistribution.h"


CImportedPoreDistribution::CImportedPoreDistribution(const CNumVector<double>& b, const CNumVector<double>& v,
                                                     double leading, double trailing)
    : CPoreDistribution(b, v), leadingCumulative(leading), trailingCumulative(trailing)
{
}

void CImportedPoreDistribution::GetCompletedValues(CNumVector<double>& out) const
{
    const std::uint32_t n = values.GetSize();
    CNumVector<double> result(n + 1);
    if (leadingCumulative > 0.0 || trailingCumulative == 0.0) {
        result[0] = leadingCumulative;
        for (std::uint32_t i = 0; i < n; ++i)
            result[i + 1] = values[i];
    } else {
        for (std::uint32_t i = 0; i < n; ++i)
            result[i] = values[i];
        result[n] = trailingCumulative;
    }
    out = std::move(result);
}

void CImportedPoreDistribution::GetCumulative(CNumVector<double>& out, bool fromFirst) const
{
    if (!IsValid()) {
        out.Clear();
        return;
    }
    // One value per boundary: what lies beyond that boundary on the side the
    // sum starts from. The leading value is the volume above the first
    // (largest) boundary and the trailing one the volume below the last, so
    // each only counts when summing from its own end; summing the completed
    // values instead would put every value one interval off whenever the
    // direction is the opposite of how the file was cumulated.
    const std::uint32_t n = values.GetSize();
    CNumVector<double> result(n + 1);
    if (fromFirst) {
        double sum = leadingCumulative;
        for (std::uint32_t i = 0; i < n; ++i) {
            result[i] = sum;
            sum += values[i];
        }
        result[n] = sum;
    } else {
        double sum = trailingCumulative;
        for (std::uint32_t i = n; i > 0; --i) {
            result[i] = sum;
            sum += values[i - 1];
        }
        result[0] = sum;
    }
    out = std::move(result);
}

void CImportedPoreDistribution::GetExtendedValues(CNumVector<double>& xOut, CNumVector<double>& yOut) const
{
    xOut = boundaries;
    GetCompletedValues(yOut);
}

void CImportedPoreDistribution::GetMidpoints(CNumVector<double>& out) const
{
    const std::uint32_t n = IsValid() ? values.GetSize() : 0u;
    CNumVector<double> result(n);
    for (std::uint32_t i = 0; i < n; ++i)
        result[i] = (boundaries[i] + boundaries[i + 1]) / 2.0;
    out = std::move(result);
}

bool CImportedPoreDistribution::GetDerivative(CNumVector<double>& out, bool smooth) const
{
    if (!IsValid())
        return false;
    if (smooth) {
        CNumVector<double> mid;
        GetMidpoints(mid);
        GetSmoothedDerivative(mid, out, false);
    } else {
        GetIntervalDerivative(out, false);
    }
    return true;
}

bool CImportedPoreDistribution::GetLogDerivative(CNumVector<double>& out, bool smooth) const
{
    if (!IsValid())
        return false;
    if (smooth) {
        CNumVector<double> mid;
        GetMidpoints(mid);
        GetSmoothedDerivative(mid, out, true);
    } else {
        GetIntervalDerivative(out, true);
    }
    return true;
}

bool CImportedPoreDistribution::GetCumulativeCurve(CNumVector<double>& xOut, CNumVector<double>& yOut,
                                                   bool fromFirst) const
{
    if (!IsValid())
        return false;
    CNumVector<double> x = boundaries;
    CNumVector<double> y;
    GetCumulative(y, fromFirst);
    if (x.GetSize() != y.GetSize()) {
        xOut.Clear();
        yOut.Clear();
        return false;
    }
    xOut = std::move(x);
    yOut = std::move(y);
    return true;
}
