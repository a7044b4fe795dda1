#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calc/CHKCalc.h"
#include "calc/NonFiniteCases.h"

namespace {

// Nitrogen at 77.35 K on carbon, the materials of the original slit model;
// the zero-energy diameters are 0.858 of the molecular diameters.
SHKInput CarbonNitrogen(std::int32_t geometry)
{
    SHKInput in;
    in.adsorbent = {3.4, 3.4 * 0.858, 3.845e15, 1.02e-24, 1.35e-28};
    in.adsorptive = {3.0, 3.0 * 0.858, 6.7e14, 1.46e-24, 2.0e-29};
    in.densityConversionFactor = 0.0015468;
    in.temperature = 77.35;
    in.geometry = geometry;
    in.relativePressures = {1e-6, 1e-5};
    in.quantities = {100, 110};
    return in;
}

} // namespace

TEST(HKCalc, RecoversWidthsFromItsOwnFillingPressures)
{
    for (std::int32_t geometry : {CHKCalc::kSlit, CHKCalc::kCylinder, CHKCalc::kSphere}) {
        SCOPED_TRACE(geometry);
        SHKInput in = CarbonNitrogen(geometry);
        const CHKCalc model(in); // constants only
        ASSERT_EQ(model.status, CHKCalc::kCalculated);
        const double dsum = 6.4;

        std::vector<double> widths;
        in.relativePressures.Clear();
        in.quantities.Clear();
        for (double w = dsum * 1.05; w < 25.0; w *= 1.08) {
            const double x = std::exp(model.GetLogRelativePressure(w));
            if (x >= 0.9 || !(x > model.minimumPressure))
                continue;
            widths.push_back(w);
            in.relativePressures.Append(x);
            in.quantities.Append(10.0 * static_cast<double>(widths.size()));
        }
        ASSERT_GE(widths.size(), 8u);
        // Filling pressures rise with the width.
        for (std::uint32_t i = 1; i < in.relativePressures.GetSize(); ++i)
            ASSERT_GT(in.relativePressures[i], in.relativePressures[i - 1]);

        const CHKCalc hk(in);
        ASSERT_EQ(hk.status, CHKCalc::kCalculated);
        EXPECT_FALSE(hk.widthsNotIncreasing);
        for (std::size_t i = 0; i < widths.size(); ++i) {
            // Effective width: centre-to-centre less the adsorbent diameter.
            EXPECT_NEAR(hk.poreWidths[i] + 3.4, widths[i], 1e-3 * widths[i]) << i;
            EXPECT_DOUBLE_EQ(hk.cumulativeVolumes[i], in.quantities[i] * 0.0015468);
        }
        const std::size_t last = widths.size() - 1;
        EXPECT_DOUBLE_EQ(hk.maximumVolume, hk.cumulativeVolumes[last]);
        EXPECT_EQ(hk.pressureAtMaximum, in.relativePressures[last]);
        EXPECT_NEAR(hk.derivatives[1], (hk.cumulativeVolumes[1] - hk.cumulativeVolumes[0]) /
                                           (hk.poreWidths[1] - hk.poreWidths[0]), 1e-12);
        EXPECT_GT(hk.medianWidth, hk.poreWidths[0]);
        EXPECT_LT(hk.medianWidth, hk.poreWidths[last]);
    }
}

