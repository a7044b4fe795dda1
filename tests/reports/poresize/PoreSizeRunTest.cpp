// A report run over a sample that selects every pore-size report built here:
// each report type is made by its installed factory, reads its options from
// the sample's own report options and puts its items into the document.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "calc/CBJHCalc.h"
#include "calc/CImportedPoreDataSet.h"
#include "calc/CThicknessFunction.h"
#include "foundation/COptionKeyNotify.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/LegacyReportFlags.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "support/ReportTestSupport.h"

namespace {

// Nitrogen at 77 K on a solid with micropores (a Dubinin-Radushkevich
// uptake) and open mesopores (the desorption branch of a BJH population).
class PoreSample : public IReportSample {
public:
    explicit PoreSample(const CReportListBase& prototypes) : m_options(&prototypes) {}

    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/data/pores.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &m_options; }
    // Rows go in as one run, the adsorption branch from low to high pressure and then the
    // desorption branch back down. The counts kept by the two loops mark the border between them,
    // so a change to the range or step of either loop needs no other edit here.
    int BuildDataSet(GAD& set) override
    {
        set.Reset();
        CReportPointTable table;
        auto add = [&table](double x, double q) {
            SReportPoint row;
            row.values[SReportPoint::kRelative] = x;
            row.values[SReportPoint::kCorrected] = x * 760.0;
            row.values[SReportPoint::kAdsorbed] = q;
            table.AddRow(row);
        };
        std::uint16_t adsorption = 0;
        // Multiplying by 1.35 spaces the points evenly in log pressure, between seven and eight to
        // a decade, so the micropore range from 1e-6 up is covered as densely as the rest. The
        // last of the 47 points lies at about 0.989.
        for (double x = 1e-6; x < 0.99; x *= 1.35, ++adsorption)
            add(x, Micropores(x) + Mesopores(x));
        std::uint16_t desorption = 0;
        // The step of 0.01 is not exact in binary, so rounding decides whether a point near 0.3 is
        // still taken; the points are therefore counted in the loop rather than worked out from
        // its limits.
        for (double x = 0.99; x > 0.3; x -= 0.01, ++desorption)
            add(x, Micropores(x) + Mesopores(x));
        table.SetAdsorptionCount(adsorption);
        set.CopyPoints(table);
        set.SetCounts(adsorption, desorption);
        set.SetDensityConversionFactor(0.0015468);
        set.SetCrossSectionalArea(0.162);
        set.SetAnalysisTemperature(77.35);
        set.SetAdsorptiveName(u"N2");
        return 0;
    }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"pores"); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}

    mutable CGasAdsReportOpt m_options;

private:
    static double Micropores(double x)
    {
        // The uptake climbs towards 120 as x nears 1, where the logarithm and a are 0. At 1e-6 the
        // logarithm is 6, a is about 1.50 and the result about 12.8. The 77.35 is the analysis
        // temperature BuildDataSet gives the set, and the two have to change together.
        const double a = 0.01914808623 * 77.35 * std::log10(1.0 / x) / (0.33 * 18.0);
        return 120.0 * std::exp(-a * a);
    }
    // Quantity (cm3 STP/g) of cylinders around 60 A, from a Halsey film and
    // the Kelvin equation; full below the filling pressure of each class.
    static double Mesopores(double x)
    {
        static const CThicknessFunction halsey(CThicknessFunction::kHalsey);
        const double dx = GetPoreDiameterAtPressure(x, 9.53, halsey);
        const double t = halsey.GetThickness(x);
        double liquid = 0.0, sum = 0.0;
        // 121 classes of pore diameter, weighted by a Gaussian centred on 60 A with a deviation of
        // 6 A and cut at five deviations on each side. The step of 0.5 is exact in binary, so 90
        // itself is included.
        for (double d = 30.0; d <= 90.0; d += 0.5) {
            const double z = (d - 60.0) / 6.0;
            const double v = std::exp(-0.5 * z * z);
            sum += v;
            // A class wider than dx has lost its liquid core and keeps the film of thickness t;
            // core is the open radius as a share of the pore radius. For d = 60 and a film of 5 A
            // it is 25/30, and 1 - core * core leaves about 0.306 of the class volume as liquid.
            const double core = d > dx ? (d / 2.0 - t) / (d / 2.0) : 0.0;
            liquid += d <= dx ? v : v * (1.0 - core * core);
        }
        // Dividing by sum makes the class weights add up to 1, so with all classes full the liquid
        // is 0.3 cm3/g, which the density factor turns into about 194 cm3/g STP of gas.
        return 0.3 * liquid / sum / 0.0015468;
    }
};

