#include <gtest/gtest.h>

#include <cmath>

#include "calc/NonFiniteCases.h"
#include "calc/CNumBETCalculation.h"

namespace {

constexpr unsigned short kUsed = CNumBETCalculation::kFlagSelected;
constexpr unsigned short kFit = CNumBETCalculation::kFlagSelected | CNumBETCalculation::kFlagFit;

// Quantity on the BET isotherm with constant C and monolayer capacity Vm.
double BETQuantity(double x, double C, double Vm)
{
    return C * Vm * x / ((1.0 - x) * (1.0 + (C - 1.0) * x));
}

SBETInput GeneratedIsotherm()
{
    SBETInput in;
    in.crossSectionalArea = 0.162;
    for (int i = 0; i <= 5; ++i) {
        const double x = 0.05 + 0.05 * i;
        in.relativePressures.Append(x);
        in.quantities.Append(BETQuantity(x, 100.0, 100.0));
        in.pointFlags.Append(kFit);
    }
    return in;
}

} // namespace

TEST(BETCalculation, RecoversTheGeneratingIsotherm)
{
    SBETInput in = GeneratedIsotherm();
    // One point outside the fit range and one unselected point.
    in.relativePressures.Append(0.5);
    in.quantities.Append(BETQuantity(0.5, 100.0, 100.0));
    in.pointFlags.Append(kUsed);
    in.relativePressures.Append(0.6);
    in.quantities.Append(1.0);
    in.pointFlags.Append(CNumBETCalculation::kFlagFit);

    const CNumBETCalculation bet(in);
    EXPECT_EQ(bet.status, CNumBETCalculation::kCalculated);
    EXPECT_TRUE(bet.IsUsable());
    EXPECT_NEAR(bet.slope, 0.0099, 1e-12);
    EXPECT_NEAR(bet.intercept, 0.0001, 1e-12);
    EXPECT_NEAR(bet.C, 100.0, 1e-6);
    EXPECT_NEAR(bet.monolayerCapacity, 100.0, 1e-8);
    EXPECT_NEAR(bet.surfaceArea, 435.2578, 1e-4);
    EXPECT_NEAR(bet.correlation, 1.0, 1e-12);
    EXPECT_NEAR(bet.surfaceAreaError, 0.0, 1e-4); // rounding noise only

    EXPECT_EQ(bet.fitPressures.GetSize(), 6u);
    ASSERT_EQ(bet.otherPressures.GetSize(), 1u);
    EXPECT_EQ(bet.otherPressures[0], 0.5);
    EXPECT_NEAR(bet.otherTransform[0], 0.0001 + 0.0099 * 0.5, 1e-12);
    EXPECT_NEAR(bet.fitQTimesOneMinusX[0], 0.95 * BETQuantity(0.05, 100, 100), 1e-9);
    ASSERT_EQ(bet.fittedQuantities.GetSize(), 8u);
    for (std::uint32_t i = 0; i < 7; ++i)
        EXPECT_NEAR(bet.fittedQuantities[i], in.quantities[i], 1e-6);
}

