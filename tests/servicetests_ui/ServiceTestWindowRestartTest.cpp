// A service test interrupted by a restart of the program, in real windows:
// the unit made anew while the simulated analyzer still runs the script
// opens the test's window at once on its run page, with the run commands
// offered, and the run goes on to its end there.

#include "support/QtTestApp.h"

#include "forms/CWizzardState.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "platform/ui/IControl.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "scriptreports_ui/ScrReportWindows.h"
#include "servicetests/CServiceTestAnalysisState.h"
#include "servicetests/CServiceTestSamplesData.h"
#include "servicetests/ServiceTestFixture.h"
#include "servicetests_ui/CServiceTestHeader.h"
#include "servicetests_ui/CServiceTestResultView.h"
#include "servicetests_ui/CServiceTestTabsView.h"
#include "servicetests_ui/ServiceTestWindows.h"

namespace {

// Runs one service test across a simulated restart and checks the window that comes up for it. The
// fixture puts up a real main window and installs the frame, view and report factories, so
// controllers made later open real windows. The test starts a run, destroys the unit part way,
// makes it anew and reads everything through the new unit's controller. Simulated time moves only
// when the test advances the loop, and window events are handled only when it pumps them, so the
// two calls alternate.
class ServiceTestWindowRestart : public svctest::ServiceTestFixture {
protected:
    // The Qt application comes first because no widget can be made without it. A failed assertion
    // here skips the test body, but TearDown still runs, possibly with main null.
    void SetUp() override
    {
        test::EnsureQtApp();
        ServiceTestFixture::SetUp();
        main = ui::CreateMainWindow(u"Porosa"_s);
        ASSERT_NE(main, nullptr);
        main->SetGeometry(ui::SRect{0, 0, 1100, 800});
        main->Show(true);
        InstallInstrumentFrames();
        InstallServiceTestWindows();
        InstallScrReportWindows();
        SetOptionKey(svctest::kServiceModeSwitch);
    }
    // The unit goes first, while the factories and the main window still stand, and pumping events
    // lets its windows finish closing. The factories and hooks are set outside the fixture object,
    // so they are emptied here to keep them from reaching the next test.
    void TearDown() override
    {
        unit.reset();
        ui::ProcessEvents();
        CInstrumentSimpleController::SetFrameFactory({});
        SetServiceTestViewFactories({});
        SetServiceTestRestartHooks({});
        FreeRestartResumeCounter();
        main.reset();
        ui::ProcessEvents();
        ServiceTestFixture::TearDown();
    }
    std::unique_ptr<ui::IMainWindow> main;
};

TEST_F(ServiceTestWindowRestart, TheResumedRunShowsItsRunPageAtOnceAndEndsThere)
{
    BuildUnit();
    // The 12 given here is the record count expected in table 0 at the end.
    const CFileSpec path = WriteTest(InFolder(servicetest::kServiceFolder, "WINDOW.SVT"), 12);
    {
        // This reference points into the unit's controller, so the block ends its scope before the
        // unit is destroyed.
        CServiceTestWizard& wizard = Controller(EServiceTestKind::ServiceTest)->GetWizard();
        wizard.Start();
        ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(path, true));
        wizard.OnButton(1);
        loop.RunPending();
        ASSERT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateRun);
        loop.Advance(20000);
        EXPECT_TRUE(IsRestartResumeActive());
    }
    unit.reset();
    ui::ProcessEvents();
    RestartUnit();
    ui::ProcessEvents();
    EXPECT_TRUE(IsRestartResumeActive()) << "the resumed test keeps the restart entry";

    // Fetched again because the earlier controller went with the old unit. ShowWindow is not
    // called in this test, so a frame found here was opened by the restart itself.
    CServiceTestController* controller = Controller(EServiceTestKind::ServiceTest);
    auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame());
    ASSERT_NE(frame, nullptr) << "the resumed test's window did not open";
    auto* tabs = dynamic_cast<CServiceTestTabsView*>(frame->GetMainView());
    ASSERT_NE(tabs, nullptr);
    auto* page = dynamic_cast<CServiceTestResultView*>(tabs->GetPage());
    ASSERT_NE(page, nullptr) << "the window opened on another page than the run";
    EXPECT_EQ(page->GetItemCount(), 1) << "the sample's graph";
    ui::IWindow* w = page->GetWnd();
    auto enabled = [w](unsigned id) {
        ui::IControl* c = w->FindControl(id);
        return c && c->IsEnabled();
    };
    // The run commands are in the window's header, handed to the run the
    // window opened on.
    CServiceTestHeader* header = CServiceTestHeader::Of(frame);
    ASSERT_NE(header, nullptr);
    // Compares pointers: the header must hold the very run state the wizard holds, not an equal
    // one.
    EXPECT_EQ(header->GetRun(), controller->GetWizard().GetRunState());
    auto offered = [header](unsigned id) {
        ui::IControl* c = header->GetWnd() ? header->GetWnd()->FindControl(id) : nullptr;
        return c && c->IsVisible() && c->IsEnabled();
    };
    EXPECT_TRUE(offered(CWizardHeader::kCommandIds[1])) << "suspend";
    EXPECT_TRUE(offered(CWizardHeader::kCommandIds[0])) << "stop";
    EXPECT_FALSE(offered(CWizardHeader::kCommandIds[2])) << "resume";
    EXPECT_TRUE(enabled(CServiceTestResultView::kFirstButton + 2)) << "abort";
    EXPECT_FALSE(enabled(CServiceTestResultView::kFirstButton + 3)) << "no close while running";
    if (frame->GetWindow()) {
        ui::RepaintWindow(frame->GetWindow());
        ui::ProcessEvents();
        EXPECT_TRUE(frame->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) + "/service_test_resumed.png"));
    }

    CServiceTestAnalysisState* run = controller->GetWizard().GetRunState();
    ASSERT_NE(run, nullptr);
    // Bounds the wait at 3000 steps of 100, so a run that never finishes fails the assertion below
    // instead of hanging.
    for (int t = 0; t < 300000 && !run->IsFinished(); t += 100) {
        loop.Advance(100);
        ui::ProcessEvents();
    }
    ASSERT_TRUE(run->IsFinished());
    // Records lost or repeated across the restart would give a count other than 12.
    EXPECT_EQ(run->GetSample()->GetScrCollectedData()->GetTable(0).GetRecordCount(), 12u);
    EXPECT_TRUE(enabled(CServiceTestResultView::kFirstButton + 3));
    // Closing takes the window away, so w, page, header and frame must not be used after this; the
    // checks below go through the controller.
    w->FindControl(CServiceTestResultView::kFirstButton + 3)->Click();
    loop.RunPending();
    ui::ProcessEvents();
    EXPECT_EQ(controller->GetFrame(), nullptr) << "Close closed the window";
    EXPECT_FALSE(IsRestartResumeActive());
    EXPECT_FALSE(config->IsBusy());
}

} // namespace
