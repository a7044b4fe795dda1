// The reference-table thickness editor's rules and its "*.THK" file.

#include <gtest/gtest.h>

#include <sstream>

#include "calc/Equation.h"
#include "foundation/QuantityTypes.h"
#include "foundation/CUnitCategory.h"
#include "foundation/UnitCategories.h"
#include "reports/editors/ThicknessReferenceTable.h"

namespace {

// The table is cleared first so that it holds just the rows given, whatever points a new equation
// may start with.
UserDefinedEquation TableOf(std::initializer_list<std::pair<double, double>> rows)
{
    UserDefinedEquation table;
    table.ClearTable();
    for (const auto& [p, t] : rows)
        table.AddPoint(p, t);
    return table;
}

// Copies the rows out as they are at the call, so it has to be called again after an edit. In each
// row x is the relative pressure and y the thickness.
std::vector<CKVPoint> Rows(const UserDefinedEquation& table)
{
    std::vector<CKVPoint> points;
    table.GetPoints(points);
    return points;
}

const TFormatter<double>& Pressure()
{
    return DPressureRel::GetStaticFormatter();
}
const TFormatter<double>& Thickness()
{
    return DThickness::GetStaticFormatter();
}

} // namespace

TEST(ThicknessReferenceTable, NewTableShowsTheLowerBoundsRow)
{
    UserDefinedEquation table = TableOf({});
    // An empty table gets one row at the lower bounds of both columns. The second call below finds
    // a row and reports that it added nothing.
    EXPECT_TRUE(EnsureReferenceFirstRow(table));
    const auto rows = Rows(table);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].x, 1e-9);
    EXPECT_DOUBLE_EQ(rows[0].y, 0.001);
    EXPECT_FALSE(EnsureReferenceFirstRow(table));
}

TEST(ThicknessReferenceTable, RowCommands)
{
    UserDefinedEquation two = TableOf({{0.1, 3}, {0.2, 4}});
    // The new row continues the step between the last two: 0.2 + 0.1 = 0.3 and 4 + 1 = 5.
    ASSERT_EQ(AppendReferenceRow(two), ETCurveEdit::kDone);
    EXPECT_NEAR(Rows(two)[2].x, 0.3, 1e-12);
    EXPECT_NEAR(Rows(two)[2].y, 5, 1e-12);

    UserDefinedEquation one = TableOf({{0.1, 3}});
    // A single row has no earlier row to take a step from, so both of its values are doubled.
    ASSERT_EQ(AppendReferenceRow(one), ETCurveEdit::kDone);
    EXPECT_NEAR(Rows(one)[1].x, 0.2, 1e-12);
    EXPECT_NEAR(Rows(one)[1].y, 6, 1e-12);

    UserDefinedEquation first = TableOf({{0.1, 3}});
    // Above the first row the lower bounds serve as the missing neighbour, and the new row is
    // halfway: (3 + 0.001) / 2 = 1.5005 for the thickness.
    ASSERT_EQ(InsertReferenceRow(first, 0), ETCurveEdit::kDone);
    EXPECT_DOUBLE_EQ(Rows(first)[0].x, (0.1 + 1e-9) / 2);
    EXPECT_DOUBLE_EQ(Rows(first)[0].y, 1.5005);

    UserDefinedEquation middle = TableOf({{0.1, 3}, {0.2, 4}});
    // Between two rows the new one takes the mean of both columns.
    ASSERT_EQ(InsertReferenceRow(middle, 1), ETCurveEdit::kDone);
    EXPECT_NEAR(Rows(middle)[1].x, 0.15, 1e-12);
    EXPECT_NEAR(Rows(middle)[1].y, 3.5, 1e-12);

    UserDefinedEquation bottom = TableOf({});
    EnsureReferenceFirstRow(bottom);
    // The only row already sits on the lower bounds, so nothing fits below it; the table must stay
    // as it was.
    EXPECT_EQ(InsertReferenceRow(bottom, 0), ETCurveEdit::kAtLowerBound);
    EXPECT_EQ(Rows(bottom).size(), 1u);

    UserDefinedEquation empty = TableOf({});
    EXPECT_EQ(AppendReferenceRow(empty), ETCurveEdit::kRefused);
    EXPECT_EQ(DeleteReferenceRow(empty, 0), ETCurveEdit::kRefused);
    UserDefinedEquation last = TableOf({{0.1, 3}});
    // Even the last row may be deleted. That leaves an empty table, which the next call fills with
    // the lower-bounds row again.
    EXPECT_EQ(DeleteReferenceRow(last, 0), ETCurveEdit::kDone);
    EXPECT_TRUE(EnsureReferenceFirstRow(last));
}

