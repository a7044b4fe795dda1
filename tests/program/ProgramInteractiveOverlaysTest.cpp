// The overlay commands of an interactive view's isotherm (its right-click
// menu). The synthetic sample opened with File > Open, its BET view picked
// in the frame's presentation list, and a copy of the sample beside it.
// "Select overlay files..." opens the overlay picker on the sample folder;
// the copy added there comes back at once as a second data set of a new
// view, with overlays switched on. "Overlay samples" then switches them off
// and the view is made again, now using the main sample alone. Picture:
// interactive_overlays_bet.png.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "datafiles/CFileSubsystem.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/UiTypes.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/editors/InteractiveReportRules.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CFileListSelector.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm_ui/CBETInteractiveEditor.h"
#include "sample/CGasAdsSample.h"

#include <QAbstractButton>
#include <QDialog>
#include <QListWidget>
#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <string>

TEST(ProgramInteractiveOverlays, OverlayFilesChosenFromTheIsothermsMenuComeBackInANewView)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        const std::string overlay =
            (std::filesystem::path(path).parent_path() / "OVERLAY.SMP").lexically_normal().string();
        ASSERT_TRUE(synth::SaveFixtureAs(overlay, "SYNTHETIC.SMP"));
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* sampleOptions = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(sampleOptions, nullptr);
        auto& options = sampleOptions->GetOptions();
        if (!options.IsReportSelected(ReportID::kBET))
            options.AddSelectedReport(ReportID::kBET);
        auto* bet = dynamic_cast<CBETReportType*>(options.GetReportList().FindReport(ReportID::kBET));
        ASSERT_NE(bet, nullptr);

        // The BET view picked in the presentation list.
        const auto entries = docFrame->GetPresentationEntries();
        int entry = -1;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].second >= 2 && entries[i].first == bet->GetDisplayText(0))
                entry = static_cast<int>(i);
        ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
        ASSERT_TRUE(entry >= 0 && list != nullptr) << "the BET view is not in the presentation list";
        list->ChooseItem(entry);
        progtest::Settle(loop, 10);
        auto shown = [&]() -> CBETInteractiveEditor* {
            auto* view = docFrame->GetViewList().size() == 1u
                             ? dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front())
                             : nullptr;
            return view != nullptr ? dynamic_cast<CBETInteractiveEditor*>(view->GetWidget()) : nullptr;
        };
        QPointer<CBETInteractiveEditor> first = shown();
        ASSERT_FALSE(first.isNull());
        ASSERT_EQ(first->GetDataSets().GetCount(), 1u) << "the sample opened with overlays";
        EXPECT_FALSE(bet->GetOverlaySamples());
        const std::size_t curvesAlone = first->GetRangeGraph().GetCurveCount();

        // The picker lists the sample folder: the copy is added, then OK.
        std::string title;
        answers.handler = [&](QDialog& dialog) {
            auto* files = dialog.findChild<QListWidget*>(QString::number(CFileListSelector::kFolderList));
            if (files == nullptr)
                return false;
            title = dialog.windowTitle().toStdString();
            for (int row = 0; row < files->count(); ++row)
                files->item(row)->setSelected(files->item(row)->text().contains("OVERLAY"));
            dialog.findChild<QAbstractButton*>(QString::number(CFileListSelector::kAdd))->click();
            dialog.findChild<QAbstractButton*>(QString::number(ui::kIdOk))->click();
            return true;
        };
        EXPECT_TRUE(first->OnMenuCommand(kCmdSelectOverlays));
        progtest::Settle(loop, 10);
        answers.handler = nullptr;
        EXPECT_EQ(title, CStr(1897).ToUtf8()) << "the overlay picker did not open";
        EXPECT_EQ(options.GetOverlayList().GetName(0).ToUtf8(), overlay);
        EXPECT_TRUE(bet->GetOverlaySamples()) << "chosen overlays are shown at once";
        EXPECT_TRUE(first.isNull()) << "the view was not made again";
        QPointer<CBETInteractiveEditor> second = shown();
        ASSERT_FALSE(second.isNull());
        ASSERT_EQ(second->GetDataSets().GetCount(), 2u) << "the overlay is not a data set of the new view";
        EXPECT_EQ(bet->GetUsedSampleCount(second->GetDataSets()), 2u);
        EXPECT_GT(second->GetRangeGraph().GetCurveCount(), curvesAlone) << "the isotherm draws no overlay";
        EXPECT_TRUE(docFrame->IsModified()) << "a new overlay choice must be saved with the sample";
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("interactive_overlays_bet.png"));

        // Overlay samples switched off: the view is made again on the sample.
        EXPECT_TRUE(second->OnMenuCommand(kCmdOverlaySamples));
        progtest::Settle(loop, 10);
        EXPECT_FALSE(bet->GetOverlaySamples());
        EXPECT_TRUE(second.isNull()) << "switching overlays off did not make the view again";
        CBETInteractiveEditor* third = shown();
        ASSERT_NE(third, nullptr);
        EXPECT_EQ(bet->GetUsedSampleCount(third->GetDataSets()), 1u);
        EXPECT_EQ(third->GetRangeGraph().GetCurveCount(), curvesAlone);
        ASSERT_NE(docFrame->Save(false), 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
