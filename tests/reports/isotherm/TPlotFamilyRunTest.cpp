// A report run over a sample whose report list holds the installed t-plot
// and alpha-s report types: the run calculates them with the sample's own
// options and writes their items into the document.

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/COptionKeyNotify.h"
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "support/ReportTestSupport.h"

namespace {

// Supplies its data on request: the run passes a set to BuildDataSet, which fills it with sixteen
// computed points at relative pressures 0.05 to 0.80.
class TPlotRunSample : public IReportSample {
public:
    explicit TPlotRunSample(const CReportListBase& prototypes) : m_options(&prototypes) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(u"/data/smp/run.SMP"); }
    CReportOptionsBase* GetReportOptions() const override { return &m_options; }
    int BuildDataSet(GAD& set) override
    {
        set.Reset();
        CReportPointTable table;
        for (int i = 1; i <= 16; ++i) {
            const double p = 0.05 * i;
            SReportPoint row;
            row.values[SReportPoint::kRelative] = p;
            row.values[SReportPoint::kCorrected] = p * 760.0;
            // A BET isotherm with C = 100 and a monolayer quantity of 1. At p = 0.4 it gives 40 /
            // (0.6 * 40.6), about 1.642.
            row.values[SReportPoint::kAdsorbed] = 100.0 * p / ((1.0 - p) * (1.0 + 99.0 * p));
            table.AddRow(row);
        }
        table.SetAdsorptionCount(16);
        set.CopyPoints(table);
        set.SetCounts(16, 0);
        set.SetDensityConversionFactor(0.0015468);
        return 0;
    }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"run"); }
    std::size_t GetCollectedPointCount() const override { return 16; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}

    mutable CGasAdsReportOpt m_options;
};

} // namespace

TEST(TPlotFamilyRun, SelectedTypesWriteTheirItems)
{
    SetOptionKey(0);
    InstallIsothermReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    TPlotRunSample sample(prototypes);
    auto& list = sample.m_options.GetReportList();
    // These pointers lead into the sample's own options, so what is set through them is what the
    // run calculates with.
    auto* tplot = dynamic_cast<CTPlotReportType*>(list.FindReport(ReportID::kTPlot));
    auto* alpha = dynamic_cast<CAlphaSReportType*>(list.FindReport(ReportID::kAlphaS));
    ASSERT_NE(tplot, nullptr);
    ASSERT_NE(alpha, nullptr);
    tplot->areaSource = CTPlotReportType::kAreaEntered;
    tplot->enteredArea = 300.0;
    // The full pressure range leaves the choice of fitted points to the thickness window below.
    tplot->GetPressureRange().Set(0.0, 1.0, 1);
    tplot->SetThicknessRange(3.0, 6.0);
    alpha->referenceTable.clear();
    for (int i = 1; i <= 16; ++i) {
        const double p = 0.05 * i;
        // The same isotherm divided by its value at 0.4, so alpha-s is 1 there. The sample's
        // quantity is then about 1.642 times alpha-s, a straight line through the origin. The
        // window 0.5 to 1.5 takes in the points from p = 0.05 (about 0.54) to p = 0.55 (about
        // 1.34).
        alpha->referenceTable.emplace_back(p, p / ((1.0 - p) * (1.0 + 99.0 * p)) / (0.4 / (0.6 * 40.6)));
    }
    alpha->SetAlphaSRange(0.5, 1.5);
    sample.m_options.AddSelectedReport(ReportID::kTPlot);
    sample.m_options.AddSelectedReport(ReportID::kAlphaS);

    CReportModel model;
    NoOverlays opener;
    CGasAdsReportGen run(sample, &model, opener);
    // An item's name is its type's title followed by the item's own: 3071 is the tabular report
    // and 3072 the graph. The alpha-s items below follow the same pattern under their own title.
    EXPECT_NE(model.FindReport(CStr(5607) + CStr(3071)), nullptr);
    EXPECT_NE(model.FindReport(CStr(5607) + CStr(3072)), nullptr);
    EXPECT_NE(model.FindReport(CStr(7291) + CStr(3071)), nullptr);
    EXPECT_NE(model.FindReport(CStr(7291) + CStr(3072)), nullptr);
    // Reading the results back through the same pointers shows that the run worked on the sample's
    // report objects, not on the prototypes.
    EXPECT_EQ(tplot->MainResult().calc.status, CTPlotCalc::kCalculated);
    EXPECT_TRUE(alpha->MainResult().fit.valid);
    // Undoes the SetOptionKey call at the start, so the key does not stay set for tests that run
    // later in this process.
    ClearOptionKey(0);
}
