// The alpha-s report type: the comparison with a reference isotherm, its
// surface area by the published method, the options record with its older
// versions, and the items it writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "datafiles/CExportOptions.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"

namespace {

std::unique_ptr<GAD> MakeSet(const std::vector<std::pair<double, double>>& points, double k1 = 0.0015468)
{
    auto set = std::make_unique<GAD>(nullptr);
    CReportPointTable table;
    for (const auto& [p, q] : points) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = p;
        row.values[SReportPoint::kAdsorbed] = q;
        table.AddRow(row);
    }
    table.SetAdsorptionCount(static_cast<std::uint16_t>(points.size()));
    set->CopyPoints(table);
    set->SetCounts(static_cast<std::uint16_t>(points.size()), 0);
    set->SetDensityConversionFactor(k1);
    return set;
}

// A reference isotherm of BET shape (C = 100), normalised to 1 at 0.4.
double ReferenceShape(double p) { return 100.0 * p / ((1.0 - p) * (1.0 + 99.0 * p)); }

std::vector<double> ReferencePressures()
{
    std::vector<double> ps;
    for (int i = 1; i <= 16; ++i)
        ps.push_back(0.05 * i);
    return ps;
}

void SetReference(CAlphaSReportType& type)
{
    type.referenceTable.clear();
    for (double p : ReferencePressures())
        type.referenceTable.emplace_back(p, ReferenceShape(p) / ReferenceShape(0.4));
}

std::vector<CStr> LabelTexts(CReportTableData& table)
{
    std::vector<CStr> texts;
    STableColumnInfo* column = table.GetColumn(0);
    for (std::size_t r = 0; column && r < column->GetRowCount(); ++r)
        texts.push_back(column->GetCellText(r));
    return texts;
}

} // namespace

TEST(AlphaSReportType, FreshTypeHasItsDefaultsAndIsInstalled)
{
    CAlphaSReportType type;
    ASSERT_EQ(type.referenceTable.size(), 1u);
    EXPECT_EQ(type.referenceTable[0], CKVPoint(1e-9, 1e-4));
    EXPECT_DOUBLE_EQ(type.lowerBound, 0.2);
    EXPECT_DOUBLE_EQ(type.upperBound, 0.4);
    EXPECT_DOUBLE_EQ(type.referenceArea, 0.0);
    EXPECT_EQ(type.tabular, 1);
    EXPECT_EQ(type.plotSwitch, 1);
    InstallIsothermReportTypes();
    EXPECT_NE(dynamic_cast<CAlphaSReportType*>(MakeGasAdsReportType(ReportID::kAlphaS).get()), nullptr);
}

TEST(AlphaSReportType, AreaFollowsThePublishedMethod)
{
    // n = b alpha_s(p): slope b; S = S_ref b / n_ref(0.4). With b = 30,
    // S_ref = 50 m2/g and n_ref(0.4) = 12 cm3/g STP: S = 125 m2/g.
    CAlphaSReportType type;
    SetReference(type);
    type.SetAlphaSRange(0.5, 1.5);
    type.referenceArea = 50.0;
    type.referenceQuantityAt04 = 12.0;
    const double b = 30.0;
    std::vector<std::pair<double, double>> points;
    for (double p : ReferencePressures())
        points.emplace_back(p, b * ReferenceShape(p) / ReferenceShape(0.4));
    GADList list;
    list.Add(MakeSet(points));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    EXPECT_NEAR(type.MainResult().fit.slope, b, 1e-9);
    double area = 0.0;
    ASSERT_TRUE(type.GetAlphaSSurfaceArea(type.MainResult(), area));
    EXPECT_NEAR(area, 50.0 * b / 12.0, 1e-8);

    // A sample of the reference's shape but another size keeps its own
    // area (twice the quantities, twice the area).
    for (auto& pt : points)
        pt.second *= 2.0;
    list.RemoveAll();
    list.Add(MakeSet(points));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_TRUE(type.GetAlphaSSurfaceArea(type.MainResult(), area));
    EXPECT_NEAR(area, 2.0 * 50.0 * b / 12.0, 1e-8);

    // Without the reference's quantity at 0.4 there is no area, and the
    // result rows say why.
    type.referenceQuantityAt04 = 0.0;
    EXPECT_FALSE(type.GetAlphaSSurfaceArea(type.MainResult(), area));
    CReportModel model;
    CReportTypeData report;
    type.DoReport(0, model, report, list, nullptr);
    auto* results = dynamic_cast<CReportTableData*>(report.GetItemList().Nodes().front().element);
    ASSERT_NE(results, nullptr);
    STableColumnInfo* values = results->GetColumn(1);
    const std::vector<CStr> labels = LabelTexts(*results);
    const auto row = std::find(labels.begin(), labels.end(), CStr(8153)) - labels.begin();
    ASSERT_LT(static_cast<std::size_t>(row), labels.size());
    EXPECT_EQ(values->GetCellText(static_cast<std::size_t>(row)), CStr(8155));
}

