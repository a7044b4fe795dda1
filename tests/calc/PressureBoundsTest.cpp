// A measured pressure at a range bound counts as at it: the comparison
// allows for the analyzer's single-precision records (one part in a million
// of the larger value) and no more, at every scale from micropore bounds to
// absolute pressures in mmHg.

#include "calc/PressureBounds.h"

#include <cmath>

#include <gtest/gtest.h>

TEST(PressureBounds, ValuesAtAndAroundTheBoundsOfARange)
{
    const struct {
        double value, lower, upper;
        bool within;
    } cases[] = {
        {0.300000020, 0.05, 0.30, true},                               // 0.30 target as the file stores it
        {0.0499999992, 0.05, 0.30, true},                              // 0.05 target a little below
        {0.3000002, 0.05, 0.30, true},                                 // within a part in a million
        {0.3000011, 0.05, 0.30, false},                                // past it
        {0.0499989, 0.05, 0.30, false},   {0.3001, 0.05, 0.30, false}, // a point above the range
        {228.000015, 0.0, 228.0, true},                                // absolute mmHg: one part in a million
        {228.0003, 0.0, 228.0, false},    {0.0, 0.0, 1.0, true},       {-0.0000009, 0.0, 1.0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pressurebounds::IsWithin(c.value, c.lower, c.upper), c.within)
            << c.value << " in [" << c.lower << ", " << c.upper << "]";
}

// Micropore ranges start at 1e-7 to 1e-3: the tolerance scales with the
// bound, so a point a few per cent below it, or at 0, stays out, while the
// single-precision record of a point measured at the bound stays in.
TEST(PressureBounds, LowBoundsTakeNoPointBelowThem)
{
    for (const double lower : {1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 0.05, 0.30}) {
        const double upper = lower < 0.2 ? 0.2 : 0.5;
        const double stored = static_cast<double>(static_cast<float>(lower)); // the analyzer's record
        const double below = static_cast<double>(std::nextafter(static_cast<float>(lower * 0.92), 0.0f));
        EXPECT_TRUE(pressurebounds::IsWithin(stored, lower, upper)) << lower;
        EXPECT_TRUE(pressurebounds::IsWithin(lower * (1.0 - 5e-7), lower, upper)) << lower;
        EXPECT_FALSE(pressurebounds::IsWithin(lower * (1.0 - 2e-6), lower, upper)) << lower;
        EXPECT_FALSE(pressurebounds::IsWithin(below, lower, upper)) << lower;
        EXPECT_FALSE(pressurebounds::IsWithin(lower / 2.0, lower, upper)) << lower;
        EXPECT_FALSE(pressurebounds::IsWithin(0.0, lower, upper)) << lower;
        // The upper bound in the same way.
        EXPECT_TRUE(pressurebounds::IsWithin(static_cast<double>(static_cast<float>(upper)), lower, upper)) << upper;
        EXPECT_FALSE(pressurebounds::IsWithin(upper * (1.0 + 2e-6), lower, upper)) << upper;
    }
    // The cases the absolute tolerance took.
    EXPECT_FALSE(pressurebounds::IsWithin(5e-7, 1e-6, 0.2));
    EXPECT_FALSE(pressurebounds::IsWithin(0.0, 1e-6, 0.2));
    EXPECT_FALSE(pressurebounds::IsWithin(9.2e-6, 1e-5, 0.2));
}
