// The MP-method report type: the envelope of the t-plot, its radius
// intervals and their limits, the stored options and the items of a run.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize/UnitSymbols.h"
#include "support/ReportTestSupport.h"

namespace {

// Harkins-Jura parameters that make t = 1 / log10(1/x): a point of chosen
// thickness t lies at x = 10^(-1/t).
void UseSimpleCurve(CMPMethodReportType& type)
{
    type.thicknessType = CThicknessFunction::kHarkinsJura;
    type.harkinsJuraCurve.param0 = 1.0;
    type.harkinsJuraCurve.param1 = 0.0;
    type.harkinsJuraCurve.param2 = 1.0;
}

// Points given as (thickness, quantity).
std::unique_ptr<GAD> MakeMPSet(const std::vector<std::pair<double, double>>& tq)
{
    auto set = std::make_unique<GAD>();
    CReportPointTable table;
    for (const auto& [t, q] : tq) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = std::pow(10.0, -1.0 / t);
        row.values[SReportPoint::kAdsorbed] = q;
        table.AddRow(row);
    }
    const auto n = static_cast<std::uint16_t>(tq.size());
    table.SetAdsorptionCount(n);
    set->CopyPoints(table);
    set->SetCounts(n, 0);
    set->SetDensityConversionFactor(0.0015468);
    return set;
}

TEST(MPMethod, BoundariesAndEnvelope)
{
    EXPECT_NEAR(CMPMethodReportType::FirstBoundaryAbove(4.0), 4.2, 1e-12);
    EXPECT_NEAR(CMPMethodReportType::FirstBoundaryAbove(3.5), 3.6, 1e-12);
    // A thickness a rounding step below a multiple is that multiple.
    EXPECT_NEAR(CMPMethodReportType::FirstBoundaryAbove(0.6), 0.8, 1e-12);
    EXPECT_NEAR(CMPMethodReportType::FirstBoundaryAbove(5.999999999999999), 6.2, 1e-12);

    CMPMethodReportType type;
    UseSimpleCurve(type);
    {
        // A concave t-plot: every point is on the envelope.
        GADList list;
        list.Add(MakeMPSet({{3.5, 30.0}, {4.5, 35.0}, {6.0, 38.0}, {8.0, 40.0}}));
        ASSERT_TRUE(type.DoInitReport(list, 1));
        const SMPIntervalTable* t = type.GetIntervalTable(0);
        ASSERT_NE(t, nullptr);
        // 0, 3.5, 3.6, 3.8, ... up to (8 - 3.5) / 0.2 + 3 = 25 boundaries.
        EXPECT_EQ(t->entryCount, 25u);
        EXPECT_NEAR(t->upperRadius[0], 3.5, 1e-9);
        EXPECT_NEAR(t->upperRadius[1], 3.6, 1e-9);
        EXPECT_NEAR(t->slopeArea, 0.0015468 * 1e4 * 30.0 / 3.5, 1e-6);
        EXPECT_GT(t->totalArea, 0.0);
        EXPECT_NEAR(type.GetAverageRadius(), t->totalVolume * 1e4 / t->totalArea, 1e-12);
        EXPECT_FALSE(type.IsNotGenerated());
    }
    {
        // Falling quantities after the first point: one hull point, two
        // boundaries, no area.
        GADList list;
        list.Add(MakeMPSet({{3.0, 30.0}, {4.0, 29.0}, {5.0, 28.0}}));
        ASSERT_TRUE(type.DoInitReport(list, 1));
        const SMPIntervalTable* t = type.GetIntervalTable(0);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->entryCount, 2u);
        EXPECT_DOUBLE_EQ(type.GetSurfaceArea(), 0.0);
        EXPECT_DOUBLE_EQ(type.GetPoreVolume(), 0.0);
        EXPECT_DOUBLE_EQ(type.GetLargestRadius(), type.GetSmallestRadius());
        EXPECT_NEAR(type.GetSmallestRadius(), 3.0, 1e-9);
    }
}

