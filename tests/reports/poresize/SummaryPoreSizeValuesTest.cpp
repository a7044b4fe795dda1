// The summary report reads the BJH, Dollimore-Heal, alpha-s and Dubinin
// results through their own report types in the sample's report list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"

namespace {

class Sample : public IReportSample {
public:
    explicit Sample(const CReportListBase& prototypes) : options(&prototypes) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/data/sample.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &options; }
    int BuildDataSet(GAD&) override { return 0; }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"ident"); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}
    mutable CGasAdsReportOpt options;
};

std::vector<CStr> Column(CReportTableData& table, std::size_t position)
{
    std::vector<CStr> texts;
    STableColumnInfo* column = table.GetColumn(position);
    for (std::size_t r = 0; column && r < column->GetRowCount(); ++r)
        texts.push_back(column->GetCellText(r));
    return texts;
}

// The value of the row after the one labelled label (the interval row of a
// pore-size row pair).
CStr PairValue(CReportTableData& table, const CStr& label)
{
    const std::vector<CStr> labels = Column(table, 0), values = Column(table, 1);
    for (std::size_t r = 0; r + 1 < labels.size() && r + 1 < values.size(); ++r)
        if (labels[r] == label)
            return values[r + 1];
    return CStr();
}

CReportTableData* FindTable(CReportTypeData& report, const CStr& title)
{
    for (auto& node : report.GetItemList().Nodes())
        if (auto* table = dynamic_cast<CReportTableData*>(node.element); table && table->GetTitle() == title)
            return table;
    return nullptr;
}

// The titles of the report's tables in their order.
std::vector<CStr> TableTitles(CReportTypeData& report)
{
    std::vector<CStr> titles;
    for (auto& node : report.GetItemList().Nodes())
        if (auto* table = dynamic_cast<CReportTableData*>(node.element))
            titles.push_back(table->GetTitle());
    return titles;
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

} // namespace

TEST(SummaryPoreSizeValues, DesorptionValuesEqualTheBJHReportsOwn)
{
    InstallIsothermReportTypes();
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    Sample sample(prototypes);

    // A desorption branch falling smoothly from 0.99 to 0.35.
    CReportPointTable table;
    std::uint16_t n = 0;
    for (double x = 0.99; x > 0.34; x -= 0.02, ++n) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = x;
        row.values[SReportPoint::kCorrected] = x * 760.0;
        row.values[SReportPoint::kAdsorbed] = 100.0 + 250.0 * std::pow(x, 6.0);
        table.AddRow(row);
    }
    table.SetAdsorptionCount(0);
    GAD set(&sample);
    set.CopyPoints(table);
    set.SetCounts(0, n);
    set.SetDensityConversionFactor(0.0015468);
    set.SetCrossSectionalArea(0.162);
    set.SetAdsorptiveName(u"N2");
    GADList list(false);
    list.Add(&set);

    auto* summary = dynamic_cast<CSummaryReportType*>(sample.options.GetReportList().FindReport(ReportID::kSummary));
    ASSERT_NE(summary, nullptr);
    summary->checks[0].enabled = 1;
    summary->checks[0].value = 11; // BJH desorption cumulative pore volume
    summary->checks[0].ResetLimits(11);
    summary->checks[0].minimumOn = 1;
    summary->checks[0].minimum.SetValue(0.1);
    CReportModel model;
    CReportTypeData report;
    summary->DoReport(0, model, report, list, nullptr);

    auto* bjh = dynamic_cast<CBJHDesReportType*>(set.FindReportType(ReportID::kBJHDesorption));
    ASSERT_NE(bjh, nullptr);
    ASSERT_GT(bjh->GetTotalPoreVolume(), 0.0);
    CReportTableData* areas = FindTable(report, CStr(6188));
    ASSERT_NE(areas, nullptr);
    EXPECT_EQ(PairValue(*areas, CStr(6046)), DSurfaceArea(bjh->GetTotalPoreArea()).GetTextWithLabel(0));
    CReportTableData* volumes = FindTable(report, CStr(6189));
    ASSERT_NE(volumes, nullptr);
    EXPECT_EQ(PairValue(*volumes, CStr(6058)), DPoreVolume(bjh->GetTotalPoreVolume()).GetTextWithLabel(0));
    // The desorption total pore volume at 0.95 with the width of a fresh BJH
    // adsorption type's model at that pressure.
    EXPECT_TRUE(summary->IsTotalPoreVolumeFound(CSummaryReportType::kDesorption));
    CBJHAdReportType fresh;
    EXPECT_NEAR(summary->GetPoreWidthAtPressure(CSummaryReportType::kDesorption),
                fresh.GetPoreDiameterAtPressure(0.95, u"N2"), 1e-9);
    EXPECT_GT(summary->GetPoreWidthAtPressure(CSummaryReportType::kDesorption), 0.0);
    // The isotherm editor's single-point table: "Pore width (nm)" and the
    // width as a number, not "40.3122 nm" under a label that names nm.
    CReportOptionsTable singlePoint(&report, CStr(), 75, 775, model);
    summary->WriteSinglePointTable(singlePoint, list);
    const std::vector<CStr> singlePointValues = Column(*singlePoint.GetTable(), 1);
    const CStr width = DPoreSize(summary->GetPoreWidthAtPressure(CSummaryReportType::kDesorption)).GetEditText();
    EXPECT_NE(std::find(singlePointValues.begin(), singlePointValues.end(), width), singlePointValues.end());
    CReportTableData* checks = FindTable(report, CStr(6163));
    ASSERT_NE(checks, nullptr);
    EXPECT_EQ(Column(*checks, 1), std::vector<CStr>{CStr(6167)});
}

