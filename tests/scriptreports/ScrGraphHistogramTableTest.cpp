// The graph, histogram and table items: which records they take, how they
// place them, and the texts of the table's times.

#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/ReportGridDefaults.h"
#include "scriptreports/CScrRptGraph.h"
#include "scriptreports/CScrRptHistogram.h"
#include "scriptreports/CScrRptTable.h"
#include "scriptreports/ScrReportFixture.h"
#include "scriptreports/ScrVariables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Records = std::unique_ptr<CScrTableRecords>;

// Each value follows from its place: record i holds value + i + k for variable k. With the default
// of 1, record 3 holds 4.0 for variable 0 and 5.0 for variable 1, so a test can tell from a number
// which record and variable it came from. The number of times sets the number of records.
Records Values(std::uint16_t n, const std::vector<std::uint32_t>& times, float value = 1.0f)
{
    return scrtest::MakeRecords(n, static_cast<std::uint32_t>(times.size()), [&](std::uint32_t i) { return times[i]; },
                                [&](std::uint32_t i, std::size_t k) { return value + static_cast<float>(i + k); });
}

// Keeps the model together with the graph made in it. The graph pointer is null until Generate
// below has filled it, and Column follows it unchecked, so Column may only be called after
// Generate.
struct SGraph {
    CReportModel model;
    CReportGraphData* graph = nullptr;
    // Slot 0 holds a curve's x values (times or bin centres) and slot 1 its y values (recorded
    // values or counts).
    std::vector<double> Column(std::size_t curve, int slot) const
    {
        // A curve that does not exist and one without bound data both come back as an empty
        // vector. A test that expects emptiness therefore checks the curve count first.
        const CRSGraphCurveData* c = graph->GetCurveAt(curve);
        return c && c->slots[slot].bound ? c->slots[slot].bound->Values() : std::vector<double>{};
    }
};

// The graph goes out through g because ASSERT_NE compiles only in a function returning void.
void Generate(CScrRptItem& item, SGraph& g, const ScrVariableList& variables, const CScrTableRecords& records)
{
    CReportTypeData* report = g.model.AddReportTypeData(u"r"_s);
    // An item may answer with another kind of report item, as the table does with a text line when
    // it has no column. The cast turns that into null, which the next line reports.
    g.graph = dynamic_cast<CReportGraphData*>(item.Generate(*report, g.model, nullptr, variables, records, nullptr));
    ASSERT_NE(g.graph, nullptr);
}

TEST(ScrGraphItem, DefaultsDrawTimeFromTheFirstRecordWithLines)
{
    CScrRptGraph graph(0);
    EXPECT_EQ(graph.xMode, 1);
    EXPECT_EQ(graph.DrawType(), 1);
    // Symbols are off by default, so clearing the lines leaves nothing chosen to draw.
    graph.lines = 0;
    EXPECT_EQ(graph.DrawType(), 3) << "neither lines nor symbols draws both";
    // 90000 ms with t0 = 30000 ms.
    graph.xMode = 0;
    // Mode 0 ignores t0: 90000 / 60000 = 1.5 minutes. Mode 1 subtracts it first: (90000 - 30000) /
    // 60000 = 1.0.
    EXPECT_DOUBLE_EQ(graph.TimeX(90000, 30000), 1.5);
    graph.xMode = 1;
    EXPECT_DOUBLE_EQ(graph.TimeX(90000, 30000), 1.0);
}

// Ten records at step 3 give the graph three points, not four: 10 / 3 is rounded down, so record 9
// is left out. The x values are minutes from the first record, so record 3 at 180000 ms lies at
// 3.0.
TEST(ScrGraphItem, TakesEveryStepOfTheSelection)
{
    CScrRptGraph item(0);
    item.selection.step = 3;
    Records records = Values(2, {0, 60000, 120000, 180000, 240000, 300000, 360000, 420000, 480000, 540000});
    SGraph g;
    Generate(item, g, {0, 1}, *records);
    EXPECT_EQ(g.Column(0, 0), (std::vector<double>{0.0, 3.0, 6.0})) << "records 0, 3 and 6";
    EXPECT_EQ(g.Column(0, 1), (std::vector<double>{1.0, 4.0, 7.0})) << "variable 0 of those records";
    // Axis 0 is the x axis and the other six belong to the curve positions, present even though
    // only one position is enabled here.
    EXPECT_EQ(g.graph->GetAxisCount(), 7u) << "every position has its axis";
}