// Where the envelope starts and how many boundaries follow: of two points
// on one line from the origin the nearer starts it; an envelope ending just
// short of the first whole 0.2 Å has the first interval only, one ending
// past it one more.
TEST(MPMethod, EnvelopeStartAndLastBoundary)
{
    struct SCase {
        std::vector<std::pair<double, double>> points;
        double firstThickness;
        std::size_t boundaries;
    };
    const SCase cases[] = {
        {{{2.0, 20.0}, {4.0, 40.0}, {6.1, 45.0}}, 2.0, 23}, // (6.1 - 2) / 0.2 + 3, truncated
        {{{3.5, 30.0}, {3.59, 30.5}}, 3.5, 2},
        {{{3.5, 30.0}, {3.65, 30.5}}, 3.5, 3},
    };
    for (const SCase& c : cases) {
        CMPMethodReportType type;
        UseSimpleCurve(type);
        GADList list;
        list.Add(MakeMPSet(c.points));
        ASSERT_TRUE(type.DoInitReport(list, 1));
        const SMPIntervalTable* t = type.GetIntervalTable(0);
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->upperRadius[0], c.firstThickness, 1e-9) << c.points.back().first;
        EXPECT_EQ(t->entryCount, c.boundaries) << c.points.back().first;
    }
}

// The method by hand on a mesopore-shaped t-plot (points as thickness in Å,
// quantity): slopes from the origin 10, 9, 8.4, 20, 17.9, so the envelope
// starts at the fourth point (6, 120), the top of a filling step, and goes
// on to (7, 125). Boundaries 0, 6, 6.2 ... 7.2 (B = (7 - 6) / 0.2 + 3 = 8);
// the quantities on the envelope 0, 120, 121 ... 125, 125 give the slopes
// 20, 5, 5, 5, 5, 5, 0 (x G 10^4): the first slope is the chord to the
// step's top, interval 1 takes the drop 20 - 5, the last one the 5 left.
// That is the method; the page says the t-plot has no micropore shape.
TEST(MPMethod, AHandCalculationOfAFillingStepGivesTheSameTableAndThePageSaysWhatItIs)
{
    CMPMethodReportType type;
    UseSimpleCurve(type);
    GADList list;
    list.Add(MakeMPSet({{3.0, 30.0}, {4.0, 36.0}, {5.0, 42.0}, {6.0, 120.0}, {7.0, 125.0}}));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    const SMPIntervalTable* t = type.GetIntervalTable(0);
    ASSERT_NE(t, nullptr);
    const double g = 0.0015468 * 1e4;
    ASSERT_EQ(t->entryCount, 8u);
    EXPECT_NEAR(t->slopeArea, 20.0 * g, 1e-6);
    EXPECT_EQ(t->firstHullPoint, 4u);
    EXPECT_NEAR(t->incrementalArea[1], 15.0 * g, 1e-6);
    for (std::size_t j = 2; j < 6; ++j)
        EXPECT_NEAR(t->incrementalArea[j], 0.0, 1e-9) << j;
    EXPECT_NEAR(t->incrementalArea[6], 5.0 * g, 1e-6);
    EXPECT_NEAR(t->totalArea, 20.0 * g, 1e-6);
    // Volumes: area x 1e-4 x mean radius (6.1 and 7.1 Å).
    EXPECT_NEAR(t->totalVolume, 15.0 * g * 1e-4 * 6.1 + 5.0 * g * 1e-4 * 7.1, 1e-9);
    EXPECT_FALSE(type.IsSummaryMPMicroporeShape());

    CReportModel model;
    CReportTypeData report(u"MP");
    ASSERT_NE(type.DoReport(0, model, report, list, nullptr), nullptr);
    bool said = false;
    for (const auto& node : report.GetItemList().Nodes())
        if (auto* table = dynamic_cast<CReportTableData*>(node.element); table && table->GetColumnCount() == 2)
            for (std::size_t r = 0; r < table->GetColumn(1)->GetRowCount(); ++r)
                said = said || table->GetColumn(1)->GetCellText(r).Equals(CStr(44508));
    EXPECT_TRUE(said) << "the page does not say the envelope starts past the first point";

    // A concave t-plot starts at its first point: nothing to say.
    GADList concave;
    concave.Add(MakeMPSet({{3.5, 30.0}, {4.5, 35.0}, {6.0, 38.0}, {8.0, 40.0}}));
    ASSERT_TRUE(type.DoInitReport(concave, 1));
    EXPECT_TRUE(type.IsSummaryMPMicroporeShape());
}

