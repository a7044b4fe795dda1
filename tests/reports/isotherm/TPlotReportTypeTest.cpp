// The t-plot report type: options and record, the calculation over data
// sets, its status handling, the report items it writes, and the conversion
// of older programs' t-plot options.

#include <gtest/gtest.h>

#include <algorithm>

#include "reports/framework/LegacyReportFlags.h"

#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "calc/CNumVector.h"
#include "calc/CThicknessFunction.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/COldTPlotReportConverter.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/isotherm/SurfaceAreaSource.h"

namespace {

// A data set of adsorption points (relative pressure, quantity adsorbed),
// without a sample: the t-plot then calculates with its own settings.
std::unique_ptr<GAD> MakeTPlotSet(const std::vector<std::pair<double, double>>& points, double k1 = 0.0015468,
                             IReportSample* sample = nullptr)
{
    auto set = std::make_unique<GAD>(sample);
    CReportPointTable table;
    for (const auto& [p, q] : points) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = p;
        // Callers give relative pressures here; the absolute pressure follows from a fixed
        // saturation pressure of 760, so 0.1 becomes 76.
        row.values[SReportPoint::kCorrected] = p * 760.0;
        row.values[SReportPoint::kAdsorbed] = q;
        table.AddRow(row);
    }
    table.SetAdsorptionCount(static_cast<std::uint16_t>(points.size()));
    set->CopyPoints(table);
    set->SetCounts(static_cast<std::uint16_t>(points.size()), 0);
    // The factor k1 turns an adsorbed gas quantity into a liquid volume. With the default
    // 0.0015468, an intercept of 20 becomes a micropore volume of 0.030936 cm3/g.
    set->SetDensityConversionFactor(k1);
    return set;
}

// Q = a + b t(x) over the t-plot's selected curve at the given pressures.
std::vector<std::pair<double, double>> LineOverCurve(const CTPlotReportType& type, const std::vector<double>& xs,
                                                     double a, double b)
{
    // The points lie exactly on a line in t, so a fit must give back a and b apart from rounding.
    // The curve is the one selected at the time of the call, so a test that changes the curve has
    // to do so before it builds its points.
    std::vector<std::pair<double, double>> points;
    for (double x : xs)
        points.emplace_back(x, a + b * type.GetSelectedEquation().GetThickness(x));
    return points;
}

// Copies the pointers out of the report's linked list in order, so tests can walk the items with a
// plain loop. The items themselves are not copied.
std::vector<CReportDataItemBase*> Items(CReportTypeData& report)
{
    std::vector<CReportDataItemBase*> items;
    for (auto& node : report.GetItemList().Nodes())
        items.push_back(node.element);
    return items;
}

// Returns the first table whose title matches exactly, or null if there is none. Items of other
// kinds fail the cast and are passed over.
CReportTableData* FindTPlotTable(CReportTypeData& report, const CStr& title)
{
    for (CReportDataItemBase* item : Items(report))
        if (auto* table = dynamic_cast<CReportTableData*>(item); table && table->GetTitle() == title)
            return table;
    return nullptr;
}

// Gives the cells as the report shows them, units and marks included. A column that does not exist
// gives an empty vector, which then fails the caller's comparison or its at().
std::vector<CStr> ColumnTexts(CReportTableData& table, std::size_t position)
{
    std::vector<CStr> texts;
    STableColumnInfo* column = table.GetColumn(position);
    for (std::size_t r = 0; column && r < column->GetRowCount(); ++r)
        texts.push_back(column->GetCellText(r));
    return texts;
}

// A BET report type that answers a fixed area for every data set.
class FixedAreaBET : public CStandInReportType, public ISurfaceAreaSource {
public:
    // Registers under the BET id, so a search of the sample's report list for BET finds this
    // object, and the ISurfaceAreaSource interface then answers with the fixed area.
    explicit FixedAreaBET(double area, CBaseDataContainer* parent = nullptr)
        : CStandInReportType(ReportID::kBET, parent), m_area(area)
    {
    }
    // The copy has to be of this class and carry the area. A copy made as a plain
    // CStandInReportType would not be an ISurfaceAreaSource, and the area could not be asked of
    // it.
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer* parent) const override
    {
        return std::make_unique<FixedAreaBET>(m_area, parent);
    }
    double ComputeSurfaceArea(const GAD& set) override
    {
        (void)set;
        return m_area;
    }

private:
    double m_area;
};

// A sample that matters only for its options: they hold a report list in which the t-plot can look
// up a total surface area. It builds no points, since the tests fill their data sets themselves.
class ListSample : public IReportSample {
public:
    explicit ListSample(const CReportListBase& prototypes) : m_options(&prototypes) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(u"/data/smp/main.SMP"); }
    CReportOptionsBase* GetReportOptions() const override { return &m_options; }
    int BuildDataSet(GAD& set) override
    {
        (void)set;
        return 0;
    }
    CStr GetDataProblemText(int code) const override
    {
        (void)code;
        return CStr();
    }
    CStr GetIdentificationText() const override { return CStr(u"ident"); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}

    mutable CGasAdsReportOpt m_options;
};

// Pressures inside the default range 0.05 to 0.7 whose thicknesses on the default curve fall
// inside the default window 3.5 to 5.0, so they give a line. The pressures 0.5 and 0.6, used
// elsewhere, are also in the pressure range but lie beyond the window.
const std::vector<double> kWindowPressures = {0.1, 0.15, 0.2, 0.25};

} // namespace

TEST(TPlotReportType, FreshTypeHasItsDefaultsAndIsInstalledForItsId)
{
    CTPlotReportType type;
    EXPECT_EQ(type.thicknessType, CThicknessFunction::kHarkinsJura);
    // The three parameters are the lower and upper thickness limits of the fit and the surface
    // area correction factor, in that order.
    EXPECT_DOUBLE_EQ(type.params[0], 3.5);
    EXPECT_DOUBLE_EQ(type.params[1], 5.0);
    EXPECT_DOUBLE_EQ(type.params[2], 1.0);
    EXPECT_EQ(type.tabular, 1);
    EXPECT_EQ(type.plotSwitch, 1);
    // 5562 is the text for the BET area. The entered area of 1.0 checked next is therefore kept
    // but not used until the source is changed to it.
    EXPECT_EQ(type.GetTotalAreaSourceText(), CStr(5562));
    EXPECT_DOUBLE_EQ(type.enteredArea, 1.0);
    EXPECT_DOUBLE_EQ(type.GetPressureRange().GetMinimum(), 0.05);
    EXPECT_DOUBLE_EQ(type.GetPressureRange().GetMaximum(), 0.7);

    InstallIsothermReportTypes();
    EXPECT_NE(dynamic_cast<CTPlotReportType*>(MakeGasAdsReportType(ReportID::kTPlot).get()), nullptr);
}

