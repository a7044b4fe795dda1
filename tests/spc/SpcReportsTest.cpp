// The SPC statistics, charts and tabular report, built into the report
// document model without widgets; keeping the computed values on saving.
#include <gtest/gtest.h>

#include <cmath>

#include "datafiles/ProfileSettings.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "spc/CBaseSPCVariable.h"
#include "spc/SPCStatistics.h"
#include "spc/SpcTestSupport.h"
#include "support/TempDir.h"

using namespace spctest;

namespace {

constexpr std::int64_t kDay = 86400;

std::vector<CReportGraphData*> Graphs(CReportTypeData& report)
{
    std::vector<CReportGraphData*> graphs;
    for (std::size_t i = 0; i < report.GetItemList().GetCount(); ++i)
        if (auto* g = dynamic_cast<CReportGraphData*>(report.GetItemList().GetAt(i)))
            graphs.push_back(g);
    return graphs;
}

std::vector<CReportTableData*> Tables(CReportTypeData& report)
{
    std::vector<CReportTableData*> tables;
    for (std::size_t i = 0; i < report.GetItemList().GetCount(); ++i)
        if (auto* t = dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(i)))
            tables.push_back(t);
    return tables;
}

// Options whose series holds the records, with the recalculate switch off
// so a run uses them as they are.
std::unique_ptr<CSPCReportOpt> OptionsWith(std::initializer_list<std::shared_ptr<CSPCData>> samples,
                                           std::initializer_list<std::uint16_t> ids)
{
    auto options = MakeOptions();
    for (const std::uint16_t id : ids)
        options->GetVarList().AddId(id);
    for (const auto& s : samples)
        options->GetSeries().InsertByName(s);
    options->GetSeries().Rebuild();
    options->SetRecalculate(0);
    return options;
}

} // namespace

TEST(SpcStatistics, ControlAndRegressionEdges)
{
    const std::vector<double> one = {4.0};
    const SSPCControlStats single = ComputeControlStats(one);
    EXPECT_EQ(single.mean, 4.0);
    EXPECT_EQ(single.sd, 0.0);
    EXPECT_EQ(single.cv, 0.0);
    const std::vector<double> three = {1.0, 2.0, 3.0};
    const SSPCControlStats s = ComputeControlStats(three);
    EXPECT_DOUBLE_EQ(s.mean, 2.0);
    EXPECT_DOUBLE_EQ(s.sd, 1.0); // sample deviation, n - 1
    EXPECT_DOUBLE_EQ(s.cv, 0.5);
    const std::vector<double> zero = {-1.0, 1.0};
    EXPECT_EQ(ComputeControlStats(zero).cv, 0.0);

    const std::vector<double> sameX = {2.0, 2.0, 2.0}, ys = {1.0, 5.0, 6.0};
    const SSPCRegression flat = ComputeRegression(sameX, ys);
    EXPECT_EQ(flat.slope, 0.0);
    EXPECT_DOUBLE_EQ(flat.intercept, 4.0);
    EXPECT_EQ(flat.r, 0.0);
    const std::vector<double> xs = {1.0, 2.0, 3.0}, line = {3.0, 5.0, 7.0};
    const SSPCRegression fit = ComputeRegression(xs, line);
    EXPECT_DOUBLE_EQ(fit.slope, 2.0);
    EXPECT_DOUBLE_EQ(fit.intercept, 1.0);
    EXPECT_NEAR(fit.r, 1.0, 1e-12);
}

