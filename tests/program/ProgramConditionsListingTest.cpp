// The analysis conditions as the sample's options report prints them, read
// against hand-worked values: a user who signs a report checks that the
// tolerances, the equilibration table and the dose the header names are the
// ones the run was set up with.

#include "ProgramSampleSupport.h"

#include "app/CDocFrame.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "forms/CKVButtonField.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "sample/CGasAdsSample.h"

#include <array>
#include <filesystem>
#include <string>

TEST(ProgramConditionsListing, OptionsReportPrintsTheConditionsTheRunWasSetUpWith)
{
    progtest::CDialogAnswers answers;
    answers.AnswerNoFromNowOn();
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr);
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* cond = dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions());
        ASSERT_NE(cond, nullptr);

        // Conditions as an analyst enters them: tolerances of 2.5 % or
        // 3.75 mmHg, a low-pressure dose of 1.5 cm3 STP, and an interval
        // table of 10 s up to 0.2 and 45 s above it.
        cond->collectionType = CGasAdsAnalysisCond::kByTargetTable;
        cond->absolutePressure = 0;
        cond->pressureOptions.relativeTolerance = 2.5;
        cond->pressureOptions.absoluteTolerance = 3.75;
        cond->pressureOptions.SetRangeDosing(false);
        cond->pressureOptions.SetLowPressureDoseSwitch(true);
        cond->pressureOptions.lowPressureDose = 1.5;
        std::array<CGasAdsAnalysisEquil::SEquil, CGasAdsAnalysisEquil::kMaxRows> rows{};
        rows[0] = {10, 0.2};
        rows[1] = {45, 1.0};
        ASSERT_TRUE(cond->equilibration.SetRows(rows, 2));
        cond->equilibration.SetHighPressureDelay(900);

        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        if (!options->GetOptions().IsReportSelected(ReportID::kOptions))
            ASSERT_TRUE(options->GetOptions().AddSelectedReport(ReportID::kOptions));
        ASSERT_NE(docFrame->GetReportButton(), nullptr);
        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 1u) << "the Report button opened no report frame";
        CReportFrameWin* reports = GetOpenReportFrames().front();
        const std::string txt = progtest::OutputFile("program_conditions_listing.TXT");
        std::filesystem::remove(txt);
        ASSERT_TRUE(reports->SaveReportsAs(CStr::FromUtf8(txt)));
        const std::string text = progtest::ReadReportText(txt);

        // The listing: 2.5 % or 3.75 mmHg, the dose, both interval rows and
        // the delay, in the units the fresh data root shows (mmHg, P/Po, s).
        EXPECT_NE(text.find("Pressure tolerance    2.5% or 3.750 mmHg"), std::string::npos) << text;
        EXPECT_NE(text.find("Low-pressure dose amount    1.5000 cm³/g STP"), std::string::npos) << text;
        EXPECT_NE(text.find("1    0.200000000         10"), std::string::npos) << text;
        EXPECT_NE(text.find("2    1.000000000         45"), std::string::npos) << text;
        EXPECT_NE(text.find("High-pressure equilibration delay above P/Po 0.995    900 s"), std::string::npos) << text;
        // The page header names the whole interval range the run waits for
        // and the dose it starts with.
        EXPECT_NE(text.find("Equilibration interval:    10 to 45 s"), std::string::npos) << text;
        EXPECT_EQ(text.find("Equilibration interval:    10 s "), std::string::npos) << text;
        EXPECT_NE(text.find("Low-pressure dose:       1.5000 cm³/g STP"), std::string::npos) << text;
        // The degas conditions' hold table names the pressure held while
        // the sample is heated.
        EXPECT_NE(text.find("Heating hold pressure    100.0 mmHg"), std::string::npos) << text;
        // The adsorptive's saturation-pressure points follow, numbered from 1
        // and right-aligned under their headings: the last of the ten
        // nitrogen points is 903.122 mmHg at 78.85 K.
        EXPECT_NE(text.find("Saturation Pressure vs. Temperature"), std::string::npos) << text;
        EXPECT_NE(text.find("   1       600.193          75.40"), std::string::npos) << text;
        EXPECT_NE(text.find("  10       903.122          78.85"), std::string::npos) << text;
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
