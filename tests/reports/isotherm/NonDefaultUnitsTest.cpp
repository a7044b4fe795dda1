// Report results in display units other than the base units: the base
// units convert with factor 1 and would hide a factor applied the wrong way
// round. Thickness in nm (0.1 per angstrom) and quantity adsorbed in mmol/g
// (1/22.414 per cm3/g STP).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "datafiles/CExportOptions.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm/CTemkinReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"

namespace {

// Both factors turn base units into display units. A value is multiplied by them where its unit is
// in the numerator and divided where it is in the denominator: 20 cm3/g STP shows as 0.892 mmol/g,
// while a slope per angstrom is divided by 0.1 to become a slope per nm.
constexpr double kMmolPerCm3Stp = 0.04461477373617499;
constexpr double kNmPerAngstrom = 0.1;

// A unit picked as Options > Units picks it: the categories that follow
// the chosen one (its logarithm, its inverse, ...) take the choice too.
class ScopedDisplayUnit {
public:
    // The active unit is read into m_previous before the body sets the new code, so the destructor
    // has the old one to return to. The category is held by reference and has to outlive the
    // guard.
    ScopedDisplayUnit(const CUnitCategory& category, std::int16_t code)
        : m_category(category), m_previous(category.GetActiveUnit())
    {
        m_category.SetActiveUnit(code);
    }
    // Runs on early exits too. A failed ASSERT returns from the test, and without this the chosen
    // unit would stay active for the tests that follow in the same process. Two guards on one
    // category unwind in reverse order of construction, which ends at the first unit.
    ~ScopedDisplayUnit() { m_category.SetActiveUnit(m_previous); }
    // A copy would put the old unit back a second time, when the copy itself dies, so copying is
    // ruled out.
    ScopedDisplayUnit(const ScopedDisplayUnit&) = delete;
    ScopedDisplayUnit& operator=(const ScopedDisplayUnit&) = delete;

private:
    const CUnitCategory& m_category;
    std::int16_t m_previous;
};

// The leading number of a cell or value text ("6.692216 ± 0.000000 unit").
double LeadingNumber(const CStr& text)
{
    // The text is kept in a named string because end points into its buffer and is compared after
    // the call.
    const std::string s = text.ToUtf8();
    char* end = nullptr;
    // strtod stops at the first character that cannot belong to the number, so an error term or a
    // unit after the value does no harm.
    const double v = std::strtod(s.c_str(), &end);
    // If no number was read, end still equals the start. That records a failure but does not stop
    // the test, and the caller goes on with 0.
    EXPECT_NE(end, s.c_str()) << s;
    return v;
}

// Collects the list's element pointers in list order. The vector does not own the items, so it is
// usable only as long as they exist.
std::vector<CReportDataItemBase*> ReportItems(CReportTypeData& report)
{
    std::vector<CReportDataItemBase*> items;
    for (auto& node : report.GetItemList().Nodes())
        items.push_back(node.element);
    return items;
}

// Returns the first table whose title equals the given one. Items that are not tables drop out at
// the cast, and with no match the result is null, which callers assert against before use.
CReportTableData* TableTitled(CReportTypeData& report, const CStr& title)
{
    for (CReportDataItemBase* item : ReportItems(report))
        if (auto* table = dynamic_cast<CReportTableData*>(item); table && table->GetTitle() == title)
            return table;
    return nullptr;
}

std::vector<CStr> CellTexts(CReportTableData& table, std::size_t column)
{
    std::vector<CStr> texts;
    STableColumnInfo* info = table.GetColumn(column);
    // A missing column gives an empty vector instead of a crash. Callers notice it through a size
    // check or a label that is not found.
    for (std::size_t r = 0; info && r < info->GetRowCount(); ++r)
        texts.push_back(info->GetCellText(r));
    return texts;
}

// Q = a + b t(x) on the t-plot's curve: a in cm3/g STP, b in cm3/g STP per angstrom.
std::unique_ptr<GAD> LineOverThickness(const CTPlotReportType& type, const std::vector<double>& xs, double a,
                                       double b)
{
    // The quantities lie exactly on a line over the thickness curve selected in type, so a fit
    // over the same curve must return a and b up to rounding. The type passed here therefore has
    // to be the one under test, with its equation already set.
    auto set = std::make_unique<GAD>();
    CReportPointTable table;
    for (double x : xs) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = x;
        // The absolute pressure assumes a saturation pressure of 760 mmHg: x = 0.1 gives 76 mmHg.
        row.values[SReportPoint::kCorrected] = x * 760.0;
        row.values[SReportPoint::kAdsorbed] = a + b * type.GetSelectedEquation().GetThickness(x);
        table.AddRow(row);
    }
    // Every row counts as adsorption. The same split is given to the data set below, with 0 for
    // the second count.
    table.SetAdsorptionCount(static_cast<std::uint16_t>(xs.size()));
    set->CopyPoints(table);
    set->SetCounts(static_cast<std::uint16_t>(xs.size()), 0);
    // The factor that turns an intercept in cm3/g STP into a micropore volume in cm3/g: an
    // intercept of 20 becomes 0.030936.
    set->SetDensityConversionFactor(0.0015468);
    return set;
}

