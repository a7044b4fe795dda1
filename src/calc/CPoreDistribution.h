#pragma once
// Pore-size distribution: n + 1 interval boundaries (pore diameters or widths,
// in the producer's order; from the largest pore down for BJH) and n values
// (incremental pore volume or area); value i belongs to the interval between
// boundary i and boundary i + 1.

#include "calc/CNumVector.h"

// Element i = sum of elements 0..i (fromFirst) or i..end (otherwise).
void CumulativeSum(const CNumVector<double>& in, CNumVector<double>& out, bool fromFirst);

// Smoothed derivative dy/dx of a cumulative curve at the given positions.
// The pairs (reversed when !forward) are put on a log10(x) axis, interpolated
// by a clamped Akima cubic, resampled on 200 equal steps and differentiated
// with a 9-point least-squares slope (end values reflected), then the slopes
// are interpolated at log10(position). logForm gives dy/dlog10(x), else dy/dx.
// Results are negated when !forward. A curve of fewer than two distinct x
// gives zeros.
CNumVector<double> SmoothDerivative(const CNumVector<double>& x, const CNumVector<double>& y,
                                    const CNumVector<double>& positions, bool forward, bool logForm);

class CPoreDistribution {
public:
    CPoreDistribution() = default;
    // Keeps the vectors only when they form a valid distribution.
    CPoreDistribution(const CNumVector<double>& boundaries, const CNumVector<double>& values);
    virtual ~CPoreDistribution() = default;
    CPoreDistribution(const CPoreDistribution&) = default;
    CPoreDistribution& operator=(const CPoreDistribution&) = default;

    bool IsValid() const;
    std::uint32_t GetIntervalCount() const { return values.GetSize(); }

    virtual void GetCumulative(CNumVector<double>& out, bool fromFirst) const;
    virtual bool GetDerivative(CNumVector<double>& out, bool smooth) const = 0;
    virtual bool GetLogDerivative(CNumVector<double>& out, bool smooth) const = 0;
    // x = boundaries 1..n, y = GetCumulative.
    virtual bool GetCumulativeCurve(CNumVector<double>& xOut, CNumVector<double>& yOut, bool fromFirst) const;

    // value(i)/(b(i) - b(i+1)), or value(i)/log10(b(i)/b(i+1)) for the log
    // form; a log ratio that is not positive divides by 1e-9.
    void GetIntervalDerivative(CNumVector<double>& out, bool logForm) const;
    // SmoothDerivative of the cumulative curve (from the first interval),
    // taken backwards, at the given positions.
    void GetSmoothedDerivative(const CNumVector<double>& positions, CNumVector<double>& out, bool logForm) const;

    // Turns an imported cumulative column into increments. A rising column
    // (a few falls tolerated as noise) gives first = column(0), last = 0 and
    // the n - 1 increments column(i) - column(i-1); a falling one gives
    // last = column(n-1), first = 0 and column(i) - column(i+1). False when
    // the lengths differ or the column is flat or mixed.
    static bool SplitCumulative(const CNumVector<double>& reference, CNumVector<double>& column, double& first,
                                double& last);

    CNumVector<double> boundaries;
    CNumVector<double> values;
};
