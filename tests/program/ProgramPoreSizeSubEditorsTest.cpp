// The DFT and Dubinin options forms' sub-editors in the running program:
// the synthetic sample opened with File > Open, the DFT pore-size and
// Dubinin rows of its report-options page ticked and opened with Edit; the
// DFT form's Edit button on a result graph opens that graph's options, the
// Dubinin form's adsorbate button the adsorbate coefficients and its
// output list's pore-size plot entry that plot's options, each in a child
// window of the sample's frame found by its identity. The DFT
// dual-model form's Open button shows its dual sample in a frame of its
// own; its interactive editor, picked in the presentation list, offers the
// range radios. Pictures: program_dft_result_graph_editor.png,
// program_dubinin_adsorbate_editor.png, program_dubinin_plot_editor.png,
// program_dft_dual_editor.png.

#include "ProgramSampleSupport.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "calc/CDFTModelList.h"
#include "calc/DFTTestModels.h"
#include "forms/CKVCheckListBoxField.h"
#include "platform/os/DataRoot.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize_ui/CDFTInteractiveEditor.h"
#include "reports/poresize_ui/CDFTReportEditor.h"
#include "reports/poresize_ui/CDFTResultGraphEditor.h"
#include "reports/poresize_ui/CDubininReportEditor.h"
#include "reports/poresize_ui/DubininAdsEditor.h"
#include "sample/CGasAdsSample.h"

namespace {

// Ticks the report's row on the page, selects it and presses Edit; the
// widget form in the child window that opens (its template the form's).
template <class Form>
Form* EditRow(CGasAdsReportOptEditor& page, CDocFrame& docFrame, std::uint16_t reportId, int formTemplate,
              os::CTestEventLoop& loop)
{
    CReportOptionsBase* options = page.GetOptions();
    int row = -1;
    for (int r = 0; page.PositionOfRow(r) >= 0; ++r)
        if (options->GetReportList().GetAt(static_cast<std::uint16_t>(page.PositionOfRow(r)))->GetReportId() ==
            reportId)
            row = r;
    EXPECT_GE(row, 0) << "report " << reportId << " is not listed";
    if (row < 0)
        return nullptr;
    if (!options->IsReportSelected(reportId))
        page.GetReportListField()->SetCheckAndNotify(row, true);
    page.GetReportListField()->OnControlSelChanged(row);
    EXPECT_TRUE(page.OpenSelectedReport()) << "the Edit button opened nothing";
    progtest::Settle(loop);
    const int child = docFrame.FindChildIndex(formTemplate);
    EXPECT_GE(child, 0) << "no child window holds form " << formTemplate;
    if (child < 0)
        return nullptr;
    auto* view = dynamic_cast<CWidgetEditorView*>(docFrame.GetChild(child)->FindViewByTemplate(formTemplate));
    return view != nullptr ? dynamic_cast<Form*>(view->GetWidget()) : nullptr;
}

void SavePicture(Editor* editor, const std::string& name)
{
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->GetWnd(), nullptr);
    ui::ProcessEvents();
    EXPECT_TRUE(editor->GetWnd()->SaveImage(progtest::OutputFile(name)));
}

} // namespace