// The names the report pages give the selected curve and the total-area
// source; a type outside the six calculates with no curve but the options
// still answer with Halsey's.
TEST(TPlotReportType, CurveAndAreaSourceNamesFollowTheirChoices)
{
    CTPlotReportType type;
    // The reference curve is named by its own equation, while the other five take fixed texts, so
    // the name is set here before it is looked up.
    type.GetEquation(CThicknessFunction::kReference).name = CStr(u"my reference");
    const std::pair<std::int32_t, CStr> curves[] = {
        {CThicknessFunction::kHalsey, CStr(5041)},
        {CThicknessFunction::kHarkinsJura, CStr(5040)},
        {CThicknessFunction::kCarbonBlackSTSA, CStr(5047)},
        {CThicknessFunction::kBroekhoffDeBoer, CStr(5048)},
        {CThicknessFunction::kReference, CStr(u"my reference")},
        {CThicknessFunction::kKrukJaroniecSayari, CStr(5050)},
        {6, CStr()},
        {-1, CStr()},
    };
    for (const auto& [curve, name] : curves) {
        SCOPED_TRACE(curve);
        type.thicknessType = curve;
        EXPECT_EQ(type.GetThicknessCurveName(), name);
        // The known curves are 0 to 5. For 6 and -1 the name is empty, yet GetSelectedEquation
        // still returns Halsey's equation, so callers have a real object to work with. Comparing
        // addresses proves it is the type's own equation and not an equal copy.
        const bool known = curve >= 0 && curve <= 5;
        EXPECT_EQ(&type.GetSelectedEquation(), &type.GetEquation(known ? curve : CThicknessFunction::kHalsey));
    }
    const std::pair<std::int16_t, CStr> sources[] = {
        {CTPlotReportType::kAreaBET, CStr(5562)},
        {CTPlotReportType::kAreaLangmuir, CStr(5563)},
        {CTPlotReportType::kAreaEntered, CStr(5564)},
        {3, CStr()},
    };
    for (const auto& [source, text] : sources) {
        type.areaSource = source;
        EXPECT_EQ(type.GetTotalAreaSourceText(), text);
    }
    type.SetThicknessRange(4.0, 7.5);
    EXPECT_DOUBLE_EQ(type.params[CTPlotReportType::kLowerThickness], 4.0);
    EXPECT_DOUBLE_EQ(type.params[CTPlotReportType::kUpperThickness], 7.5);
}

// The graph's overlay switch calls for the overlay samples only while the
// graph itself is produced.
TEST(TPlotReportType, OverlaySamplesAreWantedByTheGraphWithItsOverlaySwitch)
{
    // Walks the four combinations of the two switches; only graph 1 with overlays 1 may ask for
    // the overlay samples.
    for (const std::int16_t graph : {0, 1})
        for (const std::int16_t overlays : {0, 1}) {
            CTPlotReportType type;
            type.plotSwitch = graph;
            type.plot.overlays = overlays;
            EXPECT_EQ(type.WantsOverlaySamples(), graph != 0 && overlays != 0) << graph << overlays;
        }
}

TEST(TPlotReportType, LineOverTheCurveGivesMicroporeVolumeAndExternalArea)
{
    // Q = a + b t: micropore volume k1 a (cm3/g), external area k1 b 1e4 (m2/g).
    CTPlotReportType type;
    // An entered area frees the test from needing a BET or Langmuir report type, since these data
    // sets have no sample to look one up in.
    type.areaSource = CTPlotReportType::kAreaEntered;
    type.enteredArea = 500.0;
    // Worked through: volume 0.0015468 * 20 = 0.030936 cm3/g, external area 0.0015468 * 15 * 1e4 =
    // 232.02 m2/g, micropore area 500 - 232.02 = 267.98 m2/g. The factor 1e4 comes from dividing
    // cm3 by angstrom: 1e-6 m3 over 1e-10 m.
    const double k1 = 0.0015468, a = 20.0, b = 15.0;
    GADList list;
    // The fifth point, at 0.5, has a thickness above the window's upper limit. It lies on the same
    // line, so the expected values hold whether or not it is fitted.
    list.Add(MakeTPlotSet(LineOverCurve(type, {0.1, 0.15, 0.2, 0.25, 0.5}, a, b), k1));

    ASSERT_TRUE(type.DoInitReport(list, 1));
    const CTPlotCalc& calc = type.MainResult().calc;
    EXPECT_EQ(calc.status, CTPlotCalc::kCalculated);
    EXPECT_NEAR(type.MainResult().calc.microporeVolume, k1 * a, 1e-9);
    EXPECT_NEAR(type.MainResult().calc.externalArea, k1 * b * 1e4, 1e-6);
    EXPECT_NEAR(type.MainResult().calc.microporeArea, 500.0 - k1 * b * 1e4, 1e-6);
    EXPECT_FALSE(type.HasProblem());

    SReportResults results;
    type.ExportResults(results, 0);
    EXPECT_NEAR(results.values["micropore volume"], k1 * a, 1e-9);
    SReportResults untouched;
    // There is one data set, so index 26 has no result. The export must then leave the map empty
    // and not write zeros a reader could take for results.
    type.ExportResults(untouched, 26);
    EXPECT_TRUE(untouched.values.empty());
}

// Each data set is computed once and its result kept: an overlay's beside
// the main sample's, a failed overlay's error row recorded once, and the
// result the same value Compute gives for that data set, which changes
// nothing the type keeps.
TEST(TPlotReportType, EachDataSetKeepsItsOwnResult)
{
    CTPlotReportType type;
    type.areaSource = CTPlotReportType::kAreaEntered;
    type.enteredArea = 500.0;
    const double k1 = 0.0015468;
    const std::vector<double> xs = {0.1, 0.15, 0.2, 0.25, 0.5};
    GADList list;
    list.Add(MakeTPlotSet(LineOverCurve(type, xs, 20.0, 15.0), k1));
    list.Add(MakeTPlotSet(LineOverCurve(type, xs, 30.0, 10.0), k1));
    // A single point cannot give a line, so this overlay fails. The call below still returns true,
    // because the main sample, the first in the list, was calculated; the same failure in the main
    // sample makes it return false.
    list.Add(MakeTPlotSet({{0.2, 40.0}}, k1));
    ASSERT_TRUE(type.DoInitReport(list, 3));
    ASSERT_EQ(type.GetResultCount(), 3u);
    EXPECT_NEAR(type.MainResult().calc.microporeVolume, k1 * 20.0, 1e-9);
    EXPECT_NEAR(type.ResultOf(1).calc.microporeVolume, k1 * 30.0, 1e-9);
    EXPECT_EQ(type.ResultOf(2).calc.status, CTPlotCalc::kTooFewPoints);
    EXPECT_EQ(type.ResultOf(2).errors, std::vector<CStr>{CStr(5575)});
    // Asking beyond the last result is allowed and gives one marked as not calculated.
    EXPECT_EQ(type.ResultOf(3).calc.status, CTPlotCalc::kNotCalculated);
    const std::vector<CStr>& errors = type.GetErrors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), CStr(5575)), 1);
    // Remembered so that the direct Compute call below can be shown to add no error row.
    const std::size_t rows = errors.size();
    SReportResults overlay;
    type.ExportResults(overlay, 1);
    EXPECT_NEAR(overlay.values["micropore volume"], k1 * 30.0, 1e-9);

    // Compute takes the type and the data set and returns the result by value. The comparison is
    // exact, not within a tolerance, because the same arithmetic on the same input must give the
    // same bits.
    const STPlotResult again = CTPlotReportType::Compute(type, *list.GetAt(1));
    EXPECT_EQ(again.calc.microporeVolume, type.ResultOf(1).calc.microporeVolume);
    EXPECT_EQ(again.calc.externalArea, type.ResultOf(1).calc.externalArea);
    EXPECT_EQ(type.GetResultCount(), 3u);
    EXPECT_NEAR(type.MainResult().calc.microporeVolume, k1 * 20.0, 1e-9);
    EXPECT_EQ(type.GetErrors().size(), rows);
}

