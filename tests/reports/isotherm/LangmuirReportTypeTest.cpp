// The Langmuir report type: options and older records, the fit of each
// data set (and which data set the results answer for), and its items.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CValidationReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"

namespace {

double LangmuirQ(double p, double vm, double b) { return vm * b * p / (1.0 + b * p); }

class LangmuirSample : public IReportSample {
public:
    explicit LangmuirSample(const CReportListBase& prototypes) : options(&prototypes) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/data/sample.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &options; }
    int BuildDataSet(GAD&) override { return 0; }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"ident"); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}
    CLangmuirReportType& Langmuir() const
    {
        return *dynamic_cast<CLangmuirReportType*>(options.GetReportList().FindReport(104));
    }
    mutable CGasAdsReportOpt options;
};

class LangmuirReport : public ::testing::Test {
protected:
    LangmuirReport()
    {
        InstallIsothermReportTypes();
        BuildGasAdsReportList(prototypes);
        sample = std::make_unique<LangmuirSample>(prototypes);
    }

    // A data set of (absolute pressure, quantity) adsorption points.
    GAD& AddSet(const std::vector<std::pair<double, double>>& points)
    {
        CReportPointTable table;
        for (const auto& [p, q] : points) {
            SReportPoint row;
            row.values[SReportPoint::kRelative] = p / 760.0;
            row.values[SReportPoint::kCorrected] = p;
            row.values[SReportPoint::kAdsorbed] = q;
            table.AddRow(row);
        }
        table.SetAdsorptionCount(static_cast<std::uint16_t>(points.size()));
        sets.push_back(std::make_unique<GAD>(sample.get()));
        GAD& set = *sets.back();
        set.CopyPoints(table);
        set.FindCycles(table);
        set.SetCounts(static_cast<std::uint16_t>(points.size()), 0);
        set.SetCrossSectionalArea(0.162);
        list.Add(&set);
        return set;
    }

    static std::vector<std::pair<double, double>> Generated(double vm, double b)
    {
        std::vector<std::pair<double, double>> points;
        for (double p = 50.0; p <= 700.0; p += 50.0)
            points.emplace_back(p, LangmuirQ(p, vm, b));
        return points;
    }

    CReportListBase prototypes;
    std::unique_ptr<LangmuirSample> sample;
    std::vector<std::unique_ptr<GAD>> sets;
    GADList list{false};
    CReportModel model;
};

TEST_F(LangmuirReport, RecoversTheGeneratingIsotherm)
{
    AddSet(Generated(10.0, 0.01));
    CLangmuirReportType type;
    ASSERT_TRUE(type.DoInitReport(list, 1));
    EXPECT_NEAR(type.GetMonolayerCapacity(), 10.0, 1e-10);
    EXPECT_NEAR(type.GetLangmuirConstant(), 0.01, 1e-10);
    // sigma N_A Vm / 22414 cm3/mol, with sigma in nm2 (1e-18 m2).
    EXPECT_NEAR(type.GetSurfaceArea(), 0.162e-18 * 6.02214129e23 * 10.0 / 22414.0, 1e-9);
    EXPECT_NEAR(type.GetFit().correlation, 1.0, 1e-12);
    EXPECT_FALSE(type.CheckWarnings(list));
    ASSERT_EQ(type.GetFittedQuantities().size(), 14u);
    EXPECT_NEAR(type.GetFittedQuantities()[3], LangmuirQ(200.0, 10.0, 0.01), 1e-9);

    // Results item: the results table, then one row per fit point.
    CReportTypeData report;
    type.DoReport(0, model, report, list, nullptr);
    ASSERT_EQ(report.GetItemList().GetCount(), 2u);
    auto* points = dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(1));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->GetColumn(0)->GetRowCount(), 14u);
}

TEST_F(LangmuirReport, ResultsAnswerForTheMainSampleAndFailedFitsKeepNothing)
{
    AddSet(Generated(10.0, 0.01));
    AddSet(Generated(20.0, 0.02));
    AddSet({{100.0, 5.0}}); // one point: cannot be fitted
    CLangmuirReportType type;
    type.TransformPlot().overlays = 1;
    ASSERT_TRUE(type.DoInitReport(list, type.GetUsedSampleCount(list)));
    EXPECT_NEAR(type.GetMonolayerCapacity(), 10.0, 1e-9);
    EXPECT_TRUE(type.IsDataSetFailed(2));
    EXPECT_FALSE(type.IsDataSetFailed(1));

    // Each data set keeps its own result; a fit that ends early shows zeros,
    // not the previous data set's results.
    EXPECT_NEAR(type.ResultOf(1).monolayerCapacity, 20.0, 1e-9);
    EXPECT_EQ(type.ResultOf(2).monolayerCapacity, 0.0);
    EXPECT_EQ(type.ResultOf(2).surfaceArea, 0.0);
    const SLangmuirResult failed = CLangmuirReportType::Compute(type, *sets[2]);
    EXPECT_EQ(failed.monolayerCapacity, 0.0);
    EXPECT_EQ(failed.surfaceArea, 0.0);

    // The overlay transform plot draws three curve pairs and leaves data set 0's results.
    CReportTypeData report;
    type.DoReport(2, model, report, list, nullptr); // positions: error, results, transform
    auto* graph = dynamic_cast<CReportGraphData*>(report.GetItemList().GetAt(0));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetLegendStyle(), 2) << "curves named in a legend";
    EXPECT_EQ(graph->GetCurveCount(), 3u);
    EXPECT_NEAR(type.GetMonolayerCapacity(), 10.0, 1e-9);
}