// A sample measured only up to 0.3 has its area: the quantity at 0.4 that
// scales the slope is the reference's, not the sample's.
TEST(AlphaSReportType, AreaOfASampleThatEndsBelowPointFour)
{
    CAlphaSReportType type;
    SetReference(type);
    type.SetAlphaSRange(0.5, 1.5);
    type.referenceArea = 50.0;
    type.referenceQuantityAt04 = 12.0;
    std::vector<std::pair<double, double>> points;
    for (double p : ReferencePressures())
        if (p <= 0.3)
            points.emplace_back(p, 30.0 * ReferenceShape(p) / ReferenceShape(0.4));
    GADList list;
    list.Add(MakeSet(points));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    double area = 0.0;
    ASSERT_TRUE(type.GetAlphaSSurfaceArea(type.MainResult(), area));
    EXPECT_NEAR(area, 50.0 * 30.0 / 12.0, 1e-8);
}

TEST(AlphaSReportType, PointsOutsideTheReferenceSpanAreNotCompared)
{
    CAlphaSReportType type;
    type.referenceTable = {CKVPoint(0.1, 0.5), CKVPoint(0.4, 1.0), CKVPoint(0.8, 2.0)};
    GADList list;
    list.Add(MakeSet({{0.85, 10.0}, {0.9, 12.0}}));
    EXPECT_FALSE(type.DoInitReport(list, 1));
    EXPECT_EQ(type.MainResult().alphaPoints, (std::vector<CKVPoint>{CKVPoint(-1, -1), CKVPoint(-1, -1)}));
    EXPECT_EQ(type.MainResult().inReference, (std::vector<std::int16_t>{0, 0}));
    EXPECT_EQ(type.MainResult().inFit, (std::vector<std::int16_t>{0, 0}));
    const auto& errors = type.GetErrors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), CStr(7306)), errors.end());
    EXPECT_FALSE(type.MainResult().fit.valid);
}

