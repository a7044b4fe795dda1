// The surface-area options editors in the running program: a sample opened
// with File > Open, its report options page (Report Options tab) ticks the
// summary and Langmuir reports, and the Edit button opens the summary's
// options editor and the Langmuir one beside the page; File > Heat of
// Adsorption runs the heat-of-adsorption editor, whole on a 1024x768 screen.

#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "app/CDocFrame.h"
#include "app/CTabPanel.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CKVCheckListBoxField.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/isotherm/CFPlotReportType.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm_ui/CFPlotEditor.h"
#include "reports/isotherm_ui/CHOAReportEditor.h"
#include "reports/isotherm_ui/CLangmuirEditor.h"
#include "reports/isotherm_ui/CSummaryEditor.h"

namespace {
constexpr std::int32_t kIsothermEditorsSampleKind = 1;

} // namespace

TEST(ProgramIsothermOptionEditors, TheReportOptionsPageOpensTheSummaryAndLangmuirEditors)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop, 1400, 1000);
        ASSERT_NE(frame, nullptr);
        // File > Open (command 1035), the full editor's Report Options tab.
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        const CFileSpec sample(CStr::FromUtf8(samplePath));
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        CReportOptionsBase* options = page->GetOptions();
        ASSERT_NE(options, nullptr);

        for (std::uint16_t id : {std::uint16_t(100), std::uint16_t(ReportID::kLangmuir), std::uint16_t(117)}) {
            SCOPED_TRACE(id);
            int row = -1;
            for (int r = 0; page->PositionOfRow(r) >= 0; ++r)
                if (options->GetReportList().GetAt(static_cast<std::uint16_t>(page->PositionOfRow(r)))->GetReportId() == id)
                    row = r;
            ASSERT_GE(row, 0) << "the report is not listed";
            if (!options->IsReportSelected(id))
                page->GetReportListField()->SetCheckAndNotify(row, true);
            EXPECT_TRUE(options->IsReportSelected(id));
            // Select the row, then the Edit button.
            page->GetReportListField()->SetSelection(row, true);
            page->OnRowSelected(row);
            ui::IControl* edit = page->GetWnd()->FindControl(CGasAdsReportOptEditor::kEditReport);
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(edit->IsEnabled()) << "no editor for the report";
            edit->Click();
            progtest::Settle(loop);
            const int templateId = id == 100 ? 5260 : id == 117 ? 5277 : 5113;
            // A child window of the sample's frame, found by its template.
            const int child = docFrame->FindChildIndex(templateId);
            ASSERT_GE(child, 0) << "the Edit button opened no editor";
            auto* window = dynamic_cast<CDocFrame*>(docFrame->GetChildWindow(child));
            ASSERT_NE(window, nullptr);
            Editor* opened = window->FindViewByTemplate(templateId);
            if (opened == nullptr && !window->GetViewList().empty())
                opened = window->GetViewList().front();
            ASSERT_NE(opened, nullptr);
            if (id == 100) {
                auto* summary = dynamic_cast<CSummaryEditor*>(opened);
                ASSERT_NE(summary, nullptr);
                // Select none reaches the sample's summary options.
                summary->GetWnd()->FindControl(CSummaryEditor::kSelectNone)->Click();
                EXPECT_FALSE(summary->GetWnd()->FindControl(11502)->GetCheck() == 1);
                EXPECT_TRUE(summary->GetWnd()->SaveImage(progtest::OutputFile("program_summary_options_editor.png")));
            } else if (id == 117) {
                // The f-plot takes a reference sample's isotherm (relative
                // pressure, quantity adsorbed) into its options.
                auto* fplot = dynamic_cast<CFPlotEditor*>(opened);
                ASSERT_NE(fplot, nullptr);
                ASSERT_TRUE(fplot->TakeReference(sample));
                const CReportTypeBase* type = nullptr;
                for (std::uint16_t i = 0; i < options->GetReportList().GetCount(); ++i)
                    if (options->GetReportList().GetAt(i)->GetReportId() == 117)
                        type = options->GetReportList().GetAt(i);
                auto* fplotType = dynamic_cast<const CFPlotReportType*>(type);
                ASSERT_NE(fplotType, nullptr);
                auto& points = const_cast<CFPlotReportType*>(fplotType)->ReferencePoints();
                ASSERT_GT(points.size(), 5u);
                for (const CKVPoint& p : points)
                    EXPECT_TRUE(p.x > 0.0 && p.x < 1.0 && p.y > 0.0) << p.x << " " << p.y;
                EXPECT_TRUE(fplot->GetWnd()->SaveImage(progtest::OutputFile("program_fplot_options_editor.png")));
            } else {
                ASSERT_NE(dynamic_cast<CLangmuirEditor*>(opened), nullptr);
                EXPECT_TRUE(opened->GetWnd()->SaveImage(progtest::OutputFile("program_langmuir_options_editor.png")));
            }
        }
        // The sample's own summary options took the change; File > Save All
        // keeps it.
        const CReportTypeBase* summary = nullptr;
        for (std::uint16_t i = 0; i < options->GetReportList().GetCount(); ++i)
            if (options->GetReportList().GetAt(i)->GetReportId() == 100)
                summary = options->GetReportList().GetAt(i);
        ASSERT_NE(dynamic_cast<const CSummaryReportType*>(summary), nullptr);
        EXPECT_FALSE(static_cast<const CSummaryReportType*>(summary)->IsIncluded(1));
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);

        // File > Heat of Adsorption (command 1178) runs the heat-of-adsorption
        // editor; it writes its state file when it opens.
        std::string fileItem;
        for (const ui::SMenuNode& popup : frame->GetMenuBar().children)
            for (const ui::SMenuNode& node : popup.children)
                if (node.id == CHOAReportEditor::kMenuCommand)
                    fileItem = popup.text.ToUtf8() + " > " + node.text.ToUtf8();
        EXPECT_NE(fileItem.find("Heat of Adsorption"), std::string::npos) << "the menu has no heat-of-adsorption command";
        // It opens whole on a 1024x768 screen: no larger than the largest
        // dialog, no sideways scroll bar under its fields (its filled folder
        // field outgrew the width it was given), no text cut.
        bool pictured = false;
        std::string hoaFaults;
        int tries = 0;
        std::function<void()> look = [&]() {
            // The dialog as the user sees it: shown, its filled fields laid out.
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog && !dialog->isVisible() && ++tries < 100) {
                QTimer::singleShot(10, look);
                return;
            }
            if (dialog) {
                QApplication::processEvents();
                if (dialog->width() > ui::kMaxDialogClient.cx || dialog->height() > ui::kMaxDialogClient.cy)
                    hoaFaults += " is " + std::to_string(dialog->width()) + "x" + std::to_string(dialog->height());
                for (QScrollArea* scroll : dialog->findChildren<QScrollArea*>())
                    if (scroll->horizontalScrollBar()->isVisibleTo(dialog))
                        hoaFaults += " scrolls sideways: " + std::to_string(scroll->widget()->width()) +
                                     " px in a view of " + std::to_string(scroll->viewport()->width());
                for (const std::string& cut : progtest::CutTexts(*dialog))
                    hoaFaults += " text cut: " + cut;
                pictured = dialog->grab().save(QString::fromStdString(progtest::OutputFile("program_hoa_editor.png")));
            }
        };
        QTimer::singleShot(0, look);
        frame->OnCommand(CHOAReportEditor::kMenuCommand, 0);
        progtest::Settle(loop);
        EXPECT_TRUE(pictured) << "no modal editor opened";
        EXPECT_EQ(hoaFaults, "") << "the heat-of-adsorption editor";
        EXPECT_TRUE(os::FileExists(CHOAReportEditor::StateFilePath()));
        ran = true;
    });
    std::string shown;
    for (const std::string& box : answers.boxes)
        shown += box + "\n---\n";
    EXPECT_EQ(code, 0) << shown;
    EXPECT_TRUE(ran);
}