TEST(SpcCharts, TitlesAndGraphHeights)
{
    auto options = OptionsWith({}, {108, 120});
    CSPCGraphSet& chart = Chart(*options, 1);
    chart.calculation = CSPCGraphSet::kControl;
    chart.yIds = {0, 108, 108};
    const CStr label = CGasLibSPCVariable(108).GetLabel(1);
    EXPECT_EQ(chart.GetTitle(), label);
    chart.yIds = {108, 0, 120};
    EXPECT_EQ(chart.GetTitle(), label + u", "_s + CGasLibSPCVariable(120).GetLabel(1));
    chart.yIds = {};
    EXPECT_EQ(chart.GetTitle(), CStr(2324));
    // Equal charts are told apart by their place.
    CSPCGraphSet& second = Chart(*options, 2);
    chart.yIds = second.yIds = {108, 0, 0};
    chart.calculation = second.calculation = CSPCGraphSet::kControl;
    options->AddSelectedReport(3001);
    options->AddSelectedReport(3002);
    options->NumberEqualGraphSets();
    EXPECT_EQ(chart.GetTitle(), label + u" 1"_s);
    EXPECT_EQ(second.GetTitle(), label + u" 2"_s);

    const std::vector<std::pair<unsigned, std::int32_t>> heights = {{1, 650}, {2, 325}, {3, 216}, {0, 650}};
    for (const auto& [n, h] : heights)
        EXPECT_EQ(CSPCGraphSet::GraphHeight(n), h) << n;
}

TEST(SpcCharts, ControlChartDrawsPointsStatisticsAndLimits)
{
    auto options = OptionsWith({Sample(u"A", 10 * kDay, {{108, 100.0}}), Sample(u"B", 11 * kDay, {{108, 110.0}}),
                                Sample(u"C", 12 * kDay, {{108, 120.0}}), Sample(u"D", 13 * kDay)},
                               {108, 120});
    CSPCGraphSet& chart = Chart(*options, 1);
    chart.calculation = CSPCGraphSet::kControl;
    chart.order = NSPC::kDate;
    chart.yIds = {108, 120, 0};
    chart.control[0].centerKind = CSPCControlData::kEnteredCenter;
    chart.control[0].centerValue = 50.0;
    chart.control[0].limitKind = CSPCControlData::kSigmaLimits;
    chart.control[0].sigma = 2.0;
    options->AddSelectedReport(3001);

    CReportModel model;
    ASSERT_EQ(options->GenerateReports(model), 1u);
    CReportTypeData& report = *model.GetReportAt(0);
    const auto graphs = Graphs(report);
    ASSERT_EQ(graphs.size(), 2u);
    EXPECT_EQ(graphs[0]->GetRect().Height(), 326); // 325 units high
    // Graph 1: three points at 1, 2, 3; graph 2 (no values) only its title.
    ASSERT_EQ(graphs[0]->GetCurveCount(), 1u);
    EXPECT_EQ(graphs[1]->GetCurveCount(), 0u);
    const CRSGraphCurveData* curve = graphs[0]->GetCurveAt(0);
    ASSERT_NE(curve->slots[0].bound, nullptr);
    EXPECT_EQ(curve->slots[0].bound->Values(), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(curve->slots[1].bound->Values(), (std::vector<double>{100.0, 110.0, 120.0}));
    // Centre line at the entered value; sigma limits around the mean (110,
    // sd 10), not around the entered centre.
    ASSERT_EQ(graphs[0]->GetOverlayCount(), 3u);
    EXPECT_DOUBLE_EQ(graphs[0]->GetOverlayAt(0)->line.Evaluate(0.0), 50.0);
    EXPECT_DOUBLE_EQ(graphs[0]->GetOverlayAt(1)->line.Evaluate(0.0), 130.0);
    EXPECT_DOUBLE_EQ(graphs[0]->GetOverlayAt(2)->line.Evaluate(0.0), 90.0);
    EXPECT_EQ(graphs[0]->GetOverlayAt(1)->style, 1);
    // Fixed x axis 0 to N + 1 (N counts every sample).
    const CRSGraphAxisData* x = graphs[0]->FindAxis(1);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->autoMin, 0);
    EXPECT_EQ(x->maximum, 5.0);
    // One statistics table below the graph: mean, sd, cv, count.
    const auto tables = Tables(report);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->GetColumnCount(), 4u);
}