TEST_F(LangmuirReport, PointsWithoutQuantityStayOutAndNegativeConstantWarns)
{
    auto points = Generated(10.0, 0.01);
    points.insert(points.begin(), {20.0, 0.0});
    AddSet(points);
    CLangmuirReportType type;
    ASSERT_TRUE(type.DoInitReport(list, 1));
    EXPECT_EQ(type.GetReportPoints().size(), 14u);
    EXPECT_NEAR(type.GetMonolayerCapacity(), 10.0, 1e-9);

    // P/Q = -1 + 0.1 P: intercept opposite in sign to the slope.
    list.RemoveAll();
    std::vector<std::pair<double, double>> negative;
    for (double p = 50.0; p <= 300.0; p += 50.0)
        negative.emplace_back(p, p / (-1.0 + 0.1 * p));
    AddSet(negative);
    ASSERT_TRUE(type.DoInitReport(list, 1));
    EXPECT_LT(type.GetLangmuirConstant(), 0.0);
    EXPECT_TRUE(type.CheckLangmuirConstant(nullptr));
    EXPECT_TRUE(type.CheckWarnings(list));
}

// The area the Langmuir type gives other reports and files (a t-plot's
// total area, a thickness curve's area): the area of a line that meets its
// points, with a b not below 0; 0 for a line the report rejects.
TEST_F(LangmuirReport, OnlyAQuotableAreaIsGivenToOtherReportsAndFiles)
{
    GAD& good = AddSet(Generated(10.0, 0.01));
    // Quantities that rise and fall at random: P/Q misses any line.
    GAD& scattered = AddSet({{100.0, 9.0}, {200.0, 3.0}, {300.0, 12.0}, {400.0, 2.0}, {500.0, 11.0}, {600.0, 4.0}});
    std::vector<std::pair<double, double>> negative;
    for (double p = 50.0; p <= 300.0; p += 50.0)
        negative.emplace_back(p, p / (-1.0 + 0.1 * p));
    GAD& negativeB = AddSet(negative);
    CLangmuirReportType type;
    EXPECT_NEAR(type.ComputeSurfaceArea(good), 0.162e-18 * 6.02214129e23 * 10.0 / 22414.0, 1e-9);
    EXPECT_TRUE(CLangmuirReportType::Compute(type, good).HasQuotableArea());

    EXPECT_EQ(type.ComputeSurfaceArea(scattered), 0.0);
    const SLangmuirResult poor = CLangmuirReportType::Compute(type, scattered);
    EXPECT_LT(poor.fit.correlation, 0.9975);
    EXPECT_NE(poor.surfaceArea, 0.0) << "the report itself still shows what the line gives";
    EXPECT_FALSE(poor.HasQuotableArea());

    EXPECT_EQ(type.ComputeSurfaceArea(negativeB), 0.0);
    const SLangmuirResult rejected = CLangmuirReportType::Compute(type, negativeB);
    EXPECT_LT(rejected.langmuirConstant, 0.0);
    EXPECT_GT(rejected.fit.correlation, 0.9975);
}

// When the validation report covers the Langmuir report and a check warns,
// an item starts with the warning note, below the item above, and stands
// below the note.
TEST_F(LangmuirReport, AnItemStandsBelowTheValidationWarningNote)
{
    std::vector<std::pair<double, double>> negative; // a negative Langmuir constant warns
    for (double p = 50.0; p <= 300.0; p += 50.0)
        negative.emplace_back(p, p / (-1.0 + 0.1 * p));
    AddSet(negative);
    sample->options.AddSelectedReport(ReportID::kValidation);
    sample->options.AddSelectedReport(ReportID::kLangmuir);
    auto* validation = dynamic_cast<CValidationReportType*>(
        sample->options.GetReportList().FindReport(ReportID::kValidation));
    ASSERT_NE(validation, nullptr);
    validation->switches[ReportID::kLangmuir - 100] = 1;
    CLangmuirReportType& type = sample->Langmuir();
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_TRUE(type.CheckWarnings(list));
    ASSERT_EQ(type.GetItemKind(0), 1); // the results

    CReportTypeData report;
    CReportTextData* above = report.AddText();
    ASSERT_NE(type.DoReport(0, model, report, list, above), nullptr);
    ASSERT_GE(report.GetItemList().GetCount(), 3u);
    auto* note = dynamic_cast<CReportTextData*>(report.GetItemList().GetAt(1));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->GetText().Equals(CStr(8054)));
    EXPECT_EQ(note->GetAnchor(0).id, static_cast<std::int32_t>(above->GetId()));
    EXPECT_EQ(report.GetItemList().GetAt(2)->GetAnchor(0).id, static_cast<std::int32_t>(note->GetId()));
}

