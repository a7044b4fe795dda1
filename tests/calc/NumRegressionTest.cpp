#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "calc/CNumBoundedPolynomial.h"
#include "calc/CNumHistogram.h"
#include "calc/CNumLinearRegression.h"
#include "calc/CNumPolynomial.h"

TEST(NumLinearRegression, StandardErrorsMatchTextbookFormulas)
{
    const double xs[] = {1, 2, 3, 4, 5, 6};
    const double ys[] = {2.1, 3.9, 6.2, 7.8, 10.1, 11.8};
    const int n = 6;
    CNumLinearRegression reg(n, xs, ys);

    // Centred sums, independent of the accumulator's algebra.
    double mx = 0, my = 0;
    for (int i = 0; i < n; ++i) {
        mx += xs[i] / n;
        my += ys[i] / n;
    }
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = 0; i < n; ++i) {
        sxx += (xs[i] - mx) * (xs[i] - mx);
        sxy += (xs[i] - mx) * (ys[i] - my);
        syy += (ys[i] - my) * (ys[i] - my);
    }
    const double b = sxy / sxx;
    const double a = my - b * mx;
    double ssr = 0;
    for (int i = 0; i < n; ++i)
        ssr += (ys[i] - a - b * xs[i]) * (ys[i] - a - b * xs[i]);
    const double s2 = ssr / (n - 2);

    EXPECT_NEAR(reg.GetSlope(), b, 1e-12);
    EXPECT_NEAR(reg.GetIntercept(), a, 1e-12);
    EXPECT_NEAR(reg.GetCorrelation(), sxy / std::sqrt(sxx * syy), 1e-12);
    EXPECT_NEAR(reg.GetResidualStdDev(), std::sqrt(ssr / n), 1e-12);

    reg.ScaleByResidualVariance();
    EXPECT_NEAR(reg.GetSlope(), b, 1e-12);
    EXPECT_NEAR(reg.GetIntercept(), a, 1e-12);
    EXPECT_NEAR(std::sqrt(reg.GetSlopeVariance()), std::sqrt(s2 / sxx), 1e-12);
    EXPECT_NEAR(std::sqrt(reg.GetInterceptVariance()), std::sqrt(s2 * (1.0 / n + mx * mx / sxx)), 1e-12);
}

TEST(NumLinearRegression, DegenerateInputsAndModes)
{
    // Two points: the line through them, no spread even after scaling.
    CNumLinearRegression two;
    two.AddPoint(1.0, 3.0);
    two.AddPoint(3.0, 7.0);
    two.ScaleByResidualVariance();
    EXPECT_DOUBLE_EQ(two.GetSlope(), 2.0);
    EXPECT_DOUBLE_EQ(two.GetIntercept(), 1.0);
    EXPECT_EQ(two.GetSlopeVariance(), 0.0);
    EXPECT_EQ(two.GetInterceptVariance(), 0.0);

    // All x equal: slope and intercept 0, no division error.
    CNumLinearRegression flat;
    for (double y : {1.0, 2.0, 4.0})
        flat.AddPoint(2.0, y);
    EXPECT_EQ(flat.GetSlope(), 0.0);
    EXPECT_EQ(flat.GetIntercept(), 0.0);
    EXPECT_EQ(flat.GetCorrelation(), 0.0);

    // Through the origin.
    const double xs[] = {1, 2, 3};
    const double ys[] = {2.2, 3.8, 6.1};
    CNumLinearRegression origin(3, xs, ys, CNumLinearRegression::kThroughOrigin);
    EXPECT_NEAR(origin.GetSlope(), (2.2 + 7.6 + 18.3) / 14.0, 1e-12);
    EXPECT_EQ(origin.GetIntercept(), 0.0);
    EXPECT_EQ(origin.GetInverseIntercept(), 0.0);
    EXPECT_EQ(origin.GetInterceptVariance(), 0.0);
    EXPECT_NEAR(origin.GetSlopeVariance(), 1.0 / 14.0, 1e-15);

    // An unknown mode counts as a line with intercept.
    CNumLinearRegression seven(3, xs, ys, 7);
    CNumLinearRegression zero(3, xs, ys, 0);
    EXPECT_EQ(seven.GetMode(), 0u);
    EXPECT_EQ(seven.GetIntercept(), zero.GetIntercept());

    // Empty accumulator answers 0 everywhere.
    CNumLinearRegression empty;
    EXPECT_EQ(empty.GetCovariance(), 0.0);
    EXPECT_EQ(empty.GetResidualStdDev(), 0.0);
    EXPECT_EQ(empty.GetCorrelation(), 0.0);
}