// A sample whose report options hold the installed report list.
class UnitsSample : public IReportSample {
public:
    // The options receive the address of the list, not a list of their own, so the caller declares
    // the list before the sample; it is then destroyed after it.
    explicit UnitsSample(const CReportListBase& prototypes) : options(&prototypes) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/data/units.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &options; }
    // The tests fill their data sets by hand, so this and the other overrides return fixed neutral
    // values.
    int BuildDataSet(GAD&) override { return 0; }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}
    // Mutable because GetReportOptions is const yet hands out a pointer through which the options
    // can be changed.
    mutable CGasAdsReportOpt options;
};

} // namespace

// Checks one fit at three places: the calculated results, the printed tables and the drawn graph.
// The input has a known slope and intercept, so the expected numbers come from a and b alone, and
// a factor applied the wrong way round shows at once.
TEST(NonDefaultUnits, TPlotResultsPointsAndLineInNanometresAndMillimoles)
{
    ScopedDisplayUnit nm(units::Length, 0);
    ScopedDisplayUnit mmol(units::GasAdsorbed, 26);
    // Confirms that the unit codes 0 and 26 select nm and mmol/g before anything relies on them:
    // 10 angstrom must show as 1 nm.
    ASSERT_NEAR(DThickness(10.0).GetDisplayValue(), 1.0, 1e-12);
    ASSERT_NEAR(DVolumeAds(1.0).GetDisplayValue(), kMmolPerCm3Stp, 1e-15);

    CTPlotReportType type;
    type.areaSource = CTPlotReportType::kAreaEntered;
    type.enteredArea = 500.0;
    const double a = 20.0, b = 15.0;
    const std::vector<double> xs = {0.1, 0.15, 0.2, 0.25};
    GADList list;
    list.Add(LineOverThickness(type, xs, a, b));
    // The calculation runs here, over the one data set in the list. MainResult and both DoReport
    // calls below depend on it.
    ASSERT_TRUE(type.DoInitReport(list, 1));
    // Results in base units do not depend on the display units.
    EXPECT_NEAR(type.MainResult().calc.microporeVolume, 0.0015468 * a, 1e-9);
    // A slope in cm3 per angstrom is 1e8 cm2, or 1e4 m2, per unit. With b = 15 the area is
    // 0.0015468 * 15 * 1e4 = 232.02 m2/g.
    EXPECT_NEAR(type.MainResult().calc.externalArea, 0.0015468 * b * 1e4, 1e-6);

    CReportModel model;
    CReportTypeData report;
    // Item 0 puts both the results table and the point table into the report; item 1, asked for
    // further down, is the plot.
    type.DoReport(0, model, report, list, nullptr);

    // Results: slope in mmol/g per nm, intercept in mmol/g.
    CReportTableData* results = TableTitled(report, CStr(5542));
    ASSERT_NE(results, nullptr);
    std::map<CStr, CStr> values;
    // Column 0 holds the labels and column 1 the value texts. They are paired by row, hence the
    // check that both have the same length.
    const std::vector<CStr> labels = CellTexts(*results, 0), texts = CellTexts(*results, 1);
    ASSERT_EQ(labels.size(), texts.size());
    for (std::size_t r = 0; r < labels.size(); ++r)
        values[labels[r]] = texts[r];
    // The slope expects 15 * 0.0446148 / 0.1 = 6.692216; multiplying by 0.1 instead would give
    // 0.0669. Volume and area are in cm3/g and m2/g, which neither chosen unit touches. The
    // tolerances leave room for the rounding of the printed text.
    const struct {
        int label;
        double expected;
        double tolerance;
    } rows[] = {
        {5550, b * kMmolPerCm3Stp / kNmPerAngstrom, 2e-6},
        {5551, a * kMmolPerCm3Stp, 2e-6},
        {5543, 0.0015468 * a, 2e-6},        // micropore volume, cm3/g
        {5545, 0.0015468 * b * 1e4, 2e-4},  // external area, m2/g
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // The label is counted first because operator[] on the map would insert an empty text for
        // a missing one and blur the failure.
        ASSERT_EQ(values.count(CStr(row.label)), 1u);
        EXPECT_NEAR(LeadingNumber(values[CStr(row.label)]), row.expected, row.tolerance)
            << values[CStr(row.label)].ToUtf8();
    }

    // The point table: thickness in nm, quantity in mmol/g.
    CReportTableData* points = TableTitled(report, (FormatFromResource(5073) % CStr(5542)).Str());
    ASSERT_NE(points, nullptr);
    // The columns are taken by position: 1 is thickness and 2 is quantity.
    const std::vector<CStr> thickness = CellTexts(*points, 1), quantity = CellTexts(*points, 2);
    ASSERT_EQ(thickness.size(), xs.size());
    ASSERT_EQ(quantity.size(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        SCOPED_TRACE(i);
        const double t = type.GetSelectedEquation().GetThickness(xs[i]);
        EXPECT_NEAR(LeadingNumber(thickness[i]), t * kNmPerAngstrom, 1e-4);
        EXPECT_NEAR(LeadingNumber(quantity[i]), (a + b * t) * kMmolPerCm3Stp, 1e-4);
    }

    // The plot: its points in nm and mmol/g, and the fitted line through them.
    CReportTypeData plot;
    // The plot goes into a report of its own. The cast gives null both for a null result and for
    // an item of another kind, and the next line catches either.
    auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(1, model, plot, list, nullptr));
    ASSERT_NE(graph, nullptr);
    ASSERT_GE(graph->GetCurveCount(), 1u);
    CRSGraphCurveData* curve = graph->GetCurveAt(0);
    ASSERT_NE(curve->fit, nullptr);
    // Slot 0 is the curve's x data and slot 1 its y data.
    const CDataSetColumn* x = curve->slots[0].bound;
    const CDataSetColumn* y = curve->slots[1].bound;
    ASSERT_EQ(x->GetLength(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        SCOPED_TRACE(i);
        const double t = type.GetSelectedEquation().GetThickness(xs[i]);
        // The graph's columns hold unrounded numbers already in display units, so the tolerance
        // can be far tighter than for the table texts.
        EXPECT_NEAR(x->Values()[i], t * kNmPerAngstrom, 1e-9);
        EXPECT_NEAR(y->Values()[i], (a + b * t) * kMmolPerCm3Stp, 1e-9);
        // The line is evaluated at a displayed x and must give the displayed y. A line left in
        // base units while the points were converted would fail here.
        EXPECT_NEAR(curve->fit->line.Evaluate(x->Values()[i]), y->Values()[i], 1e-9);
    }
}

// Feeds an exact BET isotherm through the report and checks both graphs in mmol/g. The transform
// has the quantity in its denominator and the isotherm plot has it in the numerator, so the two
// need the unit factor in opposite directions.
TEST(NonDefaultUnits, BETPlotsInMillimoles)
{
    ScopedDisplayUnit mmol(units::GasAdsorbed, 26);
    // The BET isotherm with C = 100 and Vm = 100 cm3/g STP.
    auto quantity = [](double x) { return 100.0 * 100.0 * x / ((1.0 - x) * (1.0 + 99.0 * x)); };
    InstallIsothermReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    UnitsSample sample(prototypes);
    auto set = std::make_unique<GAD>(&sample);
    CReportPointTable table;
    std::vector<double> xs;
    for (int i = 0; i <= 5; ++i) {
        // Six relative pressures from 0.05 to 0.30. The stored value is reused for the row and
        // later for the expected results, so both sides start from the same double.
        xs.push_back(0.05 + 0.05 * i);
        SReportPoint row;
        row.values[SReportPoint::kRelative] = xs.back();
        row.values[SReportPoint::kAdsorbed] = quantity(xs.back());
        table.AddRow(row);
    }
    table.SetAdsorptionCount(static_cast<std::uint16_t>(xs.size()));
    set->CopyPoints(table);
    set->SetCounts(static_cast<std::uint16_t>(xs.size()), 0);
    set->SetCrossSectionalArea(0.162);
    GADList list;
    list.Add(std::move(set));

    CBETReportType type;
    // Three switches on give three items, and their order sets the index for DoReport: 0 the
    // summary, 1 the transform plot, 2 the isotherm plot.
    type.ReportSwitches() = {1, 1, 1, 0};
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_EQ(type.GetItemCount(), 3u);
    // The calculated capacity stays in cm3/g STP although mmol/g is the active unit.
    EXPECT_NEAR(type.GetCalculation(0).monolayerCapacity, 100.0, 1e-8);
    CReportModel model;
    CReportTypeData summary;  // items come in order: the summary first
    type.DoReport(0, model, summary, list, nullptr);

    // The transform plot: the fitted line runs through the transformed
    // points as drawn.
    CReportTypeData transform;
    auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(1, model, transform, list, nullptr));
    ASSERT_NE(graph, nullptr);
    const CRSGraphCurveData* fitted = graph->GetCurveAt(0);
    ASSERT_NE(fitted->fit, nullptr);
    const CDataSetColumn* tx = fitted->slots[0].bound;
    const CDataSetColumn* ty = fitted->slots[1].bound;
    ASSERT_EQ(tx->GetLength(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        SCOPED_TRACE(i);
        // The transform 1/(Q(Po/P - 1)) in base units. At x = 0.05 the quantity is 88.456 and the
        // result 1/(88.456 * 19) = 0.000595, which equals 0.0001 + 0.0099 * 0.05 on the BET line.
        const double base = 1.0 / (quantity(xs[i]) * (1.0 / xs[i] - 1.0));
        // Dividing by the factor turns 0.000595 into about 0.01334. The tolerance scales with the
        // value because the numbers are small.
        EXPECT_NEAR(ty->Values()[i], base / kMmolPerCm3Stp, 1e-6 * ty->Values()[i]);
        EXPECT_NEAR(fitted->fit->line.Evaluate(tx->Values()[i]), ty->Values()[i], 1e-6 * ty->Values()[i]);
    }

    // The isotherm plot: measured and BET quantities in mmol/g.
    CReportTypeData isotherm;
    type.DoReport(2, model, isotherm, list, nullptr);
    // Cleared so that the transform graph found earlier cannot stand in for a missing isotherm
    // graph. The loop then takes the first graph among the items in the report.
    graph = nullptr;
    for (CReportDataItemBase* item : ReportItems(isotherm))
        if (!graph)
            graph = dynamic_cast<CReportGraphData*>(item);
    ASSERT_NE(graph, nullptr) << type.GetItemName(2).ToUtf8();
    ASSERT_GE(graph->GetCurveCount(), 1u);
    const CRSGraphCurveData* measured = graph->GetCurveAt(0);
    const CDataSetColumn* qx = measured->slots[0].bound;
    const CDataSetColumn* qy = measured->slots[1].bound;
    // The curve may hold more points than were put in; the loop compares the first six, which must
    // be the measured ones in order.
    ASSERT_GE(qx->GetLength(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(qx->Values()[i], xs[i], 1e-12);
        EXPECT_NEAR(qy->Values()[i], quantity(xs[i]) * kMmolPerCm3Stp, 1e-9);
    }
}

namespace {

// The values of a listing's rows with that label, in order.
std::vector<std::string> RowsLabelled(CReportDataItemBase* item, int label)
{
    // Column 0 is compared with the label's text and column 1 supplies the value. Repeated labels
    // give one entry each in row order, which is how callers tell one plot's range from another's.
    // A table passed in needs two columns with bound texts.
    std::vector<std::string> found;
    auto* table = dynamic_cast<CReportTableData*>(item);
    // Null and items that are not tables give an empty result, so callers can pass every item of a
    // report without sorting them first.
    if (!table)
        return found;
    const std::vector<CStr>& names = table->GetColumn(0)->bound->Texts();
    const std::vector<CStr>& values = table->GetColumn(1)->bound->Texts();
    for (std::size_t r = 0; r < names.size() && r < values.size(); ++r)
        if (names[r] == CStr(label))
            found.push_back(values[r].ToUtf8());
    return found;
}

// One expected range text: name serves the failure trace, low is the number the text starts with,
// and unit is what it must end with.
struct SListedRange {
    const char* name;
    double low;
    std::string unit;
};

// Texts and expectations are matched by position, so the expected list follows the order of the
// listing. The lower limit's number and the closing unit are compared, not the upper limit. An
// ASSERT in here leaves this helper, not the calling test.
void ExpectRanges(const std::vector<std::string>& ranges, const std::vector<SListedRange>& expected)
{
    ASSERT_EQ(ranges.size(), expected.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const std::string& text = ranges[i];
        // Any text ends with an empty unit, so an empty one would make the comparison below pass
        // without testing anything.
        ASSERT_FALSE(expected[i].unit.empty());
        // Sizes are unsigned: without this check a text shorter than the unit would make the
        // subtraction wrap round.
        ASSERT_GE(text.size(), expected[i].unit.size());
        EXPECT_EQ(text.substr(text.size() - expected[i].unit.size()), expected[i].unit) << text;
        // The tolerance is a thousandth of the expected value, wide enough for a text with few
        // decimals. It requires low to be above zero.
        EXPECT_NEAR(LeadingNumber(CStr::FromUtf8(text)), expected[i].low, 1e-3 * expected[i].low) << text;
    }
}

} // namespace

// Gives the transform and the isotherm plot the same stored limits, so that differences in the
// listing can come only from the units of each plot's axes.
TEST(NonDefaultUnits, LangmuirListingGivesTheFixedRangesInTheirAxesUnits)
{
    ScopedDisplayUnit kPa(units::GasPressure, 32);
    ScopedDisplayUnit mmol(units::GasAdsorbed, 26);
    CLangmuirReportType type;
    type.IsothermPlotItem() = 1;
    for (CPlotData* plot : {&type.TransformPlot(), &type.IsothermPlot()}) {
        // Automatic scaling has to be off for the stored limits to count as fixed ranges.
        plot->xAuto = 0;
        plot->yAuto = 0;
        plot->minimum = {100.0, 5.0};
        plot->maximum = {700.0, 50.0};
    }
    CReportModel model;
    CReportTypeData report;
    CExportOptions labels;
    labels.flag1 = 1;
    // The listing is made from the options alone: no data set is supplied and DoInitReport is not
    // called.
    CReportDataItemBase* listing = type.AddOptionsTable(&report, &model, &labels, nullptr);
    const double kPaPerMmHg = units::GasPressure.ToDisplay(1.0);
    ASSERT_NEAR(kPaPerMmHg, 0.1333224, 1e-7);
    // Unit texts follow the active unit, so they are read while the guards above are in force.
    const std::string pressureUnit = DPressureAbs().GetUnitsText().ToUtf8();
    ExpectRanges(RowsLabelled(listing, 7080), {{"transform x", 100.0 * kPaPerMmHg, pressureUnit},
                                               {"isotherm x", 100.0 * kPaPerMmHg, pressureUnit}});
    // The transform's y is a pressure over a quantity, so it takes both factors: 5 * 0.13332 /
    // 0.044615 is about 14.94. The isotherm's y is a plain quantity, and the same stored 5 becomes
    // 0.223.
    ExpectRanges(RowsLabelled(listing, 7081),
                 {{"transform y", 5.0 * kPaPerMmHg / kMmolPerCm3Stp, DLangmuirTransform().GetUnitsText().ToUtf8()},
                  {"isotherm y", 5.0 * kMmolPerCm3Stp, DVolumeAds().GetUnitsText().ToUtf8()}});
}

// Fixes only the y limits of both plots and expects opposite conversions: the transform's 0.001 is
// divided by the factor and becomes 0.0224, while the isotherm's 10 is multiplied and becomes
// 0.446.
TEST(NonDefaultUnits, BETListingGivesTheFixedYRangesInTheirAxesUnits)
{
    ScopedDisplayUnit mmol(units::GasAdsorbed, 26);
    CBETReportType type;
    type.ReportSwitches()[CBETReportType::eIsothermPlot] = 1;
    type.PlotSwitches()[CBETReportType::eTransformYAuto] = 0;
    type.PlotSwitches()[CBETReportType::eIsothermYAuto] = 0;
    type.AxisRanges()[CBETReportType::eTransformMin].y = 0.001;
    type.AxisRanges()[CBETReportType::eTransformMax].y = 0.01;
    type.AxisRanges()[CBETReportType::eIsothermMin].y = 10.0;
    type.AxisRanges()[CBETReportType::eIsothermMax].y = 200.0;
    CReportModel model;
    CReportTypeData report;
    CExportOptions labels;
    labels.flag1 = 1;
    auto* table = dynamic_cast<CReportTableData*>(type.AddOptionsTable(&report, &model, &labels, nullptr));
    ASSERT_NE(table, nullptr);
    const std::vector<CStr>& names = table->GetColumn(0)->bound->Texts();
    const std::vector<CStr>& values = table->GetColumn(1)->bound->Texts();
    std::vector<std::string> ranges;
    for (std::size_t r = 0; r < names.size() && r < values.size(); ++r)
        if (names[r] == CStr(7081))
            ranges.push_back(values[r].ToUtf8());
    // One y row for each plot, the transform first; the expected rows below rely on that order.
    ASSERT_EQ(ranges.size(), 2u);
    const struct {
        const char* name;
        double low;
        std::string unit;
    } rows[] = {
        {"transform", 0.001 / kMmolPerCm3Stp, DBETTransform().GetUnitsText().ToUtf8()},
        {"isotherm", 10.0 * kMmolPerCm3Stp, DVolumeAds().GetUnitsText().ToUtf8()},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(rows[i].name);
        const std::string& text = ranges[i];
        ASSERT_FALSE(rows[i].unit.empty());
        ASSERT_GE(text.size(), rows[i].unit.size());
        EXPECT_EQ(text.substr(text.size() - rows[i].unit.size()), rows[i].unit) << text;
        EXPECT_NEAR(LeadingNumber(CStr::FromUtf8(text)), rows[i].low, 1e-3 * rows[i].low) << text;
    }
}

// The options listing gives each isotherm graph's fixed ranges in the
// units of that graph's own axes: an absolute-pressure x range in kPa, the
// weight-percent graph's pressure (y) range in kPa and its x range as a
// plain percent.
TEST(NonDefaultUnits, IsothermListingGivesEachGraphsFixedRangesInItsAxesUnits)
{
    ScopedDisplayUnit kPa(units::GasPressure, 32);
    ScopedDisplayUnit mmol(units::GasAdsorbed, 26);
    const double kPaPerMmHg = units::GasPressure.ToDisplay(1.0);
    CIsothermReportType type;
    // Item 0 is the table, and a graph item n takes its settings from plots[n - 1]. Items 1, 4 and
    // 5 therefore go with plots 0, 3 and 4 below.
    type.items = {0, 1, 0, 0, 1, 1}; // linear relative, logarithmic absolute, weight percent
    const struct {
        std::size_t plot;
        CKVPoint minimum, maximum;
    } ranges[] = {
        {0, {0.5, 500.0}, {0.9, 900.0}}, {3, {750.0, 500.0}, {760.0, 900.0}}, {4, {20.0, 750.0}, {40.0, 760.0}}};
    for (const auto& r : ranges) {
        CPlotData& plot = type.plots[r.plot];
        plot.xAuto = plot.yAuto = 0;
        plot.minimum = r.minimum;
        plot.maximum = r.maximum;
    }
    CReportModel model;
    CReportTypeData report;
    CExportOptions labels;
    labels.flag1 = 1;
    type.AddOptionsTable(&report, &model, &labels, nullptr);
    std::vector<std::string> xs, ys;
    // All items of the report are searched, and the rows gather in listing order: the range
    // labelled 1910 is the x axis and 1911 the y axis.
    for (CReportDataItemBase* item : ReportItems(report)) {
        for (const std::string& row : RowsLabelled(item, 1910))
            xs.push_back(row);
        for (const std::string& row : RowsLabelled(item, 1911))
            ys.push_back(row);
    }
    const std::string relative = DPressureRel().GetUnitsText().ToUtf8();
    const std::string pressure = DPressureAbs().GetUnitsText().ToUtf8();
    const std::string quantity = DVolumeAds().GetUnitsText().ToUtf8();
    ASSERT_EQ(xs.size(), 3u);
    // The listing shows one decimal: 750 mmHg is 100.0 kPa, 500 cm3/g STP
    // 22.3 mmol/g.
    ExpectRanges({xs[0], xs[1]},
                 {{"linear relative x", 0.5, relative}, {"log absolute x", 750.0 * kPaPerMmHg, pressure}});
    // The weight-percent x range has no unit to convert by: listed as stored.
    EXPECT_NEAR(LeadingNumber(CStr::FromUtf8(xs[2])), 20.0, 1e-9) << xs[2];
    ExpectRanges(ys, {{"linear relative y", 500.0 * kMmolPerCm3Stp, quantity},
                      {"log absolute y", 500.0 * kMmolPerCm3Stp, quantity},
                      {"weight percent y", 750.0 * kPaPerMmHg, pressure}});
}

// The Freundlich and Temkin listings give each plot's fixed ranges as its
// graph draws them: the Freundlich plot's axes hold decimal logarithms and
// the Temkin plot's x a natural one, so a choice of kPa and mmol/g shifts
// them by the logarithm of the unit factor and name the unit the logarithm
// is taken of; the isotherm plot's ranges convert as a pressure and a
// quantity.
TEST(NonDefaultUnits, LogarithmicPlotListingsGiveTheRangesTheirGraphsDraw)
{
    ScopedDisplayUnit kPa(units::GasPressure, 32);
    ScopedDisplayUnit mmol(units::GasAdsorbed, 26);
    const double kPaPerMmHg = units::GasPressure.ToDisplay(1.0);
    const CKVPoint transformLow{4.0, 1.0}, transformHigh{6.0, 2.0};
    const CKVPoint isothermLow{100.0, 5.0}, isothermHigh{700.0, 50.0};
    // Turns automatic scaling off on both axes and stores the limits, given as (x, y) in base
    // units or, for the logarithmic axes, as logarithms of base units.
    const auto fix = [](CPlotData& plot, CKVPoint low, CKVPoint high) {
        plot.xAuto = plot.yAuto = 0;
        plot.minimum = low;
        plot.maximum = high;
    };
    CFreundlichReportType freundlich;
    freundlich.IsothermPlotItem() = 1;
    fix(freundlich.LogPlot(), transformLow, transformHigh);
    fix(freundlich.IsothermPlot(), isothermLow, isothermHigh);
    CTemkinReportType temkin;
    temkin.ShowIsothermPlot() = 1;
    fix(temkin.TemkinPlot(), transformLow, transformHigh);
    fix(temkin.IsothermPlot(), isothermLow, isothermHigh);
    const std::string pressure = DPressureAbs().GetUnitsText().ToUtf8();
    const std::string quantity = DVolumeAds().GetUnitsText().ToUtf8();
    // The logarithm of a product is a sum, so the unit factor is added as its logarithm.
    // Freundlich x: 4 + log10(0.13332) = 3.125, and y: 1 + log10(0.044615) = -0.351. Temkin x uses
    // the natural logarithm, 4 + ln(0.13332) = 1.985, while its y is a plain quantity and is
    // multiplied.
    const struct {
        const char* name;
        CReportType* type;
        double xLow[2], yLow[2];  // transform plot, isotherm plot
        std::string xUnit, yUnit; // the transform plot's
    } cases[] = {
        {"Freundlich",
         &freundlich,
         {4.0 + std::log10(kPaPerMmHg), 100.0 * kPaPerMmHg},
         {1.0 + std::log10(kMmolPerCm3Stp), 5.0 * kMmolPerCm3Stp},
         "log(" + pressure + ")",
         "log(" + quantity + ")"},
        {"Temkin",
         &temkin,
         {4.0 + std::log(kPaPerMmHg), 100.0 * kPaPerMmHg},
         {1.0 * kMmolPerCm3Stp, 5.0 * kMmolPerCm3Stp},
         "ln(" + pressure + ")",
         quantity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CReportModel model;
        // A fresh report for each case keeps the rows of the first type out of the second one's
        // count.
        CReportTypeData report;
        CExportOptions labels;
        labels.flag1 = 1;
        c.type->AddOptionsTable(&report, &model, &labels, nullptr);
        std::vector<std::string> xs, ys;
        for (CReportDataItemBase* item : ReportItems(report)) {
            for (const std::string& row : RowsLabelled(item, 1910))
                xs.push_back(row);
            for (const std::string& row : RowsLabelled(item, 1911))
                ys.push_back(row);
        }
        ASSERT_EQ(xs.size(), 2u);
        ASSERT_EQ(ys.size(), 2u);
        for (std::size_t plot = 0; plot < 2; ++plot) {
            SCOPED_TRACE(plot == 0 ? "transform plot" : "isotherm plot");
            // The tolerance takes the absolute value because an expected logarithm can be
            // negative, as the Freundlich y of -0.351 is; a negative tolerance could never be met.
            EXPECT_NEAR(LeadingNumber(CStr::FromUtf8(xs[plot])), c.xLow[plot], 1e-4 * std::fabs(c.xLow[plot]))
                << xs[plot];
            EXPECT_NEAR(LeadingNumber(CStr::FromUtf8(ys[plot])), c.yLow[plot], 1e-4 * std::fabs(c.yLow[plot]))
                << ys[plot];
        }
        // Every range ends with the unit it is in: a logarithm names the
        // unit it is taken of.
        const std::pair<const std::string&, const std::string&> ends[] = {
            {xs[0], c.xUnit}, {ys[0], c.yUnit}, {xs[1], pressure}, {ys[1], quantity}};
        for (const auto& [row, unit] : ends) {
            // The row must be longer than the unit and the space before it, which leaves room for
            // a number and keeps the unsigned subtraction below from wrapping.
            ASSERT_GT(row.size(), unit.size() + 1) << row;
            EXPECT_EQ(row.substr(row.size() - unit.size() - 1), " " + unit) << row;
        }
    }
}

// Runs the report with the table as its sole item and checks each column's stored numbers.
// Pressures and quantities must convert; relative pressure and weight percent must not.
TEST(NonDefaultUnits, IsothermTableInKilopascalAndMillimoles)
{
    ScopedDisplayUnit kPa(units::GasPressure, 32);
    ScopedDisplayUnit mmol(units::GasAdsorbed, 26);
    const double kPaPerMmHg = units::GasPressure.ToDisplay(1.0);
    ASSERT_NEAR(kPaPerMmHg, 0.1333224, 1e-7);
    const std::vector<std::pair<double, double>> points = {{0.05, 10.0}, {0.1, 12.0}, {0.3, 16.0}};
    auto set = std::make_unique<GAD>();
    CReportPointTable table;
    for (const auto& [p, q] : points) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = p;
        row.values[SReportPoint::kCorrected] = p * 760.0;
        row.values[SReportPoint::kAdsorbed] = q;
        table.AddRow(row);
    }
    table.SetAdsorptionCount(static_cast<std::uint16_t>(points.size()));
    set->CopyPoints(table);
    set->SetCounts(static_cast<std::uint16_t>(points.size()), 0);
    set->SetAnalysisTemperature(77.35);
    GADList list;
    list.Add(std::move(set));

    CIsothermReportType type;
    type.basis = kIsoPerGram;
    type.items = {1, 0, 0, 0, 0, 0};
    type.tableColumns[kIsoElapsedTime] = 0;  // the time columns have tests of their own
    type.tableColumns[kIsoWeightColumn] = 1;
    ASSERT_TRUE(type.DoInitReport(list, 1));
    CReportModel model;
    CReportTypeData report;
    CReportDataItemBase* previous = nullptr;
    // Each call is handed the item the one before it returned, starting from null; the last result
    // is the table.
    for (unsigned k = 0; k < type.GetItemCount(); ++k)
        previous = type.DoReport(k, model, report, list, previous);
    auto* tabular = dynamic_cast<CReportTableData*>(previous);
    ASSERT_NE(tabular, nullptr);
    // Relative and absolute pressure, quantity, weight percent, and the
    // saturation pressure (each point's Po without readings).
    ASSERT_EQ(tabular->GetColumnCount(), 5u);
    // Finds a column by its heading and not its position. The heading resource may contain a unit
    // placeholder, so only the text before the first '%' is compared, as a prefix; without a '%'
    // the whole text is used. The first match wins, and a miss records a failure and returns null.
    auto headed = [&](int number) -> const CDataSetColumn* {
        const std::string format = CStr(number).ToUtf8();
        const std::string start = format.substr(0, format.find('%'));
        for (std::size_t c = 0; c < tabular->GetColumnCount(); ++c)
            if (tabular->GetColumn(c)->heading.ToUtf8().rfind(start, 0) == 0)
                return tabular->GetColumn(c)->bound;
        ADD_FAILURE() << "no column headed " << start;
        return nullptr;
    };
    const CDataSetColumn* relative = headed(5490);
    const CDataSetColumn* absolute = headed(7610);
    const CDataSetColumn* quantity = headed(7611);
    const CDataSetColumn* weight = headed(8126);
    const CDataSetColumn* saturation = headed(7614);
    // Stops the test before a missing column is dereferenced in the loop.
    ASSERT_TRUE(relative && absolute && quantity && weight && saturation);
    // The lookup above ignores what follows the placeholder, so the unit in a heading is checked
    // here, on the saturation pressure's column.
    EXPECT_EQ(tabular->GetColumn(4)->heading, (CFormat(CStr(7614)) % CStr(u"kPa")).Str());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        const auto [p, q] = points[i];
        EXPECT_NEAR(relative->Values().at(i), p, 1e-12);
        // A measured pressure at a measurement's seven digits in kPa.
        EXPECT_NEAR(absolute->Values().at(i), p * 760.0 * kPaPerMmHg, 5e-7 * p * 760.0 * kPaPerMmHg);
        EXPECT_NEAR(quantity->Values().at(i), q * kMmolPerCm3Stp, 1e-12);
        // Weight percent is a mass ratio: the same whatever unit shows the quantity.
        EXPECT_NEAR(weight->Values().at(i), q / 22414.0 * type.GetMolecularWeightOption() * 100.0, 1e-12);
        // No reading: the Po the point was reduced with (760 mmHg), in kPa.
        EXPECT_NEAR(saturation->Values().at(i), 760.0 * kPaPerMmHg, 1e-6 * 760.0 * kPaPerMmHg);
    }
}

// A fixed x range of the absolute-pressure graphs is kept in mmHg (the
// options editor shows and takes it in the user's unit) and drawn in the
// user's unit, as the curve is; a relative range stays as it is.
TEST(NonDefaultUnits, IsothermGraphsDrawAFixedPressureRangeInKilopascal)
{
    ScopedDisplayUnit kPa(units::GasPressure, 32);
    const double kPaPerMmHg = units::GasPressure.ToDisplay(1.0);
    auto set = std::make_unique<GAD>();
    CReportPointTable table;
    for (double p : {0.05, 0.1, 0.3}) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = p;
        row.values[SReportPoint::kCorrected] = p * 760.0;
        row.values[SReportPoint::kAdsorbed] = 10.0 + p;
        table.AddRow(row);
    }
    table.SetAdsorptionCount(3);
    set->CopyPoints(table);
    set->SetCounts(3, 0);
    set->SetAnalysisTemperature(77.35);
    GADList list;
    list.Add(std::move(set));

    CIsothermReportType type;
    // Graph item n uses plots[n - 1], so plots 0, 2 and 3 are drawn. Plot 1 gets a range below as
    // well, but its item is off.
    type.items = {0, 1, 0, 1, 1, 0}; // linear relative, linear and logarithmic absolute
    for (std::size_t plot = 0; plot < 4; ++plot) {
        type.plots[plot].xAuto = 0;
        const bool relative = plot < 2;
        // Limits for the absolute graphs are in mmHg: 7.5 and 750 should be drawn as about 1 and
        // 100 kPa.
        type.plots[plot].minimum.x = relative ? 0.1 : 7.5;
        type.plots[plot].maximum.x = relative ? 0.9 : 750.0;
    }
    ASSERT_TRUE(type.DoInitReport(list, 1));
    CReportModel model;
    CReportTypeData report;
    CReportDataItemBase* previous = nullptr;
    std::vector<CReportGraphData*> graphs;
    for (unsigned k = 0; k < type.GetItemCount(); ++k) {
        previous = type.DoReport(k, model, report, list, previous);
        // Collects the graphs in item order, which is the order of the expected ranges below;
        // results of another kind are passed over.
        if (auto* graph = dynamic_cast<CReportGraphData*>(previous))
            graphs.push_back(graph);
    }
    ASSERT_EQ(graphs.size(), 3u);
    struct Expect {
        double low, high;
    };
    const Expect expected[] = {
        {0.1, 0.9}, {7.5 * kPaPerMmHg, 750.0 * kPaPerMmHg}, {7.5 * kPaPerMmHg, 750.0 * kPaPerMmHg}};
    for (std::size_t g = 0; g < graphs.size(); ++g) {
        SCOPED_TRACE(g);
        // Axis 1 is the x axis.
        const CRSGraphAxisData* x = graphs[g]->FindAxis(1);
        ASSERT_NE(x, nullptr);
        EXPECT_NEAR(x->minimum, expected[g].low, 1e-9);
        EXPECT_NEAR(x->maximum, expected[g].high, 1e-9);
    }
    // Checks the unit factor itself. The expected limits are computed from it, so a wrong factor
    // could otherwise agree with an equally wrong graph.
    EXPECT_NEAR(expected[1].high, 99.99, 0.01) << "750 mmHg is 100 kPa";
}

