#include "calc/CPointInterpolator.h"
#include "calc/SLinearFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

std::vector<CKVPoint> Points(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<CKVPoint> out;
    for (const auto& [x, y] : xy)
        out.emplace_back(x, y);
    return out;
}

} // namespace

TEST(PointInterpolator, LineInsideAndEndValuesOutside)
{
    const auto table = Points({{1, 10}, {2, 20}, {3, 30}});
    CPointInterpolator f;
    ASSERT_TRUE(f.Build(table, table.size()));
    const std::pair<double, double> cases[] = {{2.5, 25.0}, {1.5, 15.0}, {0.5, 10.0}, {4.0, 30.0}, {3.0, 30.0}};
    for (const auto& [x, y] : cases)
        EXPECT_NEAR(f.Evaluate(x), y, 1e-12) << x;
    // Backwards after forwards: the interval search walks down again.
    EXPECT_NEAR(f.Evaluate(1.25), 12.5, 1e-12);
}

TEST(PointInterpolator, KeepsRisingXThinsAndClamps)
{
    CPointInterpolator f;
    const auto fallingBack = Points({{1, 1}, {2, 4}, {2, 9}, {1.5, 7}, {3, 9}});
    ASSERT_TRUE(f.Build(fallingBack, fallingBack.size()));
    EXPECT_EQ(f.GetKeptCount(), 3u);
    EXPECT_NEAR(f.Evaluate(2.0), 4.0, 1e-12);

    struct Case {
        std::size_t n;
        std::uint16_t step;
        std::size_t kept;
    };
    for (const Case& c : {Case{5000, 2, 2499}, Case{2500, 1, 2499}, Case{100, 1, 100}}) {
        std::vector<CKVPoint> many;
        for (std::size_t i = 0; i < c.n; ++i)
            many.emplace_back(static_cast<double>(i), std::sqrt(static_cast<double>(i)));
        ASSERT_TRUE(f.Build(many, many.size()));
        EXPECT_EQ(f.GetStep(), c.step) << c.n;
        EXPECT_EQ(f.GetKeptCount(), c.kept) << c.n;
    }

    // A flat stretch between rising ones stays flat: never an overshoot.
    const auto flat = Points({{0, 0}, {1, 5}, {2, 5}, {3, 10}, {4, 11}});
    ASSERT_TRUE(f.Build(flat, flat.size()));
    for (double x = 1.0; x <= 2.0; x += 0.125)
        EXPECT_EQ(f.Evaluate(x), 5.0) << x;

    // The other coordinate as x (pressure over quantity).
    const auto swapped = Points({{10, 1}, {20, 2}, {30, 3}});
    ASSERT_TRUE(f.Build(swapped, swapped.size(), 0, 1));
    EXPECT_NEAR(f.Evaluate(2.5), 25.0, 1e-12);

    EXPECT_FALSE(f.Build(swapped, 4));          // more points than the table holds
    EXPECT_EQ(f.Evaluate(1.0), 0.0);           // not built
    EXPECT_FALSE(f.Build(swapped, 3, 0, 0, false, false, 2));
}

// Between the nodes the curve is Akima's cubic: on a parabola it is exact
// where two intervals lie on either side (each point's slope weighs the
// slope changes on its two sides), and the last intervals bend towards the
// straight extension past the last point. The irregular table's values were
// worked out by hand from the slopes of its intervals.
TEST(PointInterpolator, CubicBetweenTheNodes)
{
    const struct {
        std::vector<CKVPoint> table;
        std::vector<std::pair<double, double>> values;
    } cases[] = {
        {Points({{0, 0}, {1, 1}, {2, 4}, {3, 9}, {4, 16}, {5, 25}}),
         {{1.5, 2.25}, {2.5, 6.25}, {3.5, 12.125}, {4.5, 20.5}, {0.5, 0.25}}},
        {Points({{0, 0}, {1, 1}, {2, 1.5}, {3, 4}, {4, 4.2}, {6, 5}}),
         {{0.5, 0.54375}, {1.5, 1.2553571428571426}, {2.5, 2.8060064935064934}, {3.5, 4.101136363636363}, {5.0, 4.6}}},
    };
    for (const auto& c : cases) {
        CPointInterpolator f;
        ASSERT_TRUE(f.Build(c.table, c.table.size()));
        for (const auto& [x, y] : c.values)
            EXPECT_NEAR(f.Evaluate(x), y, 1e-12) << x;
    }
}

