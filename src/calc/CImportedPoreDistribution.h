#pragma once
// Distribution imported from other data for overlay. Besides the interval
// values it keeps the cumulative quantity at the first and at the last
// boundary, which completes the n values to n + 1 cumulative steps.

#include "calc/CPoreDistribution.h"

class CImportedPoreDistribution : public CPoreDistribution {
public:
    CImportedPoreDistribution() = default;
    CImportedPoreDistribution(const CNumVector<double>& boundaries, const CNumVector<double>& values,
                              double leading, double trailing);

    void GetCumulative(CNumVector<double>& out, bool fromFirst) const override;
    bool GetDerivative(CNumVector<double>& out, bool smooth) const override;
    bool GetLogDerivative(CNumVector<double>& out, bool smooth) const override;
    // x = all n + 1 boundaries, y = GetCumulative (n + 1 values).
    bool GetCumulativeCurve(CNumVector<double>& xOut, CNumVector<double>& yOut, bool fromFirst) const override;

    // The n values completed to n + 1: the leading value in front when it is
    // above 0 or the trailing one is 0, else the trailing value appended.
    void GetCompletedValues(CNumVector<double>& out) const;
    // Boundaries and completed values, not summed.
    void GetExtendedValues(CNumVector<double>& xOut, CNumVector<double>& yOut) const;
    // (b(i) + b(i+1))/2 for every interval.
    void GetMidpoints(CNumVector<double>& out) const;

    double leadingCumulative = 0.0;
    double trailingCumulative = 0.0;
};