TEST(BETCalculation, StatusTable)
{
    struct SCase {
        const char* name;
        SBETInput input;
        std::int16_t status;
        bool usable;
    };
    SCase cases[5];

    cases[0].name = "a fit point at x = 1 is left out";
    cases[0].input = GeneratedIsotherm();
    cases[0].input.relativePressures.Append(1.0);
    cases[0].input.quantities.Append(500.0);
    cases[0].input.pointFlags.Append(kFit);
    cases[0].status = CNumBETCalculation::kCalculatedPointsDropped;
    cases[0].usable = true;

    cases[1].name = "one fit point";
    cases[1].input.crossSectionalArea = 0.162;
    cases[1].input.relativePressures = {0.1, 0.2, 1.2};
    cases[1].input.quantities = {10.0, 12.0, 30.0};
    cases[1].input.pointFlags = {kFit, kUsed, kFit};
    cases[1].status = CNumBETCalculation::kTooFewPoints;
    cases[1].usable = false;

    // x/((1-x)Q) = x/128 in exact binary arithmetic: intercept exactly 0.
    cases[2].name = "zero intercept";
    cases[2].input.crossSectionalArea = 0.162;
    cases[2].input.relativePressures = {0.5, 0.75};
    cases[2].input.quantities = {256.0, 512.0};
    cases[2].input.pointFlags = {kFit, kFit};
    cases[2].status = CNumBETCalculation::kZeroIntercept;
    cases[2].usable = false;

    // Transform 0.01 x - 0.001: a negative intercept gives C < 0.
    cases[3].name = "negative intercept";
    cases[3].input.crossSectionalArea = 0.162;
    cases[3].input.relativePressures = {0.2, 0.3};
    for (double x : {0.2, 0.3})
        cases[3].input.quantities.Append(x / ((1.0 - x) * (0.01 * x - 0.001)));
    cases[3].input.pointFlags = {kFit, kFit};
    cases[3].status = CNumBETCalculation::kNonPositiveC;
    cases[3].usable = false;

    // Q = -0.1 x (a blank whose free-space error grows with pressure): the
    // intercept and slope + intercept are both negative, so C comes out
    // positive while the area would be negative.
    cases[4].name = "intercept and slope + intercept negative";
    cases[4].input.crossSectionalArea = 0.162;
    cases[4].input.relativePressures = {0.05, 0.1, 0.2, 0.3};
    for (double x : {0.05, 0.1, 0.2, 0.3})
        cases[4].input.quantities.Append(-0.1 * x);
    cases[4].input.pointFlags = {kFit, kFit, kFit, kFit};
    cases[4].status = CNumBETCalculation::kNonPositiveC;
    cases[4].usable = false;

    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CNumBETCalculation bet(c.input);
        EXPECT_EQ(bet.status, c.status);
        EXPECT_EQ(bet.IsUsable(), c.usable);
        if (!c.usable) {
            EXPECT_EQ(bet.surfaceArea, 0.0);
            EXPECT_EQ(bet.C, 0.0);
            EXPECT_EQ(bet.monolayerCapacity, 0.0);
            for (double q : bet.fittedQuantities)
                EXPECT_EQ(q, 0.0);
        }
    }

    const CNumBETCalculation empty;
    EXPECT_EQ(empty.status, CNumBETCalculation::kTooFewPoints);
    EXPECT_EQ(empty.crossSectionalArea, 1.0);
}

TEST(BETCalculation, TwoPointsAndZeroQuantity)
{
    SBETInput in;
    in.crossSectionalArea = 0.162;
    in.relativePressures = {0.1, 0.3};
    in.quantities = {BETQuantity(0.1, 50, 80), BETQuantity(0.3, 50, 80)};
    in.pointFlags = {kFit, kFit};
    const CNumBETCalculation bet(in);
    EXPECT_EQ(bet.status, CNumBETCalculation::kCalculated);
    EXPECT_NEAR(bet.C, 50.0, 1e-8);
    EXPECT_NEAR(bet.monolayerCapacity, 80.0, 1e-8);
    EXPECT_EQ(bet.slopeError, 0.0);
    EXPECT_EQ(bet.interceptError, 0.0);

    CNumVector<double> out;
    BETTransform(CNumVector<double>{0.2}, CNumVector<double>{0.0}, out);
    EXPECT_DOUBLE_EQ(out[0], 0.2 / 1e-30);
}

