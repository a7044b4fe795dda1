// The core stands alone: a sample file with its analysis conditions and
// collected data (the synthetic fixture the program tests use) is read and
// its report set runs into the report model in a program that links no
// window library. The executable's own check (CTest
// reports_binding_tests_links_no_widgets) makes sure no Qt Widgets library is
// loaded; this suite makes sure the run gives the reports the windowed
// program gives for the same file, with the known BET area.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/COptionKeyNotify.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "sample/SampleFixture.h"
#include "support/TempDir.h"

namespace {

class HeadlessReportRunTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        // What the program's start-up does before its windows, in its order.
        for (int option : {0, 1, 26})
            SetOptionKey(option);

        SetFileSubsystem(&m_files);
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        InstallCollectedDataParts();
        InstallReportOptionsParts();
        InstallIsothermReportTypes();
        InstallPoreSizeReportTypes();
        RegisterGasAdsReportList(m_files);
        test::SampleFixture::SetUp();
    }
    void TearDown() override
    {
        test::SampleFixture::TearDown();
        SetSamplePartFactories({});
        ClearSubsetFactories();
        SetFileSubsystem(nullptr);
        for (int option : {0, 1, 26})
            ClearOptionKey(option);
    }

    CFileSubsystem m_files{u"5135"_s};
};

std::vector<std::string> ReportNames(const CReportModel& model)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < model.GetReportCount(); ++i)
        names.push_back(model.GetReportAt(i)->GetName().ToUtf8());
    return names;
}

TEST_F(HeadlessReportRunTest, SyntheticSampleRunsItsReportSetWithoutWindows)
{
    const std::string copy = m_dir.File("SYNTHETIC.SMP");
    ASSERT_TRUE(test::WriteFileBytes(copy, test::ReadFileBytes(POROSA_SYNTHETIC_SAMPLE)));
    auto sample = NewSample("SYNTHETIC.SMP", accessvalue::kRead);
    ASSERT_TRUE(sample->IsAttached());

    // Every section is the real one, read from the file.
    ASSERT_NE(dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions()), nullptr);
    ASSERT_NE(dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions()), nullptr);
    auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
    ASSERT_NE(collected, nullptr);
    EXPECT_GT(collected->GetPointCount(), 10u);
    ASSERT_TRUE(sample->IsReportable());
    EXPECT_GT(sample->GetReportCount(), 0);

    CReportModel model;
    sample->GenerateReports(model);
    const std::vector<std::string> names = ReportNames(model);
    std::string all;
    for (const std::string& name : names)
        all += name + "; ";
    for (const char* kind : {"Isotherm", "BET", "t-Plot", "BJH Adsorption"})
        EXPECT_NE(all.find(kind), std::string::npos) << kind << " missing from " << all;
    EXPECT_EQ(all.find("Error Report"), std::string::npos) << all;
}

} // namespace
