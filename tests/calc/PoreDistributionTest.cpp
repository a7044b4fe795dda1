#include <gtest/gtest.h>

#include <cmath>

#include "calc/CBJHPoreDistribution.h"
#include "calc/CImportedPoreDistribution.h"

TEST(PoreDistribution, ValidityAndIntervalDerivatives)
{
    const CBJHPoreDistribution bad(CNumVector<double>{5, 4, 3, 2, 1}, CNumVector<double>{1, 1, 1, 1, 1});
    EXPECT_FALSE(bad.IsValid());
    EXPECT_EQ(bad.boundaries.GetSize(), 0u);
    CNumVector<double> out{9.0};
    EXPECT_FALSE(bad.GetDerivative(out, false));
    EXPECT_FALSE(bad.GetLogDerivative(out, true));
    CNumVector<double> x;
    EXPECT_FALSE(bad.GetCumulativeCurve(x, out, true));
    bad.GetCumulative(out, true);
    EXPECT_EQ(out.GetSize(), 0u);

    const CBJHPoreDistribution single(CNumVector<double>{10.0}, CNumVector<double>());
    EXPECT_TRUE(single.IsValid());
    EXPECT_TRUE(single.GetDerivative(out, false));
    EXPECT_EQ(out.GetSize(), 0u);

    const CBJHPoreDistribution d(CNumVector<double>{100, 50, 20, -10}, CNumVector<double>{0.1, 0.2, 0.3});
    ASSERT_TRUE(d.GetDerivative(out, false));
    ASSERT_EQ(out.GetSize(), 3u);
    EXPECT_DOUBLE_EQ(out[0], 0.1 / 50.0);
    EXPECT_DOUBLE_EQ(out[1], 0.2 / 30.0);
    ASSERT_TRUE(d.GetLogDerivative(out, false));
    EXPECT_DOUBLE_EQ(out[0], 0.1 / std::log10(2.0));
    EXPECT_DOUBLE_EQ(out[2], 0.3 / 1e-9); // boundaries of opposite sign

    d.GetCumulative(out, true);
    EXPECT_DOUBLE_EQ(out[2], 0.6);
    EXPECT_DOUBLE_EQ(out[0], 0.1);
    d.GetCumulative(out, false);
    EXPECT_DOUBLE_EQ(out[0], 0.6);
    EXPECT_DOUBLE_EQ(out[2], 0.3);
    ASSERT_TRUE(d.GetCumulativeCurve(x, out, true));
    EXPECT_EQ(x, (CNumVector<double>{50, 20, -10}));
}

TEST(PoreDistribution, SmoothedDerivativeFollowsTheCurve)
{
    // Cumulative volume from the largest pore down: V(D) = (200^2 - D^2)/1e4,
    // so dV/dD = 2D/1e4 and dV/dlog10 D = 2 D^2 ln10/1e4 in magnitude.
    CNumVector<double> b;
    CNumVector<double> v;
    for (int i = 0; i <= 40; ++i)
        b.Append(200.0 - 4.5 * i);
    for (int i = 0; i < 40; ++i)
        v.Append((b[i] * b[i] - b[i + 1] * b[i + 1]) / 1e4);
    const CBJHPoreDistribution d(b, v);
    CNumVector<double> out;
    ASSERT_TRUE(d.GetDerivative(out, true));
    ASSERT_EQ(out.GetSize(), 40u);
    for (std::uint32_t i = 5; i < 35; ++i)
        EXPECT_NEAR(out[i], 2.0 * b[i + 1] / 1e4, 0.02 * 2.0 * b[i + 1] / 1e4) << b[i + 1];
    ASSERT_TRUE(d.GetLogDerivative(out, true));
    for (std::uint32_t i = 5; i < 35; ++i) {
        const double expected = 2.0 * b[i + 1] * b[i + 1] * std::log(10.0) / 1e4;
        EXPECT_NEAR(out[i], expected, 0.02 * expected) << b[i + 1];
    }
    // A curve with no extent gives zeros, not a division by zero.
    const CNumVector<double> same = SmoothDerivative(CNumVector<double>{5, 5}, CNumVector<double>{1, 2},
                                                     CNumVector<double>{5}, true, false);
    EXPECT_EQ(same[0], 0.0);
}