// ln(P/Po) at which pores of three widths fill, worked out by hand from the
// three potentials (slit after Horvath and Kawazoe, the cylinder series,
// the sphere) with the carbon and nitrogen records above: the constants and
// unit factors of each form, which the search's self-consistency cannot see.
// Narrower pores fill at lower pressures, and a sphere lower than a cylinder
// lower than a slit of the same width.
TEST(HKCalc, FillingPressureOfEachGeometry)
{
    const struct {
        std::int32_t geometry;
        double width; // centre-to-centre, angstroms
        double logRelativePressure;
    } cases[] = {
        {CHKCalc::kSlit, 8.0, -12.750647784506908},      {CHKCalc::kSlit, 10.0, -7.530096507661935},
        {CHKCalc::kSlit, 14.0, -3.931793669940161},      {CHKCalc::kCylinder, 8.0, -26.49334941824562},
        {CHKCalc::kCylinder, 10.0, -16.351695937315466}, {CHKCalc::kCylinder, 14.0, -8.522628337815124},
        {CHKCalc::kSphere, 8.0, -32.750688480457384},    {CHKCalc::kSphere, 10.0, -23.21864383243741},
        {CHKCalc::kSphere, 14.0, -14.515611853417727},   {3, 10.0, 0.0}, // no such geometry
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.geometry) + " at " + std::to_string(c.width));
        const CHKCalc hk(CarbonNitrogen(c.geometry));
        EXPECT_NEAR(hk.GetLogRelativePressure(c.width), c.logRelativePressure, 1e-9 * std::fabs(c.logRelativePressure));
    }
}

namespace {

// The width search in its plain form: steps of a tenth of the width,
// reversed and cut tenfold whenever P = exp(ln P(W)) crosses x, until P is
// within 0.1 % of x or the step is below 1e-5 of the starting width.
double PlainSearch(const CHKCalc& model, double x, double W)
{
    const double floor = model.dsum * 1.001;
    double s = W * 0.1;
    const double e = W * 1e-5;
    double p = 0.0;
    for (int step = 0; step < 100000; ++step) {
        if ((p < x && s < 0.0) || (p > x && s > 0.0))
            s = -0.1 * s;
        if (std::fabs(s) < e)
            return W;
        if (W + s < floor) {
            s = 0.1 * std::fabs(s);
            W = floor;
            if (s < e)
                return W;
        }
        W += s;
        p = std::exp(model.GetLogRelativePressure(W));
        if (std::fabs(p / x - 1.0) <= 0.001)
            return W;
    }
    return -1.0;
}

} // namespace

TEST(HKCalc, SearchTakesTheStepsOfThePlainPressureComparison)
{
    // The engine compares pressures on the logarithmic scale where that is
    // safe; every width must come out bit for bit as the plain search's.
    for (std::int32_t geometry : {CHKCalc::kSlit, CHKCalc::kCylinder, CHKCalc::kSphere}) {
        SCOPED_TRACE(geometry);
        SHKInput in = CarbonNitrogen(geometry);
        const CHKCalc model(in);
        in.relativePressures.Clear();
        in.quantities.Clear();
        for (int i = 0; i < 400; ++i) {
            const double x = std::max(model.minimumPressure, 1e-7) * std::pow(0.6 / 1e-7, i / 399.0);
            in.relativePressures.Append(x);
            in.quantities.Append(100.0 + i);
        }
        const CHKCalc hk(in);
        ASSERT_EQ(hk.status, CHKCalc::kCalculated);
        double W = 0.0;
        for (std::uint32_t l = 0; l < in.relativePressures.GetSize(); ++l) {
            W = PlainSearch(model, in.relativePressures[l], W != 0.0 ? W : model.dsum * 1.5);
            ASSERT_EQ(hk.poreWidths[l], W - 3.4) << l;
        }
    }
}