TEST(TPlotReportType, StatusesDecideErrorsProblemFlagAndSuccess)
{
    struct SCase {
        const char* name;
        std::vector<double> pressures;
        std::int16_t source;
        std::int32_t status;
        int text;
        bool ok;
        double factor = 1.0;
    };
    // Two of the outcomes make DoInitReport fail: too few points and a correction factor of 0. The
    // others return true with the problem flag set, so the report can still be written along with
    // its error text.
    const SCase cases[] = {
        {"one point in range", {0.2}, CTPlotReportType::kAreaEntered, CTPlotCalc::kTooFewPoints, 5575, false},
        {"two points outside window",
         {0.5, 0.6},
         CTPlotReportType::kAreaEntered,
         CTPlotCalc::kTooFewInRange,
         5576,
         true},
        {"no BET area", kWindowPressures, CTPlotReportType::kAreaBET, CTPlotCalc::kNoTotalArea, 5577, true},
        {"no Langmuir area", kWindowPressures, CTPlotReportType::kAreaLangmuir, CTPlotCalc::kNoTotalArea, 5590, true},
        {"correction factor 0", kWindowPressures, CTPlotReportType::kAreaEntered, CTPlotCalc::kBadCorrectionFactor,
         41560, false, 0.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTPlotReportType type;
        type.areaSource = c.source;
        type.params[CTPlotReportType::kCorrectionFactor] = c.factor;
        GADList list;
        // The data set has no sample, so the BET and Langmuir sources find no area and end in
        // kNoTotalArea even though the four points give a good line.
        list.Add(MakeTPlotSet(LineOverCurve(type, c.pressures, 20.0, 15.0)));
        EXPECT_EQ(type.DoInitReport(list, 1), c.ok);
        EXPECT_EQ(type.MainResult().calc.status, c.status);
        EXPECT_TRUE(type.HasProblem());
        const auto& errors = type.GetErrors();
        EXPECT_NE(std::find(errors.begin(), errors.end(), CStr(c.text)), errors.end());
        // A user-defined report gets results only from a line drawn: without
        // a total area the line stands, without points in the window it
        // does not.
        SReportResults results;
        type.ExportResults(results, 0);
        EXPECT_EQ(results.values.count("micropore volume"), c.status == CTPlotCalc::kNoTotalArea ? 1u : 0u);
    }

    CTPlotReportType type;
    GADList empty;
    // An empty list is refused before anything is calculated, and the one error row names the
    // class that was called.
    EXPECT_FALSE(type.DoInitReport(empty, 0));
    ASSERT_EQ(type.GetErrors().size(), 1u);
    EXPECT_EQ(type.GetErrors()[0],
              CStr(u"1001-  INTERNAL ERROR: No sample data items passed to class ") + CStr(u"TPlotReportType"));
}

TEST(TPlotReportType, TotalAreaComesFromTheSamplesBETTypeAndNotesAreRecordedOnce)
{
    CReportListBase prototypes;
    // The prototypes are handed over as bare new objects, so the list has to be their owner. This
    // is set before the first one is added.
    prototypes.SetOwning(true);
    prototypes.Add(new FixedAreaBET(400.0));
    prototypes.Add(new CTPlotReportType());
    ListSample sample(prototypes);
    // The area source is left at its default, BET, so the total area has to come from the sample's
    // report list, where FixedAreaBET answers 400.
    CTPlotReportType type;
    GADList list;
    list.Add(MakeTPlotSet(LineOverCurve(type, kWindowPressures, 20.0, 15.0), 0.0015468, &sample));

    ASSERT_TRUE(type.DoInitReport(list, 1));
    EXPECT_DOUBLE_EQ(type.MainResult().calc.totalSurfaceArea, 400.0);
    const std::size_t notes = type.GetErrors().size();
    // Running the same type again over the same data must not repeat its notes. A report can be
    // initialised more than once, and a list that grew with each run would show the same message
    // several times.
    ASSERT_TRUE(type.DoInitReport(list, 1));
    EXPECT_EQ(type.GetErrors().size(), notes);
}

TEST(TPlotReportType, ItemsFollowProblemFlagAndSwitches)
{
    CTPlotReportType type;
    type.areaSource = CTPlotReportType::kAreaBET; // no BET area: status 1, the problem flag
    GADList list;
    list.Add(MakeTPlotSet(LineOverCurve(type, kWindowPressures, 20.0, 15.0)));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_EQ(type.GetItemCount(), 3u);
    for (unsigned k = 0; k < 3; ++k)
        EXPECT_EQ(type.GetItemName(k), CStr(5607) + CStr(static_cast<int>(3070 + k)));
    EXPECT_TRUE(type.GetItemName(3).IsEmpty());

    CReportModel model;
    CReportTypeData errors, tabular, graph;
    // DoReport takes the position among the items present, not a fixed kind. Here the problem flag
    // puts the errors first, so the tabular report is 1 and the graph 2. In tests without a
    // problem the tabular report is 0 and the graph 1.
    EXPECT_NE(dynamic_cast<CReportTableData*>(type.DoReport(0, model, errors, list, nullptr)), nullptr);
    type.DoReport(1, model, tabular, list, nullptr);
    EXPECT_NE(FindTPlotTable(tabular, CStr(5542)), nullptr);
    EXPECT_NE(dynamic_cast<CReportGraphData*>(type.DoReport(2, model, graph, list, nullptr)), nullptr);

    type.tabular = 0;
    type.areaSource = CTPlotReportType::kAreaEntered;
    // The problem flag belongs to the last calculation, so the type is initialised again after the
    // change of source. The errors item then disappears, the tabular report is switched off, and
    // the graph moves from position 2 to position 0.
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_EQ(type.GetItemCount(), 1u);
    EXPECT_EQ(type.GetItemName(0), CStr(5607) + CStr(3072));
}

TEST(TPlotReportType, PointsOnTheWindowLimitsAreFittedAndThoseWithoutThicknessAreLeftOut)
{
    CTPlotReportType type;
    type.areaSource = CTPlotReportType::kAreaEntered;
    type.enteredArea = 1000.0;
    // The pressure range is opened to 0 to 1 so that it drops no point. The point at 1.0 can then
    // be left out only for its lack of a thickness.
    type.GetPressureRange().Set(0.0, 1.0, 1);
    // Lower limit exactly at the thickness of the first point; x = 1 has no
    // thickness on the Harkins-Jura curve.
    type.params[0] = type.GetSelectedEquation().GetThickness(0.1);
    auto points = LineOverCurve(type, {0.1, 0.2, 0.25, 0.6}, 20.0, 15.0);
    points.emplace_back(1.0, 300.0);
    GADList list;
    list.Add(MakeTPlotSet(points));
    ASSERT_TRUE(type.DoInitReport(list, 1));

    CReportModel model;
    CReportTypeData report;
    type.DoReport(0, model, report, list, nullptr);
    // The table of points carries the results table's title set into format 5073, which is how the
    // two tables of the tabular report are told apart.
    CReportTableData* table = FindTPlotTable(report, (FormatFromResource(5073) % CStr(5542)).Str());
    ASSERT_NE(table, nullptr);
    const std::vector<CStr> marks = ColumnTexts(*table, 3);
    // Four rows for five points. The first three are in the window and marked as fitted, 0.6 is
    // listed without a mark because its thickness is above 5.0, and 1.0 does not appear.
    const std::vector<CStr> expected = {CStr(u"*"), CStr(u"*"), CStr(u"*"), CStr()};
    EXPECT_EQ(marks, expected);

    CReportTypeData plot;
    auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(1, model, plot, list, nullptr));
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 1u);
    CRSGraphCurveData* fitted = graph->GetCurveAt(0);
    // The graph counts one curve for the data set: it holds the three fitted points and the fit
    // line, and the point outside the window hangs from it as a chained curve.
    EXPECT_EQ(fitted->slots[0].bound->GetLength(), 3u);
    ASSERT_NE(fitted->chained, nullptr);
    EXPECT_EQ(fitted->chained->slots[0].bound->GetLength(), 1u);
    ASSERT_NE(fitted->fit, nullptr);
}

