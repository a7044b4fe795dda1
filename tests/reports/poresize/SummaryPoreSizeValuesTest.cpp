// The summary report reads the BJH and Dollimore-Heal results through their
// own report types in the sample's report list.

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/poresize/CBJHBaseReportType.h"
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
    CReportTableData* checks = FindTable(report, CStr(6163));
    ASSERT_NE(checks, nullptr);
    EXPECT_EQ(Column(*checks, 1), std::vector<CStr>{CStr(6167)});
}
