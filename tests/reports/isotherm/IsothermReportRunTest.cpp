// A report run of a sample that selects the isotherm-family reports: the
// installed report types produce their items into the document, which
// survives its "*.REP" form.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "foundation/COptionKeyNotify.h"
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "support/ReportTestSupport.h"

namespace {

// Gives the report run a fixed data set of six points: four with rising pressure, then two on the
// way down.
class RunSample : public IReportSample {
public:
    explicit RunSample(const CReportListBase& prototypes) : m_options(&prototypes) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/d/run.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &m_options; }
    int BuildDataSet(GAD& set) override
    {
        set.Reset();
        CReportPointTable table;
        for (auto [p, q] : {std::pair{0.05, 10.0}, {0.2, 14.0}, {0.5, 20.0}, {0.9, 30.0}, {0.4, 19.0}, {0.1, 12.0}}) {
            SReportPoint row;
            row.values[SReportPoint::kRelative] = p;
            row.values[SReportPoint::kCorrected] = p * 760.0;
            row.values[SReportPoint::kAdsorbed] = q;
            table.AddRow(row);
        }
        // Rows 0.05 to 0.9 are adsorption. The desorption count of 3 set below includes the
        // turning point at 0.9, which both branches share: 4 + 3 - 1 = 6 rows.
        table.SetAdsorptionCount(4);
        set.CopyPoints(table);
        set.SetCounts(4, 3);
        set.SetAnalysisTemperature(77.35);
        return 0;
    }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"run"); }
    std::size_t GetCollectedPointCount() const override { return 6; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}
    bool GetCompressibility(double, double t, double& z, double& used) const override
    {
        // A compressibility of 1 at the requested temperature means ideal gas behaviour.
        z = 1.0;
        used = t;
        return true;
    }
    // Mutable because the const GetReportOptions hands out a non-const pointer to it.
    mutable CGasAdsReportOpt m_options;
};

TEST(IsothermReportRun, SelectedReportsGiveACompleteDocument)
{
    // The option keys are shared by the whole test program; the last two lines of the test clear
    // them again.
    SetOptionKey(0);
    SetOptionKey(6);
    // The factories must be in place before the list is built from them. Once it is built, the
    // loop below resets them for the other tests.
    InstallIsothermReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    for (std::uint16_t id : {ReportID::kIsotherm, ReportID::kOptions, ReportID::kSampleLog, ReportID::kValidation,
                             ReportID::kReferenceIsotherm})
        SetGasAdsReportTypeFactory(id, nullptr);

    RunSample sample(prototypes);
    for (std::uint16_t id : {ReportID::kIsotherm, ReportID::kValidation, ReportID::kReferenceIsotherm})
        sample.m_options.AddSelectedReport(id);
    CReportModel model;
    NoOverlays opener;
    CGasAdsReportGen run(sample, &model, opener);

    EXPECT_TRUE(run.GetProblems().empty());
    std::set<std::string> names;
    for (std::size_t i = 0; i < model.GetReportCount(); ++i)
        names.insert(model.GetReportAt(i)->GetName().ToUtf8());
    // Tabular report and five graphs, the validation report and the
    // reference isotherm's default block.
    for (int text : {5489, 7615, 7616, 8122, 8124, 8123, 6483})
        EXPECT_EQ(names.count(CStr(text).ToUtf8()), 1u) << text;
    // The isotherm type's six reports and the validation report are matched by name above. The
    // reference isotherm's block is covered only by this lower bound of 7 + 1.
    EXPECT_GE(model.GetReportCount(), 8u);

    std::ostringstream os;
    ASSERT_TRUE(model.WriteBinary(os));
    CReportModel back;
    std::istringstream is(os.str());
    ASSERT_TRUE(back.ReadBinary(is));
    EXPECT_EQ(back.GetReportCount(), model.GetReportCount());
    ClearOptionKey(0);
    ClearOptionKey(6);
}

} // namespace