TEST(ProgramPoreSizeSubEditors, TheDFTAndDubininFormsOpenTheirSubEditorsAndTheDualEditorItsRangeRadios)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1500, 1000});
        // A small kernel for nitrogen at 77 K in the data root's models folder.
        const std::string models = os::GetDataRoot() + "/models";
        os::CreateDirectories(models);
        const test::DFTTestKernel kernel = test::MakeTestKernel(kDFTSlit, 40, 30);
        ASSERT_TRUE(test::WriteTestModel(models + "/SLIT.DF3", kernel));
        CDFTModelList::Instance().RemoveAll();
        ASSERT_TRUE(CDFTModelList::Instance().AddFolder(models));

        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";

        // DFT pore size: Edit, then the cumulative pore volume graph's options.
        auto* dft = EditRow<CDFTReportEditor>(*page, *docFrame, 118, 5284, loop);
        ASSERT_NE(dft, nullptr) << "the DFT options form did not open";
        CDFTReportType& type = dft->GetReportType();
        // The form names the sample whose options it edits (its description line 1).
        if (auto* owner = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset()); owner != nullptr) {
            EXPECT_EQ(dft->GetSampleDescriptionLabel()->text().toStdString(),
                      owner->GetSampleInfoConst()->GetDescriptionText(1).ToUtf8());
        }
        EXPECT_FALSE(dft->GetSampleDescriptionLabel()->text().isEmpty());
        int volumeRow = -1;
        for (std::size_t i = 0; i < type.items.size(); ++i)
            if (type.items[i].kind == SDFTItem::kResultGraph && type.items[i].plotKind == 5)
                volumeRow = static_cast<int>(i);
        ASSERT_GE(volumeRow, 0);
        dft->GetSubReportList()->setCurrentRow(volumeRow);
        ASSERT_TRUE(dft->GetOptionsButton()->isEnabled());
        dft->GetOptionsButton()->click();
        progtest::Settle(loop);
        const int graphIdentity = CDFTResultGraphEditor::IdentityOf(type.items[static_cast<std::size_t>(volumeRow)].graph);
        const int graphChild = docFrame->FindChildIndex(graphIdentity);
        ASSERT_GE(graphChild, 0) << "the graph's options are no child of the sample's frame";
        auto* graphEditor =
            dynamic_cast<CDFTResultGraphEditor*>(docFrame->GetChild(graphChild)->FindViewByTemplate(graphIdentity));
        ASSERT_NE(graphEditor, nullptr);
        EXPECT_TRUE(graphEditor->ChooseSecondPlot(10));
        EXPECT_EQ(type.items[static_cast<std::size_t>(volumeRow)].graph.secondPlot, 10);
        SavePicture(graphEditor, "program_dft_result_graph_editor.png");
        dft->GetOptionsButton()->click();
        progtest::Settle(loop);
        EXPECT_EQ(docFrame->FindChildIndex(graphIdentity), graphChild) << "asked again, the open one is shown";

        // Dubinin: Edit, then the adsorbate coefficients.
        auto* dubinin = EditRow<CDubininReportEditor>(*page, *docFrame, 109, 5165, loop);
        ASSERT_NE(dubinin, nullptr) << "the Dubinin options form did not open";
        ASSERT_TRUE(dubinin->GetAdsorbateButton()->isEnabled());
        dubinin->GetAdsorbateButton()->click();
        progtest::Settle(loop);
        const int adsChild = docFrame->FindChildIndex(DubininAdsEditor::kTemplate);
        ASSERT_GE(adsChild, 0) << "the adsorbate coefficients are no child of the sample's frame";
        auto* ads = dynamic_cast<DubininAdsEditor*>(
            docFrame->GetChild(adsChild)->FindViewByTemplate(DubininAdsEditor::kTemplate));
        ASSERT_NE(ads, nullptr);
        EXPECT_EQ(ads->GetShownName(0).ToUtf8(), "N2");
        SavePicture(ads, "program_dubinin_adsorbate_editor.png");
        // Its pore-size plot's options: a child window of the frame too.
        dubinin->GetOutputList()->setCurrentRow(2);
        ASSERT_TRUE(dubinin->GetOutputButton()->isEnabled());
        dubinin->GetOutputButton()->click();
        progtest::Settle(loop);
        const int plotChild = docFrame->FindChildIndex(5150);
        ASSERT_GE(plotChild, 0) << "the pore-size plot's options are no child of the sample's frame";
        ASSERT_NE(dubinin->GetPlotEditor(true), nullptr);
        EXPECT_FALSE(dubinin->GetPlotEditor(true)->isWindow());
        EXPECT_NE(docFrame->GetChild(plotChild)->GetCaption().ToUtf8().find(CStr(5632).ToUtf8()), std::string::npos)
            << docFrame->GetChild(plotChild)->GetCaption().ToUtf8();
        SavePicture(docFrame->GetChild(plotChild)->FindViewByTemplate(5150), "program_dubinin_plot_editor.png");

        // The dual-model form: a second sample file as the dual sample, and
        // its Open button shows it in a frame of its own.
        auto* dualForm = EditRow<CDFTReportEditor>(*page, *docFrame, 125, 5467, loop);
        ASSERT_NE(dualForm, nullptr) << "the dual-model options form did not open";
        const std::string dualPath = path.substr(0, path.rfind('/')) + "/DUAL.SMP";
        ASSERT_TRUE(synth::SaveFixtureAs(dualPath));
        dualForm->SetDualSample(CStr::FromUtf8(dualPath));
        ASSERT_TRUE(dualForm->GetDualOpenButton()->isEnabled());
        dualForm->GetDualOpenButton()->click();
        progtest::Settle(loop);
        CContainer* dualFrame = GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(dualPath)));
        ASSERT_NE(dualFrame, nullptr) << "Open did not show the dual sample";
        EXPECT_NE(dualFrame, docFrame);
        GetMainFrameBase()->ActivateContainer(*docFrame);
        progtest::Settle(loop);

        // The dual-model report's interactive editor, from the presentation list.
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        options->GetOptions().AddSelectedReport(125);
        auto* dualType = dynamic_cast<CDFTReportType*>(options->GetOptions().GetReportList().FindReport(125));
        ASSERT_NE(dualType, nullptr);
        static_cast<CDFTModelSpecBase&>(dualType->modelSpec) = kernel.header;
        docFrame->SetPresentation(0);
        progtest::Settle(loop);
        const auto entries = docFrame->GetPresentationEntries();
        int dualEntry = -1;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].first.ToUtf8() == CStr(7445).ToUtf8())
                dualEntry = static_cast<int>(i);
        ASSERT_GE(dualEntry, 0) << "the presentation list offers no dual-model editor";
        ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
        ASSERT_NE(list, nullptr);
        list->ChooseItem(dualEntry);
        progtest::Settle(loop, 10);
        ASSERT_EQ(docFrame->GetViewList().size(), 1u);
        auto* view = dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front());
        ASSERT_NE(view, nullptr);
        auto* editor = dynamic_cast<CDFTInteractiveEditor*>(view->GetWidget());
        ASSERT_NE(editor, nullptr);
        QRadioButton* dualRadio = editor->GetRangeRadio(CDFTInteractiveEditor::kDualRange);
        ASSERT_NE(dualRadio, nullptr);
        EXPECT_TRUE(dualRadio->isVisible());
        dualRadio->click();
        EXPECT_EQ(editor->GetRangeFilter(), CDFTInteractiveEditor::kDualRange);
        for (int round = 0; round < 200 && editor->IsCalculationPending(); ++round)
            loop.Idle(2 + round);
        progtest::Settle(loop);
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("program_dft_dual_editor.png"));
        list->ChooseItem(0);
        progtest::Settle(loop);
        CDFTModelList::Instance().RemoveAll();
        // The changed options are not saved when the program closes.
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0) << answers.ShownBoxes();
    EXPECT_TRUE(ran);
}
