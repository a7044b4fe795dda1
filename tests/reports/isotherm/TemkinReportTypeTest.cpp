// The Temkin report type: A and K of a hand-computed line, entered capacity
// and heat, points outside the logarithm's domain, stored options.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>
#include <sstream>

#include "foundation/BinaryIO.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/isotherm/CTemkinReportType.h"
#include "SurfaceAreaTestData.h"

namespace {

using surfacearea_test::DataSets;

std::vector<std::string> Labels(CReportTableData* table)
{
    std::vector<std::string> out;
    for (const CStr& s : table->GetColumn(0)->bound->Texts())
        out.push_back(s.ToUtf8());
    return out;
}

TEST(TemkinReport, HandComputedLine)
{
    DataSets data;
    data.Add({{0.0, 1.0}, {1.0, 2.0}, {10.0, 4.0}, {100.0, 6.0}}, 77.35); // P = 0 has no ln P
    CTemkinReportType type;
    ASSERT_TRUE(type.DoInitReport(data.list, 1));
    EXPECT_EQ(type.MainResult().transformed.size(), 3u);
    EXPECT_NEAR(type.GetFit().slope, 2.0 / std::log(10.0), 1e-12);
    EXPECT_NEAR(type.GetFit().intercept, 2.0, 1e-12);
    EXPECT_NEAR(type.MainResult().k, 10.0, 1e-10);
    // A = R T ln 10 / 2 = 0.00831441 x 77.35 x 2.302585 / 2.
    EXPECT_NEAR(type.MainResult().a, 0.74042, 1e-5);
    EXPECT_FALSE(type.CheckWarnings(data.list));

    // Entered capacity and heat: A x capacity / heat, and the three rows.
    type.UseEnteredCapacity() = 1;
    type.MonolayerCapacity() = 2.0;
    type.UseEnteredHeat() = 1;
    type.HeatOfAdsorption() = 4.0;
    ASSERT_TRUE(type.DoInitReport(data.list, 1));
    CReportTypeData report;
    type.DoReport(0, data.model, report, data.list, nullptr);
    EXPECT_NEAR(type.MainResult().a, 0.74042 * 2.0 / 4.0, 1e-5);
    auto* summary = dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(0));
    ASSERT_NE(summary, nullptr);
    const auto labels = Labels(summary);
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], CStr(7253).ToUtf8());
    EXPECT_EQ(labels[1], CStr(7254).ToUtf8());
    EXPECT_EQ(labels[2], CStr(7250).ToUtf8());
}

TEST(TemkinReport, FailedFitsKeepNoResultsAndTheMainSampleAnswers)
{
    DataSets data;
    data.Add({{1.0, 2.0}, {10.0, 4.0}, {100.0, 6.0}});
    data.Add({{5.0, 2.0}});
    CTemkinReportType type;
    type.TemkinPlot().overlays = 1;
    ASSERT_TRUE(type.DoInitReport(data.list, type.GetUsedSampleCount(data.list)));
    EXPECT_TRUE(type.IsDataSetFailed(1));
    EXPECT_NEAR(type.MainResult().k, 10.0, 1e-10);
    EXPECT_EQ(type.ResultOf(1).k, 0.0);
    EXPECT_EQ(type.ResultOf(1).a, 0.0);

    // Both plots get the overlays when one plot asks for them; 650 high at the top.
    type.ShowIsothermPlot() = 1;
    CReportTypeData report;
    type.DoReport(3, data.model, report, data.list, nullptr); // error, summary, Temkin, isotherm
    auto* graph = dynamic_cast<CReportGraphData*>(report.GetItemList().GetAt(0));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetLegendStyle(), 2) << "curves named in a legend";
    EXPECT_EQ(graph->GetCurveCount(), 2u);
    EXPECT_EQ(graph->GetRect().bottom, 650);
    EXPECT_NEAR(type.MainResult().k, 10.0, 1e-10);
}