TEST_F(LangmuirReport, ItemPositionsAndNames)
{
    CLangmuirReportType type;
    type.IsothermPlotItem() = 1;
    for (unsigned k = 0; k < 3; ++k) {
        EXPECT_EQ(type.GetItemKind(k), static_cast<int>(k) + 1);
        EXPECT_TRUE(type.GetItemName(k).Equals(CStr(8162 + static_cast<int>(k))));
    }
    // Past the last item: the error item's kind and name.
    EXPECT_EQ(type.GetItemKind(3), 0);
    EXPECT_TRUE(type.GetItemName(3).Equals(CStr(8161)));
    AddSet({{100.0, 5.0}});
    EXPECT_FALSE(type.DoInitReport(list, 1));
    ASSERT_EQ(type.GetItemCount(), 4u);
    EXPECT_TRUE(type.GetItemName(0).Equals(CStr(8161)));
    EXPECT_TRUE(type.GetItemName(3).Equals(CStr(8164)));
    CReportTypeData report;
    type.DoReport(0, model, report, list, nullptr);
    EXPECT_NE(dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(0)), nullptr);
    // One point: each other item is the text 5065 in its place, and the
    // item above stays the last one.
    for (unsigned k = 1; k < 4; ++k) {
        CReportTypeData item;
        CReportTextData* above = item.AddText();
        EXPECT_EQ(type.DoReport(k, model, item, list, above), above) << k;
        ASSERT_EQ(item.GetItemList().GetCount(), 2u) << k;
        auto* text = dynamic_cast<CReportTextData*>(item.GetItemList().GetAt(1));
        ASSERT_NE(text, nullptr) << k;
        EXPECT_TRUE(text->GetText().Equals(CStr(5065))) << k;
    }
}

TEST_F(LangmuirReport, TableMode)
{
    AddSet(Generated(10.0, 0.01));
    CLangmuirReportType type;
    type.UseTable() = 1;
    type.PressureTable() = {100.0, 200.0};
    type.DoInitReport(list, 1);
    bool tooFew = false;
    for (const CStr& e : type.GetErrors())
        tooFew = tooFew || e.Equals(CStr(8120));
    EXPECT_TRUE(tooFew);
    // The text is shared with the BET table of relative pressures; this
    // table holds absolute pressures.
    EXPECT_EQ(CStr(8120).ToUtf8().find("relative"), std::string::npos) << CStr(8120).ToUtf8();
    EXPECT_EQ(type.GetReportPoints().size(), 14u); // the report points, not the table

    type.PressureTable() = {100.0, 200.0, 300.0, 400.0};
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_EQ(type.GetReportPoints().size(), 4u);
    EXPECT_NEAR(type.GetReportPoints()[1].y, LangmuirQ(200.0, 10.0, 0.01), 1e-3);
    EXPECT_NEAR(type.GetMonolayerCapacity(), 10.0, 0.01);

    type.SetInteractive(true); // the table is not used interactively
    type.DoInitReport(list, 1);
    EXPECT_EQ(type.GetReportPoints().size(), 14u);
}

std::string OldLangmuirRecord(std::uint8_t version)
{
    std::ostringstream os;
    bin::Write(os, version);
    os << std::string(168, '\0');
    const int switches = version >= 4 ? 10 : 6;
    for (int i = 0; i < switches; ++i)
        bin::Write(os, static_cast<std::uint16_t>(1));
    for (int i = 0; i < (version >= 4 ? 4 : 2); ++i) {
        bin::Write(os, static_cast<std::uint16_t>(2));
        bin::Write(os, 5.0);
        bin::Write(os, 50.0);
    }
    bin::Write(os, static_cast<std::uint16_t>(2));
    bin::Write(os, 10.0);
    bin::Write(os, 20.0);
    if (version >= 5)
        CPressureRange(1.0, 400.0, 1).Write(os);
    if (version == 5)
        CPressureRange(2.0, 300.0, 0).Write(os);
    if (version >= 6) {
        bin::Write(os, 3.0);
        bin::Write(os, 350.0);
    }
    if (version >= 5)
        bin::Write(os, static_cast<std::uint16_t>(1));
    return os.str();
}

TEST_F(LangmuirReport, DefaultsAndOlderRecords)
{
    CLangmuirReportType defaults;
    EXPECT_EQ(defaults.PressureTable(), (std::vector<double>{38, 76, 114, 152, 190, 228}));
    EXPECT_EQ(defaults.GetPressureRange().GetMaximum(), 760.0);
    EXPECT_FALSE(defaults.GetPressureRange().IsRelative());
    EXPECT_EQ(defaults.GetFitUpper(), 760.0);
    EXPECT_EQ(defaults.IsothermPlotItem(), 0);
    // Both plots' x is an absolute pressure: a manual range starts at the
    // report's pressure range, not at 0 to 1 mmHg.
    for (const CPlotData* plot : {&defaults.TransformPlot(), &defaults.IsothermPlot()}) {
        EXPECT_EQ(plot->minimum.x, 0.0);
        EXPECT_EQ(plot->maximum.x, 760.0);
    }

    const struct {
        std::uint8_t version;
        std::uint16_t isothermItem;
        double rangeLow, rangeHigh, fitLow, fitHigh;
        double transformXMax;
    } cases[] = {
        {3, 0, 10.0, 500.0, 0.0, 1000.0, 760.0}, // plots back to their defaults
        {4, 1, 10.0, 500.0, 0.0, 1000.0, 50.0},
        {5, 1, 1.0, 400.0, 2.0, 300.0, 50.0},
        {6, 1, 1.0, 400.0, 3.0, 350.0, 50.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        CLangmuirReportType type;
        std::istringstream is(OldLangmuirRecord(c.version));
        ASSERT_TRUE(type.Read(is));
        EXPECT_EQ(type.IsothermPlotItem(), c.isothermItem);
        EXPECT_EQ(type.GetPressureRange().GetMinimum(), c.rangeLow);
        EXPECT_EQ(type.GetPressureRange().GetMaximum(), c.rangeHigh);
        EXPECT_FALSE(type.GetPressureRange().IsRelative());
        EXPECT_EQ(type.GetFitLower(), c.fitLow);
        EXPECT_EQ(type.GetFitUpper(), c.fitHigh);
        EXPECT_EQ(type.TransformPlot().maximum.x, c.transformXMax);
        EXPECT_EQ(type.PressureTable(), (std::vector<double>{10.0, 20.0}));
    }

    // Round trip of the current form.
    CLangmuirReportType type;
    type.SetFitRange(5.0, 600.0);
    type.IsothermPlot().minimum = CKVPoint{1.0, 2.0};
    std::ostringstream os;
    ASSERT_TRUE(type.Write(os));
    EXPECT_EQ(os.str().size(), type.GetSize());
    CLangmuirReportType back;
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.GetFitLower(), 5.0);
    EXPECT_EQ(back.IsothermPlot().minimum.y, 2.0);

    // A cut record restores the defaults, the table switch with them.
    back.UseTable() = 1;
    std::istringstream cut(os.str().substr(0, 40));
    EXPECT_FALSE(back.Read(cut));
    EXPECT_EQ(back.UseTable(), 0);
    EXPECT_EQ(back.GetFitUpper(), 760.0);
}

} // namespace

