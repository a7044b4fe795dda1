#pragma once
// Fixed-range histogram on a linear or logarithmic scale, with counters for
// values below and at-or-above the range.

#include <cstdint>

#include "calc/CNumVector.h"

class CNumHistogram {
public:
    enum EScale : std::int32_t { kLinear = 0, kLogarithmic = 1 };

    CNumHistogram() { Setup(0, 0.0, 0.0, kLinear); }

    // Swaps reversed bounds; equal bounds leave no bins. Clears every counter.
    // A logarithmic scale needs positive bounds.
    void Setup(std::uint32_t binCount, double low, double high, std::int32_t scale);
    void Init(std::uint32_t binCount, double low, double high, std::int32_t scale) { Setup(binCount, low, high, scale); }

    // The counter x falls in: below, above, or one of the bins.
    double& FindBin(double x);
    double& BinFor(double x) { return FindBin(x); }

    CNumVector<double> GetBinCenters() const;
    CNumVector<double> Centres() const { return GetBinCenters(); }

    std::uint32_t GetBinCount() const { return m_bins.GetSize(); }
    const CNumVector<double>& GetBins() const { return m_bins; }
    double GetBelowCount() const { return m_below; }
    double GetAboveCount() const { return m_above; }
    double GetLow() const { return m_low; }
    double GetHigh() const { return m_high; }
    std::int32_t GetScale() const { return m_scale; }

private:
    std::int32_t m_scale = kLinear;
    double m_low = 0.0;
    double m_high = 0.0;
    double m_above = 0.0;
    double m_below = 0.0;
    CNumVector<double> m_bins;
    double m_tLow = 0.0;
    double m_tHigh = 0.0;
};
