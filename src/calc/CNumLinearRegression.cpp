#include "calc/CNumLinearRegression.h"

#include <algorithm>
#include <cmath>

CNumLinearRegression::CNumLinearRegression(std::uint32_t mode)
{
    Reset(mode);
}

CNumLinearRegression::CNumLinearRegression(int n, const double* xs, const double* ys, std::uint32_t mode)
{
    Reset(mode);
    AddPoints(n, xs, ys);
}

void CNumLinearRegression::Reset(std::uint32_t mode)
{
    m_n = 0;
    m_N = m_Sx = m_Sxx = m_Sy = m_Syy = m_Sxy = m_ssr = 0.0;
    m_exactFit = false;
    m_mode = mode >= 2 ? kWithIntercept : mode;
}

void CNumLinearRegression::AddPoints(int n, const double* xs, const double* ys)
{
    for (int i = 0; i < n; ++i)
        AddPoint(xs[i], ys[i]);
}

void CNumLinearRegression::AddResidual(double x, double y)
{
    if (m_mode == kThroughOrigin) {
        // Line y = b x through the points so far; with none off x = 0 the
        // slope is still free and only points at x = 0 leave a residual.
        if (m_Sxx > 0.0) {
            const double e = y - (m_Sxy / m_Sxx) * x;
            m_ssr += e * e / (1.0 + x * x / m_Sxx);
        } else if (x == 0.0) {
            m_ssr += y * y;
        }
        return;
    }
    if (m_N == 0.0)
        return;
    const double d = Denominator();
    const double dy = y - m_Sy / m_N;
    if (d > 0.0) {
        const double e = y - (GetIntercept() + GetSlope() * x);
        const double dx = x - m_Sx / m_N;
        const double h = 1.0 / m_N + dx * dx * m_N / d;
        m_ssr += e * e / (1.0 + h);
    } else if (x == m_Sx / m_N) {
        // Still a single x: the spread of y about its mean.
        m_ssr += dy * dy * m_N / (m_N + 1.0);
    }
    // A first x different from a single earlier one: the line now passes
    // through that point and the mean of the others, adding nothing.
}

void CNumLinearRegression::AddPoint(double x, double y)
{
    m_exactFit = false;
    AddResidual(x, y);
    m_n += 1;
    m_N += 1.0;
    m_Sx += x;
    m_Sxx += x * x;
    m_Sy += y;
    m_Syy += y * y;
    m_Sxy += x * y;
}

void CNumLinearRegression::ScaleByResidualVariance()
{
    if (m_n <= 2)
        return;
    const double s = GetResidualStdDev();
    if (!(s > 0.0)) {
        // An exact fit: no scatter, so slope and intercept carry no error.
        // (With N Sxx - Sx^2 = 0 the variances are 0 already.)
        m_exactFit = true;
        return;
    }
    const double c = s * s * m_N / static_cast<double>(m_n - 2);
    m_ssr /= c;
    m_N /= c;
    m_Sx /= c;
    m_Sxx /= c;
    m_Sy /= c;
    m_Syy /= c;
    m_Sxy /= c;
}

double CNumLinearRegression::GetSlope() const
{
    if (m_mode == kThroughOrigin)
        return m_Sxx == 0.0 ? 0.0 : m_Sxy / m_Sxx;
    const double d = Denominator();
    return d == 0.0 ? 0.0 : (m_N * m_Sxy - m_Sx * m_Sy) / d;
}

double CNumLinearRegression::GetIntercept() const
{
    if (m_mode == kThroughOrigin)
        return 0.0;
    const double d = Denominator();
    return d == 0.0 ? 0.0 : (m_Sy * m_Sxx - m_Sxy * m_Sx) / d;
}

double CNumLinearRegression::GetSlopeVariance() const
{
    if (m_exactFit)
        return 0.0;
    double v = 0.0;
    if (m_mode == kThroughOrigin) {
        v = m_Sxx == 0.0 ? 0.0 : 1.0 / m_Sxx;
    } else {
        // Two points define the line exactly: no spread to report.
        if (m_n == 2 && m_N == 2.0)
            return 0.0;
        const double d = Denominator();
        v = d == 0.0 ? 0.0 : m_N / d;
    }
    return std::max(v, 0.0);
}

double CNumLinearRegression::GetInterceptVariance() const
{
    if (m_mode == kThroughOrigin || m_exactFit)
        return 0.0;
    if (m_n == 2 && m_N == 2.0)
        return 0.0;
    const double d = Denominator();
    const double v = d == 0.0 ? 0.0 : m_Sxx / d;
    return std::max(v, 0.0);
}

double CNumLinearRegression::GetInverseIntercept() const
{
    if (m_mode == kThroughOrigin)
        return 0.0;
    const double d = m_N * m_Syy - m_Sy * m_Sy;
    return d == 0.0 ? 0.0 : (m_Sx * m_Syy - m_Sxy * m_Sy) / d;
}

double CNumLinearRegression::GetCovariance() const
{
    if (m_N == 0.0)
        return 0.0;
    return m_Sxy / m_N - (m_Sy / m_N) * (m_Sx / m_N);
}

double CNumLinearRegression::GetCorrelation() const
{
    double varX = 0.0;
    double varY = 0.0;
    if (m_N != 0.0) {
        varX = m_Sxx / m_N - (m_Sx / m_N) * (m_Sx / m_N);
        varY = m_Syy / m_N - (m_Sy / m_N) * (m_Sy / m_N);
    }
    const double d = std::max(varX, 0.0) * std::max(varY, 0.0);
    if (!(d > 0.0))
        return 0.0;
    return GetCovariance() / std::sqrt(d);
}

double CNumLinearRegression::GetResidualStdDev() const
{
    if (m_N == 0.0)
        return 0.0;
    if (m_mode == kThroughOrigin) {
        if (m_Sxx == 0.0)
            return 0.0;
        return std::sqrt(m_ssr / m_N);
    }
    // Without a determined line (every x the same) intercept and slope count
    // as 0, so every y is a residual.
    const double ssr = Denominator() == 0.0 ? m_Syy : m_ssr;
    return std::sqrt(std::max(0.0, ssr / m_N));
}

void CNumLinearRegression::ScaleAndReadLine(double& slope, double& slopeError, double& intercept,
                                            double& interceptError, double& correlation)
{
    ScaleByResidualVariance();
    slope = GetSlope();
    slopeError = std::sqrt(GetSlopeVariance());
    intercept = GetIntercept();
    interceptError = std::sqrt(GetInterceptVariance());
    correlation = GetCorrelation();
}
