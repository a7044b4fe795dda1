#pragma once
// Table of (x, y) pairs evaluated as a function y(x).
//
// Mode 0: piecewise linear, extrapolating the end segments.
// Mode 1: piecewise cubic with Akima's slopes (H. Akima, "A new method of
// interpolation and smooth curve fitting based on local procedures",
// J. ACM 17, 1970), clamped between the two table values around x and held
// at the end values outside the table.
//
// SetData sorts the pairs by x and merges runs of equal x into one point (the
// mean y), so no interval has zero width. Evaluate is not const: it keeps
// the last interval found and builds the slope tables lazily.

#include <cstdint>

#include "calc/CNumVector.h"

class CXYInterpolator {
public:
    enum EMode : std::int32_t { kLinear = 0, kCubic = 1 };

    explicit CXYInterpolator(std::int32_t mode = kLinear) : m_mode(mode) {}
    CXYInterpolator(const CNumVector<double>& x, const CNumVector<double>& y, std::int32_t mode);

    void InitFromArrays(std::uint32_t n, const double* xs, const double* ys, std::int32_t mode);
    // The count is the x vector's; a shorter y vector supplies what it holds
    // and the missing ordinates are 0.
    void SetDataFromVectors(const CNumVector<double>& x, const CNumVector<double>& y);
    void SetData(std::uint32_t n, const double* xs, const double* ys);
    void SetMode(std::int32_t mode);
    std::int32_t GetMode() const { return m_mode; }

    double Evaluate(double x);
    double operator()(double x) { return Evaluate(x); }

    std::uint32_t GetCount() const { return m_x.GetSize(); }
    const CNumVector<double>& GetX() const { return m_x; }
    const CNumVector<double>& GetY() const { return m_y; }

    // Interval i with x_i <= x <= x_(i+1) (0 below the table, n-2 above).
    std::uint32_t FindInterval(double x);

private:
    void PrepareSlopes();
    double EvaluateCubic(double x);

    std::int32_t m_mode = kLinear;
    CNumVector<double> m_x;
    CNumVector<double> m_y;
    std::uint32_t m_cachedIndex = 0;
    bool m_prepared = false;
    CNumVector<double> m_slopes;      // n + 4 segment slopes, cubic mode
    CNumVector<double> m_derivatives; // n point derivatives, cubic mode
};
