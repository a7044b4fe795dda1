// An interactive view opens its sample's frame at the size the user left
// it: the synthetic sample opened with File > Open, its BET view picked in
// the frame's presentation list with a size remembered in the settings
// file; the frame is then resized by the user and the plain editor picked,
// which closes the interactive view and keeps the new size for next time.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "platform/os/CIniFile.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/UiTypes.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm_ui/CBETInteractiveEditor.h"
#include "sample/CGasAdsSample.h"

#include <string>

TEST(ProgramInteractiveSize, TheFrameOpensAtTheRememberedSizeAndKeepsTheNewOne)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        os::CIniFile& ini = os::GetSettingsFile();
        ini.WriteString("private", "PhysiReportSize", "760 560");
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

        const auto entries = docFrame->GetPresentationEntries();
        int interactive = -1, plain = -1;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].second >= 2 && entries[i].first == bet->GetDisplayText(0))
                interactive = static_cast<int>(i);
            if (entries[i].second <= 1 && plain < 0)
                plain = static_cast<int>(i);
        }
        ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
        ASSERT_TRUE(interactive >= 0 && plain >= 0 && list != nullptr) << "the presentation list lacks a view";
        list->ChooseItem(interactive);
        progtest::Settle(loop, 10);
        auto* view = docFrame->GetViewList().size() == 1u
                         ? dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front())
                         : nullptr;
        ASSERT_TRUE(view != nullptr && dynamic_cast<CBETInteractiveEditor*>(view->GetWidget()) != nullptr)
            << "the BET view did not open";
        ui::IWindow* window = docFrame->GetWindow();
        ui::SRect client = window->GetClientRect();
        EXPECT_EQ(client.Width() - 4, 760) << "the frame did not open at the remembered width";
        EXPECT_EQ(client.Height() - 4, 560) << "the frame did not open at the remembered height";

        // The user makes the frame larger; leaving the view keeps that size.
        window->Resize(824, 604);
        progtest::Settle(loop, 10);
        client = window->GetClientRect();
        const std::string left = std::to_string(client.Width() - 4) + " " + std::to_string(client.Height() - 4);
        EXPECT_NE(left, "760 560") << "the frame could not be resized";
        list->ChooseItem(plain);
        progtest::Settle(loop, 10);
        EXPECT_EQ(ini.GetString("private", "PhysiReportSize"), left);

        // The plain editor is not held to the interactive view's size, and
        // no longer reports into a view that is gone.
        window->Resize(700, 500);
        progtest::Settle(loop, 10);
        EXPECT_EQ(ini.GetString("private", "PhysiReportSize"), left);
        ini.DeleteKey("private", "PhysiReportSize");
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