TEST(SummaryPoreSizeValues, AlphaSBlockAndTheSecondDubininMethodShowTheirOwnFits)
{
    InstallIsothermReportTypes();
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    Sample sample(prototypes);

    // Below 0.05 the points follow Dubinin-Radushkevich with a micropore
    // capacity of 150 cm3/g STP: log10 Q = log10 150 - 0.1 (log10(1/x))^2.
    // From 0.2 to 0.8 they follow Q = 120 + 40 alpha-s against a reference
    // whose alpha-s is x / 0.4.
    std::vector<double> xs = {0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.04};
    std::vector<double> qs;
    for (double x : xs)
        qs.push_back(150.0 * std::pow(10.0, -0.1 * std::pow(std::log10(1.0 / x), 2.0)));
    for (double x : {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8}) {
        xs.push_back(x);
        qs.push_back(120.0 + 40.0 * x / 0.4);
    }
    CReportPointTable table;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = xs[i];
        row.values[SReportPoint::kCorrected] = xs[i] * 760.0;
        row.values[SReportPoint::kAdsorbed] = qs[i];
        table.AddRow(row);
    }
    const auto n = static_cast<std::uint16_t>(xs.size());
    table.SetAdsorptionCount(n);
    GAD set(&sample);
    set.CopyPoints(table);
    set.FindCycles(table);
    set.SetCounts(n, 0);
    set.SetDensityConversionFactor(0.0015468);
    set.SetCrossSectionalArea(0.162);
    set.SetAnalysisTemperature(77.35);
    set.SetAdsorptiveName(u"N2");
    GADList list(false);
    list.Add(&set);

    CReportListBase& reports = sample.options.GetReportList();
    auto* alphaS = dynamic_cast<CAlphaSReportType*>(reports.FindReport(ReportID::kAlphaS));
    auto* dubinin = dynamic_cast<CDubininReportType*>(reports.FindReport(ReportID::kDubinin));
    auto* summary = dynamic_cast<CSummaryReportType*>(reports.FindReport(ReportID::kSummary));
    ASSERT_TRUE(alphaS && dubinin && summary);
    // The reference: alpha-s x / 0.4 from 0.0001 to 0.95, a surface area of
    // 100 m2/g and 20 cm3/g STP at 0.4; the window alpha-s 0.5 to 2.
    alphaS->referenceTable.clear();
    for (double x : {0.0001, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95})
        alphaS->referenceTable.emplace_back(x, x / 0.4);
    alphaS->referenceArea = 100.0;
    alphaS->referenceQuantityAt04 = 20.0;
    alphaS->SetAlphaSRange(0.5, 2.0);
    dubinin->methodSwitches[eDubRadushkevich] = 1; // the second method, on beside the first
    summary->SetBlockIncluded(CSummaryReportType::kAlphaS, true);
    for (int value : {16, 17, 18, 19})
        summary->SetIncluded(value, true);
    CReportModel model;
    CReportTypeData report;
    summary->DoReport(0, model, report, list, nullptr);

    // Alpha-s: S = 100 m2/g x slope 40 / 20 cm3/g = 200 m2/g; the micropore
    // volume is the intercept, 120 cm3/g STP, as liquid.
    CReportTableData* alphaTable = FindTable(report, CStr(6193));
    ASSERT_NE(alphaTable, nullptr);
    EXPECT_EQ(ValueOf(*alphaTable, CStr(8153)), DSurfaceArea(200.0).GetTextWithLabel(0));
    EXPECT_EQ(ValueOf(*alphaTable, CStr(8154)), DPoreVolume(120.0 * 0.0015468).GetTextWithLabel(0));

    // Dubinin-Radushkevich: area 0.162 nm2 x 150 cm3/g / 22414 cm3/mol x
    // N_A = 652.9 m2/g; limiting volume 150 x 0.0015468 = 0.23202 cm3/g.
    CReportTableData* radushkevich = FindTable(report, CStr(6195));
    ASSERT_NE(radushkevich, nullptr);
    EXPECT_EQ(ValueOf(*radushkevich, CStr(6074)),
              DSurfaceArea(0.162 * 150.0 * 6.02214129e23 / 2.2414e22).GetTextWithLabel(0));
    EXPECT_EQ(ValueOf(*radushkevich, CStr(6075)), DPoreVolume(150.0 * 0.0015468).GetTextWithLabel(0));
    // The second method's block stands before the first's, which keeps its
    // own values.
    CReportTableData* astakhov = FindTable(report, CStr(6198));
    ASSERT_NE(astakhov, nullptr);
    EXPECT_EQ(ValueOf(*astakhov, CStr(6076)), DPoreVolume(dubinin->GetAstakhovPoreVolume()).GetTextWithLabel(0));
    const std::vector<CStr> titles = TableTitles(report);
    const auto at = [&](int text) { return std::find(titles.begin(), titles.end(), CStr(text)) - titles.begin(); };
    EXPECT_LT(at(6195), at(6198));

    // With the second method off its block goes, the first's stays.
    dubinin->methodSwitches[eDubRadushkevich] = 0;
    CReportModel model2;
    CReportTypeData report2;
    summary->DoReport(0, model2, report2, list, nullptr);
    EXPECT_EQ(FindTable(report2, CStr(6195)), nullptr);
    EXPECT_NE(FindTable(report2, CStr(6198)), nullptr);
}