namespace {

TEST(LangmuirOlderRecords, ConvertersAndListing)
{
    std::vector<std::uint8_t> block(100, 0);
    block[70] = 1;
    block[71] = 1;
    const float xs[] = {10.0f, 500.0f, 0.0f, 0.0f};
    std::memcpy(&block[72], xs, sizeof xs);
    CLangmuirReportType type;
    type.IsothermPlotItem() = 1;
    std::vector<CStr> errors;
    type.CreateOldOptionsConverter()->ConvertGasDatRecord(errors, block, CStr());
    EXPECT_EQ(type.IsothermPlotItem(), 0);
    EXPECT_EQ(type.GetFitUpper(), 1000.0);
    EXPECT_EQ(type.TransformPlot().xAuto, 0);
    EXPECT_EQ(type.TransformPlot().maximum.x, 500.0);
    EXPECT_EQ(type.TransformPlot().yAuto, 1);

    CReportModel model;
    CReportTypeData report;
    auto* table = dynamic_cast<CReportTableData*>(type.AddOptionsTable(&report, &model, nullptr, nullptr));
    ASSERT_NE(table, nullptr);
    // 7062, 7063, overlay, x auto, x range, y auto, blank, 7064, blank, fit range, blank.
    EXPECT_EQ(table->GetColumn(1)->bound->Texts().size(), 11u);
}

} // namespace

namespace {

// In the transform plot with overlays each data set's fit line takes the
// lighter colour of its own points (every line took the main sample's).
TEST_F(LangmuirReport, OverlayFitLinesTakeTheirOwnColours)
{
    AddSet(Generated(10.0, 0.01));
    AddSet(Generated(20.0, 0.005));
    CLangmuirReportType& type = sample->Langmuir();
    type.TransformPlot().overlays = 1;
    ASSERT_TRUE(type.DoInitReport(list, type.GetUsedSampleCount(list)));
    unsigned transformItem = type.GetItemCount();
    for (unsigned k = 0; k < type.GetItemCount(); ++k)
        if (type.GetItemKind(k) == CLangmuirReportType::kTransformItem)
            transformItem = k;
    ASSERT_LT(transformItem, type.GetItemCount());
    CReportTypeData* report = model.AddReportTypeData(u"transform");
    auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(transformItem, model, *report, list, nullptr));
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 2u);
    for (std::size_t n = 0; n < 2; ++n) {
        const CRSGraphCurveData* curve = graph->GetCurveAt(n);
        ASSERT_NE(curve->fit, nullptr);
        EXPECT_EQ(static_cast<ReportColor>(curve->fit->color),
                  ScaleColorSaturation(GetDefaultCurveColor(static_cast<unsigned>(n)), 0.5f))
            << "data set " << n;
        EXPECT_EQ(curve->fit->visible, 1);
    }
}

// A fixed pressure range entered maximum first is drawn on a reversed axis
// running from the smaller to the larger pressure, in both plots and in the
// interactive editor's graph: kept as entered, the axis had no width and
// showed nothing. A fixed y range is drawn as entered.
TEST_F(LangmuirReport, AFixedPressureRangeStoredHighToLowIsDrawnReversed)
{
    AddSet(Generated(10.0, 0.01));
    const struct {
        double low, high;
        int reversed;
    } cases[] = {{100.0, 600.0, 0}, {600.0, 100.0, 1}};
    for (const auto& c : cases) {
        CLangmuirReportType type;
        type.ResultsItem() = 0;
        type.TransformPlotItem() = 1;
        type.IsothermPlotItem() = 1;
        for (CPlotData* plot : {&type.TransformPlot(), &type.IsothermPlot()}) {
            plot->xAuto = 0;
            plot->minimum.x = c.low;
            plot->maximum.x = c.high;
        }
        ASSERT_TRUE(type.DoInitReport(list, 1));
        std::vector<const CRSGraphAxisData*> axes;
        CReportTypeData report;
        for (unsigned k = 0; k < type.GetItemCount(); ++k) {
            auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(k, model, report, list, nullptr));
            ASSERT_NE(graph, nullptr) << k;
            axes.push_back(graph->FindAxis(1));
            EXPECT_EQ(graph->FindAxis(2)->scaleOption & 1, 0) << k;
        }
        CReportGraphData interactive;
        type.BuildInteractivePlot(model, interactive, list);
        axes.push_back(interactive.FindAxis(1));
        ASSERT_EQ(axes.size(), 3u);
        for (const CRSGraphAxisData* x : axes) {
            ASSERT_NE(x, nullptr);
            EXPECT_DOUBLE_EQ(x->minimum, 100.0) << c.low;
            EXPECT_DOUBLE_EQ(x->maximum, 600.0) << c.low;
            EXPECT_EQ(x->scaleOption & 1, c.reversed) << c.low;
        }
    }
}