TEST(HKCalc, PointsOutsideTheUsableRange)
{
    SHKInput in = CarbonNitrogen(CHKCalc::kSlit);
    const CHKCalc model(in);
    const double x1 = std::exp(model.GetLogRelativePressure(8.0));
    const double x2 = std::exp(model.GetLogRelativePressure(10.0));
    in.relativePressures = {model.minimumPressure * 0.5, x1, 0.99999995, x2};
    in.quantities = {50, 100, 300, 120};
    const CHKCalc hk(in);
    EXPECT_EQ(hk.status, CHKCalc::kCalculated);
    for (std::uint32_t i : {0u, 2u}) {
        EXPECT_EQ(hk.poreWidths[i], 0.0);
        EXPECT_EQ(hk.cumulativeVolumes[i], 0.0);
        EXPECT_EQ(hk.derivatives[i], 0.0);
    }
    EXPECT_NEAR(hk.poreWidths[1] + 3.4, 8.0, 0.01);
    EXPECT_NEAR(hk.poreWidths[3] + 3.4, 10.0, 0.01);
    // The first usable point's derivative is its volume over its width.
    EXPECT_DOUBLE_EQ(hk.derivatives[1], 100.0 * 0.0015468 / hk.poreWidths[1]);

    // The smallest pore is 1.001 times the sum of the two diameters (3.4 and
    // 3.0); the highest usable pressure is 0.9999998807907104.
    EXPECT_DOUBLE_EQ(model.minimumPressure, std::exp(model.GetLogRelativePressure(6.4 * 1.001)));
    const double justAbove = std::exp(model.GetLogRelativePressure(6.4 * 1.002));
    in.relativePressures = {justAbove, x2, 0.9999998, 0.9999999};
    in.quantities = {50, 120, 300, 310};
    const CHKCalc edges(in);
    EXPECT_EQ(edges.status, CHKCalc::kCalculated);
    EXPECT_NEAR(edges.poreWidths[0] + 3.4, 6.4 * 1.002, 0.01);
    EXPECT_GT(edges.poreWidths[2], edges.poreWidths[1]);
    EXPECT_EQ(edges.poreWidths[3], 0.0);
}

// The smoothed dV/dw works on the usable points only: a point below the
// smallest pore keeps 0, and a pore volume rising linearly with the width
// gives its slope at every usable point.
TEST(HKCalc, SmoothedDerivativeOverTheUsablePoints)
{
    SHKInput in = CarbonNitrogen(CHKCalc::kSlit);
    const CHKCalc model(in);
    in.smoothDerivative = true;
    in.relativePressures = {model.minimumPressure * 0.5};
    in.quantities = {1.0};
    for (double w = 8.0; w <= 14.0; w += 0.5) {
        in.relativePressures.Append(std::exp(model.GetLogRelativePressure(w)));
        in.quantities.Append(10.0 + 5.0 * (w - 3.4)); // 5 cm3 STP/g per angstrom
    }
    const CHKCalc hk(in);
    ASSERT_EQ(hk.status, CHKCalc::kCalculated);
    EXPECT_EQ(hk.poreWidths[0], 0.0);
    EXPECT_EQ(hk.derivatives[0], 0.0);
    const double slope = 5.0 * 0.0015468;
    for (std::uint32_t i = 1; i < hk.derivatives.GetSize(); ++i)
        EXPECT_NEAR(hk.derivatives[i], slope, 0.03 * slope) << i;
}