TEST(ScrGraphItem, AMissingVariableEmptiesTheWholeGraph)
{
    CScrRptGraph item(0);
    item.enabled[3] = 1;
    // Only variables 0 and 1 are recorded, so 9 cannot be found. Both curves are still created,
    // which keeps the count at 2, but neither gets any points.
    item.variable[3] = 9;
    Records records = Values(2, {0, 1000, 2000});
    SGraph g;
    Generate(item, g, {0, 1}, *records);
    ASSERT_EQ(g.graph->GetCurveCount(), 2u);
    EXPECT_TRUE(g.Column(0, 0).empty());
    EXPECT_TRUE(g.Column(0, 1).empty()) << "the curve whose variable exists is empty too";
}

TEST(ScrGraphItem, RefillAfterMoreRecordsReplacesThePoints)
{
    CScrRptGraph item(0);
    Records records = Values(2, {0, 1000});
    SGraph g;
    Generate(item, g, {0, 1}, *records);
    const float row[2] = {7.0f, 8.0f};
    records->AddRecord(2000, row, 2);
    // The graph already holds two points from Generate. Appending instead of replacing would leave
    // five points here, not three.
    item.FillCurves(*g.graph, g.model, {0, 1}, *records);
    EXPECT_EQ(g.Column(0, 1).size(), 3u);
}

// Each position's axis takes its scale settings; the first curve is red
// with symbol 1, a further one its position's default colour and symbol;
// the vertical axes take their curves' colours only once three or more
// curves share the graph (with two, the axes keep the program's colours).
TEST(ScrGraphItem, AxesAndCurvesTakeTheirPositionsSettings)
{
    // One further curve makes two in all, two make three, so the passes lie on either side of the
    // limit at which the axes change colour.
    for (const int furtherCurves : {1, 2}) {
        CScrRptGraph item(0);
        item.autoscale[1] = 0;
        item.minimum[1] = 5;
        item.maximum[1] = 50;
        item.linear[1] = 0;
        for (int p = 2; p < 2 + furtherCurves; ++p) {
            item.enabled[p] = 1;
            item.variable[p] = 1;
        }
        Records records = Values(2, {0, 60000});
        SGraph g;
        Generate(item, g, {0, 1}, *records);
        const CRSGraphAxisData& first = *g.graph->GetAxisAt(1);
        // The sum is 0 only if automatic scaling is off at both ends.
        EXPECT_EQ(first.autoMin + first.autoMax, 0);
        EXPECT_DOUBLE_EQ(first.minimum, 5);
        EXPECT_DOUBLE_EQ(first.maximum, 50);
        EXPECT_EQ(first.linear, 0);
        EXPECT_EQ(g.graph->GetAxisAt(2)->autoMin, 1) << "the second position scales itself";
        EXPECT_EQ(g.graph->GetAxisAt(0)->title, CStr(2157) + u" ("_s + CStr(10065) + u")"_s)
            << "time from the first record, in minutes";

        ASSERT_EQ(g.graph->GetCurveCount(), static_cast<std::size_t>(1 + furtherCurves));
        EXPECT_EQ(g.graph->GetCurveAt(0)->lineColor, 255);
        EXPECT_EQ(g.graph->GetCurveAt(0)->symbol, 1);
        EXPECT_EQ(g.graph->GetCurveAt(1)->lineColor, static_cast<std::int32_t>(GetDefaultCurveColor(1)));
        EXPECT_EQ(g.graph->GetCurveAt(1)->symbol, 2);

        const bool coloured = 1 + furtherCurves > 2;
        for (std::size_t p = 1; p <= 3; ++p) {
            const auto colour = static_cast<std::int32_t>(GetDefaultCurveColor(static_cast<unsigned>(p - 1)));
            // Comparing the match itself with coloured checks both directions: with three curves
            // each axis must have its colour, with two it must not. Axis p pairs with default
            // colour p - 1, since axis 0 is the x axis.
            EXPECT_EQ(g.graph->GetAxisAt(p)->gridColor == colour, coloured) << furtherCurves << " axis " << p;
        }
    }
}