namespace {

// The average pore widths (4V/A) of an adsorption-only sample: the
// desorption volume is never found, so every calculation looks again; only
// a call that brings the BJH adsorption type may, and then with its widths.
TEST(SummaryPoreSizeValues, AveragePoreWidthKeepsTheWidthsAtThePressuresFound)
{
    InstallIsothermReportTypes();
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    Sample sample(prototypes);

    CReportPointTable table;
    std::uint16_t n = 0;
    for (double x = 0.05; x < 0.995; x += 0.03, ++n) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = x;
        row.values[SReportPoint::kCorrected] = x * 760.0;
        row.values[SReportPoint::kAdsorbed] = 100.0 + 250.0 * std::pow(x, 6.0);
        table.AddRow(row);
    }
    table.SetAdsorptionCount(n);
    GAD set(&sample);
    set.CopyPoints(table);
    set.SetCounts(n, 0);
    set.SetDensityConversionFactor(0.0015468);
    set.SetCrossSectionalArea(0.162);
    set.SetAdsorptiveName(u"N2");
    GADList list(false);
    list.Add(&set);

    auto* summary = dynamic_cast<CSummaryReportType*>(sample.options.GetReportList().FindReport(ReportID::kSummary));
    ASSERT_NE(summary, nullptr);
    const CReportType* bjh = set.FindReportType(ReportID::kBJHAdsorption);
    ASSERT_NE(bjh, nullptr);
    ASSERT_TRUE(summary->CalcSinglePointSurfaceArea(set));
    const double area = summary->GetSinglePointSurfaceArea();
    ASSERT_GT(area, 0.0);

    constexpr int kAds = CSummaryReportType::kAdsorption;
    ASSERT_TRUE(summary->CalcTotalPoreVolume(list, bjh));
    ASSERT_FALSE(summary->IsTotalPoreVolumeFound(CSummaryReportType::kDesorption));
    const double width = summary->GetPoreWidthAtPressure(kAds);
    ASSERT_GT(width, 0.0);
    const double expected = summary->GetTotalPoreVolume(kAds) * 4.0 / area * 1e4;