// A regression of the BET area (y) on the sample mass (x) over four
// samples in file-name order, B lacking its area: three pairs on the line
// y = 1 + 2x. The fitted line and the printed statistics are those worked by
// hand; the point labels number each pair by its sample's place in the
// order, counting B, so they read 1, 3, 4.
TEST(SpcCharts, RegressionChartFitsNumbersItsPointsAndPrintsItsStatistics)
{
    auto options = OptionsWith({Sample(u"A", kDay, {{100, 1.0}, {108, 3.0}}), Sample(u"B", kDay, {{100, 9.0}}),
                                Sample(u"C", kDay, {{100, 2.0}, {108, 5.0}}),
                                Sample(u"D", kDay, {{100, 3.0}, {108, 7.0}})},
                               {100, 108});
    options->SetPointLabels(1);
    CSPCGraphSet& chart = Chart(*options, 1);
    chart.calculation = CSPCGraphSet::kRegression;
    chart.order = NSPC::kName;
    chart.xId = 100;
    chart.yIds = {108, 0, 0};
    options->AddSelectedReport(3001);

    CReportModel model;
    ASSERT_EQ(options->GenerateReports(model), 1u);
    CReportTypeData& report = *model.GetReportAt(0);
    const auto graphs = Graphs(report);
    ASSERT_EQ(graphs.size(), 1u);
    ASSERT_EQ(graphs[0]->GetCurveCount(), 1u);
    const CRSGraphCurveData* curve = graphs[0]->GetCurveAt(0);
    EXPECT_EQ(curve->drawType, 2);
    EXPECT_EQ(curve->slots[0].bound->Values(), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(curve->slots[1].bound->Values(), (std::vector<double>{3.0, 5.0, 7.0}));
    ASSERT_NE(curve->slots[3].bound, nullptr) << "point labels on, yet the points carry no numbers";
    EXPECT_EQ(curve->slots[3].bound->Texts(), (std::vector<CStr>{u"1"_s, u"3"_s, u"4"_s}));
    // The numbers stand above and left of their points (position 0); the
    // label font holds the colour value 255.
    EXPECT_EQ(curve->fourthStyle, 0);
    EXPECT_EQ(MakeReportColor(curve->labelFont.red, curve->labelFont.green, curve->labelFont.blue), 255u);

    ASSERT_EQ(graphs[0]->GetOverlayCount(), 1u);
    EXPECT_DOUBLE_EQ(graphs[0]->GetOverlayAt(0)->line.Evaluate(0.0), 1.0);
    EXPECT_DOUBLE_EQ(graphs[0]->GetOverlayAt(0)->line.Evaluate(10.0), 21.0);

    const auto tables = Tables(report);
    ASSERT_EQ(tables.size(), 1u);
    std::vector<CStr> cells;
    for (std::size_t c = 0; c < tables[0]->GetColumnCount(); ++c)
        cells.push_back(tables[0]->GetColumn(c)->GetCellText(0));
    EXPECT_EQ(cells, (std::vector<CStr>{(FormatFromResource(2311) % 2.0).Str(), (FormatFromResource(2312) % 1.0).Str(),
                                        (FormatFromResource(2313) % 1.0).Str(), (FormatFromResource(2314) % 3).Str()}));

    // Without the switch the points go unnumbered.
    options->SetPointLabels(0);
    CReportModel plain;
    options->GenerateReports(plain);
    const CRSGraphCurveData* unlabelled = Graphs(*plain.GetReportAt(0))[0]->GetCurveAt(0);
    EXPECT_EQ(unlabelled->slots[3].bound, nullptr);
    EXPECT_EQ(unlabelled->fourthStyle, CRSGraphCurveData().fourthStyle) << "only labelled curves move their labels";
}

// A chart's curve is titled by the chart's kind and the graph's slot (0 to
// 2); its legend names the variable (form 2), as the graph's title does.
TEST(SpcCharts, CurvesAreTitledByKindAndSlotAndNamedByTheirVariable)
{
    struct SCase {
        const char* name;
        std::uint16_t calculation;
        int slot;
        int titleText;
    };
    const SCase cases[] = {
        {"control, slot 0", CSPCGraphSet::kControl, 0, 2307},
        {"control, slot 2", CSPCGraphSet::kControl, 2, 2307},
        {"regression, slot 1", CSPCGraphSet::kRegression, 1, 2591},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto options = OptionsWith(
            {Sample(u"A", kDay, {{100, 1.0}, {108, 3.0}}), Sample(u"B", 2 * kDay, {{100, 2.0}, {108, 5.0}})},
            {100, 108});
        CSPCGraphSet& chart = Chart(*options, 1);
        chart.calculation = c.calculation;
        chart.xId = 100;
        chart.yIds = {};
        chart.yIds[static_cast<std::size_t>(c.slot)] = 108;
        options->AddSelectedReport(3001);
        CReportModel model;
        ASSERT_EQ(options->GenerateReports(model), 1u);
        const auto graphs = Graphs(*model.GetReportAt(0));
        ASSERT_EQ(graphs.size(), 1u);
        ASSERT_EQ(graphs[0]->GetCurveCount(), 1u);
        const CRSGraphCurveData* curve = graphs[0]->GetCurveAt(0);
        EXPECT_EQ(curve->title, (FormatFromResource(c.titleText) % c.slot).Str());
        EXPECT_EQ(curve->name, CGasLibSPCVariable(108).GetLabel(2));
        // The statistics table under the graph: a control chart's is titled
        // by the same slot, a regression's has no title; neither shows a
        // title line, headings or the two further display switches.
        const auto tables = Tables(*model.GetReportAt(0));
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(tables[0]->GetTitle(), c.titleText == 2307 ? (FormatFromResource(2308) % c.slot).Str() : CStr());
        EXPECT_EQ(tables[0]->GetDisplayFlags() & (CReportTableData::kShowHeadings | CReportTableData::kFlag1 |
                                                  CReportTableData::kFlag2 | CReportTableData::kShowTitle),
                  0);
    }
}

TEST(SpcCharts, ChartWithoutUsableVariableGivesItsErrorTable)
{
    auto options = OptionsWith({Sample(u"A", kDay, {{108, 1.0}})}, {108});
    CSPCGraphSet& chart = Chart(*options, 1);
    chart.calculation = CSPCGraphSet::kRegression;
    chart.yIds = {108, 0, 0};
    chart.xId = 0;
    options->AddSelectedReport(3001);
    CReportModel model;
    options->GenerateReports(model);
    CSPCGraphSet& produced = Chart(*options, 1);
    ASSERT_EQ(produced.GetErrors().size(), 1u);
    EXPECT_EQ(produced.GetErrors()[0], CStr(3726));
    EXPECT_TRUE(Graphs(*model.GetReportAt(0)).empty());
}

// A chart naming a variable the options no longer list reports it and goes
// on with the listed ones: one graph of full height, one error; a
// regression whose x variable is unlisted reports both errors and draws
// nothing.
TEST(SpcCharts, AnUnlistedVariableIsReportedAndTheChartGoesOnWithTheOthers)
{
    const struct {
        const char* what;
        std::uint16_t calculation, xId;
        std::vector<int> errors;
        std::size_t graphs;
    } cases[] = {
        {"control", CSPCGraphSet::kControl, 0, {3725}, 1},
        {"regression, x unlisted", CSPCGraphSet::kRegression, 140, {3725, 3725, 3726}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto options = OptionsWith({Sample(u"A", kDay, {{108, 1.0}}), Sample(u"B", 2 * kDay, {{108, 2.0}})}, {108});
        CSPCGraphSet& chart = Chart(*options, 1);
        chart.calculation = c.calculation;
        chart.xId = c.xId;
        chart.yIds = {141, 108, 0};
        options->AddSelectedReport(3001);
        CReportModel model;
        ASSERT_EQ(options->GenerateReports(model), 1u);
        std::vector<int> errors;
        for (const CStr& e : Chart(*options, 1).GetErrors())
            errors.push_back(e == CStr(3725) ? 3725 : e == CStr(3726) ? 3726 : 0);
        EXPECT_EQ(errors, c.errors);
        const auto graphs = Graphs(*model.GetReportAt(0));
        ASSERT_EQ(graphs.size(), c.graphs);
        if (!graphs.empty())
            EXPECT_EQ(graphs[0]->GetRect().Height(), 651); // 650 units high
    }
}

TEST(SpcTable, PagesOfFourOnScreenOneWideTableForASpreadsheet)
{
    const std::vector<std::uint16_t> nine = {100, 101, 105, 106, 107, 108, 109, 119, 120};
    auto options = OptionsWith({Sample(u"A", 0, {{108, 1.0}}), Sample(u"B", 20 * kDay, {{108, 2.0}})}, {});
    for (const std::uint16_t id : nine) {
        options->GetVarList().AddId(id);
        Table(*options).AddVariable(id);
    }
    Table(*options).AddVariable(140); // not in the list: no column
    options->AddSelectedReport(CSPCTabularReport::kReportId);

    CReportModel screen;
    ASSERT_EQ(options->GenerateReports(screen), 3u);
    const CStr name = CStr(2323);
    const std::vector<std::size_t> variableColumns = {4, 4, 1};
    for (std::size_t page = 0; page < 3; ++page) {
        CReportTypeData& report = *screen.GetReportAt(page);
        EXPECT_EQ(report.GetName(), name + CStr(u" - " + std::u16string(1, char16_t(u'1' + page))));
        const auto tables = Tables(report);
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(tables[0]->GetColumnCount(), 5 + variableColumns[page]) << page;
    }
    // Column 5: the analysis date, or text 2293 for a sample without one.
    CReportTableData& first = *Tables(*screen.GetReportAt(0))[0];
    EXPECT_EQ(first.GetColumn(4)->GetCellText(0), CStr(2293));
    // A sample without a value shows no number (NaN).
    EXPECT_TRUE(std::isnan(first.GetColumn(5)->bound->Values()[0]));

    options->GetReportDest().SetDestination(kDestFile);
    options->GetReportDest().SetFileType(kFileSpreadsheet);
    CReportModel sheet;
    ASSERT_EQ(options->GenerateReports(sheet), 1u);
    EXPECT_EQ(sheet.GetReportAt(0)->GetName(), name);
    EXPECT_EQ(Tables(*sheet.GetReportAt(0))[0]->GetColumnCount(), 5u + 9u);
}

// Three samples whose file-name order (A, B, C) differs from their date
// order (B, C, A). In either order column 1 counts the rows and column 2
// gives each row's place in the other order; each column is headed by the
// order it counts. File names shorter than the descriptions take the narrow
// width and leave the rest of the shared 284 to the descriptions.
TEST(SpcTable, EachRowIsNumberedInBothOrdersUnderTheOrdersHeading)
{
    auto options = OptionsWith({Sample(u"A", 3 * kDay, {{108, 1.0}}), Sample(u"B", 1 * kDay, {{108, 2.0}}),
                                Sample(u"C", 2 * kDay, {{108, 3.0}})},
                               {108});
    Table(*options).AddVariable(108);
    options->AddSelectedReport(CSPCTabularReport::kReportId);
    const struct {
        std::uint16_t order;
        int firstHeading, secondHeading;
        std::vector<std::string> files, counted, otherPlace;
        std::vector<double> values;
    } cases[] = {
        {1, 2325, 2326, {"A.SMP", "B.SMP", "C.SMP"}, {"1", "2", "3"}, {"3", "1", "2"}, {1.0, 2.0, 3.0}},
        {0, 2326, 2325, {"B.SMP", "C.SMP", "A.SMP"}, {"1", "2", "3"}, {"2", "3", "1"}, {2.0, 3.0, 1.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        Table(*options).order = c.order;
        CReportModel model;
        ASSERT_EQ(options->GenerateReports(model), 1u);
        const auto tables = Tables(*model.GetReportAt(0));
        ASSERT_EQ(tables.size(), 1u);
        CReportTableData& table = *tables[0];
        ASSERT_EQ(table.GetColumnCount(), 6u);
        auto texts = [&table](std::size_t column) {
            std::vector<std::string> out;
            for (std::size_t row = 0; row < table.GetColumn(column)->GetRowCount(); ++row)
                out.push_back(table.GetColumn(column)->GetCellText(row).ToUtf8());
            return out;
        };
        EXPECT_EQ(table.GetColumn(0)->heading, CStr(c.firstHeading));
        EXPECT_EQ(table.GetColumn(1)->heading, CStr(c.secondHeading));
        EXPECT_EQ(texts(0), c.counted);
        EXPECT_EQ(texts(1), c.otherPlace);
        EXPECT_EQ(texts(2), c.files);
        EXPECT_EQ(table.GetColumn(5)->bound->Values(), c.values);
        EXPECT_EQ(table.GetColumn(2)->columnWidth, 100);
        EXPECT_EQ(table.GetColumn(3)->columnWidth, 184);
    }
}

// File names and numbers are never broken over two lines: a long file name
// widens its column, a value wider than the standard column widens its own,
// and the description gives up what they took, down to its narrowest.
TEST(SpcTable, FileNamesAndValuesKeepWholeAndTheDescriptionGivesWay)
{
    auto options = OptionsWith({Sample(u"A_VERY_LONG_NAME_01", 1 * kDay, {{106, 760.0}, {108, 1.0}}),
                                Sample(u"B", 2 * kDay, {{106, 760.0}, {108, 2.0}})},
                               {106, 108});
    Table(*options).AddVariable(106);
    Table(*options).AddVariable(108);
    options->AddSelectedReport(CSPCTabularReport::kReportId);
    CReportModel model;
    ASSERT_EQ(options->GenerateReports(model), 1u);
    CReportTableData& table = *Tables(*model.GetReportAt(0))[0];
    ASSERT_EQ(table.GetColumnCount(), 7u);
    // "A_VERY_LONG_NAME_01.SMP": 23 letters of a tenth of an inch, and the
    // cell's margins.
    EXPECT_EQ(table.GetColumn(2)->columnWidth, 12 + 23 * 10);
    // The saturation pressure in its column's format (760.000000 mmHg) is
    // wider than the standard 86; a small number keeps the standard width.
    EXPECT_GT(table.GetColumn(5)->columnWidth, 86);
    EXPECT_EQ(table.GetColumn(6)->columnWidth, 86);
    // The description keeps its narrowest, not 284 less the file names.
    EXPECT_EQ(table.GetColumn(3)->columnWidth, 90);
    std::int32_t total = 0;
    for (std::size_t c = 0; c < table.GetColumnCount(); ++c)
        total += table.GetColumn(c)->columnWidth;
    EXPECT_LE(total, 745) << "the table stays inside its rectangle";
}

// A t-plot micropore volume or external area below 0 carries the summary's
// warning under the table, naming the samples; other values below 0 and
// values above it do not.
TEST(SpcTable, ANegativeMicroporeVolumeIsNamedUnderTheTable)
{
    auto options = OptionsWith({Sample(u"A", 1 * kDay, {{116, 0.012}, {111, 40.0}, {108, -1.0}}),
                                Sample(u"B", 2 * kDay, {{116, -0.004}, {111, 38.0}, {108, 2.0}})},
                               {116, 111, 108});
    for (const std::uint16_t id : {116, 111, 108})
        Table(*options).AddVariable(id);
    options->AddSelectedReport(CSPCTabularReport::kReportId);
    CReportModel model;
    ASSERT_EQ(options->GenerateReports(model), 1u);
    std::vector<std::string> notes;
    for (const auto& node : model.GetReportAt(0)->GetItemList().Nodes())
        if (auto* text = dynamic_cast<CReportTextData*>(node.element))
            notes.push_back(text->GetText().ToUtf8());
    const CBaseSPCVariable* volume = options->GetVarList().FindVariable(116);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         (FormatFromResource(57212) % volume->GetLabel(0) % CStr(u"B.SMP")).Str().ToUtf8()}));
}

TEST(SpcTable, NoChosenVariableGivesTheErrorReport)
{
    auto options = OptionsWith({Sample(u"A", kDay)}, {108});
    options->AddSelectedReport(CSPCTabularReport::kReportId);
    CReportModel model;
    ASSERT_EQ(options->GenerateReports(model), 1u);
    EXPECT_EQ(model.GetReportAt(0)->GetName(), CStr(2323) + u" : "_s + CStr(3111));
}

// The header of every SPC report names the first and the last analysis of
// the series by date (not by file name: B, analysed first, is named after
// A), and the time the report was made; a series without dates says so.
TEST(SpcHeader, NamesTheFirstAndLastAnalysisByDateOrSaysThereIsNone)
{
    const std::int64_t first = 10 * kDay + 3600, last = 12 * kDay + 7200;
    auto dated = OptionsWith({Sample(u"A", last, {{108, 1.0}}), Sample(u"B", first, {{108, 2.0}})}, {108});
    auto undated = OptionsWith({Sample(u"A", 0, {{108, 1.0}})}, {108});
    const struct {
        const char* what;
        CSPCReportOpt* options;
        CStr first, last;
    } cases[] = {
        {"dated", dated.get(), CTimeStamp(first).GetLocaleText(), CTimeStamp(last).GetLocaleText()},
        {"no dates", undated.get(), CStr(2293), CStr(2293)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Table(*c.options).AddVariable(108);
        c.options->AddSelectedReport(CSPCTabularReport::kReportId);
        CReportModel model;
        ASSERT_EQ(c.options->GenerateReports(model), 1u);
        CReportHeaderData* header = model.GetReportAt(0)->GetHeader();
        ASSERT_NE(header, nullptr);
        // Pairs fill two to a row: (first, last), then (made).
        EXPECT_EQ(header->GetHeaderColumn(7)->Texts(), (std::vector<CStr>{CStr(2294), CStr(2296)}));
        EXPECT_EQ(header->GetHeaderColumn(9)->Texts(), std::vector<CStr>{CStr(2295)});
        ASSERT_EQ(header->GetHeaderColumn(8)->Texts().size(), 2u);
        EXPECT_EQ(header->GetHeaderColumn(8)->Texts()[0], c.first);
        EXPECT_EQ(header->GetHeaderColumn(10)->Texts(), std::vector<CStr>{c.last});
    }
}

// A series that no sample filled makes no report: the caller is told why
// (2644) and the document stays empty, whatever reports are chosen.
TEST(SpcRun, AnEmptySeriesMakesNoReportAndSaysWhy)
{
    auto options = OptionsWith({}, {108});
    Table(*options).AddVariable(108);
    options->AddSelectedReport(CSPCTabularReport::kReportId);
    options->AddSelectedReport(3001);
    CReportModel model;
    std::vector<CStr> messages;
    EXPECT_EQ(options->GenerateReports(model, &messages), 0u);
    EXPECT_EQ(model.GetReportCount(), 0u);
    EXPECT_EQ(messages, std::vector<CStr>{CStr(CSPCReportOpt::kNoSeriesText)});
}

// Every SPC report's header names the options file it was run from, so a
// printed report leads back to its settings; a file not yet written is named
// in the SPC documents' folder, where Save puts it (not the data root above
// it), and a run without a file names none.
TEST(SpcHeader, NamesTheOptionsFileTheReportWasRunFrom)
{
    test::TempDir root("spc-root");
    test::TempDir folder("spc-options");
    const std::string saved = folder.File("LINE2.SPC");
    ASSERT_TRUE(test::WriteFileBytes(saved, "x"));
    const std::string previousRoot = os::GetDataRoot();
    os::SetDataRootOverride(root.Path());
    const struct {
        const char* what;
        std::string path;
        std::vector<CStr> shown; // the file table's path column
    } cases[] = {
        {"written", saved, {CReportHeaderData::FileLineText(CStr::FromUtf8(saved))}},
        {"not yet written",
         folder.File("NEW.SPC"),
         {CReportHeaderData::FileLineText(CStr::FromUtf8(root.Path() + "/spc/NEW.SPC"))}},
        {"no file", std::string(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto options = OptionsWith({Sample(u"A", 10 * kDay, {{108, 1.0}})}, {108});
        Table(*options).AddVariable(108);
        options->AddSelectedReport(CSPCTabularReport::kReportId);
        CReportModel model;
        ASSERT_EQ(options->GenerateReports(model, nullptr, CFileSpec(CStr::FromUtf8(c.path))), 1u);
        CReportHeaderData* header = model.GetReportAt(0)->GetHeader();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->GetHeaderColumn(6)->Texts(), c.shown);
        EXPECT_EQ(header->GetHeaderColumn(5)->Texts().size(), c.shown.size());
        if (!c.shown.empty())
            EXPECT_EQ(header->GetHeaderColumn(5)->Texts()[0], CReportHeaderData::FileLineLabel(CStr()));
    }
    os::SetDataRootOverride(previousRoot);
}

class SpcKeepValues : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override
    {
        Clear();
        CSPCReportOpt::SetSaveQuestion(nullptr);
    }
    static void Clear()
    {
        os::CIniFile& ini = os::GetSettingsFile();
        for (const std::string& section : ini.GetSections())
            ini.DeleteSection(section);
    }
};

TEST_F(SpcKeepValues, SettingsAndTheQuestionDecide)
{
    const CStr pub = u"public"_s;
    struct Case {
        const char* what;
        int recalculate;
        int ask, write;    // settings before; -1: not set
        bool answer, tick; // the question's answer
        bool asked, kept;
        int askAfter, writeAfter;
    };
    const std::vector<Case> cases = {
        {"recalculate on", 1, -1, -1, true, false, false, false, -1, -1},
        {"silent drop", 0, 0, 0, true, false, false, false, 0, 0},
        {"silent keep", 0, 0, -1, false, false, false, true, 0, -1},
        {"ticked cancel", 0, -1, -1, false, true, true, false, 0, 0},
        {"confirmed", 0, 1, 0, true, false, true, true, 1, 1},
    };
    for (const Case& c : cases) {
        Clear();
        if (c.ask >= 0)
            profile::WriteInt(pub, u"AskAboutSPCWrite"_s, c.ask);
        if (c.write >= 0)
            profile::WriteInt(pub, u"WriteSPCRecalc"_s, c.write);
        bool asked = false;
        CSPCReportOpt::SetSaveQuestion([&] {
            asked = true;
            return SSPCSaveAnswer{c.answer, c.tick};
        });
        auto options = OptionsWith({Sample(u"A", kDay, {{108, 3.0}})}, {108});
        options->SetRecalculate(static_cast<std::uint16_t>(c.recalculate));
        EXPECT_EQ(options->PrepareSeriesForSave(), c.kept) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(options->GetSeries().GetCount(), c.kept ? 1u : 0u) << c.what;
        EXPECT_EQ(profile::ReadInt(pub, u"AskAboutSPCWrite"_s, -1), c.askAfter) << c.what;
        EXPECT_EQ(profile::ReadInt(pub, u"WriteSPCRecalc"_s, -1), c.writeAfter) << c.what;
    }
}
