// The summary report type: values read through the sample's own report
// types, the single-point calculations, the pass/fail rows, its stored
// options with the older layouts, and the legacy report flags.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/LegacyReportFlags.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm/CTemkinReportType.h"
#include "SurfaceAreaTestData.h"

using surfacearea_test::DataSets;

namespace {

// BET isotherm Q = Vm C x / ((1 - x)(1 + (C - 1) x)) at absolute pressures
// over p0 = 760 mmHg.
std::vector<std::pair<double, double>> BETPoints(const std::vector<double>& xs, double c = 100.0, double vm = 100.0)
{
    std::vector<std::pair<double, double>> points;
    for (double x : xs)
        points.emplace_back(x * 760.0, vm * c * x / ((1.0 - x) * (1.0 + (c - 1.0) * x)));
    return points;
}

// Q = Qm K x / (1 + K x): the Langmuir line x/Q = 1/(Qm K) + x/Qm through
// every point (r 1), where the BET-shaped isotherm bends away from it.
std::vector<std::pair<double, double>> LangmuirPoints(const std::vector<double>& xs, double qm = 120.0, double k = 5.0)
{
    std::vector<std::pair<double, double>> points;
    for (double x : xs)
        points.emplace_back(x * 760.0, qm * k * x / (1.0 + k * x));
    return points;
}

CReportTableData* FindTable(CReportTypeData& report, const CStr& title)
{
    for (auto& node : report.GetItemList().Nodes())
        if (auto* table = dynamic_cast<CReportTableData*>(node.element); table && table->GetTitle() == title)
            return table;
    return nullptr;
}

std::vector<CStr> Column(CReportTableData& table, std::size_t position)
{
    std::vector<CStr> texts;
    STableColumnInfo* column = table.GetColumn(position);
    for (std::size_t r = 0; column && r < column->GetRowCount(); ++r)
        texts.push_back(column->GetCellText(r));
    return texts;
}

// The value cell of the row labelled label (empty when there is none).
CStr ValueOf(CReportTableData& table, const CStr& label)
{
    const std::vector<CStr> labels = Column(table, 0), values = Column(table, 1);
    for (std::size_t r = 0; r < labels.size() && r < values.size(); ++r)
        if (labels[r] == label)
            return values[r];
    return CStr();
}

CStr WithUnit(const TFormattedNumeric<double>& v) { return v.GetTextWithLabel(0); }

// The first check tests value against a maximum only.
void SetMaximumCheck(CSummaryReportType& summary, std::int16_t value, double maximum)
{
    CSummaryPassFail& check = summary.checks[0];
    check.enabled = 1;
    check.value = value;
    check.ResetLimits(value);
    check.maximumOn = 1;
    check.maximum.SetValue(maximum);
}

constexpr std::int16_t kMillimol = 26, kCm3Stp = 27, kMicromol = 28;

// Options > Units for the quantity adsorbed, for one case: the active unit,
// which the logarithmic and inverse quantity categories follow.
class ScopedQuantityUnit {
public:
    explicit ScopedQuantityUnit(std::int16_t code) : m_previous(units::GasAdsorbed.GetActiveUnit())
    {
        units::GasAdsorbed.SetActiveUnit(code);
    }
    ~ScopedQuantityUnit() { units::GasAdsorbed.SetActiveUnit(m_previous); }
    ScopedQuantityUnit(const ScopedQuantityUnit&) = delete;
    ScopedQuantityUnit& operator=(const ScopedQuantityUnit&) = delete;

private:
    std::int16_t m_previous;
};

struct SummaryRun {
    DataSets data;
    CReportTypeData report;
    CSummaryReportType& Summary() { return data.sample->Own<CSummaryReportType>(ReportID::kSummary); }
    void Run() { Summary().DoReport(0, data.model, report, data.list, nullptr); }
};

} // namespace

namespace {

void CheckSummaryAgainstOwnReports(bool perCapacity)
{
    SummaryRun run;
    run.data.Add(BETPoints({0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.5, 0.9}));
    auto& ownFreundlich = run.data.sample->Own<CFreundlichReportType>(ReportID::kFreundlich);
    auto& ownTemkin = run.data.sample->Own<CTemkinReportType>(ReportID::kTemkin);
    ownFreundlich.UseCapacity() = perCapacity ? 1 : 0;
    ownFreundlich.Capacity() = 80.0; // cm3/g STP
    ownTemkin.UseEnteredCapacity() = perCapacity ? 1 : 0;
    ownTemkin.MonolayerCapacity() = 80.0;
    run.data.list.GetAt(0)->SetDensityConversionFactor(0.0015468);
    CSummaryReportType& summary = run.Summary();
    CSummaryPassFail& passes = summary.checks[0];
    passes.enabled = 1;
    passes.value = 1; // BET area
    passes.ResetLimits(1);
    passes.minimumOn = 1;
    CSummaryPassFail& fails = summary.checks[1];
    fails.enabled = 1;
    fails.value = 1;
    fails.ResetLimits(1);
    fails.maximumOn = 1; // the default maximum 1.0 lies below the area
    CSummaryPassFail& noLimits = summary.checks[2];
    noLimits.enabled = 1;
    noLimits.value = 3;
    CSummaryPassFail& missing = summary.checks[3];
    missing.enabled = 1;
    missing.value = 5; // no pore-size value: never judged as passing
    missing.maximumOn = 1;
    run.Run();

    auto& bet = run.data.sample->Own<CBETReportType>(ReportID::kBET);
    auto& tplot = run.data.sample->Own<CTPlotReportType>(ReportID::kTPlot);
    ASSERT_TRUE(bet.IsCalculated());
    EXPECT_NEAR(bet.GetSurfaceArea(), 435.2578, 1e-4);
    // The error collection of the sources is on again after the run.
    EXPECT_TRUE(bet.IsErrorCollectionOn());

    CReportTableData* areas = FindTable(run.report, CStr(6188));
    ASSERT_NE(areas, nullptr);
    // Numbered from the report id x 65536, ten more for each block; the
    // head table still names the block below it.
    CReportTableData* head = FindTable(run.report, CStr(6200));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetId(), 6553600u);
    EXPECT_EQ(areas->GetId(), 6553610u);
    EXPECT_EQ(head->GetAnchor(1).id, 6553610);
    EXPECT_EQ(areas->GetAnchor(0).id, 6553600);
    if (CReportTableData* volumes = FindTable(run.report, CStr(6189))) {
        EXPECT_EQ(volumes->GetId(), 6553620u);
    }
    EXPECT_EQ(ValueOf(*areas, CStr(6041)), WithUnit(DSurfaceArea(bet.GetSurfaceArea())));
    // Single point at the point nearest 0.3 inside the BET ranges: x = 0.3.
    const double q = 100.0 * 100.0 * 0.3 / (0.7 * (1.0 + 99.0 * 0.3));
    const double single = 0.7 * q * 0.162 * 6.02214129e23 / 2.2414e22;
    EXPECT_TRUE(summary.IsSinglePointValid());
    EXPECT_DOUBLE_EQ(summary.GetSinglePointPressureUsed(), 0.3);
    EXPECT_NEAR(summary.GetSinglePointSurfaceArea(), single, 1e-9);
    // The pressure the label names reads as entered, not in the nine
    // decimals of the relative-pressure edit format ("0.300000000").
    const CStr singleLabel(u"Single point surface area at P/Po = 0.3");
    EXPECT_EQ(ValueOf(*areas, singleLabel), WithUnit(DSurfaceArea(single)));