TEST(HKCalc, StatusTable)
{
    SHKInput onePoint = CarbonNitrogen(CHKCalc::kSlit);
    onePoint.relativePressures = {0.01};
    onePoint.quantities = {10};
    SHKInput cold = CarbonNitrogen(CHKCalc::kSlit);
    cold.temperature = 0.0;
    SHKInput chenYangOne = CarbonNitrogen(CHKCalc::kSlit);
    chenYangOne.chenYang = true;
    chenYangOne.chenYangPressures = {0.01, 0.1, 0.5};
    chenYangOne.chenYangQuantities = {100, 150, 200};
    SHKInput chenYangScatter = chenYangOne;
    chenYangScatter.chenYangPressures = {0.02, 0.05, 0.1, 0.15, 0.2};
    chenYangScatter.chenYangQuantities = {100, 1, 300, 2, 500};
    // A search that cannot reach the pressure: near 0 K the slit filling at
    // x = 0.3 lies far beyond the steps the search may take.
    SHKInput tooHigh = CarbonNitrogen(CHKCalc::kSlit);
    tooHigh.temperature = 1e-3;
    tooHigh.relativePressures = {0.3, 0.5};

    const struct {
        const char* name;
        const SHKInput* in;
        std::int32_t status;
    } cases[] = {
        {"one point", &onePoint, CHKCalc::kTooFewPoints},
        {"temperature 0", &cold, CHKCalc::kZeroTemperature},
        {"Chen-Yang with one fit point", &chenYangOne, CHKCalc::kChenYangTooFewPoints},
        {"Chen-Yang with a poor fit", &chenYangScatter, CHKCalc::kChenYangPoorFit},
        {"no convergence", &tooHigh, CHKCalc::kNoConvergence},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CHKCalc hk(*c.in);
        EXPECT_EQ(hk.status, c.status);
        EXPECT_FALSE(hk.chenYangInForce);
        if (c.status >= CHKCalc::kTooFewPoints) {
            EXPECT_EQ(hk.maximumVolume, 0.0); // no volumes formed
        }
    }
    // Without the correction the widths are still found.
    const CHKCalc withoutCorrection(chenYangOne);
    EXPECT_GT(withoutCorrection.poreWidths[1], 0.0);
    EXPECT_GT(withoutCorrection.cumulativeVolumes[1], 0.0);
    EXPECT_EQ(CHKCalc().status, CHKCalc::kTooFewPoints);
}

TEST(HKCalc, ChenYangCorrection)
{
    // Langmuir-like capacity 200: P/Q = P/200 + 1/(200 b) is a straight line.
    SHKInput in = CarbonNitrogen(CHKCalc::kSlit);
    const CHKCalc model(in);
    in.chenYang = true;
    for (double p : {0.02, 0.05, 0.1, 0.15, 0.2}) {
        in.chenYangPressures.Append(p);
        in.chenYangQuantities.Append(200.0 * 50.0 * p / (1.0 + 50.0 * p));
    }
    const double x1 = std::exp(model.GetLogRelativePressure(8.0));
    const double x2 = std::exp(model.GetLogRelativePressure(9.0));
    in.relativePressures = {x1, x2};
    in.quantities = {100, 150};
    const CHKCalc hk(in);
    EXPECT_EQ(hk.status, CHKCalc::kCalculated);
    EXPECT_TRUE(hk.chenYangInForce);
    EXPECT_NEAR(hk.chenYangCapacity, 200.0, 1e-6);
    // The correction lowers the filling pressure, so the same pressure
    // belongs to a smaller pore.
    EXPECT_LT(hk.poreWidths[0] + 3.4, 8.0);

    // Reaching 99.99 % of the capacity copies the previous width onwards.
    in.relativePressures = {x1, x2, 0.5};
    in.quantities = {100, 199.99, 210};
    const CHKCalc full(in);
    EXPECT_EQ(full.status, CHKCalc::kChenYangCapacity);
    EXPECT_EQ(full.poreWidths[1], full.poreWidths[0]);
    EXPECT_EQ(full.poreWidths[2], full.poreWidths[0]);
    // 99.995 % on the last point: the capacity is not exceeded, the point
    // alone sets status 3.
    in.relativePressures = {x1, x2};
    in.quantities = {100, 199.99};
    const CHKCalc reached(in);
    EXPECT_EQ(reached.status, CHKCalc::kChenYangCapacity);
    EXPECT_EQ(reached.poreWidths[1], reached.poreWidths[0]);
    // A last report quantity above the capacity sets status 3 even when that
    // point lies beyond the usable pressures and never reaches the search.
    in.relativePressures = {x1, x2, 0.99999995};
    in.quantities = {100, 150, 210};
    const CHKCalc exceeded(in);
    EXPECT_EQ(exceeded.status, CHKCalc::kChenYangCapacity);
    EXPECT_TRUE(exceeded.chenYangInForce);
    EXPECT_NE(exceeded.poreWidths[1], exceeded.poreWidths[0]);
    EXPECT_EQ(exceeded.poreWidths[2], 0.0);

    // Just short of it (99.985 %) the point still gets a width of its own
    // (a smaller one: the correction's term is large there).
    in.relativePressures = {x1, x2};
    in.quantities = {100, 199.97};
    const CHKCalc nearlyFull(in);
    EXPECT_EQ(nearlyFull.status, CHKCalc::kCalculated);
    EXPECT_NE(nearlyFull.poreWidths[1], nearlyFull.poreWidths[0]);
    EXPECT_TRUE(nearlyFull.widthsNotIncreasing);
}