TEST(MPMethod, Failures)
{
    CMPMethodReportType type;
    UseSimpleCurve(type);
    {
        GADList list;
        list.Add(MakeMPSet({{3.0, 30.0}}));
        EXPECT_FALSE(type.DoInitReport(list, 1));
        EXPECT_TRUE(HasError(type, CStr(5966)));
    }
    {
        // t1 = 2, tL = 250: (250 - 2) / 0.2 + 3 = 1243 boundaries overrun the table.
        GADList list;
        list.Add(MakeMPSet({{2.0, 10.0}, {250.0, 20.0}}));
        type.ClearErrors();
        ASSERT_TRUE(type.DoInitReport(list, 1));
        EXPECT_TRUE(HasError(type, u"1093-  INTERNAL: MP internal table overrun."));
        EXPECT_TRUE(HasError(type, u"      (last-first)/0.2 = 1243 entries needed."));
        EXPECT_TRUE(type.HasFailed(0));
        EXPECT_TRUE(type.IsNotGenerated());
    }
    {
        // More points than the older fixed arrays held are calculated.
        std::vector<std::pair<double, double>> many;
        for (int i = 0; i < 1500; ++i) {
            const double t = 3.0 + i * 0.004;
            many.emplace_back(t, 40.0 * (1.0 - std::exp(-t / 3.0)));
        }
        GADList list;
        list.Add(MakeMPSet(many));
        ASSERT_TRUE(type.DoInitReport(list, 1));
        EXPECT_FALSE(type.HasFailed(0));
        EXPECT_GT(type.GetSurfaceArea(), 0.0);
    }
}

TEST(MPMethod, OptionsAndStoredForm)
{
    CMPMethodReportType type;
    EXPECT_EQ(type.columns.GetColumn(0), 8);
    type.columns.SetColumn(0, 3);
    type.columns.SetColumn(2, 10);
    EXPECT_EQ(type.columns.GetColumn(0), 8);
    EXPECT_EQ(type.columns.GetColumn(2), 1);
    type.thicknessType = 5;
    EXPECT_EQ(&type.GetThicknessCurve(), &type.harkinsJuraCurve);
    type.thicknessType = 0;
    EXPECT_EQ(&type.GetThicknessCurve(), &type.halseyCurve);

    type.plotSettings[3].kind = 9;
    std::ostringstream os;
    ASSERT_TRUE(type.Write(os));
    EXPECT_EQ(os.str().size(), type.GetSize());
    CMPMethodReportType back;
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.thicknessType, 0);
    EXPECT_EQ(back.plotSettings[3].kind, 5u);
}

// Records of the earlier layouts: a report-type head of 168 bytes before
// the options; version 2 carries the plotted quantities once more, coded 1
// to 4, after the plots, and version 1 has no pressure range.
TEST(MPMethod, EarlierStoredVersions)
{
    CMPMethodReportType stored;
    for (MPPlotData& plot : stored.plotSettings)
        plot.kind = eMPImportedData;
    stored.GetPressureRange().Set(0.1, 0.5, 1);
    std::ostringstream os;
    ASSERT_TRUE(stored.Write(os));
    const std::string v4 = os.str();
    const std::size_t rangeSize = stored.GetPressureRange().GetSize();
    const std::string options = v4.substr(1, v4.size() - 1 - rangeSize);
    const std::string range = v4.substr(v4.size() - rangeSize);
    const std::string head(168, '\0');
    std::string codes;
    for (const std::uint16_t code : {0, 4, 3, 0, 9, 0}) {
        codes += static_cast<char>(code & 0xff);
        codes += static_cast<char>(code >> 8);
    }
    struct SCase {
        std::string record;
        std::array<std::uint32_t, 4> kinds;
        double upper;
    };
    const SCase cases[] = {
        {std::string(1, '\x02') + head + options + codes + range, {5, 4, 6, 6}, 0.5},
        {std::string(1, '\x03') + head + options + range, {6, 6, 6, 6}, 0.5},
        {std::string(1, '\x01') + head + options, {6, 6, 6, 6}, 1.0},
    };
    for (const SCase& c : cases) {
        CMPMethodReportType back;
        std::istringstream is(c.record);
        ASSERT_TRUE(back.Read(is)) << int(c.record[0]);
        for (unsigned i = 0; i < 4; ++i)
            EXPECT_EQ(back.plotSettings[i].kind, c.kinds[i]) << int(c.record[0]) << " plot " << i;
        EXPECT_DOUBLE_EQ(back.GetPressureRange().GetMaximum(), c.upper) << int(c.record[0]);
    }
}