TEST(PoreSizeRun, EverySelectedReportFillsTheDocument)
{
    // Key 0 is set before the report types are installed and stays set until the last statement of
    // the test, so building the list and the run both see it.
    SetOptionKey(0);
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    PoreSample sample(prototypes);
    CReportListBase& list = sample.m_options.GetReportList();

    auto* bjh = dynamic_cast<CBJHBaseReportType*>(list.FindReport(ReportID::kBJHDesorption));
    auto* dh = dynamic_cast<CBJHBaseReportType*>(list.FindReport(ReportID::kDHDesorption));
    auto* hk = dynamic_cast<CHKReportType*>(list.FindReport(ReportID::kHorvathKawazoe));
    auto* dub = dynamic_cast<CDubininReportType*>(list.FindReport(ReportID::kDubinin));
    auto* mp = dynamic_cast<CMPMethodReportType*>(list.FindReport(ReportID::kMP));
    ASSERT_TRUE(bjh && dh && hk && dub && mp);
    for (CBJHBaseReportType* t : {bjh, dh}) {
        t->itemSwitches = {1, 1, 0, 1, 0, 0, 0, 0};
        t->thicknessType = CThicknessFunction::kHalsey;
        t->correction = CBJHCalc::kStandard;
    }
    dub->methodSwitches = {1, 1, 1};
    dub->reportSwitches = {1, 1, 1, 0};
    mp->itemSwitches = {1, 1, 0, 0, 0, 0};
    std::vector<CReportType*> selected{bjh, dh, hk, dub, mp};
    for (CReportType* t : selected)
        ASSERT_TRUE(sample.m_options.AddSelectedReport(t->GetReportId()));
    hk->SetParameter(0); // offered whatever the program options say

    NoOverlays opener;
    CReportModel model;
    // The constructor does the whole run; the model is read directly after it, with no further
    // call.
    CGasAdsReportGen run(sample, &model, opener);

    std::set<std::string> names;
    for (std::size_t i = 0; i < model.GetReportCount(); ++i)
        names.insert(model.GetReportAt(i)->GetName().ToUtf8());
    for (CReportType* t : selected) {
        SCOPED_TRACE(t->GetClassText().ToUtf8());
        // Without this a type with no items would pass, as the loop over its items would not run.
        ASSERT_GT(t->GetItemCount(), 0u);
        for (unsigned k = 0; k < t->GetItemCount(); ++k)
            EXPECT_EQ(names.count(t->GetItemName(k).ToUtf8()), 1u) << t->GetItemName(k);
    }
    // Every column of every table the run made is shown: a hidden column
    // leaves its table empty on screen and on paper.
    for (std::size_t i = 0; i < model.GetReportCount(); ++i)
        for (const auto& node : model.GetReportAt(i)->GetItemList().Nodes()) {
            auto* table = dynamic_cast<CReportTableData*>(node.element);
            for (std::size_t c = 0; table && c < table->GetColumnCount(); ++c)
                EXPECT_TRUE(table->GetColumn(c)->IsVisible())
                    << model.GetReportAt(i)->GetName() << ", column " << table->GetColumn(c)->heading;
        }
    // The mesopores show in the BJH volume; the micropore volume holds the
    // micropores and the film on the mesopore walls, not the mesopores.
    EXPECT_NEAR(bjh->GetTotalPoreVolume(), 0.3, 0.03);
    // The bounds are 0.1856 cm3/g, the micropores alone, and 0.4856 cm3/g, with the 0.3 cm3/g of
    // mesopores added in full.
    EXPECT_GT(dub->GetRadushkevichPoreVolume(), 120.0 * 0.0015468);
    EXPECT_LT(dub->GetRadushkevichPoreVolume(), 120.0 * 0.0015468 + 0.3);
    EXPECT_FALSE(bjh->SomeDataSetFailed());
    EXPECT_FALSE(dub->SomeDataSetFailed());
    ClearOptionKey(0);
}