// Runs the item over one variable whose record i holds values[i] and returns the counts per bin.
// The item comes from the caller, so its range, bins and scale can be set beforehand. The times
// are only the record numbers.
std::vector<double> Histogram(CScrRptHistogram& item, const std::vector<float>& values)
{
    Records records = scrtest::MakeRecords(1, static_cast<std::uint32_t>(values.size()),
                                           [](std::uint32_t i) { return i; },
                                           [&](std::uint32_t i, std::size_t) { return values[i]; });
    SGraph g;
    Generate(item, g, {0}, *records);
    return g.Column(0, 1);
}

// The curves plot the recorded values unscaled, so every axis names the
// variable's own unit, not the first unit its unit table offers.
TEST(ScrGraphItem, AxesNameTheUnitTheValuesAreIn)
{
    // Both variables are offered a unit that differs from their own, with a factor of 1000. An
    // axis that took its name from this table would show text 10126.
    scrvars::SetUnitTable(0, 0, {{10126, 1000.0}});
    scrvars::SetUnitTable(0, 1, {{10126, 1000.0}});
    CScrRptGraph item(0);
    // Mode 2 plots against a variable instead of time, the one named at position 0. The two
    // variables are swapped between x and y so that a mixed-up title would show.
    item.xMode = 2;
    item.variable[0] = 1;
    item.variable[1] = 0;
    CScrRptHistogram histogram(0);
    histogram.variable[0] = 1;
    Records records = Values(2, {0, 60000});
    SGraph g;
    Generate(item, g, {0, 1}, *records);
    SGraph h;
    Generate(histogram, h, {0, 1}, *records);
    // The unit tables are shared by all tests. They are emptied before the first ASSERT, because a
    // failing ASSERT leaves the test at once and would carry the entries into later tests. The
    // titles under test were already made by Generate.
    scrvars::SetUnitTable(0, 0, {});
    scrvars::SetUnitTable(0, 1, {});
    ASSERT_GT(g.graph->GetAxisCount(), 1u);
    ASSERT_GT(h.graph->GetAxisCount(), 0u);
    const auto title = [](std::uint16_t id) {
        return scrvars::GetName(0, id) + u" ("_s + scrvars::GetOwnUnitText(0, id) + u")"_s;
    };
    EXPECT_EQ(g.graph->GetAxisAt(0)->title, title(1)) << "graph x";
    EXPECT_EQ(g.graph->GetAxisAt(1)->title, title(0)) << "graph y";
    EXPECT_EQ(h.graph->GetAxisAt(0)->title, title(1)) << "histogram x";
    // The table's headings break the line between the name and the unit.
    scrvars::SetUnitTable(0, 0, {{10126, 1000.0}});
    CScrRptTable table(0);
    CReportModel tableModel;
    CReportTypeData* report = tableModel.AddReportTypeData(u"r"_s);
    auto* t = dynamic_cast<CReportTableData*>(table.Generate(*report, tableModel, nullptr, {0, 1}, *records, nullptr));
    scrvars::SetUnitTable(0, 0, {});
    ASSERT_NE(t, nullptr);
    ASSERT_GT(t->GetColumnCount(), 1u);
    // Column 0 is the time, so variable 0 stands in column 1.
    EXPECT_EQ(t->GetColumn(1)->heading, scrvars::GetName(0, 0) + u"\b ("_s + scrvars::GetOwnUnitText(0, 0) + u")"_s)
        << "table column of variable 0";
    // Guards the checks above: if a variable's own unit were the offered one, they would pass
    // whichever unit the items used.
    for (const std::uint16_t id : {0, 1})
        EXPECT_NE(scrvars::GetOwnUnitText(0, id), CStr(10126)) << "the fixture's own unit differs";
}

