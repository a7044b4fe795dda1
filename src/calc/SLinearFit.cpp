/*
 * Fits a straight line through points by least squares in two passes: means first, then sums of
 * deviations from them. The vector entry cuts long tables to their first 65535 points and hands
 * them to the pointer version, which resets the whole result before it starts. The weighted
 * variant runs that plain fit first, then replaces slope and intercept, so the errors, correlation
 * and point count it leaves behind come from the plain fit.
 */
#include "calc/SLinearFit.h"

#include <cmath>

bool SLinearFit::Fit(const CKVPoint* points, std::size_t count)
{
    *this = SLinearFit();
    if (points == nullptr || count == 0)
        return false;
    const double n = static_cast<double>(count);
    double sx = 0.0, sy = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        sx += points[i].x;
        sy += points[i].y;
    }
    const double mx = sx / n;
    const double my = sy / n;
    // Second pass over the deviations from the means: no cancellation of
    // large sums, and no division by the sum of x.
    double cxx = 0.0, cyy = 0.0, cxy = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double dx = points[i].x - mx;
        const double dy = points[i].y - my;
        cxx += dx * dx;
        cyy += dy * dy;
        cxy += dx * dy;
    }
    // Written as a negated test so that a NaN sum is refused along with zero. For (0,0), (1,1),
    // (2,1) cxx is 2 and cxy is 1, which gives slope 0.5.
    if (!(cxx > 0.0) || !std::isfinite(cxx))
        return false;
    slope = cxy / cxx;
    intercept = my - slope * mx;
    correlation = cyy > 0.0 ? cxy / std::sqrt(cyy * cxx) : 0.0;
    pointCount = count;
    if (count > 2) {
        // Residual variance over n - 2, as two parameters were fitted. Rounding can push a perfect
        // fit slightly below 0, hence the floor before the square roots.
        const double v = std::max(0.0, cyy - cxy * cxy / cxx) / (n - 2.0);
        const double slopeVar = v / cxx;
        slopeError = slopeVar > 0.0 ? std::sqrt(slopeVar) : 0.0;
        const double interceptVar = (mx * mx / cxx + 1.0 / n) * v;
        interceptError = interceptVar > 0.0 ? std::sqrt(interceptVar) : 0.0;
    }
    valid = true;
    return true;
}

bool SLinearFit::FitTable(const std::vector<CKVPoint>& points)
{
    if (points.empty()) {
        *this = SLinearFit();
        return false;
    }
    return Fit(points.data(), std::min<std::size_t>(points.size(), 65535));
}

bool SLinearFit::FitWeighted(const std::vector<CKVPoint>& points, const std::vector<double>& weights)
{
    if (!FitTable(points))
        return false;
    const std::size_t count = std::min<std::size_t>(points.size(), 65535);
    if (weights.size() != points.size())
        return valid;
    double sw = 0.0, swx = 0.0, swy = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        sw += weights[i];
        swx += weights[i] * points[i].x;
        swy += weights[i] * points[i].y;
    }
    if (sw == 0.0 || !std::isfinite(sw))
        return false;
    const double mx = swx / sw;
    const double my = swy / sw;
    double cxx = 0.0, cxy = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double dx = points[i].x - mx;
        cxx += weights[i] * dx * dx;
        cxy += weights[i] * dx * (points[i].y - my);
    }
    if (cxx == 0.0 || !std::isfinite(cxx))
        return false;
    slope = cxy / cxx;
    intercept = my - slope * mx;
    valid = true;
    return true;
}
