/*
 * Checks the table of collected pressure points: how rows are set, cut, stored, read and merged,
 * and how the point choices of older tables become report ranges. A report's bit in each row is
 * its position in the list of report ids given to the table's constructor. The conversion tests
 * build a table, set bits meaning "used", call InitPointSelections, and then look at the ranges
 * left in a map-backed options object and at the bits, which by then mean "left out". The
 * remaining tests work on the table alone or on bytes put together by hand.
 */
#include "collected/CGasCollPressTable.h"

#include "conditions/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using test::Bytes;
using test::ReadFrom;
using test::WriteOut;

namespace {

// Report options that answer from a map of ranges.
class FakeOptions : public ICollectedReportOptions {
public:
    bool GetPressureRange(std::uint16_t id, SReportPressureRange& range) const override
    {
        // Looks up without adding: an id missing from the map returns false and leaves the range
        // untouched, which is how the table learns that the options do not hold a report.
        auto it = ranges.find(id);
        if (it == ranges.end())
            return false;
        range = it->second;
        return true;
    }
    // Adds an entry for an unknown id, so a range wrongly made for a report can be seen by
    // counting that id afterwards.
    void SetPressureRange(std::uint16_t id, const SReportPressureRange& range) override { ranges[id] = range; }
    void SetSummaryPressures(double a, double d) override
    {
        summaryAdsorption = a;
        summaryDesorption = d;
    }
    std::map<std::uint16_t, SReportPressureRange> ranges;
    double summaryAdsorption = 0.0;
    double summaryDesorption = 0.0;
};

// Makes measured pressures as 760 times the relative ones, so 0.125 relative is 95 mmHg. All rows
// are first set as adsorption rows, and the count is then lowered to place the start of
// desorption.
CGasCollPressTable TableOf(const std::vector<double>& relative, std::uint16_t adsorptionCount,
                           std::vector<std::uint16_t> reports)
{
    CGasCollPressTable table(std::move(reports));
    std::vector<double> zeros(relative.size(), 0.0);
    std::vector<double> measured;
    for (double r : relative)
        measured.push_back(r * 760.0);
    table.SetPoints(measured, relative, zeros, zeros, 0);
    table.SetAdsorptionCount(adsorptionCount);
    return table;
}

} // namespace

TEST(CollPressTableTest, SetPointCutsGrowsAndKeepsTheAdsorptionCountWithinTheRows)
{
    CGasCollPressTable table;
    for (std::uint16_t i = 0; i < 6; ++i)
        table.SetPoint(i, 10.0 * (i + 1), 1.0, i, true);
    ASSERT_EQ(table.GetCount(), 6);
    ASSERT_EQ(table.GetAdsorptionCount(), 6);

    // Setting a row makes it the last one: rows 4 and 5 go, and the adsorption count, until now 6,
    // is held to the 4 rows left. The pressure is stored in two columns, 0 and 3.
    table.SetPoint(3, 55.0, 2.5, 9, false);
    EXPECT_EQ(table.GetCount(), 4);
    EXPECT_EQ(table.GetAdsorptionCount(), 4);
    EXPECT_EQ(table.GetAt(3).ValueAt(0), 55.0);
    EXPECT_EQ(table.GetAt(3).ValueAt(3), 55.0);
    EXPECT_EQ(table.GetAt(3).ValueAt(2), 2.5);
    EXPECT_EQ(table.GetAt(3).GetMinutes(), 9);

    table.SetPoint(6, 80.0, 1.0, 12, false); // desorption point after a gap of defaults
    EXPECT_EQ(table.GetCount(), 7);
    EXPECT_EQ(table.GetAdsorptionCount(), 4);
}

TEST(CollPressTableTest, DesorptionStartDependsOnWherePoWasMeasured)
{
    CGasCollPressTable table;
    EXPECT_EQ(table.GetDesorptionStart(), 0);
    table.SetAdsorptionCount(10);
    // The last adsorption row also opens the desorption branch, hence 10 - 1 = 9; with Po measured
    // on the sample the branches share no row. An empty table gives 0 and does not wrap below it.
    EXPECT_EQ(table.GetDesorptionStart(), 9);
    table.SetPoOnSample(true);
    EXPECT_EQ(table.GetDesorptionStart(), 10);
}