TEST(ScrHistogramItem, LinearBinsAndTheirOutsides)
{
    CScrRptHistogram item(0);
    const std::vector<double> counts =
        Histogram(item, {0.5f, 1.0f, std::numeric_limits<float>::quiet_NaN(), -0.1f, 0.0f});
    // With 128 bins from 0 to 1, a value v falls in bin v * 128, rounded down: 0.5 gives 64. The
    // lower limit belongs to the range and the upper does not, as 1.0 would give bin 128, one past
    // the last.
    ASSERT_EQ(counts.size(), 128u);
    EXPECT_EQ(counts[64], 1.0) << "0.5 in bin 64";
    EXPECT_EQ(counts[0], 1.0) << "0 in bin 0; -0.1 below is not drawn";
    double total = 0;
    for (const double c : counts)
        total += c;
    EXPECT_EQ(total, 2.0) << "1.0 and NaN count above the range, never in a bin";
}

// The program's histogram-fill setting: its bars solid while it is on, the
// curves' default hatch otherwise.
TEST(ScrHistogramItem, BarsAreSolidUnderTheFillSetting)
{
    Records records = Values(2, {0, 1, 2});
    for (const bool fill : {false, true}) {
        SetReportHistogramFill([fill] { return fill; });
        CScrRptHistogram item(0);
        // A second curve shows that the setting reaches further positions, not just the first.
        item.enabled[1] = 1;
        SGraph g;
        Generate(item, g, {0, 1}, *records);
        ASSERT_GE(g.graph->GetCurveCount(), 1u);
        for (std::size_t c = 0; c < g.graph->GetCurveCount(); ++c) {
            const CRSGraphCurveData* curve = g.graph->GetCurveAt(c);
            ASSERT_NE(curve, nullptr);
            EXPECT_EQ(curve->drawType, 0) << "histogram curves draw bars";
            EXPECT_EQ(curve->switchA, fill ? 0 : 1) << "curve " << c;
            EXPECT_EQ(curve->extraColor, -1) << "the curve's own fill is solid";
        }
    }
    // The setting is global, so the empty function takes the test's own callback out again for the
    // tests that follow.
    SetReportHistogramFill({});
}

TEST(ScrHistogramItem, LogarithmicCentres)
{
    CScrRptHistogram item(0);
    item.linear = 0;
    item.lower = 1;
    item.upper = 100;
    // Two bins over 1 to 100 on a logarithmic scale are one decade each, 1 to 10 and 10 to 100.
    // Their centres are the middles of the exponents, 10^0.5 = 3.1623 and 10^1.5 = 31.623, not the
    // arithmetic 5.5 and 55.
    item.bins = 2;
    Records records = Values(1, {0, 1, 2});
    SGraph g;
    Generate(item, g, {0}, *records);
    const std::vector<double> centres = g.Column(0, 0);
    ASSERT_EQ(centres.size(), 2u);
    EXPECT_NEAR(centres[0], 3.1623, 1e-4);
    EXPECT_NEAR(centres[1], 31.623, 1e-3);
    // 5 falls in the first decade and 50 in the second. 100 equals the upper limit and is counted
    // in neither.
    const std::vector<double> counts = Histogram(item, {5.0f, 50.0f, 100.0f});
    EXPECT_EQ(counts, (std::vector<double>{1.0, 1.0}));
}

// Positions 0 and 2 counted, position 1 off: two curves, in position
// order, each with its own variable's counts (variable 0 at 0.1 in bin 12,
// variable 2 at 0.9 in bin 115 of the default 128 bins from 0 to 1).
TEST(ScrHistogramItem, EachEnabledPositionGetsACurveOfItsOwnVariable)
{
    CScrRptHistogram item(0);
    item.variable = {0, 1, 2, 1, 1, 1};
    item.enabled = {1, 0, 1, 0, 0, 0};
    // Every record repeats these three levels, so all four records of a variable land in a single
    // bin. Variable 1 at 0.5 would show up in bin 64 if the disabled position were counted.
    const float level[3] = {0.1f, 0.5f, 0.9f};
    Records records = scrtest::MakeRecords(
        3, 4, [](std::uint32_t i) { return i * 1000; }, [&](std::uint32_t, std::size_t k) { return level[k]; });
    SGraph g;
    Generate(item, g, {0, 1, 2}, *records);
    ASSERT_EQ(g.graph->GetCurveCount(), 2u);
    const struct {
        std::size_t curve, bin;
    } cases[] = {{0, 12}, {1, 115}};
    for (const auto& c : cases) {
        std::vector<double> expected(128, 0.0);
        expected[c.bin] = 4.0;
        EXPECT_EQ(g.Column(c.curve, 1), expected) << "curve " << c.curve;
    }
}