TEST_F(LangmuirReport, InteractivePlotFollowsTheFitRange)
{
    AddSet(Generated(10.0, 0.01));
    CLangmuirReportType type;
    type.SetInteractive(true);
    CReportGraphData graph;
    type.BuildInteractivePlot(model, graph, list);
    ASSERT_EQ(graph.GetCurveCount(), 1u);
    EXPECT_TRUE(graph.GetTitleItem()->GetText().Equals(CStr(5132)));
    // Automatic axes float at both ends here (the report's plot starts at 0).
    for (std::uint32_t id : {1u, 2u}) {
        ASSERT_NE(graph.FindAxis(id), nullptr);
        EXPECT_EQ(graph.FindAxis(id)->autoMin, 1) << id;
        EXPECT_EQ(graph.FindAxis(id)->autoMax, 1) << id;
    }
    // The view calculates before it refreshes, as after a drag.
    type.Recalculate(list);
    type.RefreshInteractivePlot(graph, list);
    const CRSGraphCurveData* curve = graph.GetCurveAt(0);
    EXPECT_EQ(curve->slots[0].bound->GetLength(), 14u);
    sample->Langmuir().SetFitRange(100.0, 300.0);
    type.Recalculate(list);
    type.RefreshInteractivePlot(graph, list);
    EXPECT_EQ(curve->slots[0].bound->GetLength(), 5u); // 100 to 300 in steps of 50
    ASSERT_NE(curve->chained, nullptr);
    EXPECT_EQ(curve->chained->slots[0].bound->GetLength(), 9u);

    CReportTypeData report;
    CReportOptionsTable table(&report, CStr(), 75, 775, model);
    type.AddInteractiveResults(table, list);
    ASSERT_EQ(table.GetValueColumn()->Texts().size(), 8u);
    EXPECT_EQ(table.GetValueColumn()->Texts().back().ToUtf8(), "100.0 to 300.0 mmHg")
        << "the span of the points fitted";
}

} // namespace

namespace {

// Every cell text of the tables a report item list holds.
std::vector<std::string> CellTexts(CReportTypeData& report)
{
    std::vector<std::string> texts;
    for (auto& node : report.GetItemList().Nodes())
        if (auto* table = dynamic_cast<CReportTableData*>(node.element))
            for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
                for (std::size_t r = 0; table->GetColumn(c) && r < table->GetColumn(c)->GetRowCount(); ++r)
                    texts.push_back(table->GetColumn(c)->GetCellText(r).ToUtf8());
    return texts;
}

} // namespace

// A nearly linear isotherm (the demonstration unit's) fits a line with a
// fine correlation, a positive b and area, so the three plausibility checks
// stay silent while Qm (and the area, 31,508 m2/g here) lies hundreds of
// times above every quantity measured. The results say so, and so does
// the warnings item; a Langmuir isotherm that reaches a tenth of its Qm
// does not.
TEST_F(LangmuirReport, AMonolayerFarAboveThePointsIsSaid)
{
    const std::vector<std::pair<double, double>> demonstration = {{38.0, 3.7483},   {76.0, 7.4930},   {114.0, 11.2340},
                                                                  {152.0, 14.9709}, {190.0, 18.7035}, {228.0, 22.4317}};
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> points;
        bool warns;
    } cases[] = {
        {"demonstration isotherm", demonstration, true},
        {"generated, 87 % of Qm reached", Generated(10.0, 0.01), false},
        // b chosen so that the last point (700 mmHg) reaches 12 % and 8 % of Qm.
        {"12 % of Qm reached", Generated(10.0, 0.12 / 0.88 / 700.0), false},
        {"8 % of Qm reached", Generated(10.0, 0.08 / 0.92 / 700.0), true},
    };
    const std::string warning = CStr(8037).ToUtf8();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.RemoveAll();
        AddSet(c.points);
        CLangmuirReportType type;
        ASSERT_TRUE(type.DoInitReport(list, 1));
        EXPECT_GT(type.GetLangmuirConstant(), 0.0);
        EXPECT_GT(type.GetFit().correlation, 0.9975);
        EXPECT_FALSE(type.CheckLangmuirConstant(nullptr) || type.CheckCorrelation(nullptr) ||
                     type.CheckSurfaceArea(nullptr));
        EXPECT_EQ(type.CheckMonolayerCapacity(nullptr), c.warns);
        EXPECT_EQ(type.CheckWarnings(list), c.warns);

        CReportTypeData results;
        type.DoReport(0, model, results, list, nullptr);
        const std::vector<std::string> texts = CellTexts(results);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), warning), c.warns ? 1 : 0);

        CReportTypeData warnings;
        type.DoWarningReport(list, warnings, model, nullptr);
        const std::vector<std::string> rows = CellTexts(warnings);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), CStr(8018).ToUtf8()), c.warns ? 1 : 0);
    }
}

