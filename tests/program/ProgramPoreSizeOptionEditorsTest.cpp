// The pore-size report editors in the running program: a sample opened
// with File > Open, BJH adsorption ticked on its report-options page, the
// row's Edit button opens the BJH options editor in a child window of the
// document frame, and from it the tabular options (with the fixed
// pore-size table) and a plot's options.
// The Langmuir, BJH and HK interactive editors are picked in the document
// frame's presentation list and each becomes the frame's view.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "app/CTabPanel.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CKVGridField.h"
#include "platform/os/Files.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/editors/InteractiveReportRules.h"
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/isotherm_ui/CLangmuirInteractiveEditor.h"
#include "reports/poresize_ui/CBJHInteractiveEditor.h"
#include "reports/poresize_ui/CDFTInteractiveEditor.h"
#include "reports/poresize_ui/CHKInteractiveEditor.h"
#include "reports/poresize_ui/CImportedDataDialog.h"
#include "sample/CGasAdsSample.h"

#include <QApplication>
#include <QTimer>
#include <vector>
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CFixedPoreTable.h"
#include "reports/poresize_ui/BJHPoreTableEditor.h"
#include "reports/poresize_ui/BJHTabularEditor.h"
#include "reports/poresize_ui/CBJHEditor.h"
#include "reports/poresize_ui/CBJHPlotEditor.h"
#include "reports/poresize_ui/CHKEditor.h"
#include "reports/poresize_ui/CMPEditor.h"

namespace {

void SaveWindowPicture(Editor* editor, const std::string& name)
{
    ASSERT_NE(editor, nullptr);
    ui::IWindow* w = editor->GetWnd();
    ASSERT_NE(w, nullptr);
    ui::ProcessEvents();
    EXPECT_TRUE(w->SaveImage(progtest::OutputFile(name)));
}

} // namespace