TEST(ScrHistogramItem, CountsTheFirst65535Records)
{
    CScrRptHistogram item(0);
    // All records share one value, so bin 32 (0.25 * 128) alone tells how many were counted:
    // 65535, the largest 16-bit number, with the last 4465 of the 70000 left out.
    const std::vector<double> counts = Histogram(item, std::vector<float>(70000, 0.25f));
    EXPECT_EQ(counts[32], 65535.0);
}

// The program's grid settings reach every axis of both graph items: the
// x axis the styles of lines across the graph, the others the vertical ones.
TEST(ScrGraphItems, AxesTakeTheProgramsGridSettings)
{
    // The minor grid style differs by direction, so the loop below can tell which flag each axis
    // was given; the major style is the same for both.
    SetReportGridDefaults([](CRSGraphAxisData& axis, bool horizontal) {
        axis.majorGrid = 2;
        axis.minorGrid = horizontal ? 2 : 1;
    });
    // Clears the global callback when the test ends, also when a failing ASSERT leaves it early.
    struct Unset {
        ~Unset() { SetReportGridDefaults(nullptr); }
    } unset;
    CScrRptGraph graph(0);
    CScrRptHistogram histogram(0);
    for (CScrRptItem* item : {static_cast<CScrRptItem*>(&graph), static_cast<CScrRptItem*>(&histogram)}) {
        Records records = Values(2, {0, 60000, 120000});
        SGraph g;
        Generate(*item, g, {0, 1}, *records);
        ASSERT_GT(g.graph->GetAxisCount(), 1u);
        EXPECT_EQ(g.graph->GetLegendStyle(), 2) << "curves named in a legend";
        for (std::size_t n = 0; n < g.graph->GetAxisCount(); ++n) {
            const CRSGraphAxisData& axis = *g.graph->GetAxisAt(n);
            EXPECT_EQ(axis.majorGrid, 2) << n;
            EXPECT_EQ(axis.minorGrid, axis.position == CRSGraphAxisData::kBottom ? 2 : 1) << n;
        }
    }
}

TEST(ScrTableItem, TimesAsHoursMinutesSecondsHundredths)
{
    // 3723456 ms is 1 h, 2 min, 3 s and 456 ms. The hundredths are cut, not rounded, giving .45
    // rather than .46.
    EXPECT_EQ(CScrRptTable::FormatTime(3723456), u"1:02:03.45"_s);
    // Hours run on past 24 and are not padded, while minutes and seconds keep two digits.
    EXPECT_EQ(CScrRptTable::FormatTime(360000000), u"100:00:00.00"_s);
    EXPECT_EQ(CScrRptTable::FormatTime(3723456 - 3600000), u"0:02:03.45"_s);
}

TEST(ScrTableItem, RowsOfEveryStepAndOnlyRecordedColumns)
{
    CScrRptTable item(0);
    item.selection.step = 2;
    item.selection.rangeMode = 0;
    // The count is of records taken, not of records passed over: three at step 2 reach as far as
    // record 4.
    item.selection.firstCount = 3;
    Records records = Values(2, {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000});
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r"_s);
    auto* table = dynamic_cast<CReportTableData*>(item.Generate(*report, model, nullptr, {0, 1}, *records, nullptr));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumnCount(), 3u) << "time from the first record and the two recorded variables";
    EXPECT_EQ(table->GetColumn(0)->GetRowCount(), 3u) << "records 0, 2 and 4";
    EXPECT_EQ(table->GetColumn(0)->GetCellText(2), u"0:00:04.00"_s);

    CScrRptTable none(0);
    // Every column asks for variable 40, which was not recorded, so none remains. Generate then
    // still returns an item, one of the text kind, instead of null or an empty table.
    none.kind.fill(CScrRptTable::kVariable);
    none.variable.fill(40);
    CReportDataItemBase* text = none.Generate(*report, model, nullptr, {0, 1}, *records, nullptr);
    EXPECT_EQ(text->GetKind(), CReportDataItemBase::kText) << "no column: an error line";
}

} // namespace