// A sample with no point in the window is told why when the window is not
// to blame: the reference has no isotherm, or it ends before the sample's
// pressures begin. A window that only misses the points says nothing more.
TEST(AlphaSReportType, TooFewWindowPointsNameTheReferenceWhenItIsTheCause)
{
    const struct {
        const char* what;
        std::vector<CKVPoint> reference; // empty: the fresh type's placeholder point
        double lower, upper;
        int because; // the text beside 7306, or 0
    } cases[] = {
        {"a new sample's reference", {}, 0.2, 0.4, 52750},
        {"a reference below the sample", {CKVPoint(0.001, 0.1), CKVPoint(0.01, 0.3)}, 0.2, 0.4, 52751},
        {"a window beside the points", {CKVPoint(0.01, 0.3), CKVPoint(0.4, 1.0), CKVPoint(0.8, 2.0)}, 1.5, 1.9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CAlphaSReportType type;
        if (!c.reference.empty())
            type.referenceTable = c.reference;
        type.SetAlphaSRange(c.lower, c.upper);
        GADList list;
        list.Add(MakeSet({{0.05, 26.7}, {0.1, 30.4}, {0.2, 35.2}, {0.3, 40.1}}));
        EXPECT_FALSE(type.DoInitReport(list, 1));
        const std::vector<CStr>& errors = type.GetErrors();
        const auto told = std::find(errors.begin(), errors.end(), CStr(7306));
        ASSERT_NE(told, errors.end());
        const CStr next = told + 1 == errors.end() ? CStr() : *(told + 1);
        if (c.because == 52750)
            EXPECT_EQ(next, CStr(52750));
        else if (c.because == 52751)
            EXPECT_EQ(next, (FormatFromResource(52751) % DPressureRel(0.001).GetDisplayText() %
                             DPressureRel(0.01).GetDisplayText())
                                .Str());
        else
            for (const CStr& e : errors)
                EXPECT_LT(e.Find(CStr(u"reference isotherm")), 0) << e.ToUtf8();
    }
}

TEST(AlphaSReportType, SampleQuantityAtPointFour)
{
    struct SCase {
        std::vector<std::pair<double, double>> points;
        bool found;
        double quantity;
    };
    const SCase cases[] = {
        {{{0.3, 10.0}, {0.5, 20.0}}, true, 15.0},
        {{{0.45, 10.0}, {0.5, 20.0}}, false, 0.0},
        {{{0.4, 11.0}, {0.5, 20.0}}, true, 11.0},
        {{{0.1, 5.0}, {0.2, 6.0}}, false, 0.0},
    };
    for (const SCase& c : cases) {
        CAlphaSReportType type;
        auto set = MakeSet(c.points);
        double q = 0.0;
        EXPECT_EQ(CAlphaSReportType::Compute(type, *set).GetSampleQuantityAt04(q), c.found);
        if (c.found) {
            EXPECT_DOUBLE_EQ(q, c.quantity);
        }
    }
}

namespace {

// An older record body (versions 3 to 5 share this layout): the old head
// below 5, one reference point, the window, the range, both switches, plot
// settings, the name and the reference area.
std::string OldRecord(std::uint8_t version, double lower, double upper)
{
    CAlphaSReportType source;
    std::ostringstream os;
    os.put(static_cast<char>(version));
    if (version < 5)
        os << std::string(168, '\0');
    const std::uint16_t count = 1;
    os.write(reinterpret_cast<const char*>(&count), 2);
    CKVPoint(0.1, 0.5).Write(os);
    os.write(reinterpret_cast<const char*>(&lower), 8);
    os.write(reinterpret_cast<const char*>(&upper), 8);
    source.GetPressureRange().Write(os);
    const std::int16_t on = 1;
    os.write(reinterpret_cast<const char*>(&on), 2);
    os.write(reinterpret_cast<const char*>(&on), 2);
    source.plot.Write(os);
    CStr(u"carbon").Write(os);
    const double area = 20.0;
    os.write(reinterpret_cast<const char*>(&area), 8);
    return os.str();
}

} // namespace

TEST(AlphaSReportType, RecordVersions)
{
    struct SCase {
        std::uint8_t version;
        double lower, upper;
    };
    const SCase cases[] = {{3, 0.2, 0.4}, {4, 0.0, 1000.0}, {5, 0.0, 1000.0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.version));
        std::istringstream is(OldRecord(c.version, 0.0, 1000.0));
        CAlphaSReportType type;
        type.referenceQuantityAt04 = 3.0;
        ASSERT_TRUE(type.Read(is));
        EXPECT_DOUBLE_EQ(type.lowerBound, c.lower);
        EXPECT_DOUBLE_EQ(type.upperBound, c.upper);
        EXPECT_DOUBLE_EQ(type.referenceArea, 20.0);
        EXPECT_DOUBLE_EQ(type.referenceQuantityAt04, 0.0); // not known in older records
        EXPECT_EQ(type.referenceName, CStr(u"carbon"));
    }

    CAlphaSReportType type;
    SetReference(type);
    type.referenceArea = 50.0;
    type.referenceQuantityAt04 = 12.0;
    type.referenceName = CStr(u"silica");
    std::stringstream stream;
    ASSERT_TRUE(type.Write(stream));
    EXPECT_EQ(stream.str().size(), type.GetSize());
    CAlphaSReportType back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back.referenceTable, type.referenceTable);
    EXPECT_DOUBLE_EQ(back.referenceQuantityAt04, 12.0);
    EXPECT_EQ(back.referenceName, CStr(u"silica"));
}