TEST(ThicknessReferenceTable, TypedCellsStayInOrderAndNonNumbersAreRefused)
{
    UserDefinedEquation table = TableOf({{0.1, 3}, {0.2, 4}, {0.3, 5}});
    // Column 0 is the pressure and column 1 the thickness. Validation does not store anything, so
    // each case is judged against the same three rows: 0.25 is accepted in row 1 and later in row
    // 2 as well, which would be out of order had the first one been kept.
    struct Case {
        int row, column;
        CStr text;
        ETCurveCell result;
    } cases[] = {
        {1, 0, CStr(u"0.3"), ETCurveCell::kOutOfOrder}, // equal to the upper neighbour
        {1, 0, CStr(u"0.1"), ETCurveCell::kOutOfOrder}, // equal to the lower neighbour
        {1, 0, CStr(u"0.25"), ETCurveCell::kAccepted},
        {0, 0, CStr(u"0.2"), ETCurveCell::kOutOfOrder}, // row 0 stays below row 1
        {0, 0, CStr(u"0.05"), ETCurveCell::kAccepted},
        {2, 0, CStr(u"0.25"), ETCurveCell::kAccepted},
        {2, 0, CStr(u"0.2"), ETCurveCell::kOutOfOrder},
        // Thicknesses are typed in the unit shown (ångström or nanometres).
        {1, 1, Thickness().FormatEdit(4.5), ETCurveCell::kAccepted},
        {1, 1, Thickness().FormatEdit(5), ETCurveCell::kOutOfOrder},
        {1, 0, CStr(u"abc"), ETCurveCell::kNotANumber},
        // The last row meets the formatter's limit: a relative pressure may
        // sit on it, a thickness stays below it.
        {2, 0, Pressure().FormatEdit(Pressure().GetMaximum()), ETCurveCell::kAccepted},
        {2, 1, Thickness().FormatEdit(Thickness().GetMaximum()), ETCurveCell::kOutOfOrder},
        {2, 1, Thickness().FormatEdit(Thickness().GetMaximum() - 1), ETCurveCell::kAccepted},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateReferenceCell(table, c.row, c.column, c.text, Pressure(), Thickness()), c.result)
            << c.row << "," << c.column;

    // A text that is not a number changes nothing.
    EXPECT_EQ(CommitReferenceCell(table, 1, 1, u"x"_s, Pressure(), Thickness()), ETCurveCell::kNotANumber);
    EXPECT_DOUBLE_EQ(Rows(table)[1].y, 4);
    // 4.5 lies between the neighbours 3 and 5, so this time the cell is stored.
    EXPECT_EQ(CommitReferenceCell(table, 1, 1, Thickness().FormatEdit(4.5), Pressure(), Thickness()),
              ETCurveCell::kAccepted);
    // The value went through text in the shown unit and back, hence a tolerance and not an exact
    // match.
    EXPECT_NEAR(Rows(table)[1].y, 4.5, 1e-9);
}

TEST(ThicknessReferenceTable, ImportSkipsLinesThatAreNotAPointInRange)
{
    // Only the first line is a point, read despite its comma and carriage return. The others have
    // a pressure of 1.2, which is out of range, a negative thickness, words, or nothing at all.
    std::istringstream file("0.5,4.2\r\n1.2 4\n0.5 -1\r\nheader text\n\n");
    const auto rows = ReadThicknessTable(file, Thickness().GetMaximum());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].x, 0.5);
    EXPECT_DOUBLE_EQ(rows[0].y, 4.2);

    // A line over 999 characters ends the reading.
    std::istringstream longLine("0.1\t3\n" + std::string(1000, ' ') + "\n0.2\t4\n");
    // The row read before the long line is kept, and the one after it is never reached, so the
    // count is 1 and not 2.
    EXPECT_EQ(ReadThicknessTable(longLine, Thickness().GetMaximum()).size(), 1u);
}

TEST(ThicknessReferenceTable, ExportThenImportGivesTheSameTableInAnyShownUnit)
{
    const UserDefinedEquation table = TableOf({{0.05, 3.25}, {0.2, 4.5}, {0.6, 7.125}});
    const std::string text = ThicknessTableText(table);
    // A tab parts the columns and CR LF ends the row: 4 + 1 + 4 + 2 = 11 characters.
    EXPECT_EQ(text.substr(0, 11), "0.05\t3.25\r\n");
    // The active length unit is shared by the whole program, so it is noted here and put back
    // after the loop. The text is made once, before any switch, and must read back the same under
    // each unit.
    const std::int16_t before = units::Length.GetActiveUnit();
    int units = 0;
    // The unit table has no count; a row with the end code closes it.
    for (const SUnitRow* row = units::Length.GetTable(); row != nullptr && row->code != kUnitTableEnd; ++row) {
        units::Length.SetActiveUnit(row->code);
        ++units;
        std::istringstream is(text);
        UserDefinedEquation back = TableOf({});
        SetReferenceRows(back, ReadThicknessTable(is, Thickness().GetMaximum()));
        const auto a = Rows(table), b = Rows(back);
        ASSERT_EQ(a.size(), b.size()) << row->code;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_DOUBLE_EQ(a[i].x, b[i].x);
            EXPECT_DOUBLE_EQ(a[i].y, b[i].y);
        }
    }
    // With a single unit the loop would prove nothing about switching.
    EXPECT_GE(units, 2);
    units::Length.SetActiveUnit(before);
}

TEST(ThicknessReferenceTable, LongPathsAreShortenedWithAnEllipsis)
{
    const CStr path(u"/home/analyst/curves/reference materials/2026/silica/nonporous-reference-curve.THK");
    const CStr shortened = CompactPathName(path);
    // The path has 82 characters. It is cut to at most 54 by giving up folders, while the file
    // name at the end stays whole.
    EXPECT_LE(shortened.Str().size(), 54u);
    EXPECT_NE(shortened.Str().find(u"..."), std::u16string::npos);
    EXPECT_TRUE(shortened.Str().ends_with(u"nonporous-reference-curve.THK"));
    // A path that already fits comes back unchanged, without an ellipsis.
    EXPECT_EQ(CompactPathName(u"/a/b.THK"_s).Str(), u"/a/b.THK");
}
