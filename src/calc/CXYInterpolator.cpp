/*
 * Interpolates y over a set of points, either linearly or with a cubic whose slopes follow Akima's
 * weighting. Loading sorts the points and merges equal x, which the divisions by interval width
 * rely on. Slopes are computed at the first evaluation after a change of data or mode, and the
 * last interval found is remembered to speed up neighbouring lookups, so evaluating alters the
 * object.
 */
#include "calc/CXYInterpolator.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

CXYInterpolator::CXYInterpolator(const CNumVector<double>& x, const CNumVector<double>& y, std::int32_t mode)
    : m_mode(mode)
{
    SetDataFromVectors(x, y);
}

void CXYInterpolator::InitFromArrays(std::uint32_t n, const double* xs, const double* ys, std::int32_t mode)
{
    m_mode = mode;
    SetData(n, xs, ys);
}

void CXYInterpolator::SetDataFromVectors(const CNumVector<double>& x, const CNumVector<double>& y)
{
    const std::uint32_t n = x.GetSize();
    // SetData reads n values from both arrays, so a shorter y is first copied into a vector of
    // full length; surplus y values are ignored.
    if (y.GetSize() >= n) {
        SetData(n, x.GetData(), y.GetData());
        return;
    }
    CNumVector<double> yy(n);
    for (std::uint32_t i = 0; i < y.GetSize(); ++i)
        yy[i] = y[i];
    SetData(n, x.GetData(), yy.GetData());
}

void CXYInterpolator::SetData(std::uint32_t n, const double* xs, const double* ys)
{
    m_x.SetSizeDiscard(n);
    m_y.SetSizeDiscard(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        m_x[i] = xs[i];
        m_y[i] = ys[i];
    }
    bool unsorted = false;
    for (std::uint32_t i = 1; i < n && !unsorted; ++i)
        unsorted = m_x[i - 1] > m_x[i];
    if (unsorted) {
        std::vector<std::pair<double, double>> pairs(n);
        for (std::uint32_t i = 0; i < n; ++i)
            pairs[i] = {m_x[i], m_y[i]};
        std::sort(pairs.begin(), pairs.end());
        for (std::uint32_t i = 0; i < n; ++i) {
            m_x[i] = pairs[i].first;
            m_y[i] = pairs[i].second;
        }
    }
    // Merge runs of equal x into one point holding the mean y.
    std::uint32_t out = 0;
    // Points (1,2), (1,4), (2,5) become (1,3), (2,5). Merging in place works because out never
    // passes i.
    for (std::uint32_t i = 0; i < n;) {
        std::uint32_t j = i + 1;
        double sum = m_y[i];
        while (j < n && m_x[j] == m_x[i])
            sum += m_y[j++];
        m_x[out] = m_x[i];
        m_y[out] = sum / static_cast<double>(j - i);
        ++out;
        i = j;
    }
    m_x.Resize(out);
    m_y.Resize(out);
    m_prepared = false;
    m_slopes.Clear();
    m_derivatives.Clear();
    m_cachedIndex = 0;
}

void CXYInterpolator::SetMode(std::int32_t mode)
{
    // The remembered interval may stay, since the points do not change.
    m_mode = mode;
    m_prepared = false;
    m_slopes.Clear();
    m_derivatives.Clear();
}

double CXYInterpolator::Evaluate(double x)
{
    if (!m_prepared) {
        m_prepared = true;
        if (m_mode == kCubic)
            PrepareSlopes();
    }
    const std::uint32_t n = m_x.GetSize();
    if (n == 0)
        return 0.0;
    if (n == 1)
        return m_y[0];
    if (m_mode == kCubic)
        return EvaluateCubic(x);
    const std::uint32_t i = FindInterval(x);
    // Outside the points this extends the end segment, unlike the cubic mode, which holds the end
    // value: (0,0), (1,2) give 4 at x = 2 here.
    return m_y[i] + (m_y[i + 1] - m_y[i]) * (x - m_x[i]) / (m_x[i + 1] - m_x[i]);
}

std::uint32_t CXYInterpolator::FindInterval(double x)
{
    const std::uint32_t n = m_x.GetSize();
    if (n < 2)
        return 0;
    const std::uint32_t last = n - 2;
    // Starts from the last hit, or from 0 when that no longer fits the points.
    std::uint32_t i = m_cachedIndex > last ? 0 : m_cachedIndex;
    // Backward search, four points per step.
    while (i >= 4) {
        if (!(m_x[i] > x))
            break;
        if (!(m_x[i - 1] > x)) {
            i -= 1;
            break;
        }
        if (!(m_x[i - 2] > x)) {
            i -= 2;
            break;
        }
        if (!(m_x[i - 3] > x)) {
            i -= 3;
            break;
        }
        i -= 4;
    }
    // Finishes the backward search for the first few points, which the four-point steps cannot
    // cover.
    while (i > 0 && i < 4 && m_x[i] > x)
        --i;
    while (i < last && x > m_x[i + 1])
        ++i;
    m_cachedIndex = i;
    return i;
}

void CXYInterpolator::PrepareSlopes()
{
    const std::uint32_t n = m_x.GetSize();
    if (n < 2)
        return;
    m_slopes.SetSizeDiscard(n + 4);
    m_derivatives.SetSizeDiscard(n);
    double* m = m_slopes.GetData();
    // The slope of segment k sits at k + 2, leaving two places before the first segment for the
    // made-up end slopes.
    for (std::uint32_t k = 0; k + 1 < n; ++k)
        m[k + 2] = (m_y[k + 1] - m_y[k]) / (m_x[k + 1] - m_x[k]);
    m[n + 1] = m[n];
    m[n + 2] = m[n + 1];
    if (n >= 3) {
        m[1] = 2.0 * m[2] - m[3];
        m[0] = 2.0 * m[1] - m[2];
    } else {
        m[1] = m[2];
        m[0] = m[2];
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        const double a = m[k + 1];
        const double b = m[k + 2];
        const double wl = std::fabs(m[k + 1] - m[k]);
        const double wr = std::fabs(m[k + 3] - m[k + 2]);
        // The side whose slopes change less gets more weight: slopes 1, 1, 3, 4 give 1. With no
        // change on either side the mean is used, so 1, 1, 3, 3 give 2.
        m_derivatives[k] = (wl + wr) != 0.0 ? (b * wl + a * wr) / (wl + wr) : (a + b) / 2.0;
    }
}

double CXYInterpolator::EvaluateCubic(double x)
{
    const std::uint32_t n = m_x.GetSize();
    if (x <= m_x[0])
        return m_y[0];
    if (x >= m_x[n - 1])
        return m_y[n - 1];
    if (m_slopes.GetSize() != n + 4)
        PrepareSlopes();
    const std::uint32_t i = FindInterval(x);
    const double h = m_x[i + 1] - m_x[i];
    const double d = x - m_x[i];
    const double s = m_slopes[i + 2];
    const double t0 = m_derivatives[i];
    const double t1 = m_derivatives[i + 1];
    // Hermite cubic matching y and the derivative at both ends. For (0,0), (1,1), (2,3) at x =
    // 0.5, s = 1, t0 = 0.5 and t1 = 2 give 0.3125.
    double v = m_y[i] + t0 * d + (3.0 * s - 2.0 * t0 - t1) * d * d / h + (t0 + t1 - 2.0 * s) * d * d * d / (h * h);
    const double lo = std::min(m_y[i], m_y[i + 1]);
    const double hi = std::max(m_y[i], m_y[i + 1]);
    // Cuts any overshoot, so values stay between the two neighbouring points.
    return std::clamp(v, lo, hi);
}