// The slope is a quantity per thickness: with cm3/g STP the thickness joins
// the denominator ahead of STP; a molar unit takes it directly after.
TEST(TPlotReportType, TheSlopeRowNamesQuantityPerThickness)
{
    CTPlotReportType type;
    type.areaSource = CTPlotReportType::kAreaEntered;
    type.enteredArea = 1000.0;
    GADList list;
    list.Add(MakeTPlotSet(LineOverCurve(type, {0.1, 0.15, 0.2, 0.25, 0.5}, 20.0, 15.0)));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    // The active unit is shared by the whole program, so it is remembered here and put back at the
    // end for the tests that follow.
    const std::int16_t previous = units::GasAdsorbed.GetActiveUnit();
    const CStr thickness = DThickness().GetUnitsText();
    const struct {
        std::int16_t unit;
        CStr suffix;
    } cases[] = {
        {27, (FormatFromText(u"%s\u00B7%s %s") % CStr(1860) % thickness % CStr(56620)).Str()},
        {26, (FormatFromText(u"%s\u00B7%s") % CStr(10103) % thickness).Str()},
        {28, (FormatFromText(u"%s\u00B7%s") % CStr(10186) % thickness).Str()},
    };
    for (const auto& c : cases) {
        units::GasAdsorbed.SetActiveUnit(c.unit);
        CReportModel model;
        CReportTypeData report;
        // The report is written anew for each unit, since cell texts are formed with the unit
        // active at that moment. The type is not calculated again.
        type.DoReport(0, model, report, list, nullptr);
        CReportTableData* results = FindTPlotTable(report, CStr(5542));
        ASSERT_NE(results, nullptr);
        const std::vector<CStr> labels = ColumnTexts(*results, 0);
        // Finds the slope's row by its label, so rows added above it do not disturb the test. If
        // the label is missing, the index equals the number of rows and the assertion below stops
        // the test before it is used.
        const auto row = std::find(labels.begin(), labels.end(), CStr(5550)) - labels.begin();
        ASSERT_LT(static_cast<std::size_t>(row), labels.size());
        const std::string value = ColumnTexts(*results, 1)[static_cast<std::size_t>(row)].ToUtf8();
        const std::string suffix = c.suffix.ToUtf8();
        ASSERT_GE(value.size(), suffix.size());
        // Compares only the end of the cell: the number in front changes with the unit and is not
        // what this test is about.
        EXPECT_EQ(value.substr(value.size() - suffix.size()), suffix) << "unit " << c.unit;
    }
    units::GasAdsorbed.SetActiveUnit(previous);
}

// A user-defined reference curve is printed as its table of pressures and
// thicknesses; the graph names the curve below its title and leaves room
// for the items above it when it follows them.
TEST(TPlotReportType, ReferenceCurveTableAndGraphFrame)
{
    CTPlotReportType type;
    type.areaSource = CTPlotReportType::kAreaEntered;
    type.enteredArea = 1000.0;
    const std::vector<double> pressures = {0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.5, 0.8};
    CNumVector<double> px(static_cast<std::uint32_t>(pressures.size())), tx(px.GetSize());
    for (std::uint32_t r = 0; r < px.GetSize(); ++r) {
        px[r] = pressures[r];
        // The reference table is sampled from the default Harkins-Jura curve, so its thicknesses
        // are realistic. This has to happen before the switch to the reference curve below; after
        // it, the selected equation would be the one being filled.
        tx[r] = type.GetSelectedEquation().GetThickness(pressures[r]);
    }
    type.GetEquation(CThicknessFunction::kReference).SetReferenceTable(px, tx);
    type.thicknessType = CThicknessFunction::kReference;
    GADList list;
    // The points are made after the switch, so their thicknesses come from the reference curve.
    // Their five pressures are all entries of its table.
    list.Add(MakeTPlotSet(LineOverCurve(type, {0.1, 0.15, 0.2, 0.25, 0.5}, 20.0, 15.0)));
    ASSERT_TRUE(type.DoInitReport(list, 1));

    CReportModel model;
    CReportTypeData report;
    type.DoReport(0, model, report, list, nullptr);
    CReportTableData* curve = FindTPlotTable(report, CStr(5620));
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(curve->GetColumn(1), nullptr);
    const std::vector<double>& shownP = curve->GetColumn(0)->bound->Values();
    const std::vector<double>& shownT = curve->GetColumn(1)->bound->Values();
    ASSERT_EQ(shownP.size(), pressures.size());
    ASSERT_EQ(shownT.size(), pressures.size());
    for (std::size_t r = 0; r < pressures.size(); ++r) {
        EXPECT_DOUBLE_EQ(shownP[r], pressures[r]) << r;
        // The table shows thickness in the active display unit, so the expected value goes through
        // the same conversion. The relative pressures are compared as they are.
        EXPECT_DOUBLE_EQ(shownT[r], DThickness(tx[static_cast<std::uint32_t>(r)]).GetDisplayValue()) << r;
    }

    for (const bool following : {false, true}) {
        CReportTypeData page;
        CReportDataItemBase* previous = following ? page.AddText() : nullptr;
        auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(1, model, page, list, previous));
        ASSERT_NE(graph, nullptr);
        // The first pass draws the graph alone, the second below a text item. Following that item
        // takes 20 from the bottom edge, 650 becoming 630.
        EXPECT_EQ(graph->GetRect().bottom, following ? 630 : 650);
        EXPECT_EQ(graph->GetTitleItem()->GetText(), CStr(5612));
        EXPECT_EQ(graph->GetSubtitleItem()->GetText(), type.GetThicknessCurveName());
    }
}