    CReportTableData* volumes = FindTable(run.report, CStr(6189));
    ASSERT_NE(volumes, nullptr);
    EXPECT_EQ(ValueOf(*volumes, CStr(6056)), WithUnit(DPoreVolume(tplot.MainResult().calc.microporeVolume)));
    // Total pore volume at 0.95 moves to the highest point, 0.9.
    EXPECT_DOUBLE_EQ(summary.GetTotalPoreVolumePressure(CSummaryReportType::kAdsorption), 0.9);
    const double q90 = 100.0 * 100.0 * 0.9 / (0.1 * (1.0 + 99.0 * 0.9));
    EXPECT_NEAR(summary.GetTotalPoreVolume(CSummaryReportType::kAdsorption), 0.0015468 * q90, 1e-9);
    // Average width 4V/A from the BET area, in angstrom.
    EXPECT_EQ(summary.GetSurfaceAreaSourceText(), CStr(6065));
    EXPECT_NEAR(summary.GetAveragePoreWidth(CSummaryReportType::kAdsorption),
                4.0 * 0.0015468 * q90 / bet.GetSurfaceArea() * 1e4, 1e-9);

    // The Freundlich and Temkin constants read as in their own reports'
    // results tables: same label, digits, value and unit.
    CReportTableData* freundlich = FindTable(run.report, CStr(6191));
    ASSERT_NE(freundlich, nullptr);
    const CStr constantLabel(perCapacity ? 7215 : 7216);
    EXPECT_EQ(Column(*freundlich, 0).front(), constantLabel);
    CReportTypeData freundlichReport;
    ownFreundlich.DoReport(0, run.data.model, freundlichReport, run.data.list, nullptr);
    CReportTableData* freundlichResults = FindTable(freundlichReport, CStr(7212));
    ASSERT_NE(freundlichResults, nullptr);
    for (const CStr& label : {constantLabel, CStr(7214)}) {
        const CStr own = ValueOf(*freundlichResults, label);
        EXPECT_FALSE(own.IsEmpty()) << label.ToUtf8();
        EXPECT_EQ(ValueOf(*freundlich, label), own) << label.ToUtf8();
    }
    const CStr quantityUnit = DVolumeAds().GetUnitsText();
    EXPECT_EQ(ValueOf(*freundlich, constantLabel).ToUtf8().find(quantityUnit.ToUtf8()) != std::string::npos,
              !perCapacity);

    CReportTableData* temkin = FindTable(run.report, CStr(6192));
    ASSERT_NE(temkin, nullptr);
    const CStr temkinALabel(perCapacity ? 7246 : 7244);
    EXPECT_EQ(Column(*temkin, 0).front(), temkinALabel);
    CReportTypeData temkinReport;
    ownTemkin.DoReport(0, run.data.model, temkinReport, run.data.list, nullptr);
    CReportTableData* temkinResults = FindTable(temkinReport, CStr(7242));
    ASSERT_NE(temkinResults, nullptr);
    for (const CStr& label : {temkinALabel, CStr(7251)}) {
        const CStr own = ValueOf(*temkinResults, label);
        EXPECT_FALSE(own.IsEmpty()) << label.ToUtf8();
        EXPECT_EQ(ValueOf(*temkin, label), own) << label.ToUtf8();
    }

    CReportTableData* checks = FindTable(run.report, CStr(6163));
    ASSERT_NE(checks, nullptr);
    const std::vector<CStr> values = Column(*checks, 1);
    ASSERT_EQ(values.size(), 5u); // passed; failed + blank text row; no limits; not available
    EXPECT_EQ(values[0], CStr(6167));
    EXPECT_NE(values[1], CStr(6167));
    EXPECT_EQ(values[2], CStr(u" ")); // the failed maximum has no text of its own
    EXPECT_EQ(values[3], CStr(6164));
    EXPECT_EQ(values[4], CStr(6168));
}

} // namespace

