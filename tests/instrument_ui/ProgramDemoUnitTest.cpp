// The program on a fresh machine: started the way main starts it (windowed,
// a new data root holding only the shipped settings file and the shipped
// firmware image), it shows the demonstration unit's start-up progress
// dialog, then the unit running in its instrument window.

#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include "ModalWatch.h"
#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "foundation/CFormat.h"
#include "instrument/CCommInstInitBase.h"
#include "instrument/CInstrument.h"
#include "analysisscripts/CScrLogMonitor.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstrumentTestSupport.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "manualcontrol_ui/CManualControlView5130.h"
#include "link/CCommDataLink.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

std::string ShippedFile(const char* name)
{
    // The suite's data folder is <source>/tests/instrument/data.
    std::string source = porosa_test::DataDir();
    source.erase(source.rfind("/tests/"));
    return source + "/resources/" + name;
}

// Whether a visible top-level window has this title.
bool TopLevelWindowShows(const CStr& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().toStdString() == title.ToUtf8())
            return true;
    return false;
}

TEST(ProgramOnAFreshMachine, ShowsTheDemonstrationUnitRunningInItsInstrumentWindow)
{
    test::EnsureQtApp();
    const std::string previousRoot = os::GetDataRoot();
    {
        test::TempDir fresh("porosa-fresh-home");
        os::SetDataRootOverride(fresh.Path());
        // What start-up copies from beside the executable: the settings file,
        // and the simulated analyzer's firmware image for the unit.
        const std::string shippedIni = test::ReadFileBytes(ShippedFile("porosa.INI"));
        const std::string shippedBin = test::ReadFileBytes(ShippedFile("porosa.BIN"));
        ASSERT_FALSE(shippedIni.empty());
        ASSERT_FALSE(shippedBin.empty());
        ASSERT_TRUE(test::WriteFileBytes(os::GetSettingsFile().Path(), shippedIni));
        os::GetSettingsFile().Reload();
        insttest::WriteFirmware(1, shippedBin);
        ASSERT_TRUE(CUserMessage::IsLogOpen() || CUserMessage::OpenLog());

        os::CSteppedClock clock{1700000000000};
        os::CTestEventLoop loop{clock};
        const CStr unitTitle = CInstConfig5130(1).GetTitle();
        const CStr progressTitle = (FormatFromResource(CCommInstInitBase::kTitleText) % unitTitle).Str();
        bool progressShown = false;
        std::vector<CStr> lines;
        bool imageSaved = false;
        bool schematicShown = false;
        // Any box the program shows is answered and kept: a fresh program
        // shows none (its data root gets an empty DFT model folder).
        std::string boxTexts;
        insttest::CModalWatch modal([&boxTexts](QDialog& d) {
            for (const QLabel* label : d.findChildren<QLabel*>())
                boxTexts += label->text().toStdString() + "\n";
            d.reject();
        });

        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            // Step the program (100 ms at a time, at most two minutes) until
            // unit 1 is in the table of running units.
            CInstrumentSystem5130* system = nullptr;
            for (int step = 0; step < 1200 && !system; ++step) {
                loop.Advance(100);
                ui::ProcessEvents();
                progressShown = progressShown || TopLevelWindowShows(progressTitle);
                system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
            }
            EXPECT_NE(system, nullptr) << "the demonstration unit does not run";
            if (system) {
                loop.Advance(1000);
                ui::ProcessEvents();
                EXPECT_TRUE(system->GetInstrument() && system->GetInstrument()->IsHeartbeatRunning());
                EXPECT_FALSE(TopLevelWindowShows(progressTitle)) << "the progress dialog closes at the hand-over";
                CScrLogMonitor* analysisLog = system->GetScriptLogMonitor(false);
                EXPECT_NE(analysisLog, nullptr) << "the analysis script's log monitor";
                if (analysisLog) {
                    EXPECT_EQ(analysisLog->GetSubsetType(), CScrLogMonitor::kAnalysisType);
                    // The simulated analyzer reports a session number of
                    // its own, which no fresh machine has stored: its log is
                    // a new session's, fetched from its first record.
                    EXPECT_TRUE(analysisLog->IsNewSession());
                }
                if (CScrLogMonitor* degas = system->GetScriptLogMonitor(true)) {
                    EXPECT_EQ(degas->GetSubsetType(), CScrLogMonitor::kDegasType);
                }
                const auto& controllers = system->GetControllers();
                auto* frame = controllers.empty()
                                  ? nullptr
                                  : dynamic_cast<CInstrumentSimpleFrame*>(controllers.front()->GetFrame());
                EXPECT_NE(frame, nullptr) << "the instrument window opens by default";
                if (frame && frame->GetWindow()) {
                    EXPECT_TRUE(frame->IsVisible());
                    ui::IMainWindow* main = ui::GetMainWindow();
                    EXPECT_TRUE(main && main->GetActiveChild() == frame->GetWindow()->GetNativeHandle())
                        << "the instrument window is on top";
                    schematicShown = dynamic_cast<CManualControlView5130*>(frame->GetMainView()) != nullptr;
                    lines = system->GetStatusLines();
                    ui::RepaintWindow(frame->GetWindow());
                    ui::ProcessEvents();
                    imageSaved = frame->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) +
                                                               "/program_demo_unit_instrument_window.png");
                    if (ui::IMainWindow* main = ui::GetMainWindow())
                        main->SaveImage(std::string(POROSA_BUILD_DIR) + "/program_demo_unit_main_window.png");
                }
            }
            CMainFrameBase* frame = GetMainFrameBase();
            EXPECT_NE(frame, nullptr);
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_TRUE(progressShown) << "the start-up progress dialog shows while the unit starts";
        EXPECT_TRUE(imageSaved);
        EXPECT_TRUE(schematicShown) << "the instrument window shows the analyzer's schematic";
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], unitTitle);
        EXPECT_EQ(lines[1], CStr(2382)) << "running on the simulated analyzer";
        EXPECT_EQ(boxTexts, "") << "a fresh program shows no message box";

        // The program's window-layer hooks go with it.
        CInstrumentSimpleController::SetFrameFactory({});
        CCommInstInitBase::SetViewFactory({});
        CScheduledStart::SetViewFactory({});
        CMainFrameBase::ResetClosingFlag();
        CCommDataLink::SetRetransmitTimeout(2000);
        insttest::ResetUnits();
        ui::ProcessEvents();
        os::SetDataRootOverride(previousRoot);
    }
    ui::ProcessEvents();
}

} // namespace