// The "*" of a micropore area that could not be calculated names the one
// real cause: the micropore volume not above 0, no total area (a failed BET
// fit, or no Langmuir area), or an external area reaching the total area;
// never the volume when the area is what is missing.
TEST(TPlotReportType, TheStarNamesTheMissingTotalAreaAsItsCause)
{
    struct SCase {
        const char* name;
        std::int16_t source;
        double microporeQuantity;
        double enteredArea;
        CStr note;
    };
    // The slope of 15 gives an external area of 232.02 m2/g. That is below the entered 1000 in the
    // first case, so only the missing micropore volume is to blame, and above the entered 1.0 in
    // the second. The last two have no total area at all, and their note repeats the error text
    // after the star.
    const SCase cases[] = {
        {"no micropores", CTPlotReportType::kAreaEntered, 0.0, 1000.0, CStr(58302)},
        {"external area above the total", CTPlotReportType::kAreaEntered, 20.0, 1.0, CStr(58303)},
        {"no BET area", CTPlotReportType::kAreaBET, 20.0, 1.0, (FormatFromText(u"* %s") % CStr(5577)).Str()},
        {"no Langmuir area", CTPlotReportType::kAreaLangmuir, 20.0, 1.0, (FormatFromText(u"* %s") % CStr(5590)).Str()},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTPlotReportType type;
        type.areaSource = c.source;
        type.enteredArea = c.enteredArea;
        GADList list;
        list.Add(MakeTPlotSet(LineOverCurve(type, kWindowPressures, c.microporeQuantity, 15.0)));
        // The return value is not checked, since the rows are what this test is about.
        type.DoInitReport(list, 1);
        CReportModel model;
        CReportTypeData report;
        // The result rows are written into a table made here, without going through DoReport, so
        // the position of the tabular report among the items does not matter although some cases
        // raise the problem flag.
        CReportOptionsTable rows(&report, CStr(5542), 75, 775, model);
        type.AddResultRows(rows, list);
        const std::vector<CStr> values = ColumnTexts(*rows.GetTable(), 1);
        // The second row of the results holds the micropore area.
        EXPECT_EQ(values.at(1), CStr(u"*"));
        EXPECT_NE(std::find(values.begin(), values.end(), c.note), values.end()) << c.note.ToUtf8();
        // In the three cases where the volume is above 0, its note must be absent as well as the
        // right one present.
        if (c.note != CStr(58302))
            EXPECT_EQ(std::find(values.begin(), values.end(), CStr(58302)), values.end())
                << "the star blames the micropore volume";
    }
}

TEST(TPlotReportType, NoMicroporeVolumeShowsAStarAndTheFootnote)
{
    CTPlotReportType type;
    type.areaSource = CTPlotReportType::kAreaEntered;
    GADList list;
    // The entered area keeps its default of 1.0, so the external area of 232.02 exceeds the total
    // too. Both reasons for a star apply, and the note about the volume is the one expected.
    list.Add(MakeTPlotSet(LineOverCurve(type, kWindowPressures, 0.0, 15.0)));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    CReportModel model;
    CReportTypeData report;
    type.DoReport(0, model, report, list, nullptr);
    CReportTableData* results = FindTPlotTable(report, CStr(5542));
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(ColumnTexts(*results, 1).at(1), CStr(u"*"));
    // Said beside the star, where the area is read, and only there: a
    // footnote after the points gave two causes for the one star and could
    // stand alone on the next page.
    const std::vector<CStr> values = ColumnTexts(*results, 1);
    EXPECT_NE(std::find(values.begin(), values.end(), CStr(58302)), values.end());
    for (CReportDataItemBase* item : Items(report))
        if (auto* text = dynamic_cast<CReportTextData*>(item))
            EXPECT_EQ(text->GetText().ToUtf8().find('*'), std::string::npos) << text->GetText().ToUtf8();
}

TEST(TPlotReportType, OverlaysDrawOneCurvePairPerDataSet)
{
    CTPlotReportType type;
    type.areaSource = CTPlotReportType::kAreaEntered;
    type.plot.overlays = 1;
    type.plot.xAuto = 0;
    // The limits are stored high to low on purpose. The axis must come out ascending, 3.5 to 5.0,
    // with the reversal recorded in scaleOption.
    type.plot.minimum.x = 5.0;
    type.plot.maximum.x = 3.5;
    GADList list;
    for (int i = 0; i < 3; ++i)
        list.Add(MakeTPlotSet(LineOverCurve(type, kWindowPressures, 20.0 + i, 15.0)));
    ASSERT_TRUE(type.DoInitReport(list, 3));
    CReportModel model;
    CReportTypeData report;
    auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(1, model, report, list, nullptr));
    ASSERT_NE(graph, nullptr);
    // One curve is counted for each data set, as each set's points outside the window are chained
    // to its fitted curve and not counted apart.
    EXPECT_EQ(graph->GetCurveCount(), 3u);
    CRSGraphAxisData* x = graph->FindAxis(1);
    ASSERT_NE(x, nullptr);
    EXPECT_NEAR(x->minimum, DThickness(3.5).GetDisplayValue(), 1e-12);
    EXPECT_NEAR(x->maximum, DThickness(5.0).GetDisplayValue(), 1e-12);
    EXPECT_EQ(x->scaleOption, 1);
}

// A fixed thickness range is drawn reversed when stored high to low; equal
// ends are not (unlike the alpha-s plot, whose equal ends count as not
// ascending).
TEST(TPlotReportType, AFixedXRangeStoredHighToLowIsDrawnReversedButEqualEndsAreNot)
{
    CTPlotReportType type;
    type.areaSource = CTPlotReportType::kAreaEntered;
    GADList list;
    list.Add(MakeTPlotSet(LineOverCurve(type, kWindowPressures, 20.0, 15.0)));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    // The axis itself is kept ascending and the direction is held in the lowest bit of
    // scaleOption. The pair 5.0 and 3.5 is therefore shown as 3.5 to 5.0 with the bit set, while
    // 4.0 and 4.0 leaves it clear.
    const struct {
        double low, high;
        double shownLow, shownHigh;
        int reversed;
    } cases[] = {
        {3.5, 5.0, 3.5, 5.0, 0},
        {5.0, 3.5, 3.5, 5.0, 1},
        {4.0, 4.0, 4.0, 4.0, 0},
    };
    for (const auto& c : cases) {
        // The plot settings are read when the graph is made, so the type is initialised once and
        // only the graph is drawn again for each case.
        type.plot.xAuto = 0;
        type.plot.minimum.x = c.low;
        type.plot.maximum.x = c.high;
        CReportModel model;
        CReportTypeData report;
        auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(1, model, report, list, nullptr));
        ASSERT_NE(graph, nullptr);
        const CRSGraphAxisData* x = graph->FindAxis(1);
        ASSERT_NE(x, nullptr);
        EXPECT_NEAR(x->minimum, DThickness(c.shownLow).GetDisplayValue(), 1e-12) << c.low << " " << c.high;
        EXPECT_NEAR(x->maximum, DThickness(c.shownHigh).GetDisplayValue(), 1e-12) << c.low << " " << c.high;
        EXPECT_EQ(x->scaleOption & 1, c.reversed) << c.low << " " << c.high;
        EXPECT_EQ(graph->FindAxis(2)->scaleOption & 1, 0) << "a y axis is never reversed";
    }
}

// The interactive editor's t-plot takes the axis ranges of the plot
// settings when it is set up, and again at every refill after the form
// changed them.
TEST(TPlotReportType, TheEditorsPlotFollowsThePlotSettingsRanges)
{
    CTPlotReportType type;
    type.areaSource = CTPlotReportType::kAreaEntered;
    GADList list;
    list.Add(MakeTPlotSet(LineOverCurve(type, kWindowPressures, 20.0, 15.0)));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    type.plot.xAuto = 0;
    type.plot.minimum.x = 5.0;
    type.plot.maximum.x = 3.5;
    CReportModel model;
    CReportGraphData graph;
    type.SetupEditorGraph(model, graph, list);
    ASSERT_NE(graph.FindAxis(1), nullptr);
    EXPECT_EQ(graph.FindAxis(1)->autoMax, 0);
    EXPECT_NEAR(graph.FindAxis(1)->minimum, DThickness(3.5).GetDisplayValue(), 1e-12);
    EXPECT_NEAR(graph.FindAxis(1)->maximum, DThickness(5.0).GetDisplayValue(), 1e-12);
    EXPECT_EQ(graph.FindAxis(1)->scaleOption, 1);

    // Changes both axes in opposite directions on the same graph object: x goes back to automatic
    // and y becomes fixed. The refill must therefore take up a range that was switched off as well
    // as one that was switched on.
    type.plot.xAuto = 1;
    type.plot.yAuto = 0;
    type.plot.minimum.y = 0.0;
    type.plot.maximum.y = 80.0;
    type.RefreshEditorGraph(graph, list);
    EXPECT_EQ(graph.FindAxis(1)->autoMax, 1);
    EXPECT_EQ(graph.FindAxis(2)->autoMax, 0);
    // The range is stored in the program's own unit and the axis in the displayed one, hence the
    // conversion and the tolerance.
    EXPECT_NEAR(graph.FindAxis(2)->maximum, DVolumeAds(80.0).GetDisplayValue(), 1e-9);
}