TEST(PoreSizeRun, ImportedPoreDataOverlayTheVolumePlots)
{
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    PoreSample sample(prototypes);
    CImportedPoreDataSet imported;
    // The assignment goes through the base class and so sets the distribution part alone; the
    // description is set separately below. Four widths bound three volumes: 0.1 lies between 200
    // and 100, 0.2 between 100 and 50, and 0.1 between 50 and 25.
    static_cast<CImportedPoreDistribution&>(imported) =
        CImportedPoreDistribution(CNumVector<double>{200.0, 100.0, 50.0, 25.0}, CNumVector<double>{0.1, 0.2, 0.1}, 0.0,
                                  0.0);
    imported.description = u"reference";
    sample.m_options.GetImportedPoreDataSets().Append(imported);

    GADList list;
    // The data set has to be filled while set still owns it; after the move into the list the
    // pointer is null.
    auto set = std::make_unique<GAD>(&sample);
    sample.BuildDataSet(*set);
    list.Add(std::move(set));
    auto* bjh = dynamic_cast<CBJHBaseReportType*>(
        sample.m_options.GetReportList().FindReport(ReportID::kBJHDesorption));
    ASSERT_NE(bjh, nullptr);
    bjh->thicknessType = CThicknessFunction::kHalsey;
    // Two items are on, at positions 1 and 4, and DoReport counts just the items that are on:
    // index 0 is the volume plot and index 1 the area plot. The settings of these plots sit one
    // position lower, at 0 and 3.
    bjh->itemSwitches = {0, 1, 0, 0, 1, 0, 0, 0};
    bjh->plotSettings[0].overlay = kBJHOverlayImported; // cumulative volume
    bjh->plotSettings[3].overlay = kBJHOverlayImported; // cumulative area: no imported curve
    ASSERT_TRUE(bjh->DoInitReport(list, 1));
    CReportModel model;
    CReportTypeData report(u"BJH");
    auto* volume = dynamic_cast<CReportGraphData*>(bjh->DoReport(0, model, report, list, nullptr));
    auto* area = dynamic_cast<CReportGraphData*>(bjh->DoReport(1, model, report, list, volume));
    ASSERT_TRUE(volume && area);
    // Curve 0 is the report's own and curve 1 the imported one. The area graph keeps to one curve
    // although it asks for the same overlay, as the imported data holds volumes and no areas.
    ASSERT_EQ(volume->GetCurveCount(), 2u);
    EXPECT_TRUE(volume->GetCurveAt(1)->GetTitle().Equals(u"reference"));
    EXPECT_GT(volume->GetCurveAt(1)->slots[1].bound->GetLength(), 0u);
    EXPECT_EQ(area->GetCurveCount(), 1u);
}

// +1 when a curve's y is larger at its widest x than at its narrowest, -1
// when smaller, 0 when it has fewer than two points.
int RiseWithWidth(const CRSGraphCurveData& curve)
{
    const std::vector<double>& x = curve.slots[0].bound->Values();
    const std::vector<double>& y = curve.slots[1].bound->Values();
    if (x.size() < 2 || y.size() != x.size())
        return 0;
    // Looks up the extremes, so the points may run in either direction. Widths 200, 100, 50 with
    // volumes 0.1, 0.3, 0.4 put high at index 0 and low at index 2, a difference of -0.3 and so a
    // result of -1.
    const auto [low, high] = std::minmax_element(x.begin(), x.end());
    const double dy = y[static_cast<std::size_t>(high - x.begin())] - y[static_cast<std::size_t>(low - x.begin())];
    return dy > 0.0 ? 1 : dy < 0.0 ? -1 : 0;
}