TEST(MPMethod, ItemsOfARun)
{
    CMPMethodReportType type;
    UseSimpleCurve(type);
    type.itemSwitches = {1, 1, 1, 1, 1, 0};
    type.columns.SetColumn(2, 0);
    type.columns.SetColumn(3, 0);
    type.columns.SetColumn(4, 0);
    type.columns.SetColumn(5, 0);
    GADList list;
    list.Add(MakeMPSet({{3.5, 30.0}, {4.5, 35.0}, {6.0, 38.0}, {8.0, 40.0}}));
    list.Add(MakeMPSet({{3.0, 30.0}})); // an overlay without enough points
    type.plotSettings[0].overlay = eMPOverlaySamples;
    type.plotSettings[1].overlay = eMPCumulativeArea;
    ASSERT_TRUE(type.DoInitReport(list, 2));
    ASSERT_EQ(type.GetItemCount(), 6u);
    EXPECT_TRUE(type.GetItemName(0).Equals(CStr(CFormat(u"%s %s") % CStr(5951) % CStr(3070))));

    CReportModel model;
    CReportTypeData report(u"MP");
    CReportDataItemBase* previous = nullptr;
    std::vector<CReportDataItemBase*> items;
    for (unsigned k = 0; k < type.GetItemCount(); ++k)
        items.push_back(previous = type.DoReport(k, model, report, list, previous));
    auto* table = dynamic_cast<CReportTableData*>(items[1]);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumnCount(), 2u);
    // Radii in the user's length unit (nm by default), a decimal more than in Å.
    EXPECT_EQ(table->GetColumn(0)->GetCellText(0).ToUtf8(), "0.0000 -   0.3500");
    EXPECT_EQ(table->GetColumn(0)->GetRowCount(), type.GetIntervalTable(0)->intervalCount);

    auto* overlays = dynamic_cast<CReportGraphData*>(items[2]);
    ASSERT_NE(overlays, nullptr);
    EXPECT_EQ(overlays->GetLegendStyle(), 2) << "curves named in a legend";
    ASSERT_EQ(overlays->GetCurveCount(), 2u);
    EXPECT_EQ(overlays->GetCurveAt(1)->slots[1].bound->GetLength(), 0u); // the failed overlay
    auto* second = dynamic_cast<CReportGraphData*>(items[3]);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->FindAxis(3), nullptr);
}