TEST(AlphaSReportType, OutputRowsAndCurvesFollowTheFit)
{
    CAlphaSReportType type;
    SetReference(type);
    type.SetAlphaSRange(0.5, 1.5);
    std::vector<std::pair<double, double>> points;
    for (double p : ReferencePressures())
        points.emplace_back(p, 30.0 * ReferenceShape(p) / ReferenceShape(0.4));
    GADList list;
    list.Add(MakeSet(points));
    ASSERT_TRUE(type.DoInitReport(list, 1));

    // No reference area: no area row.
    CReportModel model;
    CReportTypeData report;
    type.DoReport(0, model, report, list, nullptr);
    auto* results = dynamic_cast<CReportTableData*>(report.GetItemList().Nodes().front().element);
    ASSERT_NE(results, nullptr);
    const std::vector<CStr> labels = LabelTexts(*results);
    EXPECT_EQ(std::find(labels.begin(), labels.end(), CStr(8153)), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), CStr(8154)), labels.end());

    CReportTypeData plot;
    auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(1, model, plot, list, nullptr));
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 1u);
    EXPECT_NE(graph->GetCurveAt(0)->fit, nullptr);
    EXPECT_NE(graph->GetCurveAt(0)->chained, nullptr);

    // A window holding one point: the fit is invalid and only the non-fit
    // curve is drawn, without a fit line. The items show the last
    // calculation, as the Report command calculates before it reports; the
    // error table now comes first.
    type.SetAlphaSRange(0.99, 1.01);
    EXPECT_FALSE(type.DoInitReport(list, 1));
    CReportTypeData invalid;
    graph = dynamic_cast<CReportGraphData*>(type.DoReport(2, model, invalid, list, nullptr));
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 1u);
    EXPECT_EQ(graph->GetCurveAt(0)->fit, nullptr);
    EXPECT_EQ(graph->GetCurveAt(0)->chained, nullptr);
    // It is the data set's own curve, in the faded colour of the points
    // outside a window.
    EXPECT_EQ(graph->GetCurveAt(0)->GetTitle(), list.GetAt(0)->FormatLabel());
    EXPECT_EQ(graph->GetCurveAt(0)->lineColor,
              static_cast<std::int32_t>(ScaleColorSaturation(GetDefaultCurveColor(0), 0.4f)));
}

// The point table marks the points in the window and leaves the alpha-s of
// a point beyond the reference's span blank; a comparison that never gave a
// line reports no fit instead of a line of zeros.
TEST(AlphaSReportType, PointTableMarksTheWindowAndAnUnfittedLineIsNotListed)
{
    CAlphaSReportType type;
    type.referenceName = u"Reference A"_s;
    type.referenceTable = {CKVPoint(0.1, 0.5), CKVPoint(0.4, 1.0), CKVPoint(0.8, 2.0)};
    type.SetAlphaSRange(0.6, 1.6);
    GADList list;
    list.Add(MakeSet({{0.1, 10.0}, {0.25, 15.0}, {0.4, 20.0}, {0.6, 30.0}, {0.9, 40.0}}));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    CReportModel model;
    CReportTypeData report;
    auto* points = dynamic_cast<CReportTableData*>(type.DoReport(0, model, report, list, nullptr));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->GetTitle(), u"Reference A"_s);
    ASSERT_NE(points->GetColumn(2), nullptr);
    ASSERT_NE(points->GetColumn(3), nullptr);
    const std::vector<double>& alphaS = points->GetColumn(2)->bound->Values();
    ASSERT_EQ(alphaS.size(), 5u);
    EXPECT_NEAR(alphaS[0], 0.5, 1e-9);
    EXPECT_NEAR(alphaS[3], 1.5, 1e-9);
    EXPECT_TRUE(std::isnan(alphaS[4])) << "0.9 lies beyond the reference's last pressure, 0.8";
    EXPECT_EQ(points->GetColumn(3)->bound->Texts(), (std::vector<CStr>{CStr(), u"*"_s, u"*"_s, u"*"_s, CStr()}));

    // A fresh type whose window holds no point keeps its zeroed line.
    CAlphaSReportType fresh;
    fresh.referenceTable = type.referenceTable;
    fresh.SetAlphaSRange(5.0, 6.0);
    CReportTypeData none;
    fresh.DoReport(0, model, none, list, nullptr);
    auto* results = dynamic_cast<CReportTableData*>(none.GetItemList().Nodes().front().element);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(LabelTexts(*results), (std::vector<CStr>{CStr(5063)}));
    EXPECT_EQ(results->GetColumn(1)->GetCellText(0), CStr(5065));
}

