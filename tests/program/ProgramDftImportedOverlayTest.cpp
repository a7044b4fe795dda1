// The DFT editor of a sample compares the fitted distribution with the pore
// distributions imported into the sample's report options: reached through
// the sample's presentation list, its result pane shows each imported
// distribution's cumulative pore volume and dV/dW beside the fit, and the
// editor's "overlay imported data" command takes them away again.
#include "ProgramSampleSupport.h"

#include "app/CDocFrame.h"
#include "calc/CImportedPoreDataSet.h"
#include "platform/ui/IControl.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/editors/InteractiveReportRules.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize_ui/CDFTInteractiveEditor.h"
#include "sample/CGasAdsSample.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kDftPoreSizeReportId = 118;

CSampleReportOptions* OptionsOf(CDocFrame& docFrame)
{
    auto* sample = dynamic_cast<CGasAdsSample*>(docFrame.GetSubset());
    return sample ? dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions()) : nullptr;
}

// Chooses the DFT pore-size editor in the frame's presentation list.
CDFTInteractiveEditor* ShowDftEditor(CDocFrame& docFrame, os::CTestEventLoop& loop)
{
    docFrame.SetPresentation(0);
    progtest::Settle(loop);
    const auto entries = docFrame.GetPresentationEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first.ToUtf8().find("DFT Pore Size") == std::string::npos)
            continue;
        docFrame.GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId)->ChooseItem(static_cast<int>(i));
        progtest::Settle(loop, 10);
        break;
    }
    auto* view = dynamic_cast<CWidgetEditorView*>(docFrame.GetViewList().front());
    return view ? dynamic_cast<CDFTInteractiveEditor*>(view->GetWidget()) : nullptr;
}

// Titles of the result pane's curves that name the imported distribution.
std::vector<std::string> ImportedCurveTitles(const CDFTInteractiveEditor& editor)
{
    std::vector<std::string> titles;
    const CReportGraphData* graph = editor.GetResultGraph();
    for (std::size_t i = 0; graph != nullptr && i < graph->GetCurveCount(); ++i) {
        const CRSGraphCurveData* curve = graph->GetCurveAt(i);
        if (curve != nullptr && curve->GetTitle().ToUtf8().rfind("reference : ", 0) == 0 &&
            curve->slots[1].bound != nullptr && curve->slots[1].bound->GetLength() != 0)
            titles.push_back(curve->GetTitle().ToUtf8());
    }
    return titles;
}

} // namespace

TEST(ProgramDftImportedOverlay, TheDftEditorShowsTheImportedDistributionsBesideTheFit)
{
    bool ran = false;
    progtest::CDialogAnswers answers;
    answers.AnswerNoFromNowOn();
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr);
        CSampleReportOptions* options = OptionsOf(*docFrame);
        ASSERT_NE(options, nullptr);
        if (!options->GetOptions().IsReportSelected(kDftPoreSizeReportId))
            options->GetOptions().AddSelectedReport(kDftPoreSizeReportId);
        CImportedPoreDataSet imported;
        static_cast<CImportedPoreDistribution&>(imported) = CImportedPoreDistribution(
            CNumVector<double>{200.0, 100.0, 50.0, 25.0}, CNumVector<double>{0.1, 0.2, 0.1}, 0.0, 0.0);
        imported.description = u"reference";
        options->GetOptions().GetImportedPoreDataSets().Append(imported);

        CDFTInteractiveEditor* editor = ShowDftEditor(*docFrame, loop);
        ASSERT_NE(editor, nullptr) << "no DFT editor in the presentation list";
        const std::string volume = CDFTReportType::PlotKindText(5, false).ToUtf8();
        const std::string perWidth = CDFTReportType::PlotKindText(10, false).ToUtf8();
        EXPECT_EQ(ImportedCurveTitles(*editor),
                  (std::vector<std::string>{"reference : " + volume, "reference : " + perWidth}));
        // Summed from the narrowest pores up, as the fitted volume is: nothing
        // at 25 A, all 0.4 cm3/g at 200 A.
        const CReportGraphData* graph = editor->GetResultGraph();
        for (std::size_t i = 0; graph != nullptr && i < graph->GetCurveCount(); ++i) {
            const CRSGraphCurveData* curve = graph->GetCurveAt(i);
            if (curve->GetTitle().ToUtf8() != "reference : " + volume)
                continue;
            const std::vector<double>& x = curve->slots[0].bound->Values();
            const std::vector<double>& y = curve->slots[1].bound->Values();
            ASSERT_EQ(y.size(), x.size());
            const auto [narrowest, widest] = std::minmax_element(x.begin(), x.end());
            EXPECT_NEAR(y[static_cast<std::size_t>(narrowest - x.begin())], 0.0, 1e-12);
            EXPECT_NEAR(y[static_cast<std::size_t>(widest - x.begin())], 0.4, 1e-12);
        }
        editor->GetResultWindow()->grab().save(
            QString::fromStdString(progtest::OutputFile("program_dft_imported_overlay.png")));

        // The editor's command switches the overlay off: the pane is built
        // again without the imported curves.
        editor->OnMenuCommand(kCmdOverlayImported);
        progtest::Settle(loop, 10);
        auto* view = dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front());
        editor = view ? dynamic_cast<CDFTInteractiveEditor*>(view->GetWidget()) : nullptr;
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(ImportedCurveTitles(*editor).empty());

        docFrame->SetPresentation(0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
