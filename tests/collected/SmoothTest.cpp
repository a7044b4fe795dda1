#include "collected/CIsothermSmooth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A type-II-like low end: x from x0 rising slowly, quantities rising, then
// three points above p/Po = 0.1 (Po 760).
std::vector<CKVPoint> LowEnd(std::size_t inRange, double x0)
{
    std::vector<CKVPoint> t;
    for (std::size_t i = 0; i < inRange; ++i)
        t.emplace_back(x0 + 0.5 * static_cast<double>(i * i) / 4.0, 10.0 + 2.0 * static_cast<double>(i));
    for (double x : {100.0, 200.0, 400.0})
        t.emplace_back(x, t.back().y + x / 20.0);
    return t;
}

} // namespace

TEST(IsothermSmooth, GivesUpAndLeavesTheTable)
{
    struct Case {
        const char* what;
        std::vector<CKVPoint> table;
    };
    std::vector<CKVPoint> zeroQuantity = LowEnd(12, 0.01);
    zeroQuantity[3].y = 0.0;
    std::vector<CKVPoint> highStart = LowEnd(12, 0.01);
    highStart[0].x = 80.0;
    const Case cases[] = {
        {"four points", {{0.1, 1}, {0.2, 2}, {0.3, 3}, {0.4, 4}}},
        {"first point above 0.1", highStart},
        {"five points in range", LowEnd(5, 0.01)},
        {"quantity 0 in range", zeroQuantity},
        {"lift undone when giving up", LowEnd(5, -0.001)},
    };
    for (const Case& c : cases) {
        std::vector<CKVPoint> table = c.table;
        CIsothermSmooth smoother;
        EXPECT_FALSE(smoother.Smooth(760.0, table)) << c.what;
        EXPECT_EQ(table, c.table) << c.what;
    }
    std::vector<CKVPoint> table = LowEnd(12, 0.01);
    EXPECT_FALSE(CIsothermSmooth().Smooth(0.0, table)); // no Po: no low-pressure end
}

TEST(IsothermSmooth, SmoothsTheLowEndOnly)
{
    for (double x0 : {0.01, -0.001}) {
        const std::vector<CKVPoint> before = LowEnd(12, x0);
        std::vector<CKVPoint> table = before;
        CIsothermSmooth smoother;
        ASSERT_TRUE(smoother.Smooth(760.0, table)) << x0;
        // A lowest pressure of -0.001 lifts every pressure by 0.00105 so the
        // lowest becomes 5e-05; points above the smoothed range keep theirs.
        const double lift = x0 < 0.0 ? 0.00105 : 0.0;
        for (std::size_t i = 10; i < table.size(); ++i)
            EXPECT_NEAR(table[i].x, before[i].x + lift, 1e-12) << i;
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].y, before[i].y) << i; // quantities never change
            EXPECT_TRUE(std::isfinite(table[i].x));
            EXPECT_GT(table[i].x, 0.0);
        }
        for (std::size_t i = 1; i < 10; ++i)
            EXPECT_GT(table[i].x, table[i - 1].x) << i; // still rising
    }
}

TEST(IsothermSmooth, FilterScalesALineByTheKernelSum)
{
    double sum = 0.0;
    for (double w : CIsothermSmooth::kWeights)
        sum += w;
    EXPECT_NEAR(sum, 0.9999996, 1e-12);
    for (bool fitted : {false, true}) {
        std::vector<CKVPoint> r;
        for (int i = 0; i < 20; ++i)
            r.emplace_back(1.0 + 0.5 * i, static_cast<double>(i));
        const std::vector<CKVPoint> line = r;
        CIsothermSmooth::FilterPoints(r, fitted);
        for (std::size_t i = 0; i < r.size(); ++i) {
            const double expected = fitted && i < 5 ? line[i].x : line[i].x * sum;
            EXPECT_NEAR(r[i].x, expected, 1e-12) << i << fitted;
        }
    }
}

TEST(IsothermSmooth, PowerLawLowEnd)
{
    // Pressures on x = 1e-3 y^2 exactly: the fit finds the law (shift close
    // to 0) and gives those pressures back.
    std::vector<CKVPoint> r;
    for (int i = 1; i <= 100; ++i)
        r.emplace_back(1e-3 * i * i, static_cast<double>(i));
    const std::vector<CKVPoint> before = r;
    ASSERT_TRUE(CIsothermSmooth().FitLowPressureEnd(r, before[0].x));
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_NEAR(r[i].x, before[i].x, 1e-4 + 1e-3 * before[i].x) << i;
    std::vector<CKVPoint> few(r.begin(), r.begin() + 4);
    EXPECT_FALSE(CIsothermSmooth().FitLowPressureEnd(few, 0.001));
}

// The smoothed range ends at the first quantity above 0.9 times the last one
// not above p/Po = 0.1; a quantity equal to that limit, and a pressure at
// exactly p/Po = 0.1, still belong to it. Every point from the first one
// past the range on keeps its pressure exactly.
TEST(IsothermSmooth, RangeLimitsAtEquality)
{
    struct Case {
        const char* what;
        double extraPressure; // a point between the low end and 100 mmHg, 0 for none
        std::size_t firstKept;
    };
    // Without the extra point the limit is 0.9 * 30 = 27: the point at 27 is
    // smoothed, the one at 28.5 is not. A point at p/Po = 0.1 exactly (76 of
    // 760 mmHg, quantity 40) moves the limit to 36, so all twelve are.
    const Case cases[] = {{"quantity equal to the limit", 0.0, 10}, {"pressure at p/Po = 0.1", 76.0, 12}};
    const double quantities[] = {10, 12, 14, 16, 18, 20, 22, 24, 26, 27, 28.5, 30};
    for (const Case& c : cases) {
        std::vector<CKVPoint> before;
        for (std::size_t i = 0; i < 12; ++i)
            before.emplace_back(0.01 + 0.125 * static_cast<double>(i * i), quantities[i]);
        if (c.extraPressure > 0.0)
            before.emplace_back(c.extraPressure, 40.0);
        for (double x : {100.0, 200.0, 400.0})
            before.emplace_back(x, before.back().y + x / 20.0);
        std::vector<CKVPoint> table = before;
        ASSERT_TRUE(CIsothermSmooth().Smooth(760.0, table)) << c.what;
        EXPECT_NE(table[c.firstKept - 1].x, before[c.firstKept - 1].x) << c.what;
        for (std::size_t i = c.firstKept; i < table.size(); ++i)
            EXPECT_EQ(table[i].x, before[i].x) << c.what << " " << i;
    }
}
