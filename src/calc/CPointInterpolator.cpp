/*
 * Turns a run of measured points into a smooth curve and reads y values from it. Build thins and
 * converts the points and computes a slope at each entry; Evaluate then finds the interval around
 * x and works out one cubic, so Build has to come first. With the log flags Evaluate expects
 * log10(x) and returns log10(y), since it converts neither. It also stores the last interval in
 * the object, so simultaneous calls on one object would disturb each other.
 */
#include "calc/CPointInterpolator.h"

#include <algorithm>
#include <cmath>

CKVPoint CPointInterpolator::Transform(const CKVPoint& source) const
{
    const double sx = source.GetCoord(m_xCoordinate);
    const double sy = source.GetCoord(1 - m_xCoordinate);
    CKVPoint out;
    out.x = m_logX ? (sx > 0.0 ? std::log10(sx) : -9.0) : sx;
    out.y = m_logY ? (sy > 0.0 ? std::log10(sy) : -9.0) : sy;
    return out;
}

bool CPointInterpolator::Build(const std::vector<CKVPoint>& points, std::size_t n, int /*mode*/, int xCoordinate,
                               bool logX, bool logY, std::uint16_t maxPoints)
{
    m_built = false;
    m_lastInterval = 0;
    m_kept = 0;
    m_entryCount = 0;
    m_entries.clear();
    m_m.clear();
    m_s.clear();
    m_xCoordinate = xCoordinate & 1;
    m_logX = logX;
    m_logY = logY;
    m_maxPoints = maxPoints;
    m_lastX = -308.0;
    if (n == 0 || points.size() < n || maxPoints <= 2)
        return false;
    // Example: n = 6000 and maxPoints = 2500 give 5999 / 2500 + 1 = 3, so points 0, 1, 4, 7 and so
    // on are looked at.
    m_step = static_cast<std::uint16_t>((n - 1) / maxPoints + 1);

    m_entries.reserve(std::min<std::size_t>(n, maxPoints) + 4);
    m_entries.emplace_back(0.0, 0.0);
    m_entries.push_back(Transform(points[0]));
    double lastKept = points[0].GetCoord(m_xCoordinate);
    std::size_t count = 1;
    for (std::size_t i = 1; i < n && count < static_cast<std::size_t>(maxPoints) - 1; i += m_step) {
        const double xi = points[i].GetCoord(m_xCoordinate);
        if (xi > lastKept) {
            ++count;
            m_entries.push_back(Transform(points[i]));
            lastKept = xi;
        }
    }
    m_kept = count;
    m_entryCount = count;
    if (count < 2) {
        m_built = true;
        return true;
    }

    // Two more entries on the line of the last segment.
    const CKVPoint o = m_entries[count - 1];
    const CKVPoint p = m_entries[count];
    const double dx = p.x - o.x;
    const double dy = p.y - o.y;
    // With (1,1) and (2,3) as the two kept points this adds (3,5) and (4,7), and entry 0 then gets
    // x = 0.
    for (int k = 1; k <= 2; ++k) {
        const double x = p.x + k * dx;
        m_entries.emplace_back(x, dy / dx * (x - o.x) + o.y);
    }
    const std::size_t N = count + 2;
    m_entryCount = N;
    m_entries[0] = CKVPoint(2.0 * m_entries[1].x - m_entries[2].x, 0.0);

    m_m.assign(N + 4, 0.0);
    for (std::size_t k = 3; k <= N + 1; ++k)
        m_m[k] = (Y(k - 1) - Y(k - 2)) / (X(k - 1) - X(k - 2));
    m_m[N + 2] = 2.0 * m_m[N + 1] - m_m[N];
    m_m[N + 3] = 2.0 * m_m[N + 2] - m_m[N + 1];
    m_m[2] = 2.0 * m_m[3] - m_m[4];
    m_m[1] = 2.0 * m_m[2] - m_m[3];
    m_m[0] = 0.0;

    m_s.assign(N + 1, 0.0);
    for (std::size_t k = 1; k <= N; ++k) {
        // The slope on one side is weighted by the bend on the other, so the side that bends less
        // counts more. Slopes 1, 1, 3, 3 make both weights 0, and the mean 2 is taken instead of 0
        // / 0.
        const double a = std::fabs(M(k + 3) - M(k + 2));
        const double b = std::fabs(M(k + 1) - M(k));
        m_s[k] = a + b != 0.0 ? (M(k + 2) * b + M(k + 1) * a) / (a + b) : (M(k + 1) + M(k + 2)) / 2.0;
    }
    m_built = true;
    return true;
}

double CPointInterpolator::Evaluate(double x)
{
    if (!m_built)
        return 0.0;
    if (m_entryCount <= 3)
        return Y(1);
    const std::size_t N = m_entryCount;
    if (x < X(1))
        return Y(1);
    // N - 2 is the last kept point. An x equal to it goes on to the added interval behind it,
    // where t = 0 gives its y.
    if (x > X(N - 2))
        return Y(N - 2);

    std::size_t j = std::max<std::size_t>(m_lastInterval, 1);
    if (x >= m_lastX) {
        while (j <= N && x >= X(j))
            ++j;
    } else {
        while (j > 1 && x < X(j - 1))
            --j;
    }
    j = std::clamp<std::size_t>(j, 1, N);

    const double x0 = X(j - 1), y0 = Y(j - 1), y1 = Y(j);
    const double h = X(j) - x0;
    const double t = x - x0;
    const double m = M(j + 1);
    const double s0 = S(j - 1), s1 = S(j);
    // Starts at y0 with slope s0; at t = h the terms add up to y0 + m * h = y1, with slope s1.
    const double q = y0 + s0 * t + (3.0 * m - 2.0 * s0 - s1) * t * t / h;
    const double v = q + (s0 + s1 - 2.0 * m) * t * t * t / (h * h);
    m_lastX = x;
    m_lastInterval = j;
    if (y1 > y0)
        return std::max(y0, std::min(y1, v));
    return std::min(y0, std::max(y1, v));
}