TEST(LinearFit, LinesAndDegenerateSums)
{
    SLinearFit fit;
    ASSERT_TRUE(fit.FitTable(Points({{1, 2}, {2, 4}, {3, 6}})));
    EXPECT_DOUBLE_EQ(fit.slope, 2.0);
    EXPECT_DOUBLE_EQ(fit.intercept, 0.0);
    EXPECT_DOUBLE_EQ(fit.correlation, 1.0);
    EXPECT_EQ(fit.slopeError, 0.0);
    EXPECT_EQ(fit.interceptError, 0.0);

    // x summing to 0 (logarithms around 1): a finite line, not a division by
    // the sum of x.
    ASSERT_TRUE(fit.FitTable(Points({{-1, 1}, {1, 5}})));
    EXPECT_DOUBLE_EQ(fit.slope, 2.0);
    EXPECT_DOUBLE_EQ(fit.intercept, 3.0);
    EXPECT_EQ(fit.slopeError, 0.0); // two points: no errors

    // Scattered points: standard errors of the textbook formulas.
    // x 0..3, y 1, 3, 2, 5: Cxx 5, Cxy 5.5, Cyy 8.75; slope 1.1, intercept
    // 2.75 - 1.1 * 1.5 = 1.1, residual variance (8.75 - 5.5^2 / 5) / 2 =
    // 1.35; slope error sqrt(1.35 / 5), intercept error
    // sqrt((1.5^2 / 5 + 1 / 4) * 1.35).
    ASSERT_TRUE(fit.FitTable(Points({{0, 1}, {1, 3}, {2, 2}, {3, 5}})));
    EXPECT_NEAR(fit.slope, 1.1, 1e-12);
    EXPECT_NEAR(fit.intercept, 1.1, 1e-12);
    EXPECT_NEAR(fit.slopeError, std::sqrt(1.35 / 5.0), 1e-12);
    EXPECT_NEAR(fit.interceptError, std::sqrt((2.25 / 5.0 + 0.25) * 1.35), 1e-12);
    EXPECT_NEAR(fit.correlation, 5.5 / std::sqrt(8.75 * 5.0), 1e-12);
    // The same points falling: the sign of the correlation follows the slope.
    ASSERT_TRUE(fit.FitTable(Points({{0, -1}, {1, -3}, {2, -2}, {3, -5}})));
    EXPECT_NEAR(fit.slope, -1.1, 1e-12);
    EXPECT_NEAR(fit.correlation, -5.5 / std::sqrt(8.75 * 5.0), 1e-12);

    EXPECT_FALSE(fit.FitTable({}));
    EXPECT_FALSE(fit.FitTable(Points({{2, 1}, {2, 3}, {2, 5}})));
    EXPECT_EQ(fit.slope, 0.0);
}

TEST(LinearFit, WeightedLineKeepsTheUnweightedCorrelation)
{
    const auto points = Points({{0, 0}, {1, 1}, {2, 4}});
    SLinearFit fit;
    // All the weight on the first two points: their line.
    ASSERT_TRUE(fit.FitWeighted(points, {1.0, 1.0, 0.0}));
    EXPECT_NEAR(fit.slope, 1.0, 1e-12);
    EXPECT_NEAR(fit.intercept, 0.0, 1e-12);
    SLinearFit plain;
    plain.FitTable(points);
    EXPECT_EQ(fit.correlation, plain.correlation);
    // A weight list of another length keeps the unweighted line.
    ASSERT_TRUE(fit.FitWeighted(points, {1.0}));
    EXPECT_EQ(fit.slope, plain.slope);
    EXPECT_FALSE(fit.FitWeighted(points, {0.0, 0.0, 0.0}));
}