// The intercept of the regression of x on y: (1,3), (2,4), (3,8) give
// x = 9/42 + (15/42) y (mean x 2 less 15/42 times mean y 5); with every y
// the same that line is not determined and the answer is 0.
TEST(NumLinearRegression, InverseInterceptIsThatOfXOnY)
{
    const struct {
        const char* what;
        std::vector<double> xs, ys;
        double expected;
    } cases[] = {
        {"x on y", {1, 2, 3}, {3, 4, 8}, 9.0 / 42.0},
        {"one y", {1, 2, 3}, {5, 5, 5}, 0.0},
    };
    for (const auto& c : cases) {
        CNumLinearRegression r(3, c.xs.data(), c.ys.data());
        EXPECT_NEAR(r.GetInverseIntercept(), c.expected, 1e-14) << c.what;
    }
}

// Points exactly on a line have no scatter: slope and intercept carry no
// error. The values are binary fractions, so the line holds exactly in
// floating point; the residual must not come from sums that cancel.
TEST(NumLinearRegression, ExactFitHasNoErrors)
{
    for (std::uint32_t mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        const double a = mode == 0 ? 0.75 : 0.0;
        CNumLinearRegression reg(mode);
        for (int k = 1; k <= 7; ++k)
            reg.AddPoint(0.125 * k, a + 1.5 * 0.125 * k);
        EXPECT_EQ(reg.GetSlope(), 1.5);
        EXPECT_EQ(reg.GetIntercept(), a);
        EXPECT_EQ(reg.GetResidualStdDev(), 0.0);
        reg.ScaleByResidualVariance();
        EXPECT_EQ(reg.GetSlope(), 1.5);
        EXPECT_EQ(reg.GetIntercept(), a);
        EXPECT_EQ(reg.GetSlopeVariance(), 0.0);
        EXPECT_EQ(reg.GetInterceptVariance(), 0.0);
        EXPECT_DOUBLE_EQ(reg.GetCorrelation(), 1.0);

        // A point added afterwards starts a new fit with its own scatter.
        reg.Reset(mode);
        for (int k = 1; k <= 7; ++k)
            reg.AddPoint(0.125 * k, a + 1.5 * 0.125 * k + (k == 4 ? 0.25 : 0.0));
        reg.ScaleByResidualVariance();
        EXPECT_GT(reg.GetSlopeVariance(), 0.0);
    }
}

