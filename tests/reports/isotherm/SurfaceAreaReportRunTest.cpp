// A report run of a sample that selects the surface-area reports: every
// selected type adds its items to the document, which survives the report
// file's round trip.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/COptionKeyNotify.h"
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CFPlotReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "support/ReportTestSupport.h"

namespace {

// Runs a complete report for an in-memory sample with five selected report types, then writes the
// resulting document and reads it back. The sample hands its options and its data set to the
// generator, which fills the model that the checks look at. The data follow the BET equation with
// a monolayer quantity of 100 and a constant of 100, so the BET fit has an exact line to find; x =
// 0.05 gives 500 / (0.95 * 5.95), about 88.46. The formula needs x below 1, and the points end at
// 0.65.
double RunBETQuantity(double x) { return 100.0 * 100.0 * x / ((1.0 - x) * (1.0 + 99.0 * x)); }

// Stands in for a sample file: the data are computed on request and the exclusion call does
// nothing.
class SurfaceRunSample : public IReportSample {
public:
    explicit SurfaceRunSample(const CReportListBase& prototypes) : options(&prototypes) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/data/smp/main.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &options; }
    int BuildDataSet(GAD& set) override
    {
        set.Reset();
        CReportPointTable table;
        // Thirteen points from 0.05 to 0.65 in steps of 0.05; GetCollectedPointCount has to give
        // the same number.
        for (int i = 0; i <= 12; ++i) {
            const double x = 0.05 + 0.05 * i;
            SReportPoint row;
            row.values[SReportPoint::kRelative] = x;
            // The absolute pressure assumes a saturation pressure of 760, so it stays consistent
            // with the relative pressure beside it.
            row.values[SReportPoint::kCorrected] = 760.0 * x;
            row.values[SReportPoint::kAdsorbed] = RunBETQuantity(x);
            table.AddRow(row);
        }
        // Every row counts as adsorption. The count is set before the table is copied into the set
        // and searched for cycles.
        table.SetAdsorptionCount(static_cast<std::uint16_t>(table.GetCount()));
        set.CopyPoints(table);
        set.FindCycles(table);
        set.SetCounts(static_cast<std::uint16_t>(table.GetCount()), 0);
        set.SetCrossSectionalArea(0.162);
        set.SetAnalysisTemperature(77.35);
        return 0;
    }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"ident"); }
    std::size_t GetCollectedPointCount() const override { return 13; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}
    // Mutable because the const GetReportOptions gives out a pointer through which the options can
    // be changed.
    mutable CGasAdsReportOpt options;
};

// Names come in document order with repeats kept, so an index into the result is also the report's
// index in the model.
std::vector<std::string> Names(const CReportModel& model)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < model.GetReportCount(); ++i)
        names.push_back(model.GetReportAt(i)->GetName().ToUtf8());
    return names;
}

TEST(SurfaceAreaReportRun, SelectedReportsGiveACompleteDocument)
{
    SetOptionKey(0);
    // The types are installed before the prototype list is built, and the sample's options are
    // made from that list.
    InstallIsothermReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    SurfaceRunSample sample(prototypes);
    for (std::uint16_t id : {ReportID::kBET, ReportID::kLangmuir, ReportID::kFreundlich, ReportID::kTemkin,
                             ReportID::kFPlot})
        sample.options.AddSelectedReport(id);
    auto* fplot = dynamic_cast<CFPlotReportType*>(sample.options.GetReportList().FindReport(ReportID::kFPlot));
    ASSERT_NE(fplot, nullptr);
    fplot->ReferenceFile() = CFileSpec(CStr(u"/data/smp/reference.SMP"));
    // The reference curve is given directly as points, and its x range of 0 to 1 covers the whole
    // range of the sample.
    fplot->ReferencePoints() = {{0.0, 1.0}, {0.5, 50.0}, {1.0, 100.0}};

    NoOverlays opener;
    CReportModel model;
    // Constructing the generator performs the run: the model is read right after it with no
    // further call.
    CGasAdsReportGen run(sample, &model, opener);
    const std::vector<std::string> names = Names(model);
    // Looks for a name anywhere in the document, so the order of the reports is not fixed by these
    // checks.
    const auto has = [&names](const CStr& name) {
        return std::find(names.begin(), names.end(), name.ToUtf8()) != names.end();
    };
    EXPECT_TRUE(has(CStr(6065) + CStr(3071))) << ::testing::PrintToString(names);
    EXPECT_TRUE(has(CStr(6065) + CStr(8266)));
    EXPECT_TRUE(has(CStr(8162)));
    EXPECT_TRUE(has(CStr(8163)));
    EXPECT_TRUE(has(CStr(7211) + CStr(3071)));
    EXPECT_TRUE(has(CStr(7241) + CStr(3072)));
    EXPECT_TRUE(has(CStr(7321) + CStr(3071)));
    for (std::size_t i = 0; i < model.GetReportCount(); ++i)
        EXPECT_GE(model.GetReportAt(i)->GetItemList().GetCount(), 1u) << names[i];

    auto* bet = dynamic_cast<CBETReportType*>(sample.options.GetReportList().FindReport(ReportID::kBET));
    ASSERT_NE(bet, nullptr);

    std::ostringstream os;
    ASSERT_TRUE(model.WriteBinary(os));
    CReportModel read;
    std::istringstream is(os.str());
    ASSERT_TRUE(read.ReadBinary(is));
    EXPECT_EQ(Names(read), names);
    std::ostringstream again;
    // The model read back is written a second time and must give identical bytes, which also
    // covers content that the comparison of names cannot see.
    ASSERT_TRUE(read.WriteBinary(again));
    EXPECT_EQ(again.str(), os.str());
    // Undoes the SetOptionKey(0) made at the start of the test.
    ClearOptionKey(0);
}

} // namespace
