#pragma once
// Straight-line least-squares accumulator (y = a + b x, or y = b x).
//
// Keeps only the sums, so points can be added one at a time without memory.
// Standard errors: call ScaleByResidualVariance first, then take the square
// roots of GetSlopeVariance and GetInterceptVariance.
//
// The residual sum of squares is not taken from the plain sums (for points
// on or very near a line, Syy + N a^2 + ... cancels to rounding noise, 0 or
// even a negative number) but accumulated point by point as recursive
// residuals (Brown, Durbin and Evans, J. R. Stat. Soc. B 37 (1975) 149): each
// new point adds e^2/(1 + h), e its distance from the line through the points
// before it and h its leverage. Every term is non-negative, so nothing
// cancels, and points exactly on a line give exactly 0.

#include <cstdint>

class CNumLinearRegression {
public:
    enum EMode : std::uint32_t { kWithIntercept = 0, kThroughOrigin = 1 };

    // A mode of 2 or more is taken as 0 (line with intercept).
    explicit CNumLinearRegression(std::uint32_t mode = kWithIntercept);
    CNumLinearRegression(int n, const double* xs, const double* ys, std::uint32_t mode = kWithIntercept);

    // Clears the sums and sets the mode (2 or more counts as 0).
    void Reset(std::uint32_t mode = kWithIntercept);
    void AddPoints(int n, const double* xs, const double* ys);
    void AddPoint(double x, double y);
    void Add(double x, double y) { AddPoint(x, y); }

    // Divides every sum by c = s^2 N/(n - 2), s the residual standard
    // deviation, so the variances below become the statistical variances of
    // slope and intercept. Nothing changes for n <= 2. With s = 0 (more than
    // two points exactly on the line) the fit is exact: both variances are 0
    // from then on.
    void ScaleByResidualVariance();

    double GetSlope() const;
    double GetIntercept() const;
    double GetSlopeVariance() const;
    double GetInterceptVariance() const;
    // Intercept of the regression of x on y.
    double GetInverseIntercept() const;
    double GetXOnYIntercept() const { return GetInverseIntercept(); }
    double GetCovariance() const;
    double GetCorrelation() const;
    double GetResidualStdDev() const;

    // The fitted line as reported by the surface-area and thickness plots:
    // scales the sums by the residual variance (see above), then gives slope
    // and intercept with their standard errors and the correlation. The
    // accumulator stays scaled afterwards.
    void ScaleAndReadLine(double& slope, double& slopeError, double& intercept, double& interceptError,
                          double& correlation);

    int GetPointCount() const { return m_n; }
    double GetWeightSum() const { return m_N; }
    std::uint32_t GetMode() const { return m_mode; }
    double GetSx() const { return m_Sx; }
    double GetSxx() const { return m_Sxx; }
    double GetSy() const { return m_Sy; }
    double GetSyy() const { return m_Syy; }
    double GetSxy() const { return m_Sxy; }

private:
    double Denominator() const { return m_N * m_Sxx - m_Sx * m_Sx; }
    // Adds the recursive residual of (x, y) against the points so far.
    void AddResidual(double x, double y);

    int m_n = 0;
    double m_N = 0.0;
    double m_Sx = 0.0;
    double m_Sxx = 0.0;
    double m_Sy = 0.0;
    double m_Syy = 0.0;
    double m_Sxy = 0.0;
    // Residual sum of squares of the fitted line, in the units of the sums.
    double m_ssr = 0.0;
    // Set by ScaleByResidualVariance when the points lie exactly on the line.
    bool m_exactFit = false;
    std::uint32_t m_mode = kWithIntercept;
};

// The name under which the script-test statistics know the same sums.
using CLinearRegressionSums = CNumLinearRegression;
