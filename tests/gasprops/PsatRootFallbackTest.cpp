// The saturation temperature where walking with halved steps cannot reach
// the tolerance: the fitted pressure changes by more than the tolerance
// from one double to the next, so the walk gives up and the interval is
// bisected. The bisection must still end on the crossing, not on an end of
// the interval or wherever the walk stopped.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gasprops/CPsatVsT.h"

TEST(PsatRootFallback, BisectionEndsOnTheCrossingOfASteepTable)
{
    const struct {
        const char* name;
        std::vector<SPsatPoint> points;  // (psat, temperature)
        std::vector<double> pressures;
    } cases[] = {
        {"two points 1e-10 K apart", {{100.0, 77.0}, {200.0, 77.0 + 1e-10}}, {100.5, 120.0, 150.0, 199.0}},
        {"a decade over 1e-11 K", {{10.0, 90.0}, {100.0, 90.0 + 1e-11}}, {11.0, 31.6, 99.0}},
    };
    for (const auto& c : cases) {
        CPsatVsT list;
        for (const SPsatPoint& point : c.points)
            list.AddPoint(point.psat, point.temperature);
        CPsatEquationFit fit(list);
        ASSERT_GT(fit.Fit(), 0u);
        const double lo = c.points.front().temperature, hi = c.points.back().temperature;
        ASSERT_LT(fit.Evaluate(lo), c.pressures.front()) << c.name;
        ASSERT_GT(fit.Evaluate(hi), c.pressures.back()) << c.name;
        for (double p : c.pressures) {
            SCOPED_TRACE(std::string(c.name) + " p=" + std::to_string(p));
            const double t = fit.SolveTemperature(p);
            ASSERT_TRUE(std::isfinite(t));
            EXPECT_GT(t, lo);
            EXPECT_LT(t, hi);
            // The tolerance (1e-5 p) lies below one step of a double here:
            // the answer is the double next to the crossing.
            const double below = std::nextafter(t, -INFINITY), above = std::nextafter(t, INFINITY);
            const double f = fit.Evaluate(t);
            EXPECT_GT(std::fabs(f - p), 1e-5 * p) << "the walk could have arrived";
            EXPECT_LE(std::fabs(f - p), std::fabs(fit.Evaluate(below) - p));
            EXPECT_LE(std::fabs(f - p), std::fabs(fit.Evaluate(above) - p));
            EXPECT_TRUE((fit.Evaluate(below) - p) * (fit.Evaluate(above) - p) <= 0.0)
                << fit.Evaluate(below) << " " << f << " " << fit.Evaluate(above);

            // The list's own lookup gives the same temperature.
            double fromList = 0.0;
            EXPECT_TRUE(list.GetTemperatureAtPsat(fromList, p));
            EXPECT_EQ(fromList, t);
        }
    }
}