TEST(SummaryReportType, ValuesEqualTheOwnReportsAndChecksAreJudged)
{
    // The quantity units other than cm3/g STP convert with a factor other
    // than 1, which shows a constant converted twice; the capacity options
    // make the Freundlich K and the Temkin A plain ratios or other
    // quantities, with other labels and units.
    const struct {
        const char* name;
        std::int16_t quantityUnit;
        bool perCapacity;
    } cases[] = {
        {"cm3/g STP", kCm3Stp, false},
        {"umol/g", kMicromol, false},
        {"mmol/g", kMillimol, false},
        {"cm3/g STP, per capacity", kCm3Stp, true},
        {"umol/g, per capacity", kMicromol, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedQuantityUnit unit(c.quantityUnit);
        CheckSummaryAgainstOwnReports(c.perCapacity);
    }
}

TEST(SummaryReportType, TheAveragePoreWidthCheckCalculatesItsOwnWidth)
{
    // The summary's own rows leave the average pore width out; the check
    // judges the width 4V/A all the same (about 142 angstrom here), passing
    // a maximum of 1000 angstrom and failing one of 10.
    for (const double maximum : {1000.0, 10.0}) {
        SCOPED_TRACE(maximum);
        SummaryRun run;
        run.data.Add(BETPoints({0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.5, 0.9}));
        run.data.list.GetAt(0)->SetDensityConversionFactor(0.0015468);
        CSummaryReportType& summary = run.Summary();
        summary.SetIncluded(12, false);
        CSummaryPassFail& check = summary.checks[0];
        check.enabled = 1;
        check.value = 12;
        check.ResetLimits(12);
        check.maximumOn = 1;
        check.maximum.SetValue(maximum);
        run.Run();
        CReportTableData* checks = FindTable(run.report, CStr(6163));
        ASSERT_NE(checks, nullptr);
        const std::vector<CStr> values = Column(*checks, 1);
        ASSERT_FALSE(values.empty());
        EXPECT_NE(values[0], CStr(6168)) << "judged as not available";
        EXPECT_EQ(values[0] == CStr(6167), maximum > 142.0);
    }
}

// Both branches with a total pore volume (a desorption branch above the
// adsorption one, as in a hysteresis loop) give two average widths; the
// check judges the adsorption width, whatever the desorption width would
// give: a limit between the two is passed or failed as the adsorption
// width alone says.
TEST(SummaryReportType, TheAveragePoreWidthCheckJudgesTheAdsorptionWidthWhenBothBranchesHaveOne)
{
    SummaryRun run;
    const std::vector<double> adsorption = {0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.5, 0.9, 0.97};
    const std::vector<double> desorption = {0.95, 0.9, 0.8, 0.6};
    std::vector<std::pair<double, double>> points = BETPoints(adsorption);
    for (const auto& [p, q] : BETPoints(desorption))
        points.emplace_back(p, 1.5 * q);
    CReportPointTable table;
    for (const auto& [p, q] : points) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = p / 760.0;
        row.values[SReportPoint::kCorrected] = p;
        row.values[SReportPoint::kAdsorbed] = q;
        table.AddRow(row);
    }
    table.SetAdsorptionCount(static_cast<std::uint16_t>(adsorption.size()));
    run.data.sets.push_back(std::make_unique<GAD>(run.data.sample.get()));
    GAD& set = *run.data.sets.back();
    set.CopyPoints(table);
    set.FindCycles(table);
    set.SetCounts(static_cast<std::uint16_t>(adsorption.size()), static_cast<std::uint16_t>(desorption.size()));
    set.SetCrossSectionalArea(0.162);
    set.SetAnalysisTemperature(77.35);
    set.SetDensityConversionFactor(0.0015468);
    run.data.list.Add(&set);

    CSummaryReportType& summary = run.Summary();
    run.Run();
    using S = CSummaryReportType;
    ASSERT_TRUE(summary.IsAveragePoreWidthValid(S::kAdsorption));
    ASSERT_TRUE(summary.IsAveragePoreWidthValid(S::kDesorption)) << "the desorption branch gives a volume";
    const double adsorptionWidth = summary.GetAveragePoreWidth(S::kAdsorption);
    const double desorptionWidth = summary.GetAveragePoreWidth(S::kDesorption);
    ASSERT_GT(std::fabs(desorptionWidth - adsorptionWidth), 0.05 * adsorptionWidth)
        << "the two widths must tell the branches apart";

    // A limit between the widths: the adsorption width decides.
    const double between = (adsorptionWidth + desorptionWidth) / 2.0;
    const bool adsorptionBelow = adsorptionWidth < desorptionWidth;
    const struct {
        const char* what;
        bool maximumOn;
        double limit;
        bool passes;
    } cases[] = {
        {"maximum between the widths", true, between, adsorptionBelow},
        {"minimum between the widths", false, between, !adsorptionBelow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        summary.SetIncluded(12, false);
        CSummaryPassFail& check = summary.checks[0];
        check.enabled = 1;
        check.value = 12;
        check.ResetLimits(12);
        check.maximumOn = c.maximumOn ? 1 : 0;
        check.minimumOn = c.maximumOn ? 0 : 1;
        (c.maximumOn ? check.maximum : check.minimum).SetValue(c.limit);
        CReportTypeData report;
        summary.DoReport(0, run.data.model, report, run.data.list, nullptr);
        CReportTableData* checks = FindTable(report, CStr(6163));
        ASSERT_NE(checks, nullptr);
        const std::vector<CStr> values = Column(*checks, 1);
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values[0] == CStr(6167), c.passes) << values[0].ToUtf8();
    }
}

TEST(SummaryReportType, TheSinglePointAreaCheckCalculatesTheAreaTheRowsLeaveOut)
{
    // Value 0 is not shown; its check judges the single-point area all the
    // same: 0.7 x 139.6 cm3/g STP x 4.3525 = 425.3 m2/g at x = 0.3.
    for (const double maximum : {1000.0, 10.0}) {
        SCOPED_TRACE(maximum);
        SummaryRun run;
        run.data.Add(BETPoints({0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.5, 0.9}));
        CSummaryReportType& summary = run.Summary();
        summary.SetIncluded(0, false);
        SetMaximumCheck(summary, 0, maximum);
        run.Run();
        CReportTableData* checks = FindTable(run.report, CStr(6163));
        ASSERT_NE(checks, nullptr);
        const std::vector<CStr> values = Column(*checks, 1);
        ASSERT_FALSE(values.empty());
        EXPECT_NE(values[0], CStr(6168)) << "judged as not available";
        EXPECT_EQ(values[0] == CStr(6167), maximum > 425.3);
        EXPECT_NEAR(summary.GetSinglePointSurfaceArea(), 425.3, 0.05);
        CReportTableData* areas = FindTable(run.report, CStr(6188));
        ASSERT_NE(areas, nullptr);
        for (const CStr& label : Column(*areas, 0))
            EXPECT_FALSE(label.ToUtf8().rfind("Single point", 0) == 0) << "the excluded row is shown";
    }
}