// A sample with a single interval: every plot says there are too few
// intervals, the table gives the equation and that note and no numbers;
// two plots of the same quantity are told apart by a number. A thickness
// type stored by a later program has no equation text of its own.
TEST(MPMethod, OneIntervalGivesNotesAndSameQuantityPlotsAreNumbered)
{
    GADList list;
    list.Add(MakeMPSet({{3.5, 30.0}, {3.55, 30.2}}));
    for (const std::int32_t thickness : {1, 3}) {
        CMPMethodReportType type;
        UseSimpleCurve(type);
        type.thicknessType = thickness;
        type.itemSwitches = {1, 1, 1, 0, 0, 0};
        type.plotSettings[0].kind = type.plotSettings[1].kind = eMPCumulativeVolume;
        ASSERT_TRUE(type.DoInitReport(list, 1));
        ASSERT_EQ(type.GetIntervalTable(0)->intervalCount, 1u);
        ASSERT_EQ(type.GetItemCount(), 3u);
        EXPECT_EQ(type.GetItemName(1).ToUtf8(), type.GetItemTitle(1).ToUtf8());
        EXPECT_EQ(type.GetItemName(2).ToUtf8(), type.GetItemTitle(1).ToUtf8() + " 2");

        CReportModel model;
        CReportTypeData report(u"MP");
        CReportDataItemBase* previous = nullptr;
        for (unsigned k = 0; k < 3; ++k)
            previous = type.DoReport(k, model, report, list, previous);
        std::size_t tables = 0;
        std::vector<std::string> values, notes;
        for (const auto& node : report.GetItemList().Nodes()) {
            if (auto* table = dynamic_cast<CReportTableData*>(node.element)) {
                ++tables;
                ASSERT_EQ(table->GetColumnCount(), 2u);
                for (std::size_t r = 0; r < table->GetColumn(1)->GetRowCount(); ++r)
                    values.push_back(table->GetColumn(1)->GetCellText(r).ToUtf8());
            } else if (auto* text = dynamic_cast<CReportTextData*>(node.element)) {
                notes.push_back(text->GetText().ToUtf8());
            }
        }
        const std::string equation = thickness == 1 ? type.harkinsJuraCurve.GetFormulaText().ToUtf8() : "";
        const std::string tooFew = CStr(5966).ToUtf8();
        EXPECT_EQ(tables, 1u) << "no values table, no data table";
        EXPECT_EQ(values, (std::vector<std::string>{equation, tooFew})) << thickness;
        EXPECT_EQ(notes, (std::vector<std::string>{tooFew, tooFew})) << thickness;
    }
}

// What a plot's overlay choice adds: imported pore data has no area
// curves, so an area plot keeps the sample's own curve under its label; a
// volume plot names its curve after the quantity to tell it from the
// imported ones; a second quantity gets the right-hand axis of its own
// unit; a failed overlay sample is drawn empty and marked in its name.
TEST(MPMethod, PlotOverlaysNameAndPlaceTheirCurves)
{
    GADList list;
    list.Add(MakeMPSet({{3.5, 30.0}, {4.5, 35.0}, {6.0, 38.0}, {8.0, 40.0}}));
    list.Add(MakeMPSet({{3.0, 30.0}})); // too few points
    const CStr label = list.GetAt(0)->FormatLabel();
    struct SCase {
        std::uint32_t kind, overlay;
        CStr mainTitle, rightAxis, secondTitle;
        std::size_t secondLength;
    };
    CMPMethodReportType names;
    const SCase cases[] = {
        {eMPCumulativeArea, eMPImportedData, label, CStr(), CStr(), 0},
        {eMPCumulativeVolume, eMPImportedData, names.GetItemTitle(1), CStr(), CStr(), 0},
        {eMPCumulativeVolume, eMPAreaDistribution, label, CStr(FormatFromResource(6020) % poresym::AreaPerWidthUnit()),
         names.GetItemTitle(4), 1},
        {eMPVolumeDistribution, eMPOverlaySamples, label, CStr(), CStr(5421) + list.GetAt(1)->FormatLabel(), 0},
    };
    for (const SCase& c : cases) {
        CMPMethodReportType type;
        UseSimpleCurve(type);
        type.itemSwitches = {0, 1, 0, 0, 0, 0};
        type.plotSettings[0].kind = c.kind;
        type.plotSettings[0].overlay = c.overlay;
        ASSERT_TRUE(type.DoInitReport(list, 2));
        CReportModel model;
        CReportTypeData report(u"MP");
        const unsigned last = type.GetItemCount() - 1;
        auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(last, model, report, list, nullptr));
        ASSERT_NE(graph, nullptr) << c.overlay;
        ASSERT_EQ(graph->GetCurveCount(), c.secondTitle.IsEmpty() ? 1u : 2u) << c.overlay;
        EXPECT_EQ(graph->GetCurveAt(0)->title.ToUtf8(), c.mainTitle.ToUtf8()) << c.overlay;
        const CRSGraphAxisData* right = graph->FindAxis(3);
        EXPECT_EQ(right ? right->title.ToUtf8() : std::string(), c.rightAxis.ToUtf8()) << c.overlay;
        if (graph->GetCurveCount() == 2) {
            EXPECT_EQ(graph->GetCurveAt(1)->title.ToUtf8(), c.secondTitle.ToUtf8()) << c.overlay;
            const std::size_t length = graph->GetCurveAt(1)->slots[1].bound->GetLength();
            EXPECT_EQ(length > 0, c.secondLength > 0) << c.overlay;
        }
    }
}

