// The synthetic sample with every report of the list ticked, committed as
// a fixture (SYNTHETIC-EVERY-REPORT.SMP): scripts/report-identity prints it
// with two builds and compares the PDFs, so a report type the fixture does
// not tick would drop out of that comparison unseen. It is made by the
// program's own Report Options page and File > Save; the check fails as soon
// as the list offers a report the committed file leaves unticked. The
// committed file was made by this test on an older commit's build, so that
// older builds compared read it (docs/contributing.md).

#include "ProgramSampleSupport.h"

#include "reports/framework/CReportOptions.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <string>

namespace {

const char* const kEveryReportFixture = "SYNTHETIC-EVERY-REPORT.SMP";

} // namespace

TEST(ProgramEveryReportSample, RemakeTheFixtureWhenAsked)
{
    // POROSA_REMAKE_FIXTURES=1 writes the fixture into the source tree.
    if (!std::getenv("POROSA_REMAKE_FIXTURES"))
        GTEST_SKIP() << "set POROSA_REMAKE_FIXTURES=1 to remake the fixture";
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        EXPECT_GE(progtest::TickEveryReport(*page), 20);
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);
        EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
        ASSERT_TRUE(
            test::WriteFileBytes(synth::FixturePath(kEveryReportFixture).NativePath(), test::ReadFileBytes(path)));
    });
    EXPECT_EQ(code, 0);
}

TEST(ProgramEveryReportSample, TheCommittedSampleTicksEveryReportTheListOffers)
{
    ASSERT_TRUE(synth::FixturePath(kEveryReportFixture).FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path, kEveryReportFixture);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the fixture";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        CReportOptionsBase& options = *page->GetOptions();
        int rows = 0;
        for (; page->PositionOfRow(rows) >= 0; ++rows) {
            const CReportTypeBase* type = options.GetReportList().GetAt(
                static_cast<std::uint16_t>(page->PositionOfRow(rows)));
            ASSERT_NE(type, nullptr);
            EXPECT_TRUE(options.IsReportSelected(type->GetReportId()))
                << "report " << type->GetReportId() << " is offered but not ticked: remake the fixture "
                << "(POROSA_REMAKE_FIXTURES=1 program_tests --gtest_filter=ProgramEveryReportSample.Remake*)";
        }
        EXPECT_GE(rows, 20) << "the report list offers every report type";
        EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
    });
    EXPECT_EQ(code, 0);
}