namespace {

// The Langmuir isotherm (Qm 10, b 0.01) from 50 to 700 mmHg, then three
// desorption points falling back to 500 mmHg.
GAD& AddWithDesorption(LangmuirSample& sample, std::vector<std::unique_ptr<GAD>>& sets, GADList& list)
{
    CReportPointTable table;
    std::vector<double> pressures;
    for (double p = 50.0; p <= 700.0; p += 50.0)
        pressures.push_back(p);
    for (double p : {650.0, 600.0, 500.0})
        pressures.push_back(p);
    for (double p : pressures) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = p / 760.0;
        row.values[SReportPoint::kCorrected] = p;
        row.values[SReportPoint::kAdsorbed] = LangmuirQ(p, 10.0, 0.01);
        table.AddRow(row);
    }
    table.SetAdsorptionCount(14);
    sets.push_back(std::make_unique<GAD>(&sample));
    GAD& set = *sets.back();
    set.CopyPoints(table);
    set.FindCycles(table);
    set.SetCounts(14, 3);
    set.SetCrossSectionalArea(0.162);
    list.Add(&set);
    return set;
}

CReportGraphData* PlotOfKind(CLangmuirReportType& type, int kind, CReportModel& model, GADList& list)
{
    for (unsigned k = 0; k < type.GetItemCount(); ++k)
        if (type.GetItemKind(k) == kind)
            return dynamic_cast<CReportGraphData*>(
                type.DoReport(k, model, *model.AddReportTypeData(u"plot"), list, nullptr));
    return nullptr;
}

} // namespace

// Each plot's overlay switch adds the overlay samples to that plot alone
// and names it the overlay plot; the isotherm plot draws both of its curves
// (the points and the Langmuir model at them) up to the isotherm's top
// pressure only, and lets both ends of both axes float, where the transform
// plot starts both axes at 0.
TEST_F(LangmuirReport, PlotsTheirOverlaysTitlesAxesAndTheIsothermUpToItsTop)
{
    AddWithDesorption(*sample, sets, list);
    AddSet(Generated(20.0, 0.005));
    const struct {
        std::int16_t transformOverlays, isothermOverlays;
        int transformTitle, isothermTitle;
        std::size_t transformCurves, isothermCurves;
    } cases[] = {{0, 1, 5132, 5134, 1, 2}, {1, 0, 5134, 5133, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transformTitle);
        CLangmuirReportType& type = sample->Langmuir();
        type.IsothermPlotItem() = 1;
        type.TransformPlot().overlays = c.transformOverlays;
        type.IsothermPlot().overlays = c.isothermOverlays;
        ASSERT_TRUE(type.DoInitReport(list, type.GetUsedSampleCount(list)));

        CReportGraphData* transform = PlotOfKind(type, CLangmuirReportType::kTransformItem, model, list);
        ASSERT_NE(transform, nullptr);
        EXPECT_TRUE(transform->GetTitleItem()->GetText().Equals(CStr(c.transformTitle)));
        EXPECT_EQ(transform->GetCurveCount(), c.transformCurves);
        for (std::uint32_t id : {1u, 2u}) {
            const CRSGraphAxisData* axis = transform->FindAxis(id);
            ASSERT_NE(axis, nullptr);
            EXPECT_EQ(axis->autoMin, 0) << id;
            EXPECT_EQ(axis->minimum, 0.0) << id;
            EXPECT_EQ(axis->autoMax, 1) << id;
        }

        CReportGraphData* isotherm = PlotOfKind(type, CLangmuirReportType::kIsothermItem, model, list);
        ASSERT_NE(isotherm, nullptr);
        EXPECT_TRUE(isotherm->GetTitleItem()->GetText().Equals(CStr(c.isothermTitle)));
        ASSERT_EQ(isotherm->GetCurveCount(), c.isothermCurves);
        for (std::uint32_t id : {1u, 2u}) {
            const CRSGraphAxisData* axis = isotherm->FindAxis(id);
            ASSERT_NE(axis, nullptr);
            EXPECT_EQ(axis->autoMin, 1) << id;
            EXPECT_EQ(axis->autoMax, 1) << id;
        }
        const CRSGraphCurveData* points = isotherm->GetCurveAt(0);
        ASSERT_NE(points->chained, nullptr);
        const CRSGraphCurveData& fitted = *points->chained;
        EXPECT_TRUE(fitted.title.Equals(CStr(5137)));
        // 50 to 700 mmHg: the desorption points after the top are not drawn.
        ASSERT_EQ(points->slots[0].bound->GetLength(), 14u);
        ASSERT_EQ(fitted.slots[0].bound->GetLength(), 14u);
        EXPECT_DOUBLE_EQ(points->slots[0].bound->Values().back(), 700.0);
        EXPECT_NEAR(fitted.slots[1].bound->Values()[3], LangmuirQ(200.0, 10.0, 0.01), 1e-9);
    }
}

// Table mode takes the table only where the measured points surround it:
// its second row above the first measured pressure and its second-to-last
// row below a later measured pressure. Otherwise the fit ends with text
// 5060; rows beyond the points are still interpolated (end values).
TEST_F(LangmuirReport, TableModeRefusesATableOutsideThePoints)
{
    AddSet(Generated(10.0, 0.01)); // 50 to 700 mmHg
    const struct {
        std::vector<double> table;
        bool refused;
    } cases[] = {
        {{40.0, 60.0, 300.0, 690.0}, false},
        {{40.0, 60.0, 300.0, 800.0}, false},  // its last row is never looked at
        {{40.0, 50.0, 300.0, 690.0}, true},   // second row not above 50
        {{100.0, 200.0, 700.0, 800.0}, true}, // second-to-last row not below 700
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table[1]);
        CLangmuirReportType type;
        type.UseTable() = 1;
        type.PressureTable() = c.table;
        type.BeginCalculation();
        type.DoInitReport(list, 1);
        bool outside = false;
        for (const CStr& e : type.GetErrors())
            outside = outside || e.Equals(CStr(5060));
        EXPECT_EQ(outside, c.refused);
        if (c.refused) {
            EXPECT_FALSE(type.GetFit().valid);
            EXPECT_EQ(type.GetMonolayerCapacity(), 0.0);
        } else {
            ASSERT_EQ(type.GetReportPoints().size(), 4u);
            EXPECT_NEAR(type.GetReportPoints()[1].y, LangmuirQ(60.0, 10.0, 0.01), 0.05);
            EXPECT_TRUE(type.GetFit().valid);
        }
    }
}