// A plot's fixed ranges are stored in Å and per Å: they show in the user's
// units, and an x range stored from high to low shows reversed.
TEST(MPMethod, PlotsShowTheirStoredRangesInDisplayUnits)
{
    CMPMethodReportType type;
    UseSimpleCurve(type);
    type.itemSwitches = {0, 1, 1, 0, 0, 0};
    for (MPPlotData& plot : type.plotSettings)
        plot.xAuto = plot.yAuto = 0;
    type.plotSettings[0].minimum = {20.0, 0.5}; // cumulative volume, x high to low
    type.plotSettings[0].maximum = {2.0, 0.01};
    type.plotSettings[1].minimum = {2.0, 0.01}; // volume distribution
    type.plotSettings[1].maximum = {20.0, 0.5};
    GADList list;
    list.Add(MakeMPSet({{3.5, 30.0}, {4.5, 35.0}, {6.0, 38.0}, {8.0, 40.0}}));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_EQ(type.GetItemCount(), 2u);

    CReportModel model;
    CReportTypeData report(u"MP");
    struct SExpected {
        double xMin, xMax, yMin, yMax;
        int reversed;
    };
    const SExpected expected[2] = {
        {poresym::LengthToDisplay(2.0), poresym::LengthToDisplay(20.0), 0.5, 0.01, 1},
        {poresym::LengthToDisplay(2.0), poresym::LengthToDisplay(20.0), poresym::VolumePerWidthToDisplay(0.01),
         poresym::VolumePerWidthToDisplay(0.5), 0},
    };
    CReportDataItemBase* previous = nullptr;
    for (unsigned k = 0; k < 2; ++k) {
        auto* graph = dynamic_cast<CReportGraphData*>(previous = type.DoReport(k, model, report, list, previous));
        ASSERT_NE(graph, nullptr);
        const CRSGraphAxisData* x = graph->FindAxis(1);
        const CRSGraphAxisData* y = graph->FindAxis(2);
        ASSERT_TRUE(x && y);
        EXPECT_EQ(x->autoMin + x->autoMax + y->autoMin + y->autoMax, 0) << k;
        EXPECT_DOUBLE_EQ(x->minimum, expected[k].xMin) << k;
        EXPECT_DOUBLE_EQ(x->maximum, expected[k].xMax) << k;
        EXPECT_EQ(static_cast<int>(x->scaleOption), expected[k].reversed) << k;
        EXPECT_DOUBLE_EQ(y->minimum, expected[k].yMin) << k;
        EXPECT_DOUBLE_EQ(y->maximum, expected[k].yMax) << k;
    }
}