// Quantities whose BET transform x/((1 - x) q) lands exactly on the line
// 2^-13 + 2^-7 x (binary fractions, so the points are collinear in floating
// point too): the fit is exact, and slope, intercept and area carry no error.
// Points of a generated isotherm lie a rounding step off their line: errors
// of rounding size, never the unscaled variances.
TEST(BETCalculation, ExactLineHasNoAreaError)
{
    SBETInput exact;
    exact.crossSectionalArea = 0.162;
    for (int k = 1; k <= 5; ++k) {
        const double x = 0.0625 * k;
        const double t = 0x1p-13 + 0x1p-7 * x;
        double q = x / ((1.0 - x) * t);
        CNumVector<double> out;
        for (int step = 0; step < 64; ++step) {
            BETTransform(CNumVector<double>{x}, CNumVector<double>{q}, out);
            if (out[0] == t)
                break;
            q = std::nextafter(q, out[0] > t ? 1e300 : 0.0);
        }
        ASSERT_EQ(out[0], t);
        exact.relativePressures.Append(x);
        exact.quantities.Append(q);
        exact.pointFlags.Append(kFit);
    }
    const CNumBETCalculation bet(exact);
    ASSERT_EQ(bet.status, CNumBETCalculation::kCalculated);
    EXPECT_GT(bet.surfaceArea, 400.0);

    EXPECT_EQ(bet.slope, 0x1p-7);
    EXPECT_EQ(bet.intercept, 0x1p-13);
    EXPECT_EQ(bet.slopeError, 0.0);
    EXPECT_EQ(bet.interceptError, 0.0);
    EXPECT_EQ(bet.surfaceAreaError, 0.0);

    for (double C : {20.0, 100.0, 500.0}) {
        SBETInput in;
        in.crossSectionalArea = 0.162;
        for (int i = 0; i <= 5; ++i) {
            const double x = 0.05 + 0.05 * i;
            in.relativePressures.Append(x);
            in.quantities.Append(BETQuantity(x, C, 100.0));
            in.pointFlags.Append(kFit);
        }
        const CNumBETCalculation near(in);
        EXPECT_LT(near.surfaceAreaError, 1e-6 * near.surfaceArea) << C;
    }
}

// One NaN or infinite point gave a "calculated" NaN area; every quantity 0
// gave a usable area of 4e-30 m2/g from the 1e-30 stand-in transform.
TEST(BETCalculation, NonFiniteOrZeroQuantitiesAreRefused)
{
    for (const test::SNonFiniteCase& c : test::kNonFiniteCases) {
        SCOPED_TRACE(c.name);
        SBETInput in = GeneratedIsotherm();
        test::ApplyNonFinite(c, 2, in.relativePressures, in.quantities);
        const CNumBETCalculation bet(in);
        EXPECT_EQ(bet.status, CNumBETCalculation::kNonFiniteInput);
        EXPECT_FALSE(bet.IsUsable());
        EXPECT_EQ(bet.surfaceArea, 0.0);
        EXPECT_EQ(bet.C, 0.0);
        ASSERT_EQ(bet.fittedQuantities.GetSize(), in.relativePressures.GetSize());
        for (double q : bet.fittedQuantities)
            EXPECT_EQ(q, 0.0);
    }

    SBETInput zero = GeneratedIsotherm();
    for (double& q : zero.quantities)
        q = 0.0;
    SBETInput oneZero = GeneratedIsotherm();
    oneZero.quantities[3] = 0.0;
    for (const SBETInput* in : {&zero, &oneZero}) {
        const CNumBETCalculation bet(*in);
        EXPECT_EQ(bet.status, CNumBETCalculation::kZeroQuantity);
        EXPECT_FALSE(bet.IsUsable());
        EXPECT_EQ(bet.surfaceArea, 0.0);
    }
    // A zero quantity outside the fit is no concern of the fit.
    SBETInput zeroOutside = GeneratedIsotherm();
    zeroOutside.relativePressures.Append(0.01);
    zeroOutside.quantities.Append(0.0);
    zeroOutside.pointFlags.Append(kUsed);
    EXPECT_EQ(CNumBETCalculation(zeroOutside).status, CNumBETCalculation::kCalculated);
}