// The plot's fixed ranges are listed only while the plot is printed, each
// after its axis's automatic row.
TEST(AlphaSReportType, OptionsListingShowsFixedPlotRangesOfAPrintedPlot)
{
    CExportOptions withLabels;
    withLabels.flag1 = 1;
    CAlphaSReportType type;
    type.plot.xAuto = 0;
    type.plot.yAuto = 0;
    type.plot.minimum = CKVPoint(0.5, 10.0);
    type.plot.maximum = CKVPoint(2.0, 80.0);
    CReportModel model;
    CReportTypeData report;
    auto* table = dynamic_cast<CReportTableData*>(type.AddOptionsTable(&report, &model, &withLabels, nullptr));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LabelTexts(*table),
              (std::vector<CStr>{CStr(7310), CStr(7311), CStr(7316), CStr(7319), CStr(7287), CStr(7290), CStr(6380),
                                 CStr(6376), CStr(6381), CStr(6377), CStr(6382)}));
    const std::string xRange = table->GetColumn(1)->GetCellText(8).ToUtf8();
    CStr low = DAlphaS(0.5).GetDisplayText();
    EXPECT_EQ(xRange.rfind(low.Trim().ToUtf8(), 0), 0u) << xRange;

    type.plotSwitch = 0;
    CReportTypeData off;
    table = dynamic_cast<CReportTableData*>(type.AddOptionsTable(&off, &model, &withLabels, nullptr));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LabelTexts(*table).size(), 6u);
}

TEST(AlphaSReportType, AFixedXRangeStoredHighToLowOrEmptyIsDrawnReversed)
{
    CAlphaSReportType type;
    SetReference(type);
    type.SetAlphaSRange(0.5, 1.5);
    std::vector<std::pair<double, double>> points;
    for (double p : ReferencePressures())
        points.emplace_back(p, 30.0 * ReferenceShape(p) / ReferenceShape(0.4));
    GADList list;
    list.Add(MakeSet(points));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    const struct {
        double low, high;
        double shownLow, shownHigh;
        int reversed;
    } cases[] = {
        {0.5, 2.0, 0.5, 2.0, 0},
        {2.0, 0.5, 0.5, 2.0, 1},
        {0.4, 0.4, 0.4, 0.4, 1}, // equal bounds count as not ascending
    };
    for (const auto& c : cases) {
        type.plot.xAuto = 0;
        type.plot.minimum.x = c.low;
        type.plot.maximum.x = c.high;
        CReportModel model;
        CReportTypeData report;
        auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(1, model, report, list, nullptr));
        ASSERT_NE(graph, nullptr);
        const CRSGraphAxisData* x = graph->FindAxis(1);
        ASSERT_NE(x, nullptr);
        EXPECT_DOUBLE_EQ(x->minimum, c.shownLow) << c.low << " " << c.high;
        EXPECT_DOUBLE_EQ(x->maximum, c.shownHigh) << c.low << " " << c.high;
        EXPECT_EQ(x->scaleOption & 1, c.reversed) << c.low << " " << c.high;
        EXPECT_EQ(graph->FindAxis(2)->scaleOption & 1, 0) << "a y axis is never reversed";
    }
}

// The interactive editor's plot takes the axis ranges of the plot settings
// when it is set up, and again at every refill after the form changed them.
TEST(AlphaSReportType, TheEditorsPlotFollowsThePlotSettingsRanges)
{
    CAlphaSReportType type;
    SetReference(type);
    type.SetAlphaSRange(0.5, 1.5);
    std::vector<std::pair<double, double>> points;
    for (double p : ReferencePressures())
        points.emplace_back(p, 30.0 * ReferenceShape(p) / ReferenceShape(0.4));
    GADList list;
    list.Add(MakeSet(points));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    type.plot.xAuto = 0;
    type.plot.minimum.x = 2.0;
    type.plot.maximum.x = 0.5;
    CReportModel model;
    CReportGraphData graph;
    type.SetupEditorGraph(model, graph, list);
    ASSERT_NE(graph.FindAxis(1), nullptr);
    EXPECT_EQ(graph.FindAxis(1)->autoMax, 0);
    EXPECT_DOUBLE_EQ(graph.FindAxis(1)->minimum, 0.5);
    EXPECT_DOUBLE_EQ(graph.FindAxis(1)->maximum, 2.0);
    EXPECT_EQ(graph.FindAxis(1)->scaleOption & 1, 1);

    type.plot.xAuto = 1;
    type.plot.yAuto = 0;
    type.plot.minimum.y = 0.0;
    type.plot.maximum.y = 80.0;
    type.RefreshEditorGraph(graph, list);
    EXPECT_EQ(graph.FindAxis(1)->autoMax, 1);
    EXPECT_EQ(graph.FindAxis(2)->autoMax, 0);
    EXPECT_DOUBLE_EQ(graph.FindAxis(2)->maximum, DVolumeAds(80.0).GetDisplayValue());
}

