// A measured pressure at a range bound counts as at it: the comparison
// allows for the analyzer's single-precision records (1e-6, or one part in
// a million of larger pressures) and no more.

#include "calc/PressureBounds.h"

#include <gtest/gtest.h>

TEST(PressureBounds, ValuesAtAndAroundTheBoundsOfARange)
{
    const struct {
        double value, lower, upper;
        bool within;
    } cases[] = {
        {0.300000020, 0.05, 0.30, true},                               // 0.30 target as the file stores it
        {0.0499999992, 0.05, 0.30, true},                              // 0.05 target a little below
        {0.3000009, 0.05, 0.30, true},                                 // within 1e-6
        {0.3000011, 0.05, 0.30, false},                                // past it
        {0.0499989, 0.05, 0.30, false},   {0.3001, 0.05, 0.30, false}, // a point above the range
        {228.000015, 0.0, 228.0, true},                                // absolute mmHg: one part in a million
        {228.0003, 0.0, 228.0, false},    {0.0, 0.0, 1.0, true},       {-0.0000009, 0.0, 1.0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pressurebounds::IsWithin(c.value, c.lower, c.upper), c.within)
            << c.value << " in [" << c.lower << ", " << c.upper << "]";
}
