/*
 * Computes both chart statistics from running sums gathered in a single pass, then centres those
 * sums with the means. Empty input returns the zeroed result early, before any division by the
 * count.
 */
#include "spc/SPCStatistics.h"

#include <algorithm>
#include <cmath>

SSPCControlStats ComputeControlStats(std::span<const double> y)
{
    SSPCControlStats s;
    s.count = y.size();
    if (s.count == 0)
        return s;
    double s1 = 0.0, s2 = 0.0;
    for (const double v : y) {
        s1 += v;
        s2 += v * v;
    }
    const double k = static_cast<double>(s.count);
    s.mean = s1 / k;
    if (s.count > 1) {
        // For 1, 2, 3: s2 = 14 and mean = 2, so (14 - 12) / 2 = 1. Rounding can push nearly equal
        // values just below zero, which the next line keeps out of sqrt.
        const double variance = (s2 - k * s.mean * s.mean) / (k - 1.0);
        s.sd = variance > 0.0 ? std::sqrt(variance) : 0.0;
    }
    s.cv = s.mean != 0.0 ? s.sd / s.mean : 0.0;
    return s;
}

SSPCRegression ComputeRegression(std::span<const double> x, std::span<const double> y)
{
    SSPCRegression r;
    // Values pair by index; the longer span's tail is ignored.
    r.count = std::min(x.size(), y.size());
    if (r.count == 0)
        return r;
    double sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < r.count; ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        syy += y[i] * y[i];
        sxy += x[i] * y[i];
    }
    const double m = static_cast<double>(r.count);
    const double mx = sx / m, my = sy / m;
    const double sxxc = sxx - m * mx * mx;
    const double syyc = syy - m * my * my;
    const double sxyc = sxy - m * mx * my;
    // x = 1, 2, 3 with y = 2, 4, 6 gives 4 / 2 = 2.
    r.slope = sxxc != 0.0 ? sxyc / sxxc : 0.0;
    r.intercept = my - r.slope * mx;
    const double devX = sxxc > 0.0 ? std::sqrt(sxxc / m) : 0.0;
    const double devY = syyc > 0.0 ? std::sqrt(syyc / m) : 0.0;
    const double covariance = sxyc / m;
    r.r = devX * devY != 0.0 ? covariance / (devX * devY) : 0.0;
    return r;
}