TEST(TPlotReportType, WarningsFollowTheSignsOfTheResults)
{
    CTPlotReportType type;
    type.areaSource = CTPlotReportType::kAreaEntered;
    GADList list;
    // A falling line: negative slope, so a negative external area.
    list.Add(MakeTPlotSet(LineOverCurve(type, kWindowPressures, 200.0, -15.0)));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    EXPECT_TRUE(type.CheckWarnings(list));
    list.RemoveAll();
    // This slope gives an external area of about 0.155 m2/g, below the default entered area of
    // 1.0, and the intercept gives a positive volume. The micropore area is then about 0.845, and
    // with no result below 0 there is nothing to warn of.
    list.Add(MakeTPlotSet(LineOverCurve(type, kWindowPressures, 20.0, 0.01)));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    EXPECT_FALSE(type.CheckWarnings(list));
}

TEST(TPlotReportType, RecordRoundTripsAndOldVersionsTakeDefaults)
{
    CTPlotReportType type;
    type.thicknessType = CThicknessFunction::kBroekhoffDeBoer;
    type.params = {3.0, 6.0, 1.2};
    type.tabular = 0;
    type.areaSource = CTPlotReportType::kAreaEntered;
    type.enteredArea = 321.0;
    type.GetEquation(CThicknessFunction::kKrukJaroniecSayari).param0 = 99.0;
    std::stringstream stream;
    ASSERT_TRUE(type.Write(stream));
    // The size the type reports must equal the bytes it writes; a field added to Write but not to
    // GetSize shows up here.
    EXPECT_EQ(stream.str().size(), type.GetSize());
    CTPlotReportType back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back.thicknessType, CThicknessFunction::kBroekhoffDeBoer);
    EXPECT_EQ(back.params, type.params);
    EXPECT_EQ(back.tabular, 0);
    EXPECT_EQ(back.areaSource, CTPlotReportType::kAreaEntered);
    EXPECT_DOUBLE_EQ(back.enteredArea, 321.0);
    EXPECT_DOUBLE_EQ(back.GetEquation(CThicknessFunction::kKrukJaroniecSayari).param0, 99.0);

    // A version-2 body: old head, fields 1 to 5, the 10-byte switch block,
    // carbon-black curve and range; nothing after.
    CTPlotReportType writer;
    std::stringstream old;
    // The first byte is the version, which decides what Read expects to follow, so the pieces
    // below have to be written in exactly this order.
    old.put(2);
    // The old head: two 80-character narrow texts, then 4, 2 and 2 bytes.
    std::string head(80 * 2 + 8, '\0');
    old.write(head.data(), static_cast<std::streamsize>(head.size()));
    const std::int16_t curveType = 0;
    old.write(reinterpret_cast<const char*>(&curveType), 2);
    writer.GetEquation(0).Write(old);
    writer.GetEquation(1).Write(old);
    writer.plot.Write(old);
    const double window[3] = {3.2, 4.8, 1.1};
    old.write(reinterpret_cast<const char*>(window), sizeof window);
    // Read as little-endian words, the block is 0, 1, filler, 1, filler: the tabular switch off,
    // the graph switch on and, in the fourth word, the summary switch on. The filler bytes of 9
    // are not 0 or 1, so a switch read from the wrong word would be noticed.
    const std::uint8_t block[10] = {0, 0, 1, 0, 9, 9, 1, 0, 9, 9};
    old.write(reinterpret_cast<const char*>(block), sizeof block);
    writer.GetEquation(2).Write(old);
    writer.GetPressureRange().Write(old);

    CTPlotReportType reader;
    // Both options are moved off their defaults first. A version 2 record does not hold them, and
    // Read must set them back to BET and 1.0 and not leave what the object held before.
    reader.areaSource = CTPlotReportType::kAreaLangmuir;
    reader.enteredArea = 7.0;
    ASSERT_TRUE(reader.Read(old));
    EXPECT_EQ(reader.thicknessType, CThicknessFunction::kHalsey);
    EXPECT_EQ(reader.tabular, 0);
    EXPECT_EQ(reader.plotSwitch, 1);
    // The type has no member for the summary switch; reading an old record puts it in the shared
    // legacy flags.
    EXPECT_EQ(legacy_flags::Get(legacy_flags::kOwnRecord, legacy_flags::kTPlot), 1);
    EXPECT_EQ(reader.areaSource, CTPlotReportType::kAreaBET);
    EXPECT_DOUBLE_EQ(reader.enteredArea, 1.0);
    EXPECT_DOUBLE_EQ(reader.params[1], 4.8);
}

TEST(TPlotReportType, OptionsXmlMarksTheAreaSourceAndWritesItsNumbersInSixDigits)
{
    CTPlotReportType type;
    type.areaSource = CTPlotReportType::kAreaLangmuir;
    type.enteredArea = 123.4;
    // Six significant digits matter for a value like 0.1, which has no exact binary form and would
    // read 0.10000000000000001 at 17 digits.
    type.params[CTPlotReportType::kCorrectionFactor] = 0.1;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("sample");
    // The report's options are written into this element, so it is created before the call.
    root.append_child("reportOptions");
    type.WriteOptionsXml(root);
    pugi::xml_node report = root.child("reportOptions").find_child_by_attribute("report", "id", "tplot");
    ASSERT_TRUE(report);
    pugi::xml_node list = report.find_child_by_attribute("selectList", "id", "surfaceArea");
    ASSERT_TRUE(list);
    EXPECT_STREQ(list.find_child_by_attribute("item", "id", "lang").attribute("selected").value(), "true");
    EXPECT_STREQ(list.find_child_by_attribute("item", "id", "bet").attribute("selected").value(), "false");
    EXPECT_STREQ(list.find_child_by_attribute("item", "id", "entered").attribute("selected").value(), "false");
    // At least one thickness curve must be listed.
    EXPECT_EQ(report.children("thicknessCurve").begin() != report.children("thicknessCurve").end(), true);
    // Numbers as the rest of the export writes them: typed float elements
    // with six significant digits.
    for (const char* name : {"enteredArea", "surfaceAreaCorrectionFactor"})
        EXPECT_STREQ(report.child(name).child_value("type"), "float") << name;
    EXPECT_STREQ(report.child("enteredArea").child_value("value"), "123.4");
    EXPECT_STREQ(report.child("surfaceAreaCorrectionFactor").child_value("value"), "0.1");
}