    // As the summary report asks (no BJH type), and as the SPC asks (with it).
    for (const CReportType* given : {static_cast<const CReportType*>(nullptr), bjh}) {
        SCOPED_TRACE(given ? "with BJH" : "without BJH");
        ASSERT_TRUE(summary->CalcAveragePoreWidth(list, nullptr, given, nullptr));
        EXPECT_TRUE(summary->IsAveragePoreWidthValid(kAds));
        EXPECT_NEAR(summary->GetAveragePoreWidth(kAds), expected, 1e-9 * expected);
        EXPECT_FALSE(summary->IsAveragePoreWidthValid(CSummaryReportType::kDesorption));
        EXPECT_DOUBLE_EQ(summary->GetPoreWidthAtPressure(kAds), width);
    }
}

} // namespace

// The BJH desorption average pore size row names the dimension picked in
// Options > Units and the formula of the value shown: a radius (half the
// width) is 2V/A, a width or diameter 4V/A.
TEST(SummaryPoreSizeValues, TheAveragePoreSizeRowNamesThePickedDimensionAndItsFormula)
{
    InstallIsothermReportTypes();
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    Sample sample(prototypes);
    CReportPointTable table;
    std::uint16_t n = 0;
    for (double x = 0.99; x > 0.34; x -= 0.02, ++n) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = x;
        row.values[SReportPoint::kCorrected] = x * 760.0;
        row.values[SReportPoint::kAdsorbed] = 100.0 + 250.0 * std::pow(x, 6.0);
        table.AddRow(row);
    }
    table.SetAdsorptionCount(0);
    GAD set(&sample);
    set.CopyPoints(table);
    set.SetCounts(0, n);
    set.SetDensityConversionFactor(0.0015468);
    set.SetCrossSectionalArea(0.162);
    set.SetAdsorptiveName(u"N2");
    GADList list(false);
    list.Add(&set);
    auto* summary = dynamic_cast<CSummaryReportType*>(sample.options.GetReportList().FindReport(ReportID::kSummary));
    ASSERT_NE(summary, nullptr);

    const std::int16_t before = units::BJHPoreDim.GetActiveUnit();
    const struct {
        std::int16_t unit;
        const char* dimension;
        const char* formula;
    } cases[] = {{29, "width", "4V/A"}, {30, "radius", "2V/A"}, {31, "diameter", "4V/A"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dimension);
        units::BJHPoreDim.SetActiveUnit(c.unit);
        CReportModel model;
        CReportTypeData report;
        summary->DoReport(0, model, report, list, nullptr);
        auto* bjh = dynamic_cast<CBJHDesReportType*>(set.FindReportType(ReportID::kBJHDesorption));
        ASSERT_NE(bjh, nullptr);
        CReportTableData* widths = FindTable(report, CStr(6190));
        ASSERT_NE(widths, nullptr);
        const CStr label = (FormatFromText(u"BJH Desorption average pore size (%s, %s)") % CStr::FromUtf8(c.dimension) %
                            CStr::FromUtf8(c.formula))
                               .Str();
        std::string labels;
        for (const CStr& l : Column(*widths, 0))
            labels += l.ToUtf8() + "; ";
        EXPECT_EQ(ValueOf(*widths, label), DPoreSize(bjh->GetAveragePoreDiameter()).GetTextWithLabel(0)) << labels;
    }
    units::BJHPoreDim.SetActiveUnit(before);
}