TEST(CollPressTableTest, SetPointsRefusesListsThatDoNotFitTogether)
{
    CGasCollPressTable table;
    const std::vector<double> three{1, 2, 3};
    EXPECT_TRUE(table.SetPoints(three, three, three, three, 1));
    EXPECT_EQ(table.GetCount(), 3);
    // The last argument counts the desorption rows, so 3 rows with 1 of them leave 2 for
    // adsorption.
    EXPECT_EQ(table.GetAdsorptionCount(), 2);
    EXPECT_EQ(table.GetAt(2).ValueAt(3), 3.0);

    // A refused call does not keep the old rows: the table is left empty, so a caller must not
    // count on its former content after a false.
    EXPECT_FALSE(table.SetPoints(three, three, three, {1, 2}, 1));
    EXPECT_EQ(table.GetCount(), 0);
    // Three desorption rows out of three would leave no adsorption row, which is refused, although
    // a wholly empty set of lists is accepted.
    EXPECT_FALSE(table.SetPoints(three, three, three, three, 3));
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetAdsorptionCount(), 0);
    EXPECT_TRUE(table.SetPoints({}, {}, {}, {}, 0));
    EXPECT_EQ(table.GetAdsorptionCount(), 0);
}

TEST(CollPressTableTest, VersionThreeRoundTripsAndOlderBodiesCarryTheConversionSwitch)
{
    CGasCollPressTable table({103, 107});
    table.SetPoint(0, 20.0, 1.0, 3, true);
    table.SetPoint(1, 200.0, 2.0, 5, true);
    table.SetPoint(2, 100.0, 3.0, 8, false);
    table.GetAt(1).SetFlag(1, true);
    table.SetPressureKind(1);
    const std::string bytes = WriteOut(table);
    // GetSize must agree with the bytes really written.
    ASSERT_EQ(bytes.size(), table.GetSize());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 3);

    CGasCollPressTable back({103, 107});
    ASSERT_TRUE(ReadFrom(back, bytes));
    EXPECT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetAdsorptionCount(), 2);
    EXPECT_EQ(back.GetPressureKind(), 1);
    EXPECT_EQ(back.GetAt(2).ValueAt(0), 100.0);
    EXPECT_EQ(back.GetAt(2).GetMinutes(), 8);
    EXPECT_TRUE(back.GetAt(1).TestFlag(1));
    EXPECT_FALSE(back.GetAt(1).TestFlag(0));

    // The same rows in a version-2 body: the switch follows the two words.
    const std::string rows = WriteOut(table.Rows());
    // Version 3 ends after two words, the first being the adsorption count. These older versions
    // carry a third word, the conversion switch, and 0 shows that it was read.
    for (std::uint8_t version : {1, 2}) {
        CGasCollPressTable old;
        ASSERT_TRUE(ReadFrom(old, Bytes().U8(version).Raw(rows).U16(2).U16(0).U16(0).Str())) << int(version);
        EXPECT_EQ(old.GetSelectionConversion(), 0);
        EXPECT_EQ(old.GetAdsorptionCount(), 2);
    }
}

TEST(CollPressTableTest, RefusesNewerTruncatedAndOverlongRecords)
{
    CGasCollPressTable table;
    table.SetPoint(0, 20.0, 1.0, 3, true);
    const std::string rows = WriteOut(table.Rows());
    CGasCollPressTable back;
    EXPECT_FALSE(ReadFrom(back, Bytes().U8(4).Raw(rows).U16(1).U16(0).Str()));
    // The second closing word is missing. A failed read must leave no rows behind.
    EXPECT_FALSE(ReadFrom(back, Bytes().U8(3).Raw(rows).U16(1).Str()));
    EXPECT_EQ(back.GetCount(), 0);
    // A row count far beyond the bytes left fails before anything is made.
    std::string big = rows;
    // The row count follows the leading byte, low byte first, so these two bytes make it 0x7FFF,
    // or 32767 rows.
    big[1] = '\xFF';
    big[2] = '\x7F';
    EXPECT_FALSE(ReadFrom(back, Bytes().U8(3).Raw(big).U16(1).U16(0).Str()));
    // An adsorption count beyond the rows is held to the rows.
    ASSERT_TRUE(ReadFrom(back, Bytes().U8(3).Raw(rows).U16(40).U16(0).Str()));
    EXPECT_EQ(back.GetAdsorptionCount(), 1);
}