namespace {

// Copies the bytes with memcpy because the old records place floats at offsets that are not
// multiples of four, such as 89 or 8310. The record must reach at least four bytes past the
// offset.
void PutTPlotFloat(std::vector<std::uint8_t>& record, std::size_t at, float value)
{
    std::memcpy(record.data() + at, &value, sizeof value);
}

} // namespace

TEST(TPlotReportType, OldRecordsConvertCurveWindowAndSwitches)
{
    CTPlotReportType type;
    // Both curves get the same odd value to show which one survives. Creating the converter puts
    // the options back to their defaults, except for the Kruk-Jaroniec-Sayari curve, which keeps
    // its 42.
    type.GetEquation(CThicknessFunction::kKrukJaroniecSayari).param0 = 42.0;
    type.GetEquation(CThicknessFunction::kBroekhoffDeBoer).param0 = 42.0;
    type.areaSource = CTPlotReportType::kAreaEntered;
    auto converter = type.CreateOldOptionsConverter();
    ASSERT_NE(converter, nullptr);
    EXPECT_DOUBLE_EQ(type.GetEquation(CThicknessFunction::kKrukJaroniecSayari).param0, 42.0);
    EXPECT_NE(type.GetEquation(CThicknessFunction::kBroekhoffDeBoer).param0, 42.0);
    EXPECT_EQ(type.areaSource, CTPlotReportType::kAreaBET);

    std::vector<std::uint8_t> mgd(8472, 0);
    // In a ".MGD" record the selector 1 means Halsey and 2 carbon black. The "SM" and "SI" blocks
    // number their curves differently: there 0 is Halsey.
    mgd[8308] = 1;
    PutTPlotFloat(mgd, 8310, 0.354f);
    // This record holds Halsey's second parameter first and the first one after it without its
    // sign: the stored 5.0 becomes -5.0 in param0, and 0.354 goes to param1.
    PutTPlotFloat(mgd, 8314, 5.0f);
    PutTPlotFloat(mgd, 8318, 0.333f);
    PutTPlotFloat(mgd, 8322, 3.0f);
    PutTPlotFloat(mgd, 8326, 6.0f);
    PutTPlotFloat(mgd, 8330, 1.5f);
    mgd[8470] = 0;
    std::vector<CStr> errors;
    // Switched off beforehand to show that the conversion turns the tabular report on, though the
    // bytes set here say nothing of it.
    type.tabular = 0;
    converter->ConvertMgdRecord(errors, mgd);
    EXPECT_EQ(type.thicknessType, CThicknessFunction::kHalsey);
    const Equation& halsey = type.GetEquation(CThicknessFunction::kHalsey);
    EXPECT_DOUBLE_EQ(halsey.param0, -5.0);
    // The record holds single-precision floats, and 0.354 widened to double differs slightly from
    // the double 0.354. Values such as 3.0 and 1.5 are exact in both and are compared without a
    // tolerance.
    EXPECT_NEAR(halsey.param1, 0.354, 1e-7);
    EXPECT_NEAR(halsey.param2, 0.333, 1e-7);
    EXPECT_DOUBLE_EQ(type.params[0], 3.0);
    EXPECT_DOUBLE_EQ(type.params[2], 1.5);
    EXPECT_EQ(type.plotSwitch, 0);
    EXPECT_EQ(type.tabular, 1);

    // A selector of 3 changes no curve; a short record changes nothing past its end.
    const double hj0 = type.GetEquation(CThicknessFunction::kHarkinsJura).param0;
    mgd[8308] = 3;
    converter->ConvertMgdRecord(errors, mgd);
    EXPECT_EQ(type.thicknessType, CThicknessFunction::kHalsey);
    EXPECT_DOUBLE_EQ(type.GetEquation(CThicknessFunction::kHarkinsJura).param0, hj0);
    // The 100 bytes end long before the selector at 8308, so the thickness window from the earlier
    // conversion stays.
    converter->ConvertMgdRecord(errors, std::span<const std::uint8_t>(mgd.data(), 100));
    EXPECT_DOUBLE_EQ(type.params[0], 3.0);

    // "SI" block with all axis floats 0: both axes automatic, ranges kept.
    std::vector<std::uint8_t> si(140, 0);
    // The "SI" selector 1 is Harkins-Jura, and its three parameters follow in order from offset
    // 89.
    si[88] = 1;
    PutTPlotFloat(si, 89, 13.99f);
    PutTPlotFloat(si, 93, 0.034f);
    PutTPlotFloat(si, 97, 0.5f);
    // Starts from a fixed axis with a known maximum, so that both effects show: the zero range
    // switches the axis to automatic, and 7.0 stays stored for when it is fixed again.
    type.plot.xAuto = 0;
    type.plot.maximum.x = 7.0;
    converter->ConvertGasDatRecord(errors, si, CStr(u"N2"));
    EXPECT_EQ(type.thicknessType, CThicknessFunction::kHarkinsJura);
    EXPECT_NEAR(type.GetEquation(CThicknessFunction::kHarkinsJura).param0, 13.99, 1e-5);
    EXPECT_EQ(type.plot.xAuto, 1);
    EXPECT_DOUBLE_EQ(type.plot.maximum.x, 7.0);
}