// An imported cumulative volume drawn over a report's own cumulative curve is
// summed from the same end, so the two can be compared point by point.
TEST(PoreSizeRun, ImportedCumulativeVolumeRunsTheWayOfTheOwnCurve)
{
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    PoreSample sample(prototypes);
    CImportedPoreDataSet imported;
    // Six widths bound five volumes, 0.47 cm3/g in total. They reach down to 5 A, so the curve
    // extends into the micropore widths that the Horvath-Kawazoe and MP reports deal with.
    static_cast<CImportedPoreDistribution&>(imported) = CImportedPoreDistribution(
        CNumVector<double>{200.0, 100.0, 50.0, 25.0, 10.0, 5.0}, CNumVector<double>{0.1, 0.2, 0.1, 0.05, 0.02}, 0.0,
        0.0);
    imported.description = u"reference";
    sample.m_options.GetImportedPoreDataSets().Append(imported);
    GADList list;
    auto set = std::make_unique<GAD>(&sample);
    sample.BuildDataSet(*set);
    list.Add(std::move(set));
    CReportListBase& reports = sample.m_options.GetReportList();
    auto* bjh = dynamic_cast<CBJHBaseReportType*>(reports.FindReport(ReportID::kBJHDesorption));
    auto* hk = dynamic_cast<CHKReportType*>(reports.FindReport(ReportID::kHorvathKawazoe));
    auto* mp = dynamic_cast<CMPMethodReportType*>(reports.FindReport(ReportID::kMP));
    ASSERT_TRUE(bjh && hk && mp);
    bjh->thicknessType = CThicknessFunction::kHalsey;
    bjh->itemSwitches = {0, 1, 0, 0, 0, 0, 0, 0};
    bjh->plotSettings[0].overlay = kBJHOverlayImported;
    hk->reportSwitches = {0, 1, 0, 0};
    hk->plots[0].kind = eHKCumulativeVolume;
    hk->plots[0].overlay = eHKImportedData;
    mp->itemSwitches = {0, 1, 0, 0, 0, 0};
    mp->plotSettings[0].kind = eMPCumulativeVolume;
    mp->plotSettings[0].overlay = eMPImportedData;

    const struct {
        const char* name;
        CReportType* type;
        // Summing from the largest pores puts the full total at the narrowest width, so the curve
        // falls with width (-1); summing from the smallest makes it rise (+1). The order matters
        // for the BJH rows; the other two pass 0.
        std::uint16_t bjhOrder;
    } cases[] = {
        {"BJH from the largest pores", bjh, 0},
        {"BJH from the smallest pores", bjh, 1},
        {"Horvath-Kawazoe", hk, 0},
        {"MP", mp, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bjh->cumulativeOrder = c.bjhOrder;
        // Initialised anew for each case and after the order is set, since one BJH object serves
        // two cases with different orders.
        ASSERT_TRUE(c.type->DoInitReport(list, 1));
        CReportModel model;
        CReportTypeData report(u"pores");
        auto* graph = dynamic_cast<CReportGraphData*>(c.type->DoReport(0, model, report, list, nullptr));
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->GetCurveCount(), 2u);
        ASSERT_TRUE(graph->GetCurveAt(1)->GetTitle().Equals(u"reference"));
        const int own = RiseWithWidth(*graph->GetCurveAt(0));
        // Two curves without a direction would both give 0 and compare equal, so the report's own
        // must have one.
        ASSERT_NE(own, 0);
        EXPECT_EQ(RiseWithWidth(*graph->GetCurveAt(1)), own);
    }
}

