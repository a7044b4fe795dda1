#pragma once
// CRunningStats: running summary of a series of values (count, sums of the
// first four powers, minimum and maximum) for diagnostics and reports.

class CRunningStats {
public:
    CRunningStats() { Reset(); }

    // Count and sums 0; minimum the largest double, maximum its negative.
    void Reset();
    void Add(double x);

    double GetCount() const { return m_count; }
    // sum / count; 0 without values.
    double GetMean() const;
    // Population standard deviation sqrt(sum x^2 / n - mean^2), a negative
    // difference taken as 0; 0 without values.
    double GetStdDev() const;
    // Standard deviation / mean; 0 when the count or the mean is not above 0.
    double GetRelStdDev() const;
    double GetCoefficientOfVariation() const { return GetRelStdDev(); }
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }
    double GetSum() const { return m_sum; }
    double GetSumSquares() const { return m_sum2; }
    double GetSumCubes() const { return m_sum3; }
    double GetSumFourth() const { return m_sum4; }

private:
    double m_count = 0.0;
    double m_sum = 0.0;
    double m_sum2 = 0.0;
    double m_sum3 = 0.0;
    double m_sum4 = 0.0;
    double m_min = 0.0;
    double m_max = 0.0;
};
