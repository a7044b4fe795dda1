// The DFT editors in the running program: the synthetic sample opened with
// File > Open, its report options choosing the DFT pore-size report, a
// small slit kernel written into the data root's "models" folder (a fresh
// data root has none) and read through the model list. The presentation
// list offers the DFT interactive editor; chosen, it becomes the frame's
// view and its regularization scan runs to the end on the program's own
// idle queue. Pictures: program_dft_editor.png, program_dft_result.png,
// program_dft_scan.png. The report options editor's Edit button opens the
// DFT options form beside it.

#include <QPushButton>

#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "calc/CDFTModelList.h"
#include "calc/DFTTestModels.h"
#include "datafiles/CFileSubsystem.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/MainWindow.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework_ui/ReportOptionsEditorRegistry.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize_ui/CDFTInteractiveEditor.h"
#include "reports/poresize_ui/CDFTReportEditor.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize_ui/CDubininInteractiveEditor.h"
#include "reports/poresize_ui/CDubininReportEditor.h"
#include "reports/viewer_ui/GraphWindow.h"
#include "sample/CGasAdsSample.h"

namespace {

constexpr std::int32_t kDftDirSamples = 1;
constexpr std::uint16_t kDFTPoreSizeId = 118;

} // namespace

TEST(ProgramDFTEditors, TheInteractiveEditorScansOnTheProgramsIdleQueue)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop, 1500, 1000);
        ASSERT_NE(frame, nullptr);
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        ASSERT_NE(files->GetIdleQueue(), nullptr);
        ASSERT_TRUE(loop.HasIdleHandler()) << "the program runs no idle work";

        // A small kernel for nitrogen at 77 K in the data root's models folder.
        const std::string models = os::GetDataRoot() + "/models";
        os::CreateDirectories(models);
        const test::DFTTestKernel kernel = test::MakeTestKernel(kDFTSlit, 40, 30);
        ASSERT_TRUE(test::WriteTestModel(models + "/SLIT.DF3", kernel));
        CDFTModelList::Instance().RemoveAll();
        ASSERT_TRUE(CDFTModelList::Instance().AddFolder(models));
        // Beside the model every fresh data root gets.
        ASSERT_EQ(CDFTModelList::Instance().GetCount(), 2u);
        ASSERT_GE(CDFTModelList::Instance().Find(kernel.header), 0);

        const std::string samples = files->GetSelectorInfo(kDftDirSamples).GetFolder().ToUtf8();
        os::CreateDirectories(samples);
        const std::string samplePath = samples + "/SYNTHETIC.SMP";
        ASSERT_TRUE(synth::SaveFixtureAs(samplePath));
        progtest::CDialogAnswers answers;
        auto* docFrame = progtest::OpenByFileOpen(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr);
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);

        // The sample's options choose the DFT pore-size report with the kernel.
        ASSERT_TRUE(options->GetOptions().AddSelectedReport(kDFTPoreSizeId) ||
                    options->GetOptions().IsReportSelected(kDFTPoreSizeId));
        auto* type = dynamic_cast<CDFTReportType*>(options->GetOptions().GetReportList().FindReport(kDFTPoreSizeId));
        ASSERT_NE(type, nullptr);
        static_cast<CDFTModelSpecBase&>(type->modelSpec) = kernel.header;
        docFrame->SetPresentation(0);
        progtest::Settle(loop);

        // The presentation list offers the DFT editor.
        ASSERT_TRUE(docFrame->HasPresentationList());
        const auto entries = docFrame->GetPresentationEntries();
        int dftEntry = -1;
        std::string names;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            names += entries[i].first.ToUtf8() + "; ";
            if (entries[i].first.ToUtf8().find("DFT Pore Size") != std::string::npos)
                dftEntry = static_cast<int>(i);
        }
        ASSERT_GE(dftEntry, 0) << names;
        ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
        ASSERT_NE(list, nullptr);
        list->ChooseItem(dftEntry);
        progtest::Settle(loop, 10);
        ASSERT_EQ(docFrame->GetViewList().size(), 1u);
        auto* view = dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front());
        ASSERT_NE(view, nullptr) << "the DFT editor is not the frame's view";
        auto* editor = dynamic_cast<CDFTInteractiveEditor*>(view->GetWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetDFTReportType(), type);
        EXPECT_EQ(type->GetCalcCount(), 1u);
        ASSERT_EQ(type->GetCalc(0)->status, CDFTCalc::kOk) << CDFTReportType::StatusText(type->GetCalc(0)->status, {}).ToUtf8();

        // The program's own idle loop runs the scan to its end.
        for (int round = 0; round < 200 && editor->IsCalculationPending(); ++round)
            loop.Idle(2 + round);
        EXPECT_FALSE(editor->IsCalculationPending());
        EXPECT_TRUE(type->IsCalculationComplete(editor->GetDataSets()));
        EXPECT_EQ(editor->GetScanGraph()->GetSubtitleItem()->GetText().ToUtf8(),
                  "15 of 15 regularization fits computed");
        progtest::Settle(loop);
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("program_dft_editor.png"));
        editor->GetResultWindow()->grab().save(QString::fromStdString(progtest::OutputFile("program_dft_result.png")));
        editor->GetScanWindow()->grab().save(QString::fromStdString(progtest::OutputFile("program_dft_scan.png")));

        // The options form is the DFT type's editor in the report options.
        EXPECT_TRUE(HasReportOptionsEditor(type));
        list->ChooseItem(0);
        progtest::Settle(loop);

        // The Dubinin report's two editors are presentations too; the
        // Astakhov one opens on the sample's points.
        options->GetOptions().AddSelectedReport(109);
        auto* dubinin = dynamic_cast<CDubininReportType*>(options->GetOptions().GetReportList().FindReport(109));
        ASSERT_NE(dubinin, nullptr);
        EXPECT_TRUE(HasReportOptionsEditor(dubinin));
        docFrame->SetPresentation(0);
        progtest::Settle(loop);
        int astakhovEntry = -1;
        const auto withDubinin = docFrame->GetPresentationEntries();
        for (std::size_t i = 0; i < withDubinin.size(); ++i)
            if (withDubinin[i].first.ToUtf8() == "Dubinin-Astakhov")
                astakhovEntry = static_cast<int>(i);
        ASSERT_GE(astakhovEntry, 0);
        list->ChooseItem(astakhovEntry);
        progtest::Settle(loop, 10);
        ASSERT_EQ(docFrame->GetViewList().size(), 1u);
        auto* dubView = dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front());
        ASSERT_NE(dubView, nullptr);
        auto* dubEditor = dynamic_cast<CDubininInteractiveEditor*>(dubView->GetWidget());
        ASSERT_NE(dubEditor, nullptr);
        EXPECT_EQ(dubEditor->GetEditorNumber(), 1);
        // Its form opens the adsorbate parameters in the sample's frame.
        ASSERT_NE(dubEditor->GetForm(), nullptr);
        EXPECT_TRUE(dubEditor->GetForm()->GetAdsorbateButton()->isEnabled());
        EXPECT_NE(dubinin->GetResult(0), nullptr);
        // Its transform graph draws the fit range's points with the fitted
        // line, the other points on the chained curve.
        CReportGraphData* pane = dubEditor->GetPaneGraph(0);
        ASSERT_NE(pane, nullptr);
        ASSERT_GT(pane->GetCurveCount(), 0u);
        ASSERT_NE(pane->GetCurveAt(0)->chained, nullptr);
        EXPECT_NE(pane->GetCurveAt(0)->fit, nullptr);
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("program_dubinin_editor.png"));
        list->ChooseItem(0);
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}