// A point whose pressure shows as a fit bound shows is listed in the
// results' points table, though the fit (which compares the values) left
// it out: micropore pressures, where the display's sixth decimal is coarser
// than the fit's comparison.
TEST_F(LangmuirReport, PointsTableListsAPointShownAtAFitBound)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 1; i <= 10; ++i)
        points.emplace_back(0.01 * i, LangmuirQ(0.01 * i, 10.0, 10.0));
    AddSet(points);
    CLangmuirReportType& type = sample->Langmuir();
    const double lower = 0.0200004;
    ASSERT_TRUE(DPressureAbs(lower).GetDisplayText().Equals(DPressureAbs(0.02).GetDisplayText()));
    type.SetFitRange(lower, 0.05);
    ASSERT_TRUE(type.DoInitReport(list, 1));
    CReportTypeData report;
    type.DoReport(0, model, report, list, nullptr);
    auto* table = dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(1));
    ASSERT_NE(table, nullptr);
    // 0.02 (shown at the bound), 0.03, 0.04 and 0.05.
    EXPECT_EQ(table->GetColumn(0)->GetRowCount(), 4u);
}

namespace {

// The two other older layouts: the ".MGD" record (the transform plot's
// switch a 16-bit value at 8468, both axes automatic, no overlays) and the
// "GASDATM" block (switches at 88 and 90, the older plot settings block at
// 90 with its axis floats at 92 to 104; the overlay switch kept).
TEST(LangmuirOlderRecords, MgdRecordAndGasDatmBlock)
{
    std::vector<std::uint8_t> record(8470, 0);
    record[8469] = 1; // 256: a 16-bit value, not one byte
    CLangmuirReportType fromRecord;
    fromRecord.ResultsItem() = 0;
    fromRecord.TransformPlotItem() = 0;
    fromRecord.TransformPlot().xAuto = 0;
    fromRecord.TransformPlot().overlays = 1;
    std::vector<CStr> errors;
    fromRecord.CreateOldOptionsConverter()->ConvertMgdRecord(errors, record);
    EXPECT_EQ(fromRecord.ResultsItem(), 1);
    EXPECT_EQ(fromRecord.TransformPlotItem(), 1);
    EXPECT_EQ(fromRecord.TransformPlot().xAuto, 1);
    EXPECT_EQ(fromRecord.TransformPlot().yAuto, 1);
    EXPECT_EQ(fromRecord.TransformPlot().overlays, 0);

    std::vector<std::uint8_t> block(120, 0);
    block[88] = 0;
    block[89] = 1; // not the results switch
    block[90] = 1;
    const float axes[] = {5.0f, 500.0f, 0.0f, 0.0f};
    std::memcpy(&block[92], axes, sizeof axes);
    CLangmuirReportType fromBlock;
    fromBlock.TransformPlotItem() = 0;
    fromBlock.TransformPlot().overlays = 1;
    fromBlock.CreateOldOptionsConverter()->ConvertGasDatmRecord(errors, block, CStr());
    EXPECT_EQ(fromBlock.ResultsItem(), 0);
    EXPECT_EQ(fromBlock.TransformPlotItem(), 1);
    EXPECT_EQ(fromBlock.TransformPlot().xAuto, 0);
    EXPECT_EQ(fromBlock.TransformPlot().minimum.x, 5.0);
    EXPECT_EQ(fromBlock.TransformPlot().maximum.x, 500.0);
    EXPECT_EQ(fromBlock.TransformPlot().yAuto, 1);
    EXPECT_EQ(fromBlock.TransformPlot().overlays, 1);
    EXPECT_EQ(fromBlock.GetFitUpper(), 1000.0);
}

} // namespace

