/*
 * Pins the rules that place a pressure marker: the fallback derived from a first point's pressure,
 * the branch an item picks on, and the choice between a found and a fallback pressure after a
 * drop. The tests call free functions with plain numbers, so they need no sample or report
 * document.
 */
#include <gtest/gtest.h>

#include "reports/isotherm/IsothermPickRules.h"

TEST(IsothermPickRules, ItemWithoutPressureStandsAtTwoOverPiOfTheFirstPoint)
{
    const double fallback = IsothermDefaultPickPressure(0.05);
    EXPECT_DOUBLE_EQ(fallback, 0.05 * 0.6366197730950255);
    EXPECT_DOUBLE_EQ(IsothermMarkerPressure(0.0, fallback), fallback);
    EXPECT_DOUBLE_EQ(IsothermMarkerPressure(-0.1, fallback), fallback);
    EXPECT_DOUBLE_EQ(IsothermMarkerPressure(0.3, fallback), 0.3);
}

TEST(IsothermPickRules, DesorptionItemPicksOnTheDesorptionBranch)
{
    EXPECT_EQ(IsothermPickBranch(0), 0);
    EXPECT_EQ(IsothermPickBranch(1), 1);
    EXPECT_EQ(IsothermPickBranch(2), 0);
}

TEST(IsothermPickRules, DroppedMarkerTakesTheNearerPressureFoundOnATie)
{
    struct Case {
        double dropped, found, fallback, expected;
        bool tookFound;
    } cases[] = {
        {0.30, 0.31, 0.03, 0.31, true},  // near the measured point
        {0.04, 0.20, 0.03, 0.03, false}, // near the default
        {0.5, 0.75, 0.25, 0.75, true},   // equally far: the measured point
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails
        // the check below.
        bool took = !c.tookFound;
        EXPECT_DOUBLE_EQ(ChooseDroppedPressure(c.dropped, c.found, c.fallback, took), c.expected) << c.dropped;
        EXPECT_EQ(took, c.tookFound) << c.dropped;
    }
}
