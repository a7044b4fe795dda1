// The rules the t-plot and alpha-s option editors keep, without windows: the
// t-plot's thickness window, the alpha-s reference table's row rules and its
// "*.ALS" reference files.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "reports/isotherm/AlphaSReferenceTable.h"
#include "reports/isotherm/ThicknessRangeRule.h"

namespace {

using Table = std::vector<CKVPoint>;

// Exercises the t-plot thickness window and the alpha-s reference table through plain function
// calls on doubles and point vectors. The rules change the bounds or table passed in, so each
// check copies or rebuilds its input and then compares what is left in it. File reading and
// writing go through strings and string streams, so nothing touches the disk. ExpectTable compares
// two tables row by row within 1e-12, and its size assertion comes first because the loop indexes
// both tables by the same row.
void ExpectTable(const Table& table, const Table& expected)
{
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_NEAR(table[i].x, expected[i].x, 1e-12) << "row " << i;
        EXPECT_NEAR(table[i].y, expected[i].y, 1e-12) << "row " << i;
    }
}

} // namespace

TEST(ThicknessRange, TypedBoundsKeepAWindowOfAtLeastATenthInsideZeroTo999)
{
    // One row per typed bound: lowerTyped picks which rule runs, and the wanted pair is what that
    // rule leaves in the two variables.
    struct SCase {
        const char* name;
        bool lowerTyped;
        double lower, upper;             // after the typing
        double wantLower, wantUpper;
    };
    // The bound just typed is kept and the other one gives way: lower 5.0 typed onto upper 5.0
    // moves the upper to 5.1. Only the limits move the typed bound itself: lower 999 falls back to
    // 998.9 so that a tenth still fits below 999, and upper 0.05 rises to 0.1 with the lower at 0.
    const SCase cases[] = {
        {"lower 999", true, 999.0, 5.0, 998.9, 999.0},
        {"lower onto the upper", true, 5.0, 5.0, 5.0, 5.1},
        {"lower below the upper", true, 3.0, 5.0, 3.0, 5.0},
        {"upper 0.05 under lower 3.5", false, 3.5, 0.05, 0.0, 0.1},
        {"upper onto the lower", false, 3.5, 3.5, 3.4, 3.5},
        {"upper above the lower", false, 3.5, 6.0, 3.5, 6.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rules adjust both bounds in place, so they get copies and the case keeps its inputs.
        double lower = c.lower, upper = c.upper;
        if (c.lowerTyped)
            thickness_range::AfterLowerTyped(lower, upper);
        else
            thickness_range::AfterUpperTyped(lower, upper);
        EXPECT_NEAR(lower, c.wantLower, 1e-12);
        EXPECT_NEAR(upper, c.wantUpper, 1e-12);
    }
}

// New rows are worked out from their neighbours, while typed values are only accepted or refused
// against them.
TEST(AlphaSReferenceTable, RowsAreInsertedAppendedAndTypedInOrder)
{
    using namespace alphas_reference;
    Table table{CKVPoint(0.1, 5.0), CKVPoint(0.2, 8.0)};
    Table appended = table;
    ASSERT_TRUE(Append(appended));
    // An appended row repeats the last step: 0.2 + (0.2 - 0.1) = 0.3 and 8 + (8 - 5) = 11.
    ExpectTable(appended, {CKVPoint(0.1, 5.0), CKVPoint(0.2, 8.0), CKVPoint(0.3, 11.0)});
    Table inserted = table;
    ASSERT_TRUE(InsertBefore(inserted, 1));
    // An inserted row is the midpoint of its neighbours: (0.1 + 0.2) / 2 = 0.15 and (5 + 8) / 2 =
    // 6.5. Before the first row the neighbour is zero, which gives x = 0.05 below.
    ExpectTable(inserted, {CKVPoint(0.1, 5.0), CKVPoint(0.15, 6.5), CKVPoint(0.2, 8.0)});
    ASSERT_TRUE(InsertBefore(inserted, 0));
    EXPECT_NEAR(inserted[0].x, 0.05, 1e-12);
    Table lone{CKVPoint(0.3, 2.0)};
    ASSERT_TRUE(Append(lone));
    // With a single row the step is taken from the origin, so both values double.
    ExpectTable(lone, {CKVPoint(0.3, 2.0), CKVPoint(0.6, 4.0)});
    // The plain step would give 0.9 + 0.4 = 1.3 and 900 + 500 = 1400; both columns stop at their
    // limits, 1.0 and 1000.
    Table nearOne{CKVPoint(0.5, 400.0), CKVPoint(0.9, 900.0)};
    ASSERT_TRUE(Append(nearOne));
    EXPECT_DOUBLE_EQ(nearOne.back().x, 1.0) << "clamped to the relative-pressure limit";
    EXPECT_DOUBLE_EQ(nearOne.back().y, 1000.0);

    // The empty table shows the lone lowest point, before which nothing goes.
    Table empty;
    EXPECT_TRUE(EnsureNotEmpty(empty));
    EXPECT_FALSE(InsertBefore(empty, 0));
    EXPECT_EQ(empty.size(), 1u);

    // Typed values keep both columns rising (first and last rows too).
    struct SCell {
        std::size_t row;
        int column;
        double v;
        bool accepted;
    };
    const Table three{CKVPoint(0.1, 5.0), CKVPoint(0.2, 8.0), CKVPoint(0.3, 11.0)};
    // Equality with a neighbour is refused as well: 0.1 in row 1 equals row 0's x. At the open end
    // x may reach 1.0, but y must stay under 1000.
    const SCell cells[] = {
        {0, 0, 1e-9, true},  {0, 0, 0.15, true}, {0, 0, 0.25, false}, // the first row may not pass the second
        {1, 0, 0.1, false},  {1, 0, 0.25, true}, {2, 0, 1.0, true},  {2, 0, 0.2, false},
        {0, 1, 0.0001, true}, {0, 1, 9.0, false}, {2, 1, 999.0, true}, {2, 1, 1000.0, false},
    };
    for (const SCell& c : cells)
        EXPECT_EQ(AcceptsValue(three, c.row, c.column, c.v), c.accepted)
            << "row " << c.row << " column " << c.column << " value " << c.v;
}

TEST(AlphaSReferenceFile, ReadsWhatItWritesAndRefusesAHeadingFirst)
{
    using namespace alphas_reference;
    const Table table{CKVPoint(0.0123456789, 1.23456789), CKVPoint(0.4, 12.5), CKVPoint(0.95, 321.0)};
    const std::string text = Text(48.25, table);
    // The heading line is ten characters plus CR and LF, hence the twelve compared.
    EXPECT_EQ(text.substr(0, 12), "Area=48.25\r\n");
    EXPECT_NE(text.find("0.0123457\t1.23457\r\n"), std::string::npos) << text;
    Table back;
    double area = -1.0;
    std::istringstream in(text);
    const SReadResult read = Read(in, back, area);
    EXPECT_EQ(read.taken, 3u);
    EXPECT_FALSE(read.NeedsMessage());
    EXPECT_DOUBLE_EQ(area, 48.25);
    // Numbers are written with six significant digits, so the value read back is the rounded
    // 0.0123457, not the 0.0123456789 that went in.
    EXPECT_NEAR(back[0].x, 0.0123457, 1e-12);
    EXPECT_NEAR(back[2].y, 321.0, 1e-12);

    struct SFile {
        const char* name;
        std::string text;
        std::size_t taken;
        double area;
    };
    // A reference of 10001 points: the first 10000 are taken, and the user
    // is told that the rest was left out.
    std::string longFile = "Area=5\n";
    // Each x stays below 1 (the last is 0.50005) and each y below 1000 (the last is 101.01), so
    // only the point limit can drop a row.
    for (int i = 1; i <= 10001; ++i)
        longFile += std::to_string(i / 20000.0) + "\t" + std::to_string(1.0 + i / 100.0) + "\n";
    const SFile files[] = {
        {"no Area line: read from the first line, area 0", "0.1 5\n0.2,8\n", 2, 0.0},
        {"points past the 10000th left out", longFile, 10000, 5.0},
        {"a heading first yields nothing", "Area=10\nP/Po\tQuantity\n0.1\t5\n", 0, 10.0},
        {"a blank first line yields nothing", "\n0.1\t5\n", 0, 0.0},
        {"x of 0 or 1 and y of 1000 skipped after a point", "0.1\t5\n1\t6\n0\t7\n0.3\t1000\n0.4\t9\n", 2, 0.0},
        {"trailing characters after a number", "Area=20m2\r\n0.1x\t5y\r\n", 1, 20.0},
    };
    for (const SFile& f : files) {
        SCOPED_TRACE(f.name);
        std::istringstream is(f.text);
        // Starting with a row in the table and an area of -1 shows that both are overwritten even
        // when no point is taken.
        Table t{CKVPoint(0.5, 1.0)};
        double a = -1.0;
        const SReadResult r = Read(is, t, a);
        EXPECT_EQ(r.taken, f.taken);
        EXPECT_EQ(t.size(), f.taken) << "the table is replaced";
        EXPECT_DOUBLE_EQ(a, f.area);
        // The user gets a message when nothing was read and when the point limit cut the file
        // short.
        EXPECT_EQ(r.NeedsMessage(), f.taken == 0 || f.taken == 10000u);
    }
}
