// The pressure-table grids' arithmetic: new rows, typed pressures, presets.

#include <gtest/gtest.h>

#include "conditions/PressureTableRules.h"
#include "foundation/QuantityTypes.h"

TEST(PressureTableRules, FirstRowAndNewRows)
{
    EXPECT_DOUBLE_EQ(FirstPressureRowValue(5), 1e-9);
    EXPECT_DOUBLE_EQ(FirstPressureRowValue(0), 1e-9);
    EXPECT_DOUBLE_EQ(FirstPressureRowValue(4), 1e-6);

    const SPressureBounds relative{1e-9, 1.0};
    struct Case {
        std::vector<double> values;
        bool append;
        std::size_t at;
        double expected;
    } cases[] = {
        {{0.05, 0.10}, true, 0, 0.15},
        {{0.9}, true, 0, 0.45},     // 1.8 passes the upper bound: half of the one row
        {{0.5, 0.9}, true, 0, 0.5}, // 1.3 passes it: the row before the last
        {{0.4, 0.3}, true, 0, 0.2},
        {{0.3, 0.2, 0.1}, true, 0, 0.05}, // 0 is not above the lower bound: half the last
        {{}, true, 0, 1.0},
        {{0.1, 0.2}, false, 0, 0.05}, // 2 x 0.1 - 0.2 = 0 is below the lower bound
        {{0.2, 0.3}, false, 0, 0.1},
        {{0.1, 0.2}, false, 1, 0.15},
        {{0.6}, false, 0, 0.3},
        {{}, false, 0, 1.0},
    };
    for (const Case& c : cases) {
        const auto v = c.append ? AppendPressure(c.values, relative) : InsertPressure(c.values, c.at, relative);
        ASSERT_TRUE(v.has_value());
        EXPECT_NEAR(*v, c.expected, 1e-12) << c.values.size() << (c.append ? " append" : " insert");
    }
    EXPECT_FALSE(AppendPressure(std::vector<double>(kPressureTableMaxRows, 0.1), relative).has_value());
}

TEST(PressureTableRules, DeletingTheLastRowIsRefused)
{
    EXPECT_FALSE(CanDeletePressureRow(1, 0));
    EXPECT_TRUE(CanDeletePressureRow(2, 1));
    EXPECT_FALSE(CanDeletePressureRow(2, 2));
}

TEST(PressureTableRules, TypedPressuresKeepOneRiseAndOneFall)
{
    SPressureCheck check;
    check.kind = 0;
    // A dip between 0.3 and 0.4 is refused unless the shape check is off.
    EXPECT_FALSE(ValidatePressure({0.1, 0.3, 0.35, 0.4}, 2, 0.2, check));
    SPressureCheck lenient = check;
    lenient.skipShapeCheck = true;
    EXPECT_TRUE(ValidatePressure({0.1, 0.3, 0.35, 0.4}, 2, 0.2, lenient));
    // Rising again after the fall began.
    EXPECT_FALSE(ValidatePressure({0.1, 0.5, 0.3, 0.2}, 3, 0.4, check));
    EXPECT_TRUE(ValidatePressure({0.1, 0.5, 0.3, 0.2}, 3, 0.25, check));
    // A peak before a rise.
    EXPECT_FALSE(ValidatePressure({0.1, 0.2, 0.15, 0.3}, 1, 0.4, check));
    // Below the lowest value (allowing the float tolerance).
    EXPECT_FALSE(ValidatePressure({0.1}, 0, -1e-6, check));
    EXPECT_TRUE(ValidatePressure({0.1}, 0, 1e-9, check));
    SPressureCheck absolute = check;
    absolute.kind = 4;
    EXPECT_FALSE(ValidatePressure({1.0}, 0, -2e-7, absolute));
    // Row 0 of the target table lies above its start pressure.
    SPressureCheck target = check;
    target.kind = 6;
    target.firstRowStart = 0.05;
    EXPECT_FALSE(ValidatePressure({0.1, 0.2}, 0, 0.05, target));
    EXPECT_TRUE(ValidatePressure({0.1, 0.2}, 0, 0.06, target));
}

// Which rule refuses a typed pressure, in the numbers the column shows;
// with the column's formatter two pressures that read the same are equal.
TEST(PressureTableRules, ACheckSaysWhichRuleRefused)
{
    SPressureCheck shown;
    shown.kind = 6;
    shown.lowest = 1e-6;
    shown.firstRowStart = 0.05;
    shown.text = &DPressureRel::GetStaticFormatter();
    const struct {
        std::vector<double> values;
        std::size_t row;
        double v;
        EPressureCheck expected;
    } cases[] = {
        {{0.1, 0.2}, 0, 0.06, EPressureCheck::kTaken},
        {{0.1, 0.2}, 0, 5e-7, EPressureCheck::kBelowLowest},
        {{0.1, 0.2}, 0, 0.05, EPressureCheck::kNotAboveStart},
        {{0.1, 0.2}, 0, 0.0500000000001, EPressureCheck::kNotAboveStart},   // reads as the start
        {{0.1, 0.2, 0.3}, 1, 0.1000000000001, EPressureCheck::kOutOfOrder}, // reads as its neighbour
        {{0.1, 0.2, 0.3}, 1, 0.05, EPressureCheck::kOutOfOrder},            // falls, then rises
        {{0.1, 0.3, 0.2}, 2, 0.25, EPressureCheck::kTaken},
        {{0.1, 0.3, 0.2}, 5, 9.0, EPressureCheck::kTaken}, // past the end: not checked
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckPressure(c.values, c.row, c.v, shown), c.expected) << c.row << " " << c.v;
}

TEST(PressureTableRules, SurfaceAreaPresetsGoIntoTheLeadingRun)
{
    std::vector<double> table{0.05, 0.2, 0.15};
    EXPECT_EQ(InsertSurfaceAreaPreset(table, 2), 2u);
    EXPECT_EQ(table, (std::vector<double>{0.05, 0.08, 0.14, 0.2, 0.15}));

    std::vector<double> shownOnly{1e-9};
    EXPECT_EQ(InsertSurfaceAreaPreset(shownOnly, 3), 5u);
    EXPECT_EQ(shownOnly, (std::vector<double>{0.06, 0.08, 0.12, 0.16, 0.2}));

    std::vector<double> after{0.01, 0.02};
    InsertSurfaceAreaPreset(after, 1);
    EXPECT_EQ(after, (std::vector<double>{0.01, 0.02, 0.3}));
    std::vector<double> none{0.1};
    EXPECT_EQ(InsertSurfaceAreaPreset(none, 0), 0u);
    EXPECT_EQ(FindAscendingEnd({0.1, 0.2, 0.3}), 2u);
    EXPECT_EQ(FindAscendingEnd({0.1, 0.3, 0.2}), 1u);
}