// The total pore volume's label gives the width at its pressure in the
// dimension picked in Options > Units and names that dimension: a radius is
// half the width and must not be called a width.
TEST(SummaryPoreSizeValues, TheTotalPoreVolumeLabelNamesThePickedDimension)
{
    InstallIsothermReportTypes();
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    Sample sample(prototypes);
    CReportPointTable table;
    std::uint16_t n = 0;
    for (double x = 0.99; x > 0.34; x -= 0.02, ++n) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = x;
        row.values[SReportPoint::kCorrected] = x * 760.0;
        row.values[SReportPoint::kAdsorbed] = 100.0 + 250.0 * std::pow(x, 6.0);
        table.AddRow(row);
    }
    table.SetAdsorptionCount(0);
    GAD set(&sample);
    set.CopyPoints(table);
    set.SetCounts(0, n);
    set.SetDensityConversionFactor(0.0015468);
    set.SetCrossSectionalArea(0.162);
    set.SetAdsorptiveName(u"N2");
    GADList list(false);
    list.Add(&set);
    auto* summary = dynamic_cast<CSummaryReportType*>(sample.options.GetReportList().FindReport(ReportID::kSummary));
    ASSERT_NE(summary, nullptr);
    summary->SetIncluded(8, true);

    const std::int16_t before = units::BJHPoreDim.GetActiveUnit();
    const struct {
        std::int16_t unit;
        const char* dimension;
    } cases[] = {{29, "width"}, {30, "radius"}, {31, "diameter"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dimension);
        units::BJHPoreDim.SetActiveUnit(c.unit);
        CReportModel model;
        CReportTypeData report;
        summary->DoReport(0, model, report, list, nullptr);
        const double width = summary->GetPoreWidthAtPressure(CSummaryReportType::kDesorption);
        ASSERT_GT(width, 0.0);
        CReportTableData* volumes = FindTable(report, CStr(6189));
        ASSERT_NE(volumes, nullptr);
        // The row after the desorption total pore volume's heading.
        const std::vector<CStr> labels = Column(*volumes, 0);
        const auto heading = std::find(labels.begin(), labels.end(), CStr(6051));
        ASSERT_NE(heading, labels.end());
        ASSERT_NE(heading + 1, labels.end());
        const std::string label = (heading + 1)->ToUtf8();
        const std::string shown = DPoreSize(width).GetTextWithLabel(0).ToUtf8() + " " + std::string(c.dimension) +
                                  " at ";
        EXPECT_NE(label.find(shown), std::string::npos) << label << " / " << shown;
    }
    units::BJHPoreDim.SetActiveUnit(before);
    // A radius is shown as half the width.
    units::BJHPoreDim.SetActiveUnit(30);
    const std::string radius = DPoreSize(2.0).GetTextWithLabel(0).ToUtf8();
    units::BJHPoreDim.SetActiveUnit(29);
    const std::string full = DPoreSize(1.0).GetTextWithLabel(0).ToUtf8();
    units::BJHPoreDim.SetActiveUnit(before);
    EXPECT_EQ(radius, full);
}

// An MP type whose main data set gives no interval table (its Halsey
// t-plot reaches beyond the thickness the table can hold) still
// initialises, its page saying it was not generated: the summary quotes none
// of its values, and a check of one is not available rather than judged on a
// 0.
TEST(SummaryPoreSizeValues, AnMPTypeWithoutAnIntervalTableGivesNoValues)
{
    InstallIsothermReportTypes();
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    Sample sample(prototypes);

    CReportPointTable table;
    std::uint16_t n = 0;
    for (double x : {0.05, 0.1, 0.2, 0.3, 0.5, 0.7, 0.99999}) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = x;
        row.values[SReportPoint::kCorrected] = x * 760.0;
        row.values[SReportPoint::kAdsorbed] = 10.0 + 100.0 * x;
        table.AddRow(row);
        ++n;
    }
    table.SetAdsorptionCount(n);
    GAD set(&sample);
    set.CopyPoints(table);
    set.SetCounts(n, 0);
    set.SetDensityConversionFactor(0.0015468);
    set.SetCrossSectionalArea(0.162);
    set.SetAdsorptiveName(u"N2");
    GADList list(false);
    list.Add(&set);

    auto* mpType = dynamic_cast<CMPMethodReportType*>(sample.options.GetReportList().FindReport(ReportID::kMP));
    ASSERT_NE(mpType, nullptr);
    mpType->thicknessType = CThicknessFunction::kHalsey;
    auto* summary = dynamic_cast<CSummaryReportType*>(sample.options.GetReportList().FindReport(ReportID::kSummary));
    ASSERT_NE(summary, nullptr);
    for (std::size_t i = 0; i < 3; ++i) {
        CSummaryPassFail& check = summary->checks[i];
        check.enabled = 1;
        check.value = static_cast<std::int16_t>(20 + i);
        check.ResetLimits(check.value);
        check.maximumOn = 1;
        check.maximum.SetValue(1e6);
    }
    CReportModel model;
    CReportTypeData report;
    summary->DoReport(0, model, report, list, nullptr);

    EXPECT_TRUE(mpType->IsNotGenerated());
    EXPECT_FALSE(mpType->HasSummaryMPResult());
    EXPECT_EQ(FindTable(report, CStr(6199)), nullptr);
    CReportTableData* checks = FindTable(report, CStr(6163));
    ASSERT_NE(checks, nullptr);
    EXPECT_EQ(Column(*checks, 1), std::vector<CStr>(3, CStr(6168)));
}