TEST(CollPressTableTest, MergeTakesTheStoredPointsOnlyWhenItHasAtLeastAsMany)
{
    CGasCollPressTable mine;
    mine.SetPoint(0, 10.0, 1.0, 1, true);
    mine.SetPoint(1, 20.0, 1.0, 2, true);
    CGasCollPressTable stored;
    for (std::uint16_t i = 0; i < 3; ++i)
        stored.SetPoint(i, 100.0 + i, 5.0, 7, true);
    stored.SetPoOnSample(true);

    // Three stored rows against two: all rows, the adsorption count and the Po-on-sample state are
    // taken over, replacing the own rows instead of adding to them.
    EXPECT_EQ(mine.MergeFrom(stored), 1);
    EXPECT_EQ(mine.GetCount(), 3);
    EXPECT_EQ(mine.GetAdsorptionCount(), 3);
    EXPECT_TRUE(mine.IsPoOnSample());
    EXPECT_EQ(mine.GetAt(0).ValueAt(0), 100.0);
    EXPECT_EQ(mine.GetAt(1).GetMinutes(), 7);

    CGasCollPressTable fewer;
    fewer.SetPoint(0, 1.0, 1.0, 1, true);
    // One row against three: the merge returns 0 and changes nothing.
    EXPECT_EQ(mine.MergeFrom(fewer), 0);
    EXPECT_EQ(mine.GetAt(0).ValueAt(0), 100.0);
}

TEST(CollPressTableTest, CopySelectionsTakesEveryBit)
{
    CGasCollPressTable a;
    CGasCollPressTable b;
    a.SetPoint(1, 1.0, 1.0, 1, true);
    b.SetPoint(1, 1.0, 1.0, 1, true);
    a.GetAt(1).SetFlag(0, true);
    a.GetAt(1).SetFlag(30, true);
    // This bit is set only in the target. Equal words afterwards mean that the selection is
    // replaced, not combined with what was there.
    b.GetAt(1).SetFlag(5, true);
    b.CopySelectionsFrom(a);
    EXPECT_EQ(b.GetAt(1).GetSelectionWord(), a.GetAt(1).GetSelectionWord());
}