// One point a rounding step off an exact line: the scatter is one unit in
// the last place, so the standard errors are tiny but not 0, and equal what
// that single deviation gives: SSR = d^2 (1 - h), h the point's leverage.
TEST(NumLinearRegression, RoundingStepOffTheLine)
{
    struct SCase {
        double a, b;
        int steps; // units in the last place the last point is moved
    } cases[] = {{0.75, 1.5, 1}, {0.75, 1.5, -1}, {1.0 / 1024, 0.0625, 1}, {300.0, -2.0, 3}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.b);
        const int n = 8;
        std::vector<double> xs, ys;
        for (int k = 1; k <= n; ++k) {
            xs.push_back(0.125 * k);
            ys.push_back(c.a + c.b * 0.125 * k);
        }
        const double onLine = ys.back();
        for (int i = 0; i < std::abs(c.steps); ++i)
            ys.back() = std::nextafter(ys.back(), c.steps > 0 ? 1e300 : -1e300);
        const double d = ys.back() - onLine;

        double mx = 0, sxx = 0;
        for (double x : xs)
            mx += x / n;
        for (double x : xs)
            sxx += (x - mx) * (x - mx);
        const double h = 1.0 / n + (xs.back() - mx) * (xs.back() - mx) / sxx;
        const double s2 = d * d * (1.0 - h) / (n - 2);

        CNumLinearRegression reg(n, xs.data(), ys.data());
        reg.ScaleByResidualVariance();
        EXPECT_NEAR(std::sqrt(reg.GetSlopeVariance()), std::sqrt(s2 / sxx), 1e-6 * std::sqrt(s2 / sxx));
        EXPECT_NEAR(std::sqrt(reg.GetInterceptVariance()), std::sqrt(s2 * (1.0 / n + mx * mx / sxx)),
                    1e-6 * std::sqrt(s2 * (1.0 / n + mx * mx / sxx)));
    }
}

TEST(NumPolynomial, EvaluationAndCoefficients)
{
    CNumPolynomial p;
    CNumVector<unsigned short> e{3, 0, 1, 3};
    CNumVector<double> c{2.0, -1.0, 0.5, 7.0};
    p.SetTerms(e, c);
    // 2x^3 - 1 + 0.5x + 7x^3
    EXPECT_DOUBLE_EQ(p.Evaluate(2.0), 16.0 - 1.0 + 1.0 + 56.0);
    EXPECT_DOUBLE_EQ(p.EvaluateDerivative(2.0), 24.0 + 0.5 + 84.0);
    EXPECT_EQ(p.GetCoefficient(3), 2.0); // first of the repeated exponent
    EXPECT_EQ(p.GetCoefficient(2), 0.0);
    EXPECT_EQ(p.GetDegree(), 3);

    const CNumPolynomial line(1.5, -2.0);
    EXPECT_DOUBLE_EQ(line.Evaluate(3.0), -4.5);
    EXPECT_EQ(line.GetDegree(), 1);
    EXPECT_EQ(CNumPolynomial().Evaluate(5.0), 0.0);
    EXPECT_EQ(CNumPolynomial().GetDegree(), 0);
}

TEST(NumPolynomial, BinaryFormsRoundTripAndRejectWrongTags)
{
    const double coeffs[] = {1.0, -0.25, 3.5};
    CNumBoundedPolynomial bp(CNumPolynomial(3, coeffs));
    bp.m_lowMode = CNumBoundedPolynomial::kTangent;
    bp.m_lowLimit = 0.1;
    bp.m_highMode = CNumBoundedPolynomial::kFlat;
    bp.m_highLimit = 0.9;
    bp.ComputeEndLines();

    std::ostringstream os(std::ios::binary);
    bp.Write(os);
    const std::string bytes = os.str();
    // tag 2, tag 1, 4 + 3*2, 4 + 3*8, 2 + 8, 2 + 8
    ASSERT_EQ(bytes.size(), 1u + 1u + 10u + 28u + 10u + 10u);
    EXPECT_EQ(bytes[0], '\x02');
    EXPECT_EQ(bytes[1], '\x01');

    CNumBoundedPolynomial back;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_TRUE(back.Read(is));
    std::ostringstream again(std::ios::binary);
    back.Write(again);
    EXPECT_EQ(again.str(), bytes);
    EXPECT_DOUBLE_EQ(back.Evaluate(0.0), bp.Evaluate(0.0)); // end lines recomputed

    // A plain polynomial stream loads into a bounded one with no end lines.
    std::ostringstream plain(std::ios::binary);
    CNumPolynomial(3, coeffs).Write(plain);
    CNumBoundedPolynomial fromPlain = bp;
    std::istringstream pis(plain.str(), std::ios::binary);
    ASSERT_TRUE(fromPlain.Read(pis));
    EXPECT_EQ(fromPlain.m_lowMode, 0);
    EXPECT_EQ(fromPlain.m_highMode, 0);
    EXPECT_DOUBLE_EQ(fromPlain.Evaluate(-1.0), 1.0 + 0.25 + 3.5);

    // Other tags fail: 3 for the bounded form, 2 for the plain one.
    std::string bad = bytes;
    bad[0] = '\x03';
    std::istringstream bis(bad, std::ios::binary);
    EXPECT_FALSE(CNumBoundedPolynomial().Read(bis));
    CNumPolynomial keep(2.0, 3.0);
    std::istringstream tis(bytes, std::ios::binary);
    EXPECT_FALSE(keep.Read(tis));
    EXPECT_EQ(keep, CNumPolynomial(2.0, 3.0));
}