TEST(SummaryReportType, SinglePointReferenceAndARunWithoutSourcesLeavesNothingStale)
{
    SummaryRun run;
    // q = 100 cm3/g STP at x = 0.3, sigma 0.162 nm2: 0.7 x 100 x 0.162 x 26.868 = 304.68 m2/g.
    run.data.Add({{0.1 * 760.0, 60.0}, {0.2 * 760.0, 80.0}, {0.3 * 760.0, 100.0}});
    run.Run();
    EXPECT_NEAR(run.Summary().GetSinglePointSurfaceArea(), 304.68, 0.005);

    // A set pressure of 0.25 with the nearest point at 0.2498: calculated
    // there, shown as the setting.
    SummaryRun set;
    set.data.Add({{0.1 * 760.0, 60.0}, {0.2498 * 760.0, 90.0}, {0.4 * 760.0, 110.0}});
    set.Summary().SetSinglePointPressure(0.25);
    set.Run();
    EXPECT_NEAR(set.Summary().GetSinglePointSurfaceArea(), (1.0 - 0.2498) * 90.0 * 0.162 * 6.02214129e23 / 2.2414e22,
                1e-9);
    CReportTableData* areas = FindTable(set.report, CStr(6188));
    ASSERT_NE(areas, nullptr);
    EXPECT_FALSE(ValueOf(*areas, CStr(u"Single point surface area at P/Po = 0.25")).IsEmpty());

    // Nothing was dosed near 0.25: the area taken at 0.4 is named by 0.4,
    // here and in the isotherm editor's single-point table.
    SummaryRun far;
    far.data.Add({{0.05 * 760.0, 40.0}, {0.4 * 760.0, 110.0}});
    far.Summary().SetSinglePointPressure(0.25);
    far.Run();
    EXPECT_NEAR(far.Summary().GetSinglePointSurfaceArea(), 0.6 * 110.0 * 0.162 * 6.02214129e23 / 2.2414e22, 1e-9);
    CReportTableData* farAreas = FindTable(far.report, CStr(6188));
    ASSERT_NE(farAreas, nullptr);
    EXPECT_EQ(Column(*farAreas, 0).front(), CStr(u"Single point surface area at P/Po = 0.4"));
    CReportTypeData editor;
    CReportOptionsTable singlePoint(&editor, CStr(), 75, 775, far.data.model);
    far.Summary().WriteSinglePointTable(singlePoint, far.data.list);
    const std::vector<CStr> labels = Column(*singlePoint.GetTable(), 0), values = Column(*singlePoint.GetTable(), 1);
    const auto area = std::find(labels.begin(), labels.end(), CStr(6171)) - labels.begin();
    ASSERT_LT(static_cast<std::size_t>(area + 1), values.size());
    EXPECT_EQ(values[area + 1], CStr(u"0.4"));

    // The same object with every value and check off: head table and 6161,
    // and no working result of the previous run survives.
    run.Summary().SetAllItemsSelected(false);
    CReportTypeData second;
    run.Summary().DoReport(0, run.data.model, second, run.data.list, nullptr);
    EXPECT_FALSE(run.Summary().IsSinglePointValid());
    EXPECT_EQ(run.Summary().GetSinglePointSurfaceArea(), 0.0);
    std::vector<CReportDataItemBase*> items;
    for (auto& node : second.GetItemList().Nodes())
        items.push_back(node.element);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(dynamic_cast<CReportTableData*>(items[0])->GetTitle(), CStr(6200));
    auto* text = dynamic_cast<CReportTextData*>(items[1]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), CStr(6161));
}

// The average pore width row says "width (4V/A …)" and its check judges a
// width: it shows the width whichever pore dimension Options > Units picks
// (the radius would print half of it under that label).
TEST(SummaryReportType, TheAveragePoreWidthRowIsAWidthInEveryPoreDimension)
{
    const std::int16_t before = units::BJHPoreDim.GetActiveUnit();
    for (const std::int16_t dimension : {29, 30, 31}) {
        SCOPED_TRACE(dimension);
        units::BJHPoreDim.SetActiveUnit(dimension);
        SummaryRun run;
        run.data.Add(BETPoints({0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.5, 0.9}));
        run.data.list.GetAt(0)->SetDensityConversionFactor(0.0015468);
        run.Run();
        const CSummaryReportType& summary = run.Summary();
        const double width = summary.GetAveragePoreWidth(CSummaryReportType::kAdsorption);
        ASSERT_GT(width, 0.0);
        CReportTableData* widths = FindTable(run.report, CStr(6190));
        ASSERT_NE(widths, nullptr);
        const CStr value = ValueOf(*widths, (FormatFromResource(6061) % CStr(6065)).Str());
        EXPECT_NEAR(std::strtod(value.ToUtf8().c_str(), nullptr), DPoreWidth3(width).GetDisplayValue(), 1e-3)
            << value.ToUtf8();
    }
    units::BJHPoreDim.SetActiveUnit(before);
}

TEST(SummaryReportType, AveragePoreWidthTakesBETThenLangmuirThenTheSinglePointArea)
{
    // An isotherm both lines describe: a Langmuir area from a line that
    // misses its points is never taken (the test below).
    SummaryRun run;
    run.data.Add(LangmuirPoints({0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.5, 0.9}));
    run.data.list.GetAt(0)->SetDensityConversionFactor(0.0015468);
    run.Run();
    CSummaryReportType& summary = run.Summary();
    auto& bet = run.data.sample->Own<CBETReportType>(ReportID::kBET);
    auto& langmuir = run.data.sample->Own<CLangmuirReportType>(ReportID::kLangmuir);
    ASSERT_TRUE(langmuir.DoInitReport(run.data.list, langmuir.GetUsedSampleCount(run.data.list)));
    ASSERT_TRUE(bet.IsCalculated());
    ASSERT_TRUE(summary.IsSinglePointValid());
    const double volume = summary.GetTotalPoreVolume(CSummaryReportType::kAdsorption);
    ASSERT_GT(volume, 0.0);
    // The first source that has an area gives it; its name goes with the widths.
    const struct {
        const char* what;
        const CBETReportType* bet;
        const CLangmuirReportType* langmuir;
        int source;
        double area;
    } cases[] = {
        {"BET first", &bet, &langmuir, 6065, bet.GetSurfaceArea()},
        {"Langmuir without BET", nullptr, &langmuir, 6066, langmuir.GetSurfaceArea()},
        {"single point without either", nullptr, nullptr, 6067, summary.GetSinglePointSurfaceArea()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.area, 0.0);
        ASSERT_TRUE(summary.CalcAveragePoreWidth(run.data.list, c.bet, nullptr, c.langmuir));
        EXPECT_EQ(summary.GetSurfaceAreaSourceText(), CStr(c.source));
        EXPECT_NEAR(summary.GetAveragePoreWidth(CSummaryReportType::kAdsorption), 4.0 * volume / c.area * 1e4,
                    1e-9 * volume / c.area * 1e4);
    }
}