// The Horvath-Kawazoe interactive editor draws the imported distributions
// beside the sample's curves while its overlay of imported data is on.
TEST(PoreSizeRun, HKInteractiveGraphOverlaysTheImportedDataOnlyWhenAsked)
{
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    PoreSample sample(prototypes);
    CImportedPoreDataSet imported;
    static_cast<CImportedPoreDistribution&>(imported) = CImportedPoreDistribution(
        CNumVector<double>{20.0, 15.0, 10.0, 5.0}, CNumVector<double>{0.02, 0.05, 0.03}, 0.0, 0.0);
    imported.description = u"reference";
    sample.m_options.GetImportedPoreDataSets().Append(imported);
    GADList list;
    auto set = std::make_unique<GAD>(&sample);
    sample.BuildDataSet(*set);
    list.Add(std::move(set));
    auto* hk = dynamic_cast<CHKReportType*>(sample.m_options.GetReportList().FindReport(ReportID::kHorvathKawazoe));
    ASSERT_NE(hk, nullptr);
    // The sample's own curves are filled from this calculation, which is why it comes before the
    // cases.
    ASSERT_TRUE(hk->Recalculate(list));

    // The sample has two curves of its own, and the imported data adds a volume and a derivative
    // curve, giving 4. That needs both flags: either one alone leaves 2.
    const struct {
        const char* name;
        bool interactive;
        bool overlayImported;
        std::size_t curves;
    } cases[] = {
        {"editor, overlay on", true, true, 4},
        {"editor, overlay off", true, false, 2},
        {"not in the editor", false, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hk->SetInteractive(c.interactive);
        hk->SetOverlayImportedData(c.overlayImported);
        CReportModel model;
        CReportGraphData graph;
        hk->BuildInteractiveGraph(model, graph, list);
        ASSERT_EQ(graph.GetCurveCount(), c.curves);
        // The sample's own pair stays first, filled from its calculation.
        EXPECT_GT(graph.GetCurveAt(0)->slots[0].bound->GetLength(), 1u);
        if (c.curves < 4)
            continue;
        const CRSGraphCurveData* volume = graph.GetCurveAt(2);
        const CRSGraphCurveData* derivative = graph.GetCurveAt(3);
        EXPECT_TRUE(volume->GetTitle().Equals(CStr(u"reference : ") + CStr(5797)));
        EXPECT_EQ(volume->slots[1].axisId, 2u);
        EXPECT_EQ(derivative->slots[1].axisId, 3u);
        // Cumulative volume from the narrowest width up, as the sample's own:
        // nothing at 5 A (the last width), all 0.1 cm3/g at 20 A.
        const CDataSetColumn& v = *volume->slots[1].bound;
        // The volumes 0.02, 0.05 and 0.03, summed from 5 A up, give 0, 0.03, 0.08 and 0.1 at the
        // widths 5, 10, 15 and 20. The points run from the widest width to the narrowest, so the
        // total is at the front and the 0 at the back.
        ASSERT_GT(v.GetLength(), 0u);
        EXPECT_NEAR(v.Values().back(), 0.0, 1e-12);
        EXPECT_NEAR(v.Values().front(), 0.1, 1e-12);
        EXPECT_GT(derivative->slots[1].bound->GetLength(), 0u);
        // A refresh (after a recalculation) keeps the imported curves filled.
        hk->RefreshInteractiveGraph(graph, list);
        // v refers to the column looked up before the refresh, so the check relies on the curve
        // keeping that column object.
        EXPECT_NEAR(v.Values().front(), 0.1, 1e-12);
        EXPECT_GT(graph.GetCurveAt(0)->slots[0].bound->GetLength(), 1u);
    }
    hk->SetInteractive(false);
}

// The micropore reports tell the summary report, through the program-wide
// flags it reads for older records, whether their own options ask to take
// part and whether they are selected.
TEST(PoreSizeRun, MicroporeReportsNoteTheirSummarySwitchAndSelection)
{
    CHKReportType hkOn;
    hkOn.reportSwitches[eHKInSummaryReport] = 1;
    CDubininReportType dubOn;
    dubOn.reportSwitches[eDubInSummary] = 1;
    const CHKReportType hkOff;
    const CDubininReportType dubOff;
    const struct {
        const char* name;
        const CReportType* stored;
        std::vector<int> entries;
        std::int16_t expected;
    } cases[] = {
        {"Horvath-Kawazoe in the summary", &hkOn, {legacy_flags::kHK}, 1},
        {"Horvath-Kawazoe not in the summary", &hkOff, {legacy_flags::kHK}, 0},
        {"Dubinin in the summary", &dubOn, {legacy_flags::kDubinin, legacy_flags::kDubinin2}, 1},
        {"Dubinin not in the summary", &dubOff, {legacy_flags::kDubinin, legacy_flags::kDubinin2}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream os;
        ASSERT_TRUE(c.stored->Write(os));
        std::unique_ptr<CReportTypeBase> back = c.stored->Clone(nullptr);
        legacy_flags::Clear();
        // Each entry starts at the opposite of the expected value, 0 where 1 is expected and 1
        // where 0 is, so the check after Read passes only if the entry was written.
        for (const int entry : c.entries)
            legacy_flags::Set(legacy_flags::kOwnRecord, entry, static_cast<std::int16_t>(1 - c.expected));
        std::istringstream is(os.str());
        ASSERT_TRUE(back->Read(is));
        auto& type = dynamic_cast<CReportType&>(*back);
        for (const int entry : c.entries)
            EXPECT_EQ(legacy_flags::Get(legacy_flags::kOwnRecord, entry), c.expected) << entry;
        // True comes first, so that the call with false has a 1 to take back.
        for (const bool selected : {true, false}) {
            type.NotifySelected(selected);
            for (const int entry : c.entries)
                EXPECT_EQ(legacy_flags::Get(legacy_flags::kSelected, entry), selected ? 1 : 0) << entry;
        }
    }
    // The flags are program-wide, so they are cleared to leave nothing of this test for the next
    // one.
    legacy_flags::Clear();
}

// The overlay samples are read only for a plot that is produced and lays
// them over its curve.
TEST(PoreSizeRun, MicroporeReportsAskForOverlaySamplesOnlyForAShownPlotOfThem)
{
    // An overlay setting counts only while its own plot is on: the second row has the samples
    // overlay on the first plot, which is off, and expects false. Overlays of other curves do not
    // ask for samples even with both plots on.
    const struct {
        const char* name;
        std::uint16_t firstShown, secondShown;
        std::uint32_t firstOverlay, secondOverlay;
        bool wanted;
    } hkCases[] = {
        {"first plot overlays samples", 1, 0, eHKOverlaySamples, eHKNone, true},
        {"first plot overlays samples but is off", 0, 1, eHKOverlaySamples, eHKNone, false},
        {"second plot overlays samples", 0, 1, eHKNone, eHKOverlaySamples, true},
        {"plots overlay other curves", 1, 1, eHKCumulativeVolume, eHKSlitModel, false},
    };
    for (const auto& c : hkCases) {
        SCOPED_TRACE(c.name);
        CHKReportType hk;
        hk.reportSwitches[eHKFirstPlot] = c.firstShown;
        hk.reportSwitches[eHKSecondPlot] = c.secondShown;
        hk.plots[0].overlay = c.firstOverlay;
        hk.plots[1].overlay = c.secondOverlay;
        EXPECT_EQ(hk.WantsOverlaySamples(), c.wanted);
    }
    // The transform plots ask for samples whatever the Astakhov switch says: the first row has it
    // at 0 and still expects true. The pore-size plot needs that fit as well; rows three and four
    // differ only in this switch and in the result.
    const struct {
        const char* name;
        std::uint16_t astakhov, transformPlots, poreSizePlot, transformOverlays, poreSizeOverlays;
        bool wanted;
    } dubCases[] = {
        {"transform plots with overlays", 0, 1, 0, 1, 0, true},
        {"transform plots off", 1, 0, 0, 1, 0, false},
        {"pore-size plot with overlays", 1, 0, 1, 0, 1, true},
        {"pore-size plot without the Astakhov fit", 0, 0, 1, 0, 1, false},
    };
    for (const auto& c : dubCases) {
        SCOPED_TRACE(c.name);
        CDubininReportType dub;
        dub.methodSwitches[eDubAstakhov] = c.astakhov;
        dub.reportSwitches[eDubTransformPlots] = c.transformPlots;
        dub.reportSwitches[eDubPoreSizePlot] = c.poreSizePlot;
        dub.transformPlot.overlays = c.transformOverlays;
        dub.poreSizePlot.overlays = c.poreSizeOverlays;
        EXPECT_EQ(dub.WantsOverlaySamples(), c.wanted);
    }
}

TEST(PoreSizeRun, OptionsListingsEndWithTheColumnTable)
{
    // The types are built directly, outside a sample's report list, and the last two arguments of
    // AddReportLines are null, so the listings have to manage without them.
    CHKReportType hk;
    hk.reportSwitches[eHKFirstPlot] = hk.reportSwitches[eHKSecondPlot] = 0; // plot listings follow otherwise
    CDubininReportType dub;
    CMPMethodReportType mp;
    const struct {
        CReportType* type;
        CStr title;      // of the column table the listing ends with
        std::size_t rows; // its rows
    } cases[] = {
        {&hk, CStr(5796), 6},
        {&dub, CStr(6420), 6},
        {&mp, CStr(5960), 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type->GetClassText().ToUtf8());
        CReportModel model;
        CReportTypeData report(u"Options");
        auto* last = dynamic_cast<CReportTableData*>(c.type->AddReportLines(&report, &model, nullptr, nullptr));
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(last->GetTitle().Equals(c.title));
        EXPECT_EQ(last->GetColumn(0)->GetRowCount(), c.rows);
        // The listing is two items long: one ahead of the column table and the table itself.
        EXPECT_EQ(report.GetItemList().GetCount(), 2u);
    }
}

} // namespace