TEST(ProgramPoreSizeOptionEditors, TheBJHRowsEditButtonOpensTheBJHEditorAndItsSubEditors)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string samplePath = progtest::SaveSyntheticSample();
        ASSERT_FALSE(samplePath.empty());

        // File > Open, then the full editor's Report Options tab.
        auto* docFrame = progtest::OpenByFileOpen(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        docFrame->SetPresentation(1);
        progtest::Settle(loop);
        auto* page = dynamic_cast<CGasAdsReportOptEditor*>(docFrame->FindViewByTemplate(CGasAdsReportOptEditor::kTemplate));
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        docFrame->GetTabPanel()->OnTabSelected(docFrame->IndexOfView(page));
        progtest::Settle(loop);

        // The BJH adsorption row: ticked, selected, Edit.
        CReportOptionsBase* options = page->GetOptions();
        int row = -1;
        for (int r = 0; page->PositionOfRow(r) >= 0; ++r)
            if (options->GetReportList().GetAt(static_cast<std::uint16_t>(page->PositionOfRow(r)))->GetReportId() ==
                ReportID::kBJHAdsorption)
                row = r;
        ASSERT_GE(row, 0) << "BJH adsorption is not listed";
        if (!options->IsReportSelected(ReportID::kBJHAdsorption))
            page->GetReportListField()->SetCheckAndNotify(row, true);
        EXPECT_TRUE(options->IsReportSelected(ReportID::kBJHAdsorption));
        page->GetReportListField()->OnControlSelChanged(row);
        EXPECT_TRUE(page->OpenSelectedReport()) << "the Edit button opened nothing";
        progtest::Settle(loop);
        const int child = docFrame->FindChildIndex(5115);
        ASSERT_GE(child, 0) << "no child window holds the BJH options editor";
        auto* editor = dynamic_cast<CBJHEditor*>(docFrame->GetChild(child)->FindViewByTemplate(5115));
        ASSERT_NE(editor, nullptr);
        auto* bjh = dynamic_cast<CBJHBaseReportType*>(
            options->GetReportList().GetAt(static_cast<std::uint16_t>(page->PositionOfRow(row))));
        ASSERT_NE(bjh, nullptr);
        EXPECT_EQ(editor->GetReportType(), bjh) << "the editor edits another report type";
        SaveWindowPicture(editor, "program_bjh_options_editor.png");

        // Edit again shows the open editor instead of a second one.
        EXPECT_TRUE(page->OpenSelectedReport());
        progtest::Settle(loop);
        EXPECT_EQ(docFrame->FindChildIndex(5115), child);

        // The output list's tabular entry and plot 2.
        Editor* tabular = editor->OpenOutputEditor(0);
        progtest::Settle(loop);
        ASSERT_NE(dynamic_cast<BJHTabularEditor*>(tabular), nullptr);
        EXPECT_GE(docFrame->FindChildIndex(5129), 0) << "the tabular options are no child of the sample's frame";
        SaveWindowPicture(tabular, "program_bjh_tabular_editor.png");

        // The fixed pore sizes: their radio, then Edit Table; Insert on the
        // first row of 90000, 10 Å, where 2 x 90000 - 10 passes the largest
        // pore size, keeps the sizes falling and within the limits.
        ui::IWindow* tabularWindow = tabular->GetWnd();
        ASSERT_NE(tabularWindow, nullptr);
        tabularWindow->FindControl(BJHTabularEditor::kFixedTable)->Click();
        tabularWindow->FindControl(BJHTabularEditor::kEditTable)->Click();
        progtest::Settle(loop);
        const int tableChild = docFrame->FindChildIndex(BJHPoreTableEditor::kTemplate);
        ASSERT_GE(tableChild, 0) << "Edit Table opened no child window";
        auto* poreTable = dynamic_cast<BJHPoreTableEditor*>(
            docFrame->GetChild(tableChild)->FindViewByTemplate(BJHPoreTableEditor::kTemplate));
        ASSERT_NE(poreTable, nullptr);
        bjh->fixedPoreTable.rows = {90000.0, 10.0};
        poreTable->GetTable()->Refresh();
        poreTable->GetTable()->GetGrid()->SetFocusCellAt(0, 0);
        poreTable->GetWnd()->FindControl(BJHPoreTableEditor::kInsert)->Click();
        progtest::Settle(loop);
        const std::vector<double>& sizes = bjh->fixedPoreTable.rows;
        ASSERT_EQ(sizes.size(), 3u) << "Insert added no row";
        EXPECT_LE(sizes[0], CFixedPoreTable::kMaxSize);
        EXPECT_GT(sizes[0], sizes[1]) << "the new first row is not above the old one";
        EXPECT_GT(sizes[1], sizes[2]);
        // The changed table is the sample's: saved, the program closes
        // without asking.
        ASSERT_NE(docFrame->Save(false), 0);
        progtest::Settle(loop);
        Editor* plot = editor->OpenOutputEditor(2);
        progtest::Settle(loop);
        ASSERT_NE(dynamic_cast<CBJHPlotEditor*>(plot), nullptr);
        EXPECT_GE(docFrame->FindChildIndex(5131), 0);
        SaveWindowPicture(plot, "program_bjh_plot_editor.png");

        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// The Horvath-Kawazoe and MP rows of the report-options page open their
// options editors from the Edit button too, each in a child window found
// by its own identity (5140, 5144).
TEST(ProgramPoreSizeOptionEditors, TheHKAndMPRowsEditButtonsOpenTheirEditors)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        docFrame->SetPresentation(1);
        progtest::Settle(loop);
        auto* page = dynamic_cast<CGasAdsReportOptEditor*>(docFrame->FindViewByTemplate(CGasAdsReportOptEditor::kTemplate));
        ASSERT_NE(page, nullptr);
        docFrame->GetTabPanel()->OnTabSelected(docFrame->IndexOfView(page));
        progtest::Settle(loop);
        CReportOptionsBase* options = page->GetOptions();
        for (const std::uint16_t id : {std::uint16_t{108}, std::uint16_t{110}}) {
            SCOPED_TRACE(id);
            int row = -1;
            for (int r = 0; page->PositionOfRow(r) >= 0; ++r)
                if (options->GetReportList().GetAt(static_cast<std::uint16_t>(page->PositionOfRow(r)))->GetReportId() == id)
                    row = r;
            ASSERT_GE(row, 0) << "the report is not listed";
            page->GetReportListField()->OnControlSelChanged(row);
            EXPECT_TRUE(page->OpenSelectedReport()) << "the Edit button opened nothing";
            progtest::Settle(loop);
        }
        const int hk = docFrame->FindChildIndex(CHKEditor::kTemplate);
        const int mp = docFrame->FindChildIndex(CMPEditor::kTemplate);
        ASSERT_GE(hk, 0);
        ASSERT_GE(mp, 0);
        EXPECT_NE(hk, mp);
        auto* hkEditor = dynamic_cast<CHKEditor*>(docFrame->GetChild(hk)->FindViewByTemplate(CHKEditor::kTemplate));
        ASSERT_NE(hkEditor, nullptr);
        SaveWindowPicture(hkEditor, "program_hk_options_editor.png");
        // HK plot 1 opens beside the MP editor, not onto it.
        ASSERT_NE(hkEditor->OpenOutputEditor(1), nullptr);
        progtest::Settle(loop);
        EXPECT_GE(docFrame->FindChildIndex(5157), 0);
        EXPECT_EQ(docFrame->FindChildIndex(CMPEditor::kTemplate), mp);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// The sample's Langmuir, BJH adsorption and HK reports chosen: each one's
// interactive editor is an entry of the frame's presentation list, and
// picking it makes the editor the frame's only view. The BJH editor's
// context command "edit imported data" runs the imported pore-data dialog.
TEST(ProgramPoreSizeOptionEditors, TheLangmuirBJHAndHKEditorsArePickedFromThePresentationList)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* sampleOptions = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(sampleOptions, nullptr);
        auto& options = sampleOptions->GetOptions();
        for (const std::uint16_t id : {ReportID::kLangmuir, ReportID::kBJHAdsorption, ReportID::kHorvathKawazoe})
            if (!options.IsReportSelected(id))
                options.AddSelectedReport(id);

        // Picks the report's editor in the presentation list; the frame's view
        // afterwards holds the widget.
        auto pick = [&](std::uint16_t id) -> QWidget* {
            const CReportType* type = dynamic_cast<const CReportType*>(options.GetReportList().FindReport(id));
            if (type == nullptr || !docFrame->HasPresentationList())
                return nullptr;
            const auto entries = docFrame->GetPresentationEntries();
            int entry = -1;
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (entries[i].second >= 2 && entries[i].first == type->GetDisplayText(0))
                    entry = static_cast<int>(i);
            if (entry < 0)
                return nullptr;
            ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
            if (list == nullptr)
                return nullptr;
            list->ChooseItem(0);
            progtest::Settle(loop);
            list->ChooseItem(entry);
            progtest::Settle(loop, 10);
            if (docFrame->GetViewList().size() != 1u)
                return nullptr;
            auto* view = dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front());
            return view != nullptr ? view->GetWidget() : nullptr;
        };

        auto* langmuir = dynamic_cast<CLangmuirInteractiveEditor*>(pick(ReportID::kLangmuir));
        ASSERT_NE(langmuir, nullptr) << "the Langmuir editor is not picked from the presentation list";
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("program_langmuir_interactive_editor.png"));
        auto* hk = dynamic_cast<CHKInteractiveEditor*>(pick(ReportID::kHorvathKawazoe));
        ASSERT_NE(hk, nullptr) << "the HK editor is not picked from the presentation list";
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("program_hk_interactive_editor.png"));
        auto* interactive = dynamic_cast<CBJHInteractiveEditor*>(pick(ReportID::kBJHAdsorption));
        ASSERT_NE(interactive, nullptr) << "the BJH editor is not picked from the presentation list";
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("program_bjh_interactive_editor.png"));
        EXPECT_FALSE(docFrame->IsModified()) << "opening the editors changed the sample";

        // Its context command "edit imported data" runs the imported
        // pore-data dialog on the sample's report options (cancelled here).
        bool dialogShown = false;
        const SImportedDataUi saved = ImportedDataUi();
        ImportedDataUi().runDialog = [&](CKVFormDialog& dialog) {
            QTimer::singleShot(0, [&]() {
                dialogShown = dialog.GetWnd() != nullptr;
                if (dialog.GetWnd() != nullptr) {
                    dialog.GetWnd()->SaveImage(progtest::OutputFile("program_imported_data_dialog.png"));
                    dialog.GetWnd()->EndModal(ui::kIdCancel);
                }
            });
            return dialog.RunModal();
        };
        interactive->OnMenuCommand(kCmdEditImported);
        EXPECT_TRUE(dialogShown) << "the imported pore-data dialog did not open";
        // The DFT pore-size editor's range window has the same command.
        auto* dft = dynamic_cast<CDFTInteractiveEditor*>(pick(ReportID::kDFTPoreSize));
        ASSERT_NE(dft, nullptr) << "the DFT editor is not picked from the presentation list";
        dialogShown = false;
        dft->OnMenuCommand(kCmdEditImported);
        ImportedDataUi() = saved;
        EXPECT_TRUE(dialogShown) << "the DFT editor's edit imported data opened no dialog";
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