// The warnings item: the Langmuir constant, the correlation and the area
// checks in that order, each a label, a finding and its advice; a check
// that passes says "no problem" with no advice.
TEST_F(LangmuirReport, WarningsItemSaysWhichCheckWarnsAndWhy)
{
    const auto find = [](const std::vector<std::string>& texts, const CStr& text) {
        return std::find(texts.begin(), texts.end(), text.ToUtf8()) - texts.begin();
    };
    // P/Q = -1 + 0.1 P: the intercept opposite in sign to the slope.
    std::vector<std::pair<double, double>> negative;
    for (double p = 50.0; p <= 300.0; p += 50.0)
        negative.emplace_back(p, p / (-1.0 + 0.1 * p));
    // The generated isotherm with every other quantity 30 % high.
    auto scattered = Generated(10.0, 0.01);
    for (std::size_t i = 1; i < scattered.size(); i += 2)
        scattered[i].second *= 1.3;
    // P/Q = 10 - 0.01 P: a falling line, a negative Qm and area.
    std::vector<std::pair<double, double>> falling;
    for (double p = 50.0; p <= 300.0; p += 50.0)
        falling.emplace_back(p, p / (10.0 - 0.01 * p));
    const std::string poor = (FormatFromResource(8007) % CStr(5131)).Str().ToUtf8();

    const struct {
        const char* name;
        std::vector<std::pair<double, double>> points;
        bool negativeConstant, poorFit, negativeArea;
    } cases[] = {{"negative b", negative, true, false, false},
                 {"scattered", scattered, false, true, false},
                 // r = -1 lies below the bound too.
                 {"falling", falling, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.RemoveAll();
        AddSet(c.points);
        CLangmuirReportType type;
        ASSERT_TRUE(type.DoInitReport(list, 1));
        EXPECT_EQ(type.CheckLangmuirConstant(nullptr), c.negativeConstant);
        EXPECT_EQ(type.CheckCorrelation(nullptr), c.poorFit);
        EXPECT_EQ(type.CheckSurfaceArea(nullptr), c.negativeArea);
        CReportTypeData warnings;
        type.DoWarningReport(list, warnings, model, nullptr);
        const std::vector<std::string> texts = CellTexts(warnings);
        // Labels in the first column, then the findings in the second.
        const auto constant = find(texts, CStr(8016)), correlation = find(texts, CStr(5180)),
                   area = find(texts, CStr(8010));
        EXPECT_LT(constant, correlation);
        EXPECT_LT(correlation, area);
        EXPECT_LT(area, static_cast<std::ptrdiff_t>(texts.size()));
        EXPECT_EQ(find(texts, CStr(8017)) < static_cast<std::ptrdiff_t>(texts.size()), c.negativeConstant);
        EXPECT_EQ(find(texts, CStr(8019)) < static_cast<std::ptrdiff_t>(texts.size()), c.negativeConstant);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), poor), c.poorFit ? 1 : 0);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), CStr(8009).ToUtf8()), c.poorFit ? 1 : 0);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), CStr(8011).ToUtf8()), c.negativeArea ? 1 : 0);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), CStr(8012).ToUtf8()), c.negativeArea ? 1 : 0);
        // The checks that pass (Qm's among them) say so.
        const int warned = int{c.negativeConstant} + int{c.poorFit} + int{c.negativeArea};
        EXPECT_EQ(std::count(texts.begin(), texts.end(), CStr(8048).ToUtf8()), 4 - warned);
    }
}

// An overlay whose points start above the table's second pressure cannot be
// interpolated (5060): its fit ends before its points are transformed, so
// the transform plot gives it a curve without points, beside the main
// sample's whole curve. (Drawing its points read transforms that were never
// made.)
TEST_F(LangmuirReport, AnOverlayTheTableDoesNotFitGetsAnEmptyTransformCurve)
{
    AddSet(Generated(10.0, 0.01));
    std::vector<std::pair<double, double>> high;
    for (const auto& point : Generated(10.0, 0.01))
        if (point.first >= 250.0)
            high.push_back(point);
    AddSet(high);
    CLangmuirReportType& type = sample->Langmuir();
    type.UseTable() = 1;
    type.PressureTable() = {100.0, 200.0, 300.0, 400.0};
    type.TransformPlot().overlays = 1;
    ASSERT_TRUE(type.DoInitReport(list, type.GetUsedSampleCount(list)));
    EXPECT_FALSE(type.IsDataSetFailed(0));
    EXPECT_TRUE(type.IsDataSetFailed(1));
    EXPECT_EQ(std::ranges::count(type.GetErrors(), CStr(5060)), 1);

    CReportGraphData* transform = PlotOfKind(type, CLangmuirReportType::kTransformItem, model, list);
    ASSERT_NE(transform, nullptr);
    ASSERT_EQ(transform->GetCurveCount(), 2u);
    EXPECT_EQ(transform->GetCurveAt(0)->slots[0].bound->GetLength(), 4u) << "the main sample's table rows";
    const CRSGraphCurveData* overlay = transform->GetCurveAt(1);
    ASSERT_NE(overlay->chained, nullptr);
    EXPECT_EQ(overlay->slots[0].bound->GetLength(), 0u);
    EXPECT_EQ(overlay->chained->slots[0].bound->GetLength(), 0u);
}

// The type keeps the results of its last calculation only: none past the
// data sets calculated, none for an overlay the last calculation left out,
// and an item asked for on another list shows that list's fit.
TEST_F(LangmuirReport, KeepsTheResultsOfItsLastCalculationOnly)
{
    AddSet(Generated(10.0, 0.01));
    AddSet(Generated(20.0, 0.02));
    CLangmuirReportType type;
    type.TransformPlot().overlays = 1;
    ASSERT_TRUE(type.DoInitReport(list, type.GetUsedSampleCount(list)));
    EXPECT_NEAR(type.ResultOf(1).monolayerCapacity, 20.0, 1e-9);
    EXPECT_TRUE(type.ResultOf(2).reportPoints.empty()) << "a result past the data sets";
    type.TransformPlot().overlays = 0;
    ASSERT_TRUE(type.DoInitReport(list, type.GetUsedSampleCount(list)));
    EXPECT_TRUE(type.ResultOf(1).reportPoints.empty()) << "the overlay left out kept its result";

    GADList other{false};
    other.Add(sets[1].get());
    CReportTypeData report;
    ASSERT_EQ(type.GetItemKind(0), CLangmuirReportType::kResultsItem);
    type.DoReport(0, model, report, other, nullptr);
    EXPECT_NEAR(type.GetMonolayerCapacity(), 20.0, 1e-9) << "the other list's main sample";
}
