#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "calc/CXYInterpolator.h"

TEST(XYInterpolator, SetDataSortsAndMergesEqualAbscissae)
{
    const double xs[] = {1, 0, 1};
    const double ys[] = {10, 0, 20};
    CXYInterpolator t;
    t.SetData(3, xs, ys);
    ASSERT_EQ(t.GetCount(), 2u);
    EXPECT_EQ(t.GetX()[0], 0.0);
    EXPECT_EQ(t.GetY()[0], 0.0);
    EXPECT_EQ(t.GetX()[1], 1.0);
    EXPECT_EQ(t.GetY()[1], 15.0);
}

TEST(XYInterpolator, LinearExtrapolatesAndCubicClamps)
{
    const double xs[] = {0, 1, 2};
    const double ys[] = {0, 10, 30};
    CXYInterpolator lin;
    lin.InitFromArrays(3, xs, ys, CXYInterpolator::kLinear);
    EXPECT_DOUBLE_EQ(lin.Evaluate(-1.0), -10.0);
    EXPECT_DOUBLE_EQ(lin.Evaluate(3.0), 50.0);
    EXPECT_DOUBLE_EQ(lin.Evaluate(1.5), 20.0);
    EXPECT_DOUBLE_EQ(lin.Evaluate(0.25), 2.5); // backwards after a lookup above

    CXYInterpolator two(CXYInterpolator::kCubic);
    two.SetData(2, xs, ys);
    EXPECT_DOUBLE_EQ(two.Evaluate(0.5), 5.0);
    EXPECT_EQ(two.Evaluate(-3.0), 0.0);
    EXPECT_EQ(two.Evaluate(7.0), 10.0);

    // Empty and single-point tables.
    CXYInterpolator none(CXYInterpolator::kCubic);
    EXPECT_EQ(none.Evaluate(1.0), 0.0);
    none.SetData(1, xs + 1, ys + 1);
    EXPECT_EQ(none.Evaluate(-100.0), 10.0);
}

TEST(XYInterpolator, CubicStaysWithinNeighbouringValues)
{
    // A sharp peak: Akima's slopes with clamping give no overshoot.
    const double xs[] = {0, 1, 2, 3, 4, 5, 6};
    const double ys[] = {0, 0.1, 0.2, 5.0, 0.3, 0.2, 0.1};
    CXYInterpolator t(CXYInterpolator::kCubic);
    t.SetData(7, xs, ys);
    for (int i = 0; i <= 600; ++i) {
        const double x = i / 100.0;
        const int k = std::min(5, static_cast<int>(x));
        const double v = t.Evaluate(x);
        EXPECT_LE(v, std::max(ys[k], ys[k + 1]) + 1e-12) << x;
        EXPECT_GE(v, std::min(ys[k], ys[k + 1]) - 1e-12) << x;
    }
    // Exact at the nodes, and exact for a straight line.
    EXPECT_DOUBLE_EQ(t.Evaluate(3.0), 5.0);
    const double ly[] = {1, 3, 5, 7, 9, 11, 13};
    CXYInterpolator line(CXYInterpolator::kCubic);
    line.SetData(7, xs, ly);
    EXPECT_NEAR(line.Evaluate(2.7), 6.4, 1e-12);
}

TEST(XYInterpolator, ChangingTheModeRebuildsTheSlopes)
{
    const double xs[] = {0, 1, 2, 3};
    const double ys[] = {0, 1, 8, 27};
    CXYInterpolator t(CXYInterpolator::kLinear);
    t.SetData(4, xs, ys);
    EXPECT_DOUBLE_EQ(t.Evaluate(1.5), 4.5);
    t.SetMode(CXYInterpolator::kCubic);
    // Akima's weights by hand: node slopes 3 at x = 1 and 19 at x = 2 over
    // the segment slope 7 give 1 + 1.5 - 1 + 1 at the midpoint.
    EXPECT_DOUBLE_EQ(t.Evaluate(1.5), 2.5);
}

// Lookups that move down a long table by one to five intervals from the
// cached one each land in their own interval (y = x^2 at the nodes, so an
// interval found one off gives a different straight line).
TEST(XYInterpolator, SearchDownFromTheCachedIntervalFindsEachInterval)
{
    double xs[20];
    double ys[20];
    for (int i = 0; i < 20; ++i) {
        xs[i] = i;
        ys[i] = i * i;
    }
    CXYInterpolator t(CXYInterpolator::kLinear);
    t.SetData(20, xs, ys);
    for (const double x : {18.5, 17.5, 15.5, 12.5, 7.5, 2.5, 0.5, 19.0, 3.25}) {
        const double k = std::min(18.0, std::floor(x));
        EXPECT_DOUBLE_EQ(t.Evaluate(x), k * k + (2.0 * k + 1.0) * (x - k)) << x;
    }
}

// A point where the slopes on both sides are each flat (1, 1 | 3, 3) gives
// Akima's weights 0 and 0: its derivative is the mean of the two slopes, 2.
// By hand on the segment (2, 2)..(3, 5) with the next derivative 3:
// 2 + 2/2 + (9 - 4 - 3)/4 + (2 + 3 - 6)/8 = 3.375.
TEST(XYInterpolator, BothWeightsZeroTakeTheMeanSlope)
{
    const double xs[] = {0, 1, 2, 3, 4, 5};
    const double ys[] = {0, 1, 2, 5, 8, 11};
    CXYInterpolator t(CXYInterpolator::kCubic);
    t.SetData(6, xs, ys);
    EXPECT_DOUBLE_EQ(t.Evaluate(2.5), 3.375);
    EXPECT_DOUBLE_EQ(t.Evaluate(1.5), 1.375);
}