TEST(AlphaSReportType, OptionsListingOfAFreshType)
{
    CAlphaSReportType type;
    CReportModel model;
    CReportTypeData report;
    auto* table = dynamic_cast<CReportTableData*>(type.AddOptionsTable(&report, &model, nullptr, nullptr));
    ASSERT_NE(table, nullptr);
    const std::vector<CStr> labels = LabelTexts(*table);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), CStr(7310));
    EXPECT_TRUE(table->GetColumn(1)->GetCellText(0).IsEmpty());
    // The reference quantity at 0.4 is listed as not known.
    const auto row = std::find(labels.begin(), labels.end(), CStr(7319)) - labels.begin();
    ASSERT_LT(static_cast<std::size_t>(row), labels.size());
    EXPECT_EQ(table->GetColumn(1)->GetCellText(static_cast<std::size_t>(row)), CStr(8155));
}

// An overlay whose comparison fails (none of its points in the window)
// leaves the report standing with the error item first, and is drawn
// labelled as failed; the sample's line is the one the results read.
TEST(AlphaSReportType, AFailedOverlayIsDrawnLabelledAsFailed)
{
    CAlphaSReportType type;
    SetReference(type);
    type.SetAlphaSRange(0.5, 1.5);
    type.plot.overlays = 1;
    std::vector<std::pair<double, double>> sample, overlay;
    for (double p : ReferencePressures())
        sample.emplace_back(p, 5.0 + 30.0 * ReferenceShape(p) / ReferenceShape(0.4));
    for (double p : {0.6, 0.7, 0.8})
        overlay.emplace_back(p, 30.0 * ReferenceShape(p) / ReferenceShape(0.4));
    GADList list;
    list.Add(MakeSet(sample));
    list.Add(MakeSet(overlay));
    ASSERT_TRUE(type.DoInitReport(list, type.GetUsedSampleCount(list)));
    ASSERT_EQ(type.GetItemCount(), 3u); // error item, tabular report, graph

    CReportModel model;
    CReportTypeData plot;
    auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(2, model, plot, list, nullptr));
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 2u);
    EXPECT_EQ(graph->GetCurveAt(0)->GetTitle(), list.GetAt(0)->FormatLabel());
    EXPECT_EQ(graph->GetCurveAt(1)->GetTitle(), CStr(5421) + list.GetAt(1)->FormatLabel());
}

// A window that misses every point leaves no line: the results table of the
// failed calculation says there are no results, not the slope and the
// micropore volume of the calculation before it.
TEST(AlphaSReportType, AFailedCalculationShowsNoLineOfAnEarlierOne)
{
    CAlphaSReportType type;
    SetReference(type);
    type.SetAlphaSRange(0.5, 1.5);
    std::vector<std::pair<double, double>> points;
    for (double p : ReferencePressures())
        points.emplace_back(p, 30.0 * ReferenceShape(p) / ReferenceShape(0.4));
    GADList list;
    list.Add(MakeSet(points));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    type.SetAlphaSRange(50.0, 60.0);
    EXPECT_FALSE(type.DoInitReport(list, 1));
    CReportModel model;
    CReportTypeData report;
    CReportOptionsTable table(&report, CStr(7287), 75, 775, model);
    type.AddResultRows(table, list);
    const std::vector<CStr> labels = LabelTexts(*table.GetTable());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0], CStr(5063));
    EXPECT_EQ(table.GetTable()->GetColumn(1)->GetCellText(0), CStr(5065));
}