TEST(MPMethod, TableReadsAsTheOtherPoreTablesAndAStraightStretchAddsNothing)
{
    // A t-plot straight from 3.5 to 5.9 (one slope, to the last bit of
    // its interpolation), bending afterwards: the intervals along the
    // straight stretch hold no area and no volume.
    CMPMethodReportType type;
    UseSimpleCurve(type);
    type.itemSwitches = {1, 0, 0, 0, 0, 0};
    // The interval and the mean radius come first, always.
    const unsigned chosen[4] = {eMPColIncrementalVolume, eMPColVolumeDistribution, eMPColIncrementalArea,
                                eMPColAreaDistribution};
    for (unsigned i = 0; i < 4; ++i)
        type.columns.SetColumn(i + 2, static_cast<int>(chosen[i]));
    GADList list;
    list.Add(MakeMPSet({{3.5, 30.1}, {4.3, 33.7}, {5.1, 37.3}, {5.9, 40.9}, {7.3, 43.0}, {8.1, 43.6}}));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    const SMPIntervalTable* t = type.GetIntervalTable(0);
    ASSERT_NE(t, nullptr);
    std::size_t straight = 0;
    double bend = 0.0;
    for (std::size_t j = 2; j < t->intervalCount; ++j) {
        if (t->upperRadius[j] < 5.85) {
            EXPECT_EQ(t->incrementalArea[j], 0.0) << "interval " << j << " up to " << t->upperRadius[j];
            ++straight;
        } else {
            bend += t->incrementalArea[j];
        }
    }
    EXPECT_GE(straight, 8u);
    EXPECT_GT(bend, 0.0) << "the bend holds area";

    CReportModel model;
    CReportTypeData report(u"MP");
    auto* table = dynamic_cast<CReportTableData*>(type.DoReport(0, model, report, list, nullptr));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumnCount(), 6u);
    // Fixed decimals (volumes six, areas three, a mean radius as its
    // interval, nm by default: four); the distributions in exponent form but
    // for zero.
    const struct {
        std::size_t column;
        const char* zero;
        bool exponent;
    } kinds[] = {{2, "0.000000", false}, {3, "0.0000", true}, {4, "0.000", false}, {5, "0.0000", true}};
    for (const auto& k : kinds) {
        STableColumnInfo* column = table->GetColumn(k.column);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->GetCellText(0).ToUtf8(), k.zero) << "column " << k.column;
        bool exponentSeen = false;
        for (std::size_t row = 0; row < column->GetRowCount(); ++row) {
            const std::string cell = column->GetCellText(row).ToUtf8();
            // No zero with a sign: noise below the decimals shown.
            const bool zero = cell.substr(0, cell.find('e')).find_first_of("123456789") == std::string::npos;
            EXPECT_FALSE(zero && cell[0] == '-') << "column " << k.column << " row " << row << ": " << cell;
            const bool exponent = cell.find('e') != std::string::npos;
            EXPECT_TRUE(!exponent || k.exponent) << "column " << k.column << ": " << cell;
            EXPECT_EQ(column->notation == STableColumnInfo::kExponential ||
                          (column->notation == STableColumnInfo::kAutomatic && column->UsesExponent(row)),
                      exponent)
                << "the viewer raises the exponent of the same cells";
            exponentSeen = exponentSeen || exponent;
        }
        EXPECT_EQ(exponentSeen, k.exponent) << "column " << k.column;
    }
    EXPECT_EQ(table->GetColumn(1)->GetCellText(1).ToUtf8(), "0.3550") << "a mean radius as its interval bounds";
}

} // namespace

namespace {

TEST(MPMethod, OlderProgramRecord)
{
    std::vector<std::uint8_t> block(400, 0);
    auto put = [&block](std::size_t at, float v) { std::memcpy(block.data() + at, &v, 4); };
    block[298] = 0; // Halsey
    put(299, 5.0f);
    put(303, 3.5f);
    put(307, 0.33f);
    block[311] = 1;
    const std::uint8_t columns[4] = {5, 6, 0, 1};
    std::memcpy(block.data() + 314, columns, 4);
    block[338] = 1; // plot 2 on
    block[43] = 1;
    CMPMethodReportType type;
    std::vector<CStr> notes;
    type.CreateOldOptionsConverter()->ConvertGasDatmRecord(notes, block, u"N2");
    EXPECT_EQ(type.thicknessType, CThicknessFunction::kHalsey);
    EXPECT_NEAR(type.halseyCurve.param1, 3.5, 1e-6);
    EXPECT_EQ(type.columns.GetColumn(0), 8);
    EXPECT_EQ(type.columns.GetColumn(1), 9);
    EXPECT_EQ(type.columns.GetColumn(2), 5);
    EXPECT_EQ(type.columns.GetColumn(4), 0);
    EXPECT_EQ(type.itemSwitches, (std::array<std::uint16_t, 6>{1, 0, 1, 0, 0, 1}));
}

} // namespace