TEST(ImportedPoreDistribution, CompletedValuesAndCurves)
{
    const CNumVector<double> b{100, 50, 20};
    const CNumVector<double> v{0.1, 0.2};
    struct {
        double leading, trailing;
        CNumVector<double> completed;
    } cases[] = {
        {0.0, 2.5, {0.1, 0.2, 2.5}},
        {1.0, 2.5, {1.0, 0.1, 0.2}},
        {0.0, 0.0, {0.0, 0.1, 0.2}},
    };
    for (const auto& c : cases) {
        const CImportedPoreDistribution d(b, v, c.leading, c.trailing);
        CNumVector<double> x;
        CNumVector<double> y;
        d.GetExtendedValues(x, y);
        EXPECT_EQ(x, b);
        EXPECT_EQ(y, c.completed);
        ASSERT_TRUE(d.GetCumulativeCurve(x, y, true));
        EXPECT_EQ(x.GetSize(), 3u);
        // Summed from the largest pores the curve starts at the volume above
        // the first boundary; the trailing volume lies below the last one
        // and stays out of it.
        EXPECT_DOUBLE_EQ(y[0], c.leading);
        EXPECT_DOUBLE_EQ(y[2], c.leading + v[0] + v[1]);
    }
    const CImportedPoreDistribution d(b, v, 0.0, 0.0);
    CNumVector<double> mid;
    d.GetMidpoints(mid);
    EXPECT_EQ(mid, (CNumVector<double>{75, 35}));
    CNumVector<double> der;
    ASSERT_TRUE(d.GetDerivative(der, true));
    EXPECT_EQ(der.GetSize(), 2u);
}