TEST(NumBoundedPolynomial, EndContinuations)
{
    const double coeffs[] = {0.0, 0.0, 1.0}; // x^2
    CNumBoundedPolynomial bp(CNumPolynomial(3, coeffs));
    bp.m_lowMode = CNumBoundedPolynomial::kFlat;
    bp.m_lowLimit = 0.1;
    bp.ComputeEndLines();
    for (double x : {0.1, 0.0, -5.0})
        EXPECT_DOUBLE_EQ(bp.Evaluate(x), 0.01);
    EXPECT_DOUBLE_EQ(bp.Evaluate(10.0), 100.0); // high mode 0: polynomial in force

    bp.m_lowMode = CNumBoundedPolynomial::kTangent;
    bp.m_highMode = CNumBoundedPolynomial::kTangent;
    bp.m_highLimit = 2.0;
    bp.ComputeEndLines();
    EXPECT_DOUBLE_EQ(bp.Evaluate(-1.0), 0.01 + 0.2 * (-1.1)); // tangent at 0.1
    EXPECT_DOUBLE_EQ(bp.Evaluate(3.0), 4.0 + 4.0 * 1.0);      // tangent at 2
    EXPECT_DOUBLE_EQ(bp.Evaluate(1.0), 1.0);
}

TEST(NumHistogram, BinsRangesAndScales)
{
    CNumHistogram h;
    h.Setup(4, 10.0, 0.0, CNumHistogram::kLinear); // swapped
    EXPECT_EQ(h.GetLow(), 0.0);
    EXPECT_EQ(h.GetHigh(), 10.0);
    for (double x : {-1.0, 0.0, 2.49, 2.5, 9.99, 10.0, 11.0})
        h.FindBin(x) += 1.0;
    EXPECT_EQ(h.GetBelowCount(), 1.0);
    EXPECT_EQ(h.GetAboveCount(), 2.0);
    EXPECT_EQ(h.GetBins()[0], 2.0);
    EXPECT_EQ(h.GetBins()[1], 1.0);
    EXPECT_EQ(h.GetBins()[3], 1.0);
    const CNumVector<double> centres = h.GetBinCenters();
    ASSERT_EQ(centres.GetSize(), 4u);
    EXPECT_DOUBLE_EQ(centres[0], 1.25);
    EXPECT_DOUBLE_EQ(centres[3], 8.75);

    h.Setup(5, 3.0, 3.0, CNumHistogram::kLinear);
    EXPECT_EQ(h.GetBinCount(), 0u);
    h.FindBin(2.0) += 1.0;
    h.FindBin(3.0) += 1.0;
    EXPECT_EQ(h.GetBelowCount(), 1.0);
    EXPECT_EQ(h.GetAboveCount(), 1.0);

    h.Setup(2, 1.0, 100.0, CNumHistogram::kLogarithmic);
    h.FindBin(100.0) += 1.0;
    h.FindBin(5.0) += 1.0;
    h.FindBin(20.0) += 1.0;
    EXPECT_EQ(h.GetAboveCount(), 1.0);
    EXPECT_EQ(h.GetBins()[0], 1.0);
    EXPECT_EQ(h.GetBins()[1], 1.0);
    EXPECT_NEAR(h.GetBinCenters()[0], std::sqrt(10.0), 1e-12);
}
