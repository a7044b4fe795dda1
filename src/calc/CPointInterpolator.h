#pragma once
// CPointInterpolator: y at any x through a table of measured points, by
// Akima's piecewise cubic method (H. Akima, "A new method of interpolation
// and smooth curve fitting based on local procedures", J. ACM 17, 1970),
// made robust for report data:
// - at most maxPoints points are used (every step-th source point, the
//   first always), and only points whose x is above that of the last point
//   kept remain (x falling back is skipped);
// - the curve is extended past the last point by two points on the line of
//   the last segment, and before the first by one point;
// - every value is clamped between the two points that bracket x, so the
//   curve never overshoots; outside the kept points it is the end point's y.
//
// The x coordinate of a point (0: CKVPoint::x, 1: CKVPoint::y) is chosen at
// Build; the other coordinate is y. With the log flags decimal logarithms of
// x or y are interpolated (a non-positive value becomes -9).
//
// CXYInterpolator is the other Akima table (sorted and merged abscissae,
// for gas-property and thickness tables); this one keeps the measuring order
// and thins, as report data need.

#include "foundation/CKVPoint.h"

#include <cstdint>
#include <vector>

class CPointInterpolator {
public:
    static constexpr std::uint16_t kDefaultMaxPoints = 2500;

    CPointInterpolator() = default;
    virtual ~CPointInterpolator() = default;

    // Prepares from the first n points of the table; mode 0 (table order) is
    // the only mode. False (and Evaluate gives 0) when the table holds fewer
    // than n points, n is 0, or maxPoints is 2 or less.
    bool Build(const std::vector<CKVPoint>& points, std::size_t n, int mode = 0, int xCoordinate = 0,
               bool logX = false, bool logY = false, std::uint16_t maxPoints = kDefaultMaxPoints);
    double Evaluate(double x);

    bool IsBuilt() const { return m_built; }
    // Number of source points kept (without the added end points).
    std::size_t GetKeptCount() const { return m_kept; }
    std::uint16_t GetStep() const { return m_step; }

private:
    CKVPoint Transform(const CKVPoint& source) const;
    double X(std::size_t k) const { return k < m_entries.size() ? m_entries[k].x : 0.0; }
    double Y(std::size_t k) const { return k < m_entries.size() ? m_entries[k].y : 0.0; }
    double M(std::size_t k) const { return k < m_m.size() ? m_m[k] : 0.0; }
    double S(std::size_t k) const { return k < m_s.size() ? m_s[k] : 0.0; }

    double m_lastX = -308.0;
    std::size_t m_lastInterval = 0;
    std::size_t m_entryCount = 0; // index of the last working entry
    std::size_t m_kept = 0;
    int m_xCoordinate = 0;
    std::vector<CKVPoint> m_entries; // entry 0 before the first point, then the kept points, two after them
    std::vector<double> m_m;         // interval slopes: interval j..j+1 has slope m[j + 2]
    std::vector<double> m_s;         // Akima slope of each entry
    std::uint16_t m_maxPoints = kDefaultMaxPoints;
    std::uint16_t m_step = 1;
    bool m_logX = false;
    bool m_logY = false;
    bool m_built = false;
};
