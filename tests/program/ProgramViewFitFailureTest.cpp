// A view whose fit fails says what its report says. The synthetic sample,
// opened with File > Open, BET chosen, its view picked in the frame's
// presentation list, the transform plot's band dragged to 0.05-0.50: the
// BET line's intercept is then below zero, and the report says "The BET
// fit failed: ...". The view's results table says the same and shows no
// area, C or capacity (before, it read "0.0000 ± 0.0000 m²/g, C 0.000000"
// as if that were a result), on two lines that each fit the pane. Back on
// 0.05-0.30 the results come back.
// Picture: program_view_bet_fit_failed.png.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "ViewTableTexts.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm_ui/CBETInteractiveEditor.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/DrawnTextProbe.h"
#include "sample/CGasAdsSample.h"

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool Has(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

TEST(ProgramViewFitFailure, TheBETViewSaysTheFitFailedAsItsReportDoes)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* sampleOptions = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(sampleOptions, nullptr);
        auto& options = sampleOptions->GetOptions();
        if (!options.IsReportSelected(ReportID::kBET))
            options.AddSelectedReport(ReportID::kBET);
        auto* bet = dynamic_cast<CBETReportType*>(options.GetReportList().FindReport(ReportID::kBET));
        ASSERT_NE(bet, nullptr);

        ASSERT_TRUE(docFrame->HasPresentationList());
        auto* editor = dynamic_cast<CBETInteractiveEditor*>(
            progtest::ChooseInteractiveView(*docFrame, bet->GetDisplayText(0), loop));
        ASSERT_NE(editor, nullptr);

        const std::string areaLabel = CStr(5171).ToUtf8();
        struct Step {
            double lower, upper;
            bool fails;
        };
        for (const Step& step : {Step{0.05, 0.50, true}, Step{0.05, 0.30, false}}) {
            SCOPED_TRACE("band " + std::to_string(step.lower) + " to " + std::to_string(step.upper));
            // The report range as Report Pressures... sets it (a drag moves
            // the line-fit range only), then what the drag's release does.
            bet->GetPressureRange().Set(step.lower, step.upper, 1);
            editor->OnPaneRangeChanged(CBETInteractiveEditor::kTransformPane, step.lower, step.upper);
            progtest::Settle(loop);
            const CNumBETCalculation& fit = bet->GetCalculation(0);
            ASSERT_EQ(!fit.IsUsable(), step.fails) << "the synthetic sample's fit is not what this test is about";
            const std::vector<std::string> texts = progtest::TableTexts(*editor);
            // The report's own words: the cause it prints above "could not
            // be generated".
            const std::string cause = bet->GetFailureCause().ToUtf8();
            if (step.fails) {
                EXPECT_EQ(cause.rfind("The BET fit failed: ", 0), 0u) << cause;
                // Said on two lines, each whole: what failed, then why.
                const std::size_t colon = cause.find(": ");
                EXPECT_TRUE(Has(texts, cause.substr(0, colon + 1)) && Has(texts, cause.substr(colon + 2)))
                    << "the view does not say why the fit failed, or wraps it: " << ::testing::PrintToString(texts);
                EXPECT_FALSE(Has(texts, areaLabel)) << "the view shows an area for a failed fit";
                docFrame->GetWindow()->SaveImage(progtest::OutputFile("program_view_bet_fit_failed.png"));
            } else {
                EXPECT_TRUE(Has(texts, areaLabel)) << "the results did not come back";
            }
        }
        docFrame->SetModified(false);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