// A negative absolute pressure (inside a stored range that reaches below 0)
// stops the fit with the note on too few points above zero; points at one
// pressure only give no line, and no such note.
TEST(TemkinReport, ANegativePressureStopsTheFitAndALineThatCannotBeDrawnIsNotNoted)
{
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> points;
        bool fits;
        bool noted;
    } cases[] = {
        {"all above 0", {{1.0, 2.0}, {10.0, 4.0}, {100.0, 6.0}}, true, false},
        {"one negative", {{-1.0, 1.0}, {1.0, 2.0}, {10.0, 4.0}, {100.0, 6.0}}, false, true},
        {"one pressure", {{10.0, 2.0}, {10.0, 4.0}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataSets data;
        data.Add(c.points);
        // The points are taken within the range of the sample's own type.
        data.sample->Own<CTemkinReportType>(114).GetPressureRange().Set(-10.0, 1000.0, 0);
        CTemkinReportType type;
        EXPECT_EQ(type.DoInitReport(data.list, 1), c.fits);
        const auto& errors = type.GetErrors();
        const bool noted = std::any_of(errors.begin(), errors.end(), [](const CStr& e) { return e == CStr(7273); });
        EXPECT_EQ(noted, c.noted);
        EXPECT_EQ(type.GetItemKind(0), c.fits ? CTemkinReportType::kResultsItem : CTemkinReportType::kErrorItem);
    }
}

// An item switch counts only when it holds exactly 1: a stored 2 neither
// adds an item nor moves the others.
TEST(TemkinReport, ItemSwitchesCountOnlyAtOne)
{
    CTemkinReportType type;
    type.ShowSummary() = 2;
    type.ShowIsothermPlot() = 1;
    ASSERT_EQ(type.GetItemCount(), 2u);
    EXPECT_EQ(type.GetItemKind(0), CTemkinReportType::kTransformPlotItem);
    EXPECT_EQ(type.GetItemKind(1), CTemkinReportType::kIsothermItem);
    EXPECT_TRUE(type.GetItemName(2).IsEmpty());
}

TEST(TemkinReport, StoredOptions)
{
    CTemkinReportType type;
    type.UseEnteredCapacity() = 1;
    type.MonolayerCapacity() = 3.0;
    type.ShowIsothermPlot() = 1;
    type.GetPressureRange().Set(2.0, 600.0, 0);
    std::ostringstream os;
    ASSERT_TRUE(type.Write(os));
    EXPECT_EQ(os.str().size(), type.GetSize());
    CTemkinReportType back;
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.MonolayerCapacity(), 3.0);
    EXPECT_EQ(back.ShowIsothermPlot(), 1);
    EXPECT_EQ(back.GetPressureRange().GetMaximum(), 600.0);

    // Version 1, layout 1: no isotherm plot, range as two doubles.
    std::ostringstream old;
    bin::Write(old, std::uint8_t{1});
    old << std::string(168, '\0');
    bin::Write(old, std::uint8_t{1});
    bin::Write(old, std::uint16_t{0});
    bin::Write(old, 1.0);
    bin::Write(old, std::uint16_t{0});
    bin::Write(old, 1.0);
    bin::Write(old, std::uint16_t{1});
    bin::Write(old, std::uint16_t{1});
    CPlotData().Write(old);
    bin::Write(old, 5.0);
    bin::Write(old, 700.0);
    std::istringstream oldIs(old.str());
    CTemkinReportType fromOld;
    fromOld.ShowIsothermPlot() = 1;
    ASSERT_TRUE(fromOld.Read(oldIs));
    EXPECT_EQ(fromOld.ShowIsothermPlot(), 0);
    EXPECT_EQ(fromOld.ExtraSwitches(), (std::array<std::uint16_t, 3>{1, 0, 0}));
    EXPECT_EQ(fromOld.GetPressureRange().GetMinimum(), 5.0);
    EXPECT_EQ(fromOld.GetPressureRange().GetMaximum(), 700.0);
}

} // namespace

// The options editor's three output switches: the constants rows, a
// residual column on the points table and the fit's statistics rows. The
// points (1, 2), (10, 5), (100, 6) lie off the line Q = (2 / ln 10) ln P +
// 7/3 by -1/3, 2/3 and -1/3, a scatter of sqrt((1/9 + 4/9 + 1/9) / 1).
TEST(TemkinReport, TheOutputSwitchesShowConstantsResidualsAndFitStatistics)
{
    const struct {
        std::array<std::uint16_t, 3> switches;
        bool constants, residuals, statistics;
    } cases[] = {
        {{1, 0, 0}, true, false, false}, {{0, 0, 0}, false, false, false}, {{1, 1, 0}, true, true, false},
        {{0, 0, 1}, false, false, true}, {{1, 1, 1}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.switches[0] << c.switches[1] << c.switches[2]);
        DataSets data;
        data.Add({{1.0, 2.0}, {10.0, 5.0}, {100.0, 6.0}}, 77.35);
        CTemkinReportType type;
        type.ExtraSwitches() = c.switches;
        ASSERT_TRUE(type.DoInitReport(data.list, 1));
        CReportTypeData report;
        type.DoReport(0, data.model, report, data.list, nullptr);
        auto* summary = dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(0));
        auto* points = dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(1));
        ASSERT_NE(summary, nullptr);
        ASSERT_NE(points, nullptr);
        const auto labels = Labels(summary);
        const auto has = [&](unsigned text) {
            return std::find(labels.begin(), labels.end(), CStr(text).ToUtf8()) != labels.end();
        };
        EXPECT_EQ(has(7244), c.constants);
        EXPECT_EQ(has(7251), c.constants);
        EXPECT_TRUE(has(7255)) << "the correlation stays";
        EXPECT_EQ(has(52841), c.statistics);
        EXPECT_EQ(has(52842), c.statistics);
        if (c.statistics) {
            const auto at = std::find(labels.begin(), labels.end(), CStr(52842).ToUtf8()) - labels.begin();
            EXPECT_NEAR(std::stod(summary->GetColumn(1)->GetCellText(static_cast<std::size_t>(at)).ToUtf8()),
                        std::sqrt(6.0 / 9.0), 1e-5);
        }
        ASSERT_EQ(points->GetColumnCount(), c.residuals ? 4u : 3u);
        if (c.residuals) {
            const auto& residuals = points->GetColumn(3)->bound->Values();
            ASSERT_EQ(residuals.size(), 3u);
            EXPECT_NEAR(residuals[0], -1.0 / 3.0, 1e-9);
            EXPECT_NEAR(residuals[1], 2.0 / 3.0, 1e-9);
            EXPECT_NEAR(residuals[2], -1.0 / 3.0, 1e-9);
        }
    }
}