// The capacity is fitted over 0.02 <= P <= max(0.2, last report pressure):
// points below 0.02, and points above 0.2 while the report ends lower, do
// not take part.
TEST(HKCalc, ChenYangFitRange)
{
    SHKInput in = CarbonNitrogen(CHKCalc::kSlit);
    in.chenYang = true;
    for (double p : {0.01, 0.02, 0.05, 0.1, 0.15, 0.2, 0.25}) {
        const bool onTheLine = p >= 0.02 && p <= 0.2;
        in.chenYangPressures.Append(p);
        in.chenYangQuantities.Append(onTheLine ? 200.0 * 50.0 * p / (1.0 + 50.0 * p) : 1.0);
    }
    const CHKCalc lowReport(in); // the report's points end near 1e-5
    EXPECT_EQ(lowReport.status, CHKCalc::kCalculated);
    EXPECT_TRUE(lowReport.chenYangInForce);
    EXPECT_NEAR(lowReport.chenYangCapacity, 200.0, 1e-6);

    in.relativePressures = {1e-6, 1e-5, 0.3};
    in.quantities = {100, 110, 120};
    const CHKCalc highReport(in); // now the stray point at 0.25 is fitted too
    EXPECT_EQ(highReport.status, CHKCalc::kChenYangPoorFit);
    EXPECT_FALSE(highReport.chenYangInForce);

    // 0.02 itself belongs to the fit: with one more point it makes two;
    // without it one point is left (status 1, no correction).
    SHKInput two = CarbonNitrogen(CHKCalc::kSlit);
    two.chenYang = true;
    two.chenYangPressures = {0.01, 0.02, 0.1};
    two.chenYangQuantities = {1.0, 200.0 * 50.0 * 0.02 / 2.0, 200.0 * 50.0 * 0.1 / 6.0};
    const CHKCalc withEnd(two);
    EXPECT_TRUE(withEnd.chenYangInForce);
    EXPECT_NEAR(withEnd.chenYangCapacity, 200.0, 1e-6);
    two.chenYangPressures = {0.01, 0.019, 0.1};
    const CHKCalc oneLeft(two);
    EXPECT_EQ(oneLeft.status, CHKCalc::kChenYangTooFewPoints);
    EXPECT_FALSE(oneLeft.chenYangInForce);
}

// The capacity fit must correlate to at least 0.98: P/Q on the Langmuir line
// of capacity 200 with alternating offsets of 5e-5 (correlation 0.989) is
// used, with 1e-4 (correlation 0.959) it is not.
TEST(HKCalc, ChenYangCorrelationThreshold)
{
    const double ps[] = {0.02, 0.05, 0.1, 0.15, 0.2};
    struct SCase {
        double offset;
        bool inForce;
        std::int32_t status;
    };
    for (const SCase& c : {SCase{5e-5, true, CHKCalc::kCalculated}, SCase{1e-4, false, CHKCalc::kChenYangPoorFit}}) {
        SHKInput in = CarbonNitrogen(CHKCalc::kSlit);
        in.chenYang = true;
        double sign = 1.0;
        for (double p : ps) {
            in.chenYangPressures.Append(p);
            in.chenYangQuantities.Append(p / (p / 200.0 + 1.0 / (200.0 * 50.0) + sign * c.offset));
            sign = -sign;
        }
        const CHKCalc hk(in);
        EXPECT_EQ(hk.chenYangInForce, c.inForce) << c.offset;
        EXPECT_EQ(hk.status, c.status) << c.offset;
    }
}