// Older tables marked the points a report used; after the conversion a
// report keeps a pressure range and a set bit leaves the point out.
TEST(CollPressTableTest, OldSelectionsBecomeRangesAndLeaveOutBits)
{
    const std::vector<double> relative{0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4};
    struct Case {
        std::vector<int> selected;
        double low, high;
        std::vector<int> leftOut;
    };
    // An edge lies halfway between the outermost chosen point and its neighbour: points 2 to 5
    // give (0.1 + 0.15) / 2 = 0.125 and (0.3 + 0.35) / 2 = 0.325. A choice reaching the first or
    // last row opens that end to 0 or 1. Points inside the range that were not chosen get the
    // left-out bit, and no choice at all gives the empty range 1 to 1.
    const Case cases[] = {
        {{2, 3, 4, 5}, 0.125, 0.325, {}},
        {{2, 4, 5}, 0.125, 0.325, {3}},
        {{}, 1.0, 1.0, {}},
        {{0, 1, 7}, 0.0, 1.0, {2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        CGasCollPressTable table = TableOf(relative, 8, {103, 102});
        for (int i : c.selected)
            table.GetAt(static_cast<std::uint16_t>(i)).SetFlag(0, true);
        FakeOptions options;
        options.ranges[103] = {};
        // Report 102 has no bits set, yet it does not get the empty range: its former 0.2 to 0.3
        // is opened to 0 to 1.
        options.ranges[102] = {true, 0.2, 0.3};
        // Forced, because a table made here was never read from an older layout and would
        // otherwise keep its bits.
        ASSERT_TRUE(table.InitPointSelections(options, true));
        EXPECT_DOUBLE_EQ(options.ranges[103].low, c.low);
        EXPECT_DOUBLE_EQ(options.ranges[103].high, c.high);
        EXPECT_EQ(options.ranges[102].low, 0.0);
        EXPECT_EQ(options.ranges[102].high, 1.0);
        for (std::uint16_t i = 0; i < 8; ++i) {
            const bool expected = std::find(c.leftOut.begin(), c.leftOut.end(), i) != c.leftOut.end();
            EXPECT_EQ(table.GetAt(i).TestFlag(0), expected) << "point " << i;
        }
    }
}

// A report whose range is in absolute pressures takes its edges from the
// measured pressures (mmHg) and its open end at 1000 mmHg; a report the
// options do not hold keeps its points' bits as they are.
TEST(CollPressTableTest, OldSelectionsOfAnAbsoluteRangeUseMeasuredPressures)
{
    const std::vector<double> relative{0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4};
    struct Case {
        std::vector<int> selected;
        double low, high;
    };
    // The same halfway rule on measured pressures: 95 to 247 mmHg for the first row. Points 6 and
    // 7 reach the last row, so their range starts at 247 and ends at the open end.
    const Case cases[] = {
        {{2, 3, 4, 5}, 0.125 * 760.0, 0.325 * 760.0},
        {{6, 7}, 0.325 * 760.0, 1000.0},
        {{}, 1000.0, 1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.size());
        CGasCollPressTable table = TableOf(relative, 8, {103, 106});
        for (int i : c.selected) {
            table.GetAt(static_cast<std::uint16_t>(i)).SetFlag(0, true);
            // Report 106 gets the same bits as 103, so the test can show that they survive as they
            // were while those of 103 are converted.
            table.GetAt(static_cast<std::uint16_t>(i)).SetFlag(1, true);
        }
        FakeOptions options;
        options.ranges[103] = {false, 0.0, 0.0};
        ASSERT_TRUE(table.InitPointSelections(options, true));
        EXPECT_FALSE(options.ranges[103].relative);
        EXPECT_NEAR(options.ranges[103].low, c.low, 1e-9);
        EXPECT_NEAR(options.ranges[103].high, c.high, 1e-9);
        EXPECT_EQ(options.ranges.count(106), 0u) << "no range made for a report the options do not hold";
        for (std::uint16_t i = 0; i < 8; ++i) {
            const bool selected = std::find(c.selected.begin(), c.selected.end(), i) != c.selected.end();
            EXPECT_EQ(table.GetAt(i).TestFlag(1), selected) << "point " << i;
        }
    }
}

// A selection among pressures below 0 (a faulty older table) gives no
// range below 0 but the open end, as no selection does.
TEST(CollPressTableTest, OldSelectionBelowZeroGivesTheOpenEnd)
{
    CGasCollPressTable table = TableOf({-0.3, -0.2, -0.1, 0.1}, 4, {103});
    // The halfway edges would be -0.25 and -0.15, both below 0. The result equals that of no
    // selection, and the bit set here is cleared too.
    table.GetAt(1).SetFlag(0, true);
    FakeOptions options;
    options.ranges[103] = {};
    ASSERT_TRUE(table.InitPointSelections(options, true));
    EXPECT_DOUBLE_EQ(options.ranges[103].low, 1.0);
    EXPECT_DOUBLE_EQ(options.ranges[103].high, 1.0);
    for (std::uint16_t i = 0; i < 4; ++i)
        EXPECT_FALSE(table.GetAt(i).TestFlag(0)) << i;
}

TEST(CollPressTableTest, DesorptionSelectionRunningToTheLastRowOpensTheRangeToZero)
{
    // Adsorption 0.1 to 0.9 (top point shared), desorption 0.9 down to 0.2.
    CGasCollPressTable table = TableOf({0.1, 0.5, 0.9, 0.7, 0.5, 0.3, 0.2}, 3, {107, 100});
    // Report 107 takes its range from the desorption rows. The upper edge is (0.7 + 0.5) / 2 =
    // 0.6, and since row 6 is the last one the lower end opens to 0.
    for (std::uint16_t i : {4, 5, 6})
        table.GetAt(i).SetFlag(0, true);
    // Report 100 has one chosen point on each branch. They become the two summary pressures, 0.5
    // from adsorption and 0.3 from desorption, instead of a range, and their bits are cleared.
    table.GetAt(1).SetFlag(1, true);
    table.GetAt(5).SetFlag(1, true);
    FakeOptions options;
    options.ranges[107] = {};
    options.ranges[100] = {};
    ASSERT_TRUE(table.InitPointSelections(options, true));
    EXPECT_DOUBLE_EQ(options.ranges[107].low, 0.0);
    EXPECT_DOUBLE_EQ(options.ranges[107].high, 0.6);
    EXPECT_DOUBLE_EQ(options.summaryAdsorption, 0.5);
    EXPECT_DOUBLE_EQ(options.summaryDesorption, 0.3);
    for (std::uint16_t i = 0; i < 7; ++i)
        EXPECT_FALSE(table.GetAt(i).TestFlag(1)) << i;

    // A table stored at version 2 or later keeps its bits unless forced.
    CGasCollPressTable current;
    ASSERT_TRUE(ReadFrom(current, WriteOut(table)));
    EXPECT_FALSE(current.InitPointSelections(options, false));
}

// A table read from a layout before version 2 converts its point choices by
// itself, once; a table made or stored since keeps its bits.
TEST(CollPressTableTest, ATableOfAnOlderFileConvertsOnceWithoutBeingForced)
{
    CGasCollPressTable made = TableOf({0.05, 0.1, 0.15, 0.2}, 4, {103});
    made.GetAt(1).SetFlag(0, true);
    made.GetAt(2).SetFlag(0, true);
    std::string stored = WriteOut(made);
    stored[0] = 1;                  // the layout byte of an older file
    stored += Bytes().U16(1).Str(); // its selection state
    CGasCollPressTable older({103});
    ASSERT_TRUE(ReadFrom(older, stored));
    EXPECT_TRUE(older.HasOlderSelections());

    FakeOptions options;
    options.ranges[103] = {};
    EXPECT_TRUE(older.InitPointSelections(options, false));
    // Rows 1 and 2 were used: (0.05 + 0.1) / 2 = 0.075 and (0.15 + 0.2) / 2 = 0.175.
    EXPECT_DOUBLE_EQ(options.ranges[103].low, 0.075);
    EXPECT_DOUBLE_EQ(options.ranges[103].high, 0.175);
    EXPECT_FALSE(older.GetAt(1).TestFlag(0)) << "a used point is no longer left out";
    // A second run would take the bits, which now mean left out, for used points again, so the
    // table must remember that it has converted.
    EXPECT_FALSE(older.InitPointSelections(options, false)) << "converted once";
    EXPECT_FALSE(made.InitPointSelections(options, false)) << "a table never stored keeps its bits";
}

// With the selection-conversion switch off, a report's bits follow the
// points' assignment flags (over all rows, both branches) and no range is
// made; a report the options do not hold keeps its bits.
TEST(CollPressTableTest, ConversionSwitchOffTakesTheAssignmentFlags)
{
    CGasCollPressTable table = TableOf({0.1, 0.2, 0.3, 0.4, 0.3, 0.2}, 4, {103, 106});
    table.SetSelectionConversion(0);
    // The two patterns are exact opposites, so each row's bit for report 103 has to change, while
    // report 106 has to keep the selected pattern. Rows 2 and 4 share the pressure 0.3 on
    // different branches with different flags, so the bits must follow the row and not the
    // pressure.
    const std::uint8_t assigned[] = {0, 1, 0, 1, 1, 0};
    const bool selected[] = {true, false, true, false, false, true};
    for (std::uint16_t i = 0; i < 6; ++i) {
        table.GetAt(i).SetAssignmentFlag(assigned[i]);
        table.GetAt(i).SetFlag(0, selected[i]);
        table.GetAt(i).SetFlag(1, selected[i]);
    }
    FakeOptions options;
    // Distinctive limits, so that a range written by the conversion would be noticed.
    options.ranges[103] = {true, 0.25, 0.5};
    ASSERT_TRUE(table.InitPointSelections(options, true));
    EXPECT_DOUBLE_EQ(options.ranges[103].low, 0.25) << "no range is made";
    EXPECT_DOUBLE_EQ(options.ranges[103].high, 0.5);
    for (std::uint16_t i = 0; i < 6; ++i) {
        EXPECT_EQ(table.GetAt(i).TestFlag(0), assigned[i] != 0) << "point " << i;
        EXPECT_EQ(table.GetAt(i).TestFlag(1), selected[i]) << "point " << i;
    }
}
