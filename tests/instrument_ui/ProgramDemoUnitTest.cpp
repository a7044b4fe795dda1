// The program on a fresh machine: started the way main starts it (windowed,
// a new data root holding only the shipped settings file and the shipped
// firmware image), it shows the demonstration unit's start-up progress
// dialog, then the unit running in its instrument window.

#include "support/ProgramTestLoop.h"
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
#include "analysis_ui/CPortsLastPointView.h"
#include "link/CCommDataLink.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <QLabel>
#include <QMdiSubWindow>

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

// A frame's window as it stands in the main window's area.
QRect OuterGeometry(CInstrumentSimpleFrame& frame)
{
    auto* widget = static_cast<QWidget*>(frame.GetWindow()->GetNativeHandle());
    while (widget->parentWidget() && !widget->isWindow() && !qobject_cast<QMdiSubWindow*>(widget))
        widget = widget->parentWidget();
    return widget->geometry();
}

// The strip under the schematic: a caption row and a line per idle port,
// each text whole in its cell, every cell inside the strip and the strip clear
// of the schematic's view.
void ShowsEveryPortsLastPointWholeUnderTheSchematic(CInstrumentSimpleFrame& frame)
{
    auto* strip = dynamic_cast<CPortsLastPointView*>(frame.GetBottomView());
    ASSERT_NE(strip, nullptr) << "the instrument window has no last-point strip";
    ASSERT_NE(frame.GetMainView(), nullptr);
    const QRect band = static_cast<QWidget*>(strip->GetWnd()->GetNativeHandle())->geometry();
    const QRect view = static_cast<QWidget*>(frame.GetMainView()->GetWnd()->GetNativeHandle())->geometry();
    EXPECT_FALSE(view.intersects(band)) << "the schematic's view covers the strip";
    EXPECT_EQ(band.height(), frame.GetBottomHeight());
    const std::vector<CPortsLastPointView::SCell> cells = strip->LayOut(band.width());
    // A fresh unit has no port started: each port's line holds its number,
    // sample and message under the idle caption row.
    EXPECT_EQ(cells.size(), 7u * 3u) << "a caption row and six idle ports' lines of three cells";
    for (const CPortsLastPointView::SCell& cell : cells) {
        const std::string text = cell.text.ToUtf8();
        EXPECT_GE(cell.rect.left, 0) << text;
        EXPECT_LE(cell.rect.right, band.width()) << text;
        EXPECT_GE(cell.rect.top, 0) << text;
        EXPECT_LE(cell.rect.bottom, band.height()) << '"' << text << "\" below the strip's bottom";
        EXPECT_LE(ui::GetDialogTextWidth(cell.text), cell.rect.Width()) << '"' << text << "\" wider than its cell";
        EXPECT_EQ(text.find("\u2026"), std::string::npos) << '"' << text << "\" is cut";
    }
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

        test::CProgramTestLoop loop;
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
                // A modest screen (the start-up has placed the main
                // window): the unit's windows open inside its area.
                if (ui::IMainWindow* main = ui::GetMainWindow(); main && step == 0)
                    main->SetGeometry(ui::SRect{0, 0, 800, 600});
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
                    ShowsEveryPortsLastPointWholeUnderTheSchematic(*frame);
                    // The status window opens behind it at the same place:
                    // none of its lines may show cut under its bottom edge.
                    auto* status = controllers.size() > 1
                                       ? dynamic_cast<CInstrumentSimpleFrame*>(controllers[1]->GetFrame())
                                       : nullptr;
                    EXPECT_NE(status, nullptr) << "the status window opens by default";
                    if (status && status->GetWindow()) {
                        const QRect front = OuterGeometry(*frame);
                        const QRect behind = OuterGeometry(*status);
                        const ui::SSize area = main->GetClientAreaSize();
                        EXPECT_TRUE(QRect(0, 0, area.cx, area.cy).contains(front))
                            << "the instrument window (" << front.width() << 'x' << front.height()
                            << ") reaches past the main window's area (" << area.cx << 'x' << area.cy << ")";
                        EXPECT_TRUE(!front.intersects(behind) || behind.bottom() <= front.bottom())
                            << "the status window (" << behind.top() << ".." << behind.bottom()
                            << ") shows under the instrument window (" << front.top() << ".." << front.bottom() << ")";
                    }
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