// The report's maximum volume with its pressure, and the median width:
// M = half the last cumulative volume, the first point m whose volume
// reaches M, interpolated between points m - 1 and m on logarithmic axes.
TEST(HKCalc, MaximumVolumeAndMedianWidth)
{
    const SHKInput base = CarbonNitrogen(CHKCalc::kSlit);
    const CHKCalc model(base);
    const double x0 = std::exp(model.GetLogRelativePressure(8.0));
    const double x1 = std::exp(model.GetLogRelativePressure(9.0));
    const double x2 = std::exp(model.GetLogRelativePressure(10.0));
    enum EMedian { kGeometricMean01, kWidth0, kWidth1, kNone };
    const struct {
        const char* what;
        std::vector<double> pressures, quantities;
        std::uint32_t maximumAt;
        EMedian median;
    } cases[] = {
        {"M between points 0 and 1, maximum tied", {x0, x1, x2}, {100, 400, 400}, 1, kGeometricMean01},
        {"first point already holds M", {x0, x1, x2}, {300, 400, 500}, 2, kWidth0},
        {"M equals the volume at point 1", {x0, x1, x2}, {100, 200, 400}, 2, kWidth1},
        {"point before m has no width", {0.99999999, x1, x2}, {50, 400, 800}, 2, kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SHKInput in = base;
        in.relativePressures = CNumVector<double>(3, c.pressures.data());
        in.quantities = CNumVector<double>(3, c.quantities.data());
        const CHKCalc hk(in);
        ASSERT_EQ(hk.status, CHKCalc::kCalculated);
        EXPECT_DOUBLE_EQ(hk.maximumVolume, c.quantities[c.maximumAt] * base.densityConversionFactor);
        EXPECT_EQ(hk.pressureAtMaximum, c.pressures[c.maximumAt]);
        const double w0 = hk.poreWidths[0], w1 = hk.poreWidths[1];
        const double expected = c.median == kGeometricMean01 ? std::sqrt(w0 * w1)
                                : c.median == kWidth0        ? w0
                                : c.median == kWidth1        ? w1
                                                             : 0.0;
        EXPECT_NEAR(hk.medianWidth, expected, 1e-12 * std::max(1.0, expected));
    }
}

TEST(HKCalc, InteractionParameter)
{
    SHKInput in = CarbonNitrogen(CHKCalc::kSlit);
    const double expected = 4.9098e-6 * 1.02e-24 * 1.46e-24 / (1.02e-24 / 1.35e-28 + 1.46e-24 / 2.0e-29) * 3.845e15 +
                            1.22745e-6 * 2.0e-29 * 1.46e-24 * 6.7e14;
    EXPECT_NEAR(CHKCalc::ComputeInteractionParameter(in.adsorbent, in.adsorptive), expected, expected * 1e-12);
    in.calculateInteractionParameter = false;
    in.enteredInteractionParameter = 2.5;
    EXPECT_DOUBLE_EQ(CHKCalc(in).interactionParameter, 2.5e32);
}

// Any non-finite point is refused before the width search.
TEST(HKCalc, NonFiniteInputIsRefused)
{
    for (const test::SNonFiniteCase& c : test::kNonFiniteCases) {
        SCOPED_TRACE(c.name);
        SHKInput in = CarbonNitrogen(CHKCalc::kSlit);
        in.relativePressures = {1e-6, 1e-5, 1e-4, 1e-3};
        in.quantities = {100, 110, 130, 150};
        test::ApplyNonFinite(c, 2, in.relativePressures, in.quantities);
        const CHKCalc calc(in);
        EXPECT_EQ(calc.status, CHKCalc::kNonFiniteInput);
        EXPECT_EQ(calc.poreWidths.GetSize(), 0u);
        EXPECT_EQ(calc.cumulativeVolumes.GetSize(), 0u);
    }
}