TEST(SummaryReportType, AnUnphysicalBETFitIsNotAvailable)
{
    // x / (Q (1 - x)) = -0.001 + 0.01 x: a negative intercept, C below 0.
    // Q = -0.1 x: intercept and slope + intercept both negative, so C is
    // positive while the area would be negative. A maximum-only check on
    // the BET area must not pass on either.
    const struct {
        const char* name;
        double (*quantity)(double x);
    } cases[] = {
        {"negative intercept", [](double x) { return x / ((1.0 - x) * (-0.001 + 0.01 * x)); }},
        {"quantities falling with pressure", [](double x) { return -0.1 * x; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryRun run;
        std::vector<std::pair<double, double>> points;
        for (double x : {0.15, 0.2, 0.25, 0.3})
            points.emplace_back(x * 760.0, c.quantity(x));
        run.data.Add(points);
        SetMaximumCheck(run.Summary(), 1, 9999.0);
        run.Run();
        ASSERT_EQ(run.data.sample->Own<CBETReportType>(ReportID::kBET).GetCalculation(0).status,
                  CNumBETCalculation::kNonPositiveC);
        CReportTableData* checks = FindTable(run.report, CStr(6163));
        ASSERT_NE(checks, nullptr);
        EXPECT_EQ(Column(*checks, 1), std::vector<CStr>{CStr(6168)});
        if (CReportTableData* areas = FindTable(run.report, CStr(6188))) {
            EXPECT_TRUE(ValueOf(*areas, CStr(6041)).IsEmpty());
        }
    }
}

TEST(SummaryReportType, StoredOptionsRoundTripAndOlderLayoutsConvert)
{
    CSummaryReportType written;
    written.SetSinglePointPressure(0.25);
    written.SetIncluded(15, false);
    written.checks[2].enabled = 1;
    std::stringstream current;
    ASSERT_TRUE(written.Write(current));
    std::uint32_t checksSize = 0;
    for (const CSummaryPassFail& c : written.checks)
        checksSize += c.GetSize();
    EXPECT_EQ(current.str().size(), 101u + checksSize);
    EXPECT_EQ(written.GetSize(), 101u + checksSize);
    CSummaryReportType read;
    ASSERT_TRUE(read.Read(current));
    EXPECT_DOUBLE_EQ(read.GetSinglePointPressureSetting(), 0.25);
    EXPECT_FALSE(read.IsIncluded(15));
    EXPECT_TRUE(read.IsIncluded(30));
    EXPECT_EQ(read.checks[2].enabled, 1);

    // Version 5: an old head, no single-point pressure, no value 15, no
    // values 25 to 30, checks present.
    std::stringstream v5;
    bin::Write<std::uint8_t>(v5, 5);
    v5 << std::string(168, '\0');
    bin::Write<std::int16_t>(v5, 1); // report switch
    bin::Write<std::int16_t>(v5, 0); // value 0 off: pressure 0.3
    for (int i = 1; i <= 6; ++i)
        bin::Write<std::int16_t>(v5, 1);
    bin::Write<std::int16_t>(v5, 1);
    bin::Write<double>(v5, 0.9);
    bin::Write<std::int16_t>(v5, 1);
    bin::Write<double>(v5, 0.8);
    for (int i = 0; i < 6 + 5 + 9; ++i)
        bin::Write<std::int16_t>(v5, 1);
    for (const CSummaryPassFail& c : CSummaryReportType().checks)
        ASSERT_TRUE(c.Write(v5));
    CSummaryReportType old;
    ASSERT_TRUE(old.Read(v5));
    EXPECT_DOUBLE_EQ(old.GetSinglePointPressureSetting(), 0.3);
    EXPECT_DOUBLE_EQ(old.GetTotalPoreVolumePressureSetting(CSummaryReportType::kAdsorption), 0.9);
    EXPECT_DOUBLE_EQ(old.GetTotalPoreVolumePressureSetting(CSummaryReportType::kDesorption), 0.8);
    EXPECT_FALSE(old.IsIncluded(15));
    for (int v = 25; v <= 30; ++v)
        EXPECT_FALSE(old.IsIncluded(v)) << v;
    EXPECT_TRUE(old.IsIncluded(23));
    EXPECT_FALSE(old.IsBlockIncluded(CSummaryReportType::kDFTDualModel));
}

TEST(SummaryReportType, VersionOneTakesIncludeFlagsFromTheLegacyTable)
{
    legacy_flags::Clear();
    // BET asked for the summary and was selected; the t-plot asked but was
    // not selected; MP was selected without asking.
    legacy_flags::Set(legacy_flags::kOwnRecord, legacy_flags::kBET, 1);
    legacy_flags::Set(legacy_flags::kSelected, legacy_flags::kBET, 1);
    legacy_flags::Set(legacy_flags::kOwnRecord, legacy_flags::kTPlot, 1);
    legacy_flags::Set(legacy_flags::kSelected, legacy_flags::kMP, 1);
    std::stringstream v1;
    bin::Write<std::uint8_t>(v1, 1);
    v1 << std::string(168, '\0');
    bin::Write<std::int16_t>(v1, 0);
    CSummaryReportType old;
    ASSERT_TRUE(old.Read(v1));
    EXPECT_EQ(old.reportSwitch, 0);
    EXPECT_TRUE(old.IsIncluded(1));
    for (int v : {2, 3, 4, 9, 20, 21, 22, 5, 10, 13})
        EXPECT_FALSE(old.IsIncluded(v)) << v;
    EXPECT_TRUE(old.IsIncluded(0)); // no legacy entry: keeps its default
    legacy_flags::Set(legacy_flags::kOwnRecord, 12, 1); // out of range: ignored
    EXPECT_EQ(legacy_flags::Get(legacy_flags::kOwnRecord, 12), 0);

    // Reading a report-options head clears the table for the next file.
    DataSets data;
    std::stringstream head;
    ASSERT_TRUE(data.sample->options.Write(head));
    legacy_flags::Set(legacy_flags::kSelected, legacy_flags::kHK, 1);
    ASSERT_TRUE(data.sample->options.Read(head));
    EXPECT_EQ(legacy_flags::Snapshot(), legacy_flags::Table{});
}

TEST(SummaryReportType, NanoparticleSizeFromTheBETAreaAndTheSampleDensity)
{
    // d = 6 / (S rho) micrometres, in angstroms; a density that is not
    // known shows "not available" and its check is not judged.
    const struct {
        double density;
        bool available;
    } cases[] = {{2.2, true}, {0.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.density);
        SummaryRun run;
        run.data.Add(BETPoints({0.05, 0.1, 0.15, 0.2, 0.25, 0.3}));
        run.data.sample->density = c.density;
        CSummaryReportType& summary = run.Summary();
        summary.SetIncluded(15, true);
        SetMaximumCheck(summary, 15, 1e12);
        run.Run();
        const double area = run.data.sample->Own<CBETReportType>(ReportID::kBET).GetSurfaceArea();
        ASSERT_GT(area, 0.0);
        CReportTableData* block = FindTable(run.report, CStr(6106));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(ValueOf(*block, CStr(6162)),
                  c.available ? WithUnit(DNanoparticleSize(6.0 / (area * c.density) * 1e4)) : CStr(3140));
        CReportTableData* checks = FindTable(run.report, CStr(6163));
        ASSERT_NE(checks, nullptr);
        EXPECT_EQ(Column(*checks, 1).front() == CStr(6168), !c.available);
    }
}

TEST(SummaryReportType, ANegativeTPlotMicroporeVolumeCarriesTheTPlotWarning)
{
    // Q = a + 15 t(x) on the sample's own thickness curve: the t-plot
    // intercept a gives the micropore volume k1 a.
    for (const double a : {-20.0, 20.0}) {
        SCOPED_TRACE(a);
        SummaryRun run;
        const CThicknessFunction& curve = run.data.sample->Own<CTPlotReportType>(ReportID::kTPlot)
                                              .GetSelectedEquation();
        std::vector<std::pair<double, double>> points;
        for (double x : {0.1, 0.15, 0.2, 0.25, 0.3})
            points.emplace_back(x * 760.0, a + 15.0 * curve.GetThickness(x));
        run.data.Add(points).SetDensityConversionFactor(0.0015468);
        run.Run();
        const double volume =
            run.data.sample->Own<CTPlotReportType>(ReportID::kTPlot).MainResult().calc.microporeVolume;
        ASSERT_NEAR(volume, 0.0015468 * a, 1e-9);
        CReportTableData* volumes = FindTable(run.report, CStr(6189));
        ASSERT_NE(volumes, nullptr);
        const std::vector<CStr> labels = Column(*volumes, 0), values = Column(*volumes, 1);
        const auto row = std::find(labels.begin(), labels.end(), CStr(6056)) - labels.begin();
        ASSERT_LT(static_cast<std::size_t>(row + 1), values.size());
        EXPECT_EQ(values[row], WithUnit(DPoreVolume(volume)));
        EXPECT_EQ(values[row + 1] == CStr(8029), a < 0.0);
        // A negative micropore area drops only its own row; the external
        // area stays.
        const double area = run.data.sample->Own<CTPlotReportType>(ReportID::kTPlot).MainResult().calc.microporeArea;
        CReportTableData* areas = FindTable(run.report, CStr(6188));
        ASSERT_NE(areas, nullptr);
        const std::vector<CStr> areaLabels = Column(*areas, 0);
        const auto has = [&](unsigned text) {
            return std::find(areaLabels.begin(), areaLabels.end(), CStr(static_cast<int>(text))) != areaLabels.end();
        };
        EXPECT_EQ(has(6043), area >= 0.0) << area;
        EXPECT_TRUE(has(6044));
    }
}

TEST(SummaryReportType, ANegativeTPlotExternalAreaCarriesTheTPlotWarning)
{
    // Q = 100 + s t(x): a falling line (s < 0) gives a negative external area.
    for (const double slope : {-5.0, 5.0}) {
        SCOPED_TRACE(slope);
        SummaryRun run;
        const CThicknessFunction& curve = run.data.sample->Own<CTPlotReportType>(ReportID::kTPlot)
                                              .GetSelectedEquation();
        std::vector<std::pair<double, double>> points;
        for (double x : {0.1, 0.15, 0.2, 0.25, 0.3})
            points.emplace_back(x * 760.0, 100.0 + slope * curve.GetThickness(x));
        run.data.Add(points).SetDensityConversionFactor(0.0015468);
        run.Run();
        const double external = run.data.sample->Own<CTPlotReportType>(ReportID::kTPlot).MainResult().calc.externalArea;
        ASSERT_EQ(external < 0.0, slope < 0.0) << external;
        CReportTableData* areas = FindTable(run.report, CStr(6188));
        ASSERT_NE(areas, nullptr);
        const std::vector<CStr> labels = Column(*areas, 0), values = Column(*areas, 1);
        const auto row = std::find(labels.begin(), labels.end(), CStr(6044)) - labels.begin();
        ASSERT_LT(static_cast<std::size_t>(row + 1), values.size());
        EXPECT_EQ(values[row], WithUnit(DSurfaceArea(external)));
        EXPECT_EQ(values[row + 1] == CStr(8029), slope < 0.0);
    }
}

// The demonstration unit's nearly linear isotherm: the Langmuir area (Qm
// hundreds of times the largest quantity) carries the Langmuir report's
// warning in the summary too; a BET-shaped isotherm's does not.
TEST(SummaryReportType, ALangmuirAreaIsQuotedWithItsWarningsOrWithheldForALineThatMissesItsPoints)
{
    const std::vector<std::pair<double, double>> demonstration = {{38.0, 3.7483},   {76.0, 7.4930},   {114.0, 11.2340},
                                                                  {152.0, 14.9709}, {190.0, 18.7035}, {228.0, 22.4317}};
    for (const bool linear : {true, false}) {
        SCOPED_TRACE(linear ? "demonstration isotherm" : "BET isotherm");
        SummaryRun run;
        run.data.Add(linear ? demonstration : BETPoints({0.05, 0.1, 0.15, 0.2, 0.25, 0.3}));
        run.Run();
        const auto& langmuir = run.data.sample->Own<CLangmuirReportType>(ReportID::kLangmuir);
        CReportTableData* areas = FindTable(run.report, CStr(6188));
        ASSERT_NE(areas, nullptr);
        const std::vector<CStr> labels = Column(*areas, 0), values = Column(*areas, 1);
        const auto row = std::find(labels.begin(), labels.end(), CStr(6042)) - labels.begin();
        ASSERT_LT(static_cast<std::size_t>(row + 1), values.size());
        if (linear) {
            // A straight isotherm: a good line whose Qm lies far beyond the points.
            EXPECT_EQ(values[row], WithUnit(DSurfaceArea(langmuir.GetSurfaceArea())));
            EXPECT_EQ(values[row + 1], CStr(8037));
        } else {
            // A type II isotherm bends away from the Langmuir line (r 0.9936):
            // no area is quoted, the verdict and its advice stand in its place.
            EXPECT_EQ(values[row].Find(u"poor fit, r = 0.99"), 9) << values[row].ToUtf8();
            EXPECT_EQ(values[row + 1], CStr(44503));
            EXPECT_LT(values[row].Find(u"m²/g"), 0);
        }
    }
}

// A Langmuir line that misses its points gives an area of any size: the
// summary neither judges it in a check nor divides a pore volume by it;
// the width falls to the single-point area instead.
TEST(SummaryReportType, APoorLangmuirFitGivesNoJudgedAreaAndNoWidth)
{
    const std::vector<double> xs = {0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.5, 0.9};
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> points;
        bool poor;
    } cases[] = {{"Langmuir isotherm", LangmuirPoints(xs), false}, {"BET isotherm", BETPoints(xs), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryRun run;
        run.data.Add(c.points);
        run.data.list.GetAt(0)->SetDensityConversionFactor(0.0015468);
        SetMaximumCheck(run.Summary(), 2, 1.0e6);
        run.Run();
        CSummaryReportType& summary = run.Summary();
        auto& langmuir = run.data.sample->Own<CLangmuirReportType>(ReportID::kLangmuir);
        ASSERT_TRUE(langmuir.IsCalculated());
        ASSERT_EQ(langmuir.GetFit().correlation < 0.9975, c.poor) << langmuir.GetFit().correlation;
        ASSERT_GT(langmuir.GetSurfaceArea(), 0.0);
        CReportTableData* checks = FindTable(run.report, CStr(6163));
        ASSERT_NE(checks, nullptr);
        EXPECT_EQ(Column(*checks, 1), std::vector<CStr>{CStr(c.poor ? 6168 : 6167)});

        // Without a BET area: the Langmuir one for a good line, else the
        // single-point one (4V/A, V in cm3/g, A in m2/g, x 1e4 for angstrom).
        ASSERT_TRUE(summary.IsSinglePointValid());
        ASSERT_TRUE(summary.CalcAveragePoreWidth(run.data.list, nullptr, nullptr, &langmuir));
        const double volume = summary.GetTotalPoreVolume(CSummaryReportType::kAdsorption);
        const double area = c.poor ? summary.GetSinglePointSurfaceArea() : langmuir.GetSurfaceArea();
        EXPECT_EQ(summary.GetSurfaceAreaSourceText(), CStr(c.poor ? 6067 : 6066));
        EXPECT_NEAR(summary.GetAveragePoreWidth(CSummaryReportType::kAdsorption), 4.0 * volume / area * 1e4,
                    1e-9 * volume / area * 1e4);
    }
}

// A straight Langmuir line whose slope or intercept is negative: its report
// says the model does not hold (r -1 for a falling line, which also gives a
// negative area; b negative while the area is positive). The summary
// quotes neither area, names the verdict in its place and judges nothing.
TEST(SummaryReportType, ALangmuirLineTheModelCannotHoldGivesNoArea)
{
    const struct {
        const char* name;
        double intercept, slope; // x / Q = intercept + slope x
        int verdict;             // the report's first warning text, 0 for none
    } cases[] = {
        {"negative slope", 0.01, -0.02, 44502},
        {"negative intercept", -0.001, 0.01, 8017},
        {"both positive", 0.001, 0.01, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<double, double>> points;
        for (double x : {0.15, 0.2, 0.25, 0.3, 0.35})
            points.emplace_back(x * 760.0, x / (c.intercept + c.slope * x));
        SummaryRun run;
        run.data.Add(points);
        SetMaximumCheck(run.Summary(), 2, 1.0e6);
        run.Run();
        const auto& langmuir = run.data.sample->Own<CLangmuirReportType>(ReportID::kLangmuir);
        ASSERT_TRUE(langmuir.IsCalculated());
        ASSERT_NEAR(std::fabs(langmuir.GetFit().correlation), 1.0, 1e-9);
        EXPECT_EQ(langmuir.GetSurfaceArea() < 0.0, c.slope < 0.0);
        EXPECT_EQ(langmuir.GetLangmuirConstant() < 0.0, c.slope * c.intercept < 0.0); // b = slope / intercept
        CReportTableData* areas = FindTable(run.report, CStr(6188));
        ASSERT_NE(areas, nullptr);
        const CStr shown = ValueOf(*areas, CStr(6042));
        if (c.verdict == 0) {
            EXPECT_EQ(shown, WithUnit(DSurfaceArea(langmuir.GetSurfaceArea())));
        } else {
            const CStr verdict(c.verdict);
            EXPECT_EQ(shown.Left(10), verdict.Left(10)) << shown.ToUtf8();
        }
        CReportTableData* checks = FindTable(run.report, CStr(6163));
        ASSERT_NE(checks, nullptr);
        EXPECT_EQ(Column(*checks, 1), std::vector<CStr>{CStr(c.verdict != 0 ? 6168 : 6167)});
    }
}

// The BET area of a line below the BET report's correlation bound stands
// (it is the usual result), marked with that report's verdict.
TEST(SummaryReportType, ABETAreaFromAPoorLineCarriesTheWarning)
{
    for (const bool scattered : {false, true}) {
        SCOPED_TRACE(scattered ? "scattered" : "smooth");
        std::vector<std::pair<double, double>> points = BETPoints({0.05, 0.1, 0.15, 0.2, 0.25, 0.3});
        if (scattered)
            for (std::size_t i = 0; i < points.size(); ++i)
                points[i].second *= i % 2 == 0 ? 1.08 : 0.93;
        SummaryRun run;
        run.data.Add(points);
        run.Run();
        const auto& bet = run.data.sample->Own<CBETReportType>(ReportID::kBET);
        ASSERT_TRUE(bet.GetCalculation(0).IsUsable());
        const double r = bet.GetCalculation(0).correlation;
        ASSERT_EQ(r < 0.9975, scattered) << r;
        CReportTableData* areas = FindTable(run.report, CStr(6188));
        ASSERT_NE(areas, nullptr);
        const std::vector<CStr> labels = Column(*areas, 0), values = Column(*areas, 1);
        const auto row = std::find(labels.begin(), labels.end(), CStr(6041)) - labels.begin();
        ASSERT_LT(static_cast<std::size_t>(row + 1), values.size());
        EXPECT_EQ(values[row], WithUnit(DSurfaceArea(bet.GetSurfaceArea())));
        EXPECT_EQ(values[row + 1].Find(u"poor fit") >= 0, scattered) << values[row + 1].ToUtf8();
    }
}

// The t-plot values the summary quotes are those its own page shows: a line
// drawn through the thickness window, and a micropore area only where there
// is a total area and micropores. The checks of values 3 and 9 then judge
// "not available" rather than a 0 nobody calculated.
TEST(SummaryReportType, TPlotValuesComeOnlyFromALineThroughItsWindow)
{
    const struct {
        const char* name;
        std::vector<double> pressures;
        double intercept;   // cm3 STP/g
        double enteredArea; // m2/g, total-area source entered
        bool line, area;
    } cases[] = {
        {"line with micropores", {0.1, 0.15, 0.2, 0.25, 0.3}, 20.0, 1000.0, true, true},
        // Harkins-Jura thicknesses above 5 A: no point in the 3.5 to 5 A window.
        {"no point in the window", {0.55, 0.6, 0.65, 0.7}, 20.0, 1000.0, false, false},
        // 0.15 and 0.2 lie in the window (about 4.0 and 4.4 A): a line
        // without a point to spare.
        {"two points in the window", {0.05, 0.15, 0.2, 0.5}, 20.0, 1000.0, false, false},
        {"no total area", {0.1, 0.15, 0.2, 0.25, 0.3}, 20.0, 0.0, true, false},
        // Total area above the external one, but no micropores to own it.
        {"negative intercept", {0.1, 0.15, 0.2, 0.25, 0.3}, -20.0, 1000.0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryRun run;
        auto& tplot = run.data.sample->Own<CTPlotReportType>(ReportID::kTPlot);
        tplot.areaSource = CTPlotReportType::kAreaEntered;
        tplot.enteredArea = c.enteredArea;
        std::vector<std::pair<double, double>> points;
        for (double x : c.pressures)
            points.emplace_back(x * 760.0, c.intercept + 15.0 * tplot.GetSelectedEquation().GetThickness(x));
        run.data.Add(points).SetDensityConversionFactor(0.0015468);
        CSummaryReportType& summary = run.Summary();
        for (std::size_t i = 0; i < 3; ++i) {
            CSummaryPassFail& check = summary.checks[i];
            check.enabled = 1;
            check.value = static_cast<std::int16_t>(i == 0 ? 3 : i == 1 ? 4 : 9);
            check.ResetLimits(check.value);
            check.maximumOn = 1;
            check.maximum.SetValue(1e6);
        }
        run.Run();

        CReportTableData* areas = FindTable(run.report, CStr(6188));
        CReportTableData* volumes = FindTable(run.report, CStr(6189));
        const auto shown = [](CReportTableData* table, unsigned label) {
            return table && !ValueOf(*table, CStr(static_cast<int>(label))).IsEmpty();
        };
        EXPECT_EQ(shown(areas, 6043), c.area);
        EXPECT_EQ(shown(areas, 6044), c.line);
        EXPECT_EQ(shown(volumes, 6056), c.line);
        if (c.line) {
            EXPECT_EQ(ValueOf(*volumes, CStr(6056)), WithUnit(DPoreVolume(0.0015468 * c.intercept)));
        }
        CReportTableData* checks = FindTable(run.report, CStr(6163));
        ASSERT_NE(checks, nullptr);
        const std::vector<CStr> judged = Column(*checks, 1);
        ASSERT_EQ(judged.size(), 3u);
        EXPECT_EQ(judged[0] == CStr(6168), !c.area);
        EXPECT_EQ(judged[1] == CStr(6168), !c.line);
        EXPECT_EQ(judged[2] == CStr(6168), !c.line);
    }
}

// The alpha-s block reads the sample's own line, whatever data set the
// alpha-s type calculated last, and only a line with points to spare.
TEST(SummaryReportType, AlphaSValuesAreTheSamplesOwnLine)
{
    // A reference whose alpha-s is x / 0.4; the window 0.5 to 2 holds the
    // points from 0.2 to 0.8. Quantities a + 50 alpha-s.
    const auto quantities = [](const std::vector<double>& xs, double a) {
        std::vector<std::pair<double, double>> points;
        for (double x : xs)
            points.emplace_back(x * 760.0, a + 50.0 * x / 0.4);
        return points;
    };
    const struct {
        const char* name;
        std::vector<double> pressures;
        bool withOverlay;
        bool shown;
    } cases[] = {
        {"overlay calculated after the sample", {0.2, 0.3, 0.4, 0.5, 0.6}, true, true},
        {"two points in the window", {0.1, 0.3, 0.5, 0.9}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryRun run;
        auto& alphaS = run.data.sample->Own<CAlphaSReportType>(ReportID::kAlphaS);
        alphaS.referenceTable = {CKVPoint(0.01, 0.025), CKVPoint(0.2, 0.5), CKVPoint(0.4, 1.0), CKVPoint(0.6, 1.5),
                                 CKVPoint(0.95, 2.375)};
        alphaS.SetAlphaSRange(0.5, 2.0);
        alphaS.plot.overlays = 1;
        run.data.Add(quantities(c.pressures, 10.0)).SetDensityConversionFactor(0.0015468);
        if (c.withOverlay)
            run.data.Add(quantities(c.pressures, 30.0)).SetDensityConversionFactor(0.0015468);
        run.Run();
        CReportTableData* block = FindTable(run.report, CStr(6193));
        ASSERT_EQ(block != nullptr, c.shown);
        if (block) {
            EXPECT_EQ(ValueOf(*block, CStr(8154)), WithUnit(DPoreVolume(0.0015468 * 10.0)));
        }
    }
}