// The analyzer's pressures are single-precision numbers: 0.4 P/Po of 760
// mmHg arrives as 303.99997. The isotherm table shows it at seven digits in
// the unit the user picked, as the mmHg column always did; rounded in mmHg
// first and converted after, mbar read 405.300096.
TEST(NonDefaultUnits, IsothermTablePressuresReadAsMeasuredInEveryPressureUnit)
{
    // The float literals reproduce single precision: widened to double, 0.4f is 0.400000006 and
    // 303.99997f is about 303.999969.
    const double relative = static_cast<double>(0.4f);
    const double absolute = static_cast<double>(303.99997f);
    // Rounding to seven digits has to come after the conversion. 303.999969 mmHg is 405.29996
    // mbar, which at seven digits is 405.3000; the cell then shows nine digits, the last two being
    // zeros.
    const struct {
        std::int16_t unit;
        const char* absoluteText;
    } cases[] = {{34, "304.000000"}, {33, "405.300000"}, {32, "40.5300000"}}; // 304 mmHg is 0.4 atm exactly
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        // Declared inside the loop, so each case ends by restoring the earlier unit before the
        // next one is chosen.
        ScopedDisplayUnit pressure(units::GasPressure, c.unit);
        auto set = std::make_unique<GAD>();
        CReportPointTable table;
        SReportPoint row;
        row.values[SReportPoint::kRelative] = relative;
        row.values[SReportPoint::kCorrected] = absolute;
        row.values[SReportPoint::kAdsorbed] = 150.0;
        table.AddRow(row);
        table.SetAdsorptionCount(1);
        set->CopyPoints(table);
        set->SetCounts(1, 0);
        GADList list;
        list.Add(std::move(set));
        CIsothermReportType type;
        type.basis = kIsoPerGram;
        type.items = {1, 0, 0, 0, 0, 0};
        ASSERT_TRUE(type.DoInitReport(list, 1));
        CReportModel model;
        CReportTypeData report;
        CReportDataItemBase* previous = nullptr;
        for (unsigned k = 0; k < type.GetItemCount(); ++k)
            previous = type.DoReport(k, model, report, list, previous);
        auto* tabular = dynamic_cast<CReportTableData*>(previous);
        ASSERT_NE(tabular, nullptr);
        ASSERT_GE(tabular->GetColumnCount(), 2u);
        // The relative pressure has no unit and must read the same in all three cases. Trim
        // removes the cell's padding so that the digits alone are compared.
        EXPECT_EQ(tabular->GetColumn(0)->GetCellText(0).Trim().ToUtf8(), "0.400000000");
        EXPECT_EQ(tabular->GetColumn(1)->GetCellText(0).Trim().ToUtf8(), c.absoluteText);
    }
}
