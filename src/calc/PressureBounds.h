#pragma once
// Whether a measured pressure lies within a report's pressure range.
//
// The analyzer measures and sends pressures in single precision (about
// seven significant digits); the host divides by Po in double precision and
// the sample file keeps the quotient as it came. A point measured at the
// 0.30 target is stored as 0.300000020, which a plain comparison puts
// outside a range that ends at 0.30. A point counts as at a bound when the
// two differ by no more than one part in a million of the larger: well
// above the rounding of the analyzer's single-precision records (about 6e-8
// of the value), far below any difference a user sets between two targets,
// and the same at every scale. It is never an absolute amount: micropore
// ranges start at 1e-7 or 1e-6, where an absolute 1e-6 would take every
// point from 0 up. The stored values are never rounded; only the comparison
// allows for them.
//
// Every report that picks points by a pressure range (the BET range and
// fit range, the report data sets' range, the interactive editors' marks,
// the demonstration job's text report) compares through these functions,
// so the same point is in or out everywhere.

#include <algorithm>
#include <cmath>

namespace pressurebounds {

inline constexpr double kTolerance = 1e-6;

// The difference at which two pressures still count as equal: relative to
// the larger of the two, so a bound of 0 is compared exactly.
inline double ToleranceAt(double value, double bound)
{
    return kTolerance * std::max(std::fabs(value), std::fabs(bound));
}

// value <= bound, allowing for the stored precision.
inline bool IsAtOrBelow(double value, double bound)
{
    return value <= bound || value - bound <= ToleranceAt(value, bound);
}

// value >= bound, allowing for the stored precision.
inline bool IsAtOrAbove(double value, double bound)
{
    return value >= bound || bound - value <= ToleranceAt(value, bound);
}

// lower <= value <= upper, allowing for the stored precision at both ends.
inline bool IsWithin(double value, double lower, double upper)
{
    return IsAtOrAbove(value, lower) && IsAtOrBelow(value, upper);
}

} // namespace pressurebounds