// The blocks of "SM" and "SI" files place the same options at other
// offsets, and the older program's Halsey curve of an "SI" file keeps its
// first two parameters the other way round. A ".MGD" carbon-black choice
// leaves the Harkins-Jura parameters alone.
TEST(TPlotReportType, OldBlocksPlaceEveryOptionAtItsOwnOffset)
{
    std::vector<CStr> errors;
    {
        CTPlotReportType type;
        type.enteredArea = 50.0;
        auto converter = type.CreateOldOptionsConverter();
        ASSERT_NE(converter, nullptr);
        EXPECT_DOUBLE_EQ(type.enteredArea, 1.0);
        std::vector<std::uint8_t> sm(155, 0);
        sm[110] = 0;
        // An "SM" block stores Halsey's parameters in their own order with the sign kept, so
        // nothing is swapped or negated. Compare the ".MGD" and "SI" layouts.
        PutTPlotFloat(sm, 111, -5.0f);
        PutTPlotFloat(sm, 115, 0.354f);
        PutTPlotFloat(sm, 119, 0.333f);
        PutTPlotFloat(sm, 123, 3.2f);
        PutTPlotFloat(sm, 127, 6.4f);
        sm[131] = 0;
        PutTPlotFloat(sm, 132, 0.9f);
        sm[136] = 1;
        // A stored x range of 2 to 8 makes the x axis fixed. No y range is put in the block, so
        // the y axis becomes automatic.
        PutTPlotFloat(sm, 138, 2.0f);
        PutTPlotFloat(sm, 142, 8.0f);
        sm[154] = 1;
        converter->ConvertGasDatmRecord(errors, sm, CStr(u"N2"));
        EXPECT_EQ(type.thicknessType, CThicknessFunction::kHalsey);
        const Equation& halsey = type.GetEquation(CThicknessFunction::kHalsey);
        EXPECT_DOUBLE_EQ(halsey.param0, -5.0);
        EXPECT_NEAR(halsey.param1, 0.354, 1e-7);
        EXPECT_NEAR(halsey.param2, 0.333, 1e-7);
        EXPECT_NEAR(type.params[CTPlotReportType::kLowerThickness], 3.2, 1e-6);
        EXPECT_NEAR(type.params[CTPlotReportType::kUpperThickness], 6.4, 1e-6);
        EXPECT_NEAR(type.params[CTPlotReportType::kCorrectionFactor], 0.9, 1e-6);
        EXPECT_EQ(type.tabular, 0);
        EXPECT_EQ(type.plotSwitch, 1);
        EXPECT_EQ(type.plot.xAuto, 0);
        EXPECT_DOUBLE_EQ(type.plot.minimum.x, 2.0);
        EXPECT_DOUBLE_EQ(type.plot.maximum.x, 8.0);
        EXPECT_EQ(type.plot.yAuto, 1);
        EXPECT_EQ(type.plot.firstPlot, 0);
    }
    {
        CTPlotReportType type;
        auto converter = type.CreateOldOptionsConverter();
        std::vector<std::uint8_t> si(140, 0);
        si[88] = 0;
        // Halsey's first two parameters are swapped in this layout: 0.354 is stored first but
        // belongs in param1, and the -5.0 after it in param0.
        PutTPlotFloat(si, 89, 0.354f);
        PutTPlotFloat(si, 93, -5.0f);
        PutTPlotFloat(si, 97, 0.333f);
        si[102] = 1;
        // Here the correction factor comes before the thickness limits, where the "SM" block has
        // it after them.
        PutTPlotFloat(si, 103, 1.1f);
        PutTPlotFloat(si, 107, 3.6f);
        PutTPlotFloat(si, 111, 4.8f);
        si[115] = 0;
        // Only a y range is stored, the mirror image of the "SM" case: y becomes fixed at 10 to 90
        // and x automatic.
        PutTPlotFloat(si, 124, 10.0f);
        PutTPlotFloat(si, 128, 90.0f);
        // Set to 1 so the test can see that converting an "SI" block leaves this setting alone.
        type.plot.firstPlot = 1;
        converter->ConvertGasDatRecord(errors, si, CStr(u"N2"));
        EXPECT_EQ(type.thicknessType, CThicknessFunction::kHalsey);
        const Equation& halsey = type.GetEquation(CThicknessFunction::kHalsey);
        EXPECT_DOUBLE_EQ(halsey.param0, -5.0);
        EXPECT_NEAR(halsey.param1, 0.354, 1e-7);
        EXPECT_EQ(type.tabular, 1);
        EXPECT_NEAR(type.params[CTPlotReportType::kCorrectionFactor], 1.1, 1e-6);
        EXPECT_NEAR(type.params[CTPlotReportType::kLowerThickness], 3.6, 1e-6);
        EXPECT_NEAR(type.params[CTPlotReportType::kUpperThickness], 4.8, 1e-6);
        EXPECT_EQ(type.plotSwitch, 0);
        EXPECT_EQ(type.plot.xAuto, 1);
        EXPECT_EQ(type.plot.yAuto, 0);
        EXPECT_DOUBLE_EQ(type.plot.minimum.y, 10.0);
        EXPECT_DOUBLE_EQ(type.plot.maximum.y, 90.0);
        EXPECT_EQ(type.plot.firstPlot, 1);
    }
    {
        CTPlotReportType type;
        auto converter = type.CreateOldOptionsConverter();
        const double hj0 = type.GetEquation(CThicknessFunction::kHarkinsJura).param0;
        std::vector<std::uint8_t> mgd(8472, 0);
        mgd[8308] = 2;
        // Unlike Halsey's in the same record, the carbon-black parameters are taken in order and
        // without a change of sign.
        PutTPlotFloat(mgd, 8310, 0.088f);
        PutTPlotFloat(mgd, 8314, 0.645f);
        PutTPlotFloat(mgd, 8318, 2.98f);
        PutTPlotFloat(mgd, 8326, 5.5f);
        mgd[8470] = 1;
        // Both axes start fixed, and converting a ".MGD" record makes them automatic.
        type.plot.xAuto = 0;
        type.plot.yAuto = 0;
        converter->ConvertMgdRecord(errors, mgd);
        EXPECT_EQ(type.thicknessType, CThicknessFunction::kCarbonBlackSTSA);
        const Equation& carbon = type.GetEquation(CThicknessFunction::kCarbonBlackSTSA);
        EXPECT_NEAR(carbon.param0, 0.088, 1e-7);
        EXPECT_NEAR(carbon.param1, 0.645, 1e-7);
        EXPECT_NEAR(carbon.param2, 2.98, 1e-6);
        EXPECT_DOUBLE_EQ(type.GetEquation(CThicknessFunction::kHarkinsJura).param0, hj0);
        EXPECT_DOUBLE_EQ(type.params[CTPlotReportType::kUpperThickness], 5.5);
        EXPECT_EQ(type.plotSwitch, 1);
        EXPECT_EQ(type.plot.xAuto, 1);
        EXPECT_EQ(type.plot.yAuto, 1);
    }
}

TEST(TPlotReportType, OptionsListingOfAFreshType)
{
    CTPlotReportType type;
    CReportModel model;
    CReportTypeData report;
    auto* table = dynamic_cast<CReportTableData*>(type.AddOptionsTable(&report, &model, nullptr, nullptr));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTitle(), CStr(5541));
    const std::vector<CStr> labels = ColumnTexts(*table, 0);
    const std::vector<CStr> values = ColumnTexts(*table, 1);
    // Keeps front() and back() below from being called on an empty column.
    ASSERT_GE(labels.size(), 6u);
    EXPECT_EQ(labels.front(), CStr(7120));
    EXPECT_EQ(values.front(), CStr(1480));
    // With the BET source the listing ends at the row naming it; no entered area follows, as that
    // value has no effect on the results.
    EXPECT_EQ(labels.back(), CStr(5572));
    EXPECT_EQ(values.back(), CStr(5562));
    EXPECT_NE(std::find(labels.begin(), labels.end(), CStr(5875)), labels.end())
        << "the relative-pressure range the points are taken from";
}

// Options that change a result are listed: the relative-pressure range the
// thickness window is taken from, and the entered area when the micropore
// area is taken from it.
TEST(TPlotReportType, OptionsListingGivesThePressureRangeAndAnEnteredArea)
{
    CTPlotReportType type;
    type.GetPressureRange().Set(0.12, 0.48, 1);
    type.areaSource = CTPlotReportType::kAreaEntered;
    type.enteredArea = 612.5;
    CReportModel model;
    CReportTypeData report;
    auto* table = dynamic_cast<CReportTableData*>(type.AddOptionsTable(&report, &model, nullptr, nullptr));
    ASSERT_NE(table, nullptr);
    const std::vector<CStr> labels = ColumnTexts(*table, 0);
    const std::vector<CStr> values = ColumnTexts(*table, 1);
    // Gives the value beside a label, or "(none)" when the row is missing, so a failed check
    // prints what the listing had and no index runs past the end.
    const auto valueOf = [&](int label) {
        const auto at = std::find(labels.begin(), labels.end(), CStr(label));
        return at == labels.end() ? std::string("(none)")
                                  : values[static_cast<std::size_t>(at - labels.begin())].ToUtf8();
    };
    EXPECT_EQ(valueOf(5875), "0.120000000 to 0.480000000 P/Po");
    // Looks for the number alone, so the check does not depend on the unit text around it.
    EXPECT_NE(valueOf(57205).find("612.5"), std::string::npos) << valueOf(57205);
    // The entered area adds one row after the area source and so becomes the last.
    EXPECT_EQ(labels.back(), CStr(57205));
}