TEST(PoreDistribution, SplitCumulativeColumns)
{
    const struct {
        CNumVector<double> column;
        bool ok;
        double first, last;
        CNumVector<double> increments;
    } cases[] = {
        {{0, 1, 3, 2, 5, 8, 9}, true, 0, 0, {1, 2, -1, 3, 3, 1}}, // one fall among five rises
        {{5, 4, 2, 1}, true, 0, 1, {1, 2, 1}},
        {{1, 2, 1, 2, 1}, false, 0, 0, {}}, // as many rises as falls
        {{3, 3, 3}, false, 0, 0, {}},       // flat
        // Two falls are noise even among only four rises.
        {{0, 1, 0.5, 2, 1.5, 3, 4}, true, 0, 0, {1, -0.5, 1.5, -0.5, 1.5, 1}},
        // Three falls need more than three times as many rises: nine are too few, ten are enough.
        {{0, 1, 2, 1.5, 2.5, 3.5, 3, 4, 5, 4.5, 5.5, 6.5, 7.5}, false, 0, 0, {}},
        {{0, 1, 2, 1.5, 2.5, 3.5, 3, 4, 5, 4.5, 5.5, 6.5, 7.5, 8.5},
         true,
         0,
         0,
         {1, 1, -0.5, 1, 1, -0.5, 1, 1, -0.5, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        CNumVector<double> column = c.column;
        CNumVector<double> reference(column.GetSize());
        double first = -7.0;
        double last = -7.0;
        EXPECT_EQ(CPoreDistribution::SplitCumulative(reference, column, first, last), c.ok);
        if (c.ok) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
            EXPECT_EQ(column, c.increments);
        } else {
            EXPECT_EQ(column, c.column);
        }
    }
    CNumVector<double> column{1, 2, 3};
    double f = 0;
    double l = 0;
    EXPECT_FALSE(CPoreDistribution::SplitCumulative(CNumVector<double>(2), column, f, l));
}

// Summed from the smallest pores, an imported set starts at the volume below
// its last boundary and never counts the volume above its first.
TEST(ImportedPoreDistribution, CumulativeStartsFromTheEndItIsSummedFrom)
{
    const CNumVector<double> b{100, 50, 20};
    const CNumVector<double> v{0.1, 0.2};
    const struct {
        double leading, trailing;
        bool fromFirst;
        CNumVector<double> cumulative;
    } cases[] = {
        {0.0, 2.5, false, {2.8, 2.7, 2.5}},
        {0.0, 2.5, true, {0.0, 0.1, 0.3}},
        {1.0, 0.0, false, {0.3, 0.2, 0.0}},
        {1.0, 0.0, true, {1.0, 1.1, 1.3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.leading << " " << c.trailing << " " << c.fromFirst);
        const CImportedPoreDistribution d(b, v, c.leading, c.trailing);
        CNumVector<double> out;
        d.GetCumulative(out, c.fromFirst);
        ASSERT_EQ(out.GetSize(), 3u);
        for (std::uint32_t i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], c.cumulative[i], 1e-12) << i;
    }
    const CImportedPoreDistribution bad(CNumVector<double>{1, 2}, CNumVector<double>{1, 2}, 1.0, 2.0);
    CNumVector<double> out{4.0};
    bad.GetCumulative(out, false);
    EXPECT_EQ(out.GetSize(), 0u);
    CNumVector<double> x{1.0};
    EXPECT_FALSE(bad.GetCumulativeCurve(x, out, true));
}

// An imported set's smoothed derivatives belong to its interval midpoints
// (where they are plotted), a calculated set's to its lower boundaries.
TEST(ImportedPoreDistribution, SmoothedDerivativesAreTakenAtTheMidpoints)
{
    // V(D) from the largest pore down: (200^2 - D^2)/1e4, so |dV/dD| = 2D/1e4.
    CNumVector<double> b;
    CNumVector<double> v;
    for (int i = 0; i <= 12; ++i)
        b.Append(200.0 - 12.0 * i);
    for (int i = 0; i < 12; ++i)
        v.Append((b[i] * b[i] - b[i + 1] * b[i + 1]) / 1e4);
    const CImportedPoreDistribution imported(b, v, 0.0, 0.0);
    const CBJHPoreDistribution calculated(b, v);
    CNumVector<double> atMid;
    CNumVector<double> atLower;
    ASSERT_TRUE(imported.GetDerivative(atMid, true));
    ASSERT_TRUE(calculated.GetDerivative(atLower, true));
    ASSERT_EQ(atMid.GetSize(), 12u);
    ASSERT_EQ(atLower.GetSize(), 12u);
    for (std::uint32_t i = 3; i < 9; ++i) {
        const double mid = (b[i] + b[i + 1]) / 2.0;
        EXPECT_NEAR(atMid[i], 2.0 * mid / 1e4, 0.01 * 2.0 * mid / 1e4) << mid;
        EXPECT_NEAR(atLower[i], 2.0 * b[i + 1] / 1e4, 0.01 * 2.0 * b[i + 1] / 1e4) << b[i + 1];
    }
    ASSERT_TRUE(imported.GetLogDerivative(atMid, true));
    for (std::uint32_t i = 3; i < 9; ++i) {
        const double mid = (b[i] + b[i + 1]) / 2.0;
        const double expected = 2.0 * mid * mid * std::log(10.0) / 1e4;
        EXPECT_NEAR(atMid[i], expected, 0.01 * expected) << mid;
    }
}

// Taken forwards, a rising curve gives positive slopes per unit of x or per
// decade of x: y = x^2 gives 2x and 2x^2 ln 10.
TEST(PoreDistribution, SmoothDerivativeForwardsPerUnitAndPerDecade)
{
    CNumVector<double> x;
    CNumVector<double> y;
    for (int i = 0; i <= 60; ++i) {
        x.Append(1.0 + 0.5 * i);
        y.Append(x[static_cast<std::uint32_t>(i)] * x[static_cast<std::uint32_t>(i)]);
    }
    const CNumVector<double> at{5.0, 10.0, 20.0};
    const CNumVector<double> perUnit = SmoothDerivative(x, y, at, true, false);
    const CNumVector<double> perDecade = SmoothDerivative(x, y, at, true, true);
    const CNumVector<double> backwards = SmoothDerivative(x, y, at, false, false);
    for (std::uint32_t j = 0; j < at.GetSize(); ++j) {
        EXPECT_NEAR(perUnit[j], 2.0 * at[j], 0.01 * 2.0 * at[j]) << at[j];
        const double decade = 2.0 * at[j] * at[j] * std::log(10.0);
        EXPECT_NEAR(perDecade[j], decade, 0.01 * decade) << at[j];
        // Taken backwards the slope is the same and its sign turned, which
        // is what gives a curve cumulated from its largest pores positive
        // derivatives.
        EXPECT_NEAR(backwards[j], -perUnit[j], 1e-9 * perUnit[j]) << at[j];
    }
}