// Each data set is computed once and its result kept: an overlay's beside
// the main sample's, each the value Compute gives for it (which changes
// nothing the type keeps), the plot's curves drawn from them, and a failed
// data set's error rows recorded once, not again by the items.
TEST(AlphaSReportType, EachDataSetKeepsItsOwnResult)
{
    CAlphaSReportType type;
    SetReference(type);
    type.SetAlphaSRange(0.5, 1.5);
    type.plot.overlays = 1;
    auto shaped = [](double b) {
        std::vector<std::pair<double, double>> points;
        for (double p : ReferencePressures())
            points.emplace_back(p, b * ReferenceShape(p) / ReferenceShape(0.4));
        return points;
    };
    GADList list;
    list.Add(MakeSet(shaped(30.0)));
    list.Add(MakeSet(shaped(60.0)));
    list.Add(MakeSet({{0.85, 10.0}, {0.9, 12.0}}));
    ASSERT_TRUE(type.DoInitReport(list, 3));
    EXPECT_NEAR(type.MainResult().fit.slope, 30.0, 1e-9);
    EXPECT_NEAR(type.ResultOf(1).fit.slope, 60.0, 1e-9);
    EXPECT_FALSE(type.ResultOf(2).Reportable());
    ASSERT_FALSE(type.ResultOf(2).errors.empty());
    EXPECT_EQ(type.ResultOf(2).errors.front(), CStr(7306));
    const SAlphaSResult again = CAlphaSReportType::Compute(type, *list.GetAt(1));
    EXPECT_EQ(again.fit.slope, type.ResultOf(1).fit.slope);
    EXPECT_NEAR(type.MainResult().fit.slope, 30.0, 1e-9);

    CReportModel model;
    CReportTypeData report;
    auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(2, model, report, list, nullptr));
    ASSERT_NE(graph, nullptr);
    ASSERT_GE(graph->GetCurveCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const CRSGraphOverlayData* line = graph->GetCurveAt(i)->fit.get();
        ASSERT_NE(line, nullptr) << i;
        EXPECT_NEAR(line->line.Evaluate(1.0) - line->line.Evaluate(0.0), i == 0 ? 30.0 : 60.0, 1e-9) << i;
    }
    const auto rows = [&type] { return std::count(type.GetErrors().begin(), type.GetErrors().end(), CStr(7306)); };
    EXPECT_EQ(rows(), 1);

    type.SetAlphaSRange(50.0, 60.0);
    EXPECT_FALSE(type.DoInitReport(list, 3));
    EXPECT_EQ(rows(), 2) << "the main sample's row beside the overlay's";
    CReportTypeData failed;
    type.DoReport(1, model, failed, list, nullptr);
    type.DoReport(2, model, failed, list, nullptr);
    EXPECT_EQ(rows(), 2);
}

// Items asked for on another list than the one calculated show that list's
// data sets, not the results kept for the other.
TEST(AlphaSReportType, ResultsRowsOnAnotherListAreThatListsOwn)
{
    CAlphaSReportType type;
    SetReference(type);
    type.SetAlphaSRange(0.5, 1.5);
    const auto list = [](double b) {
        std::vector<std::pair<double, double>> points;
        for (double p : ReferencePressures())
            points.emplace_back(p, b * ReferenceShape(p) / ReferenceShape(0.4));
        auto sets = std::make_unique<GADList>();
        sets->Add(MakeSet(points));
        return sets;
    };
    const auto calculated = list(30.0), other = list(60.0);
    ASSERT_TRUE(type.DoInitReport(*calculated, 1));
    CReportModel model;
    CReportTypeData report;
    CReportOptionsTable table(&report, CStr(7287), 75, 775, model);
    type.AddResultRows(table, *other);
    const std::vector<CStr> labels = LabelTexts(*table.GetTable());
    const auto row = std::find(labels.begin(), labels.end(), CStr(7304)) - labels.begin();
    ASSERT_LT(static_cast<std::size_t>(row), labels.size());
    const CStr slope = table.GetTable()->GetColumn(1)->GetCellText(static_cast<std::size_t>(row));
    EXPECT_EQ(slope.ToUtf8().rfind("60.", 0), 0u) << slope.ToUtf8();
}
