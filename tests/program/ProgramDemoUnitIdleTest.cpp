// The demonstration unit on a fresh data root, before anything ran: the
// status window shows every port idle with no points and no measured
// values, and each port's Po is the one the all-readings window reads on
// that port's Po transducer. Unit 1 > Standard Analysis says why the other
// ports' rows are greyed (one port per standard analysis), and names the
// port an evacuation window holds as in use.

#include "ProgramJobStop.h"
#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"

#include "analysis/CAnalysisController.h"
#include "analysis/CAnalysisEvacController.h"
#include "analysis/CGasAdsStatusData.h"
#include "analysis_ui/CAnalysisPageView.h"
#include "analysis_ui/CFullStatusView.h"
#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "foundation/CFormat.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "instrument_ui/FreshProgramRoot.h"
#include "manualcontrol_ui/CAllReadingsView51xx.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Opens unit 1's windows through menu command numbers and compares what their views show. The test
// runs the program with a job that does the checking and then closes the main frame, so its exit
// code reaches the final expectation. Inside the job, FindUnitView walks the system's controllers
// and returns the first whose simple frame has a main view of the requested type, or null;
// ShownNumber turns displayed text into numbers. The status and readings checks come before the
// evacuation and analysis windows open, because those change which ports are in use.
template <typename View>
View* FindUnitView(CInstrumentSystem5130& system)
{
    for (const auto& controller : system.GetControllers())
        if (auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame()))
            if (auto* view = dynamic_cast<View*>(frame->GetMainView()))
                return view;
    return nullptr;
}

double ShownNumber(const CStr& text)
{
    try {
        return std::stod(text.ToUtf8());
    } catch (...) {
        return -1.0;
    }
}

TEST(ProgramDemoUnit, AFreshUnitShowsEveryPortIdleWithThePoItsReadingsShowAndSaysWhyPortsAreGreyed)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-demo-idle");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };
        SPorosaRunOptions options;
        // Runs inside RunPorosaApplicationOn below and captures by reference, so loop and step
        // must outlive that call. It returns an int, which rules out gtest's ASSERT macros, as
        // they return without a value; failed preconditions are instead tested again and left
        // through PROGTEST_STOP.
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            CMainFrameBase* frame = GetMainFrameBase();
            if (!system || !frame)
                return PROGTEST_STOP("unit 1 did not start");
            // Menu commands are numbered relative to the unit's own base, so the offsets used
            // below reach this unit's menu whatever base its configuration has.
            const int base = system->GetConfig()->GetCommandBase();
            step(10);

            // Unit 1 > Status window and Unit 1 > All readings.
            frame->OnCommand(static_cast<unsigned>(base + 2), 0);
            step(5);
            auto* status = FindUnitView<CFullStatusView>(*system);
            frame->OnCommand(static_cast<unsigned>(base + 15), 0);
            step(10);
            auto* readings = FindUnitView<CAllReadingsView51xx>(*system);
            EXPECT_TRUE(status && readings);
            if (!status || !readings)
                return PROGTEST_STOP("where !status || !readings");
            const int ports = system->GetModelConfig()->GetNumPorts();
            EXPECT_EQ(ports, 6);
            // Ports are counted from 0 here and from 1 in the messages, so p = 0 is reported as
            // port 1.
            for (int p = 0; p < ports; ++p) {
                const CGasAdsStatusData::SPortData* shown = status->GetData().GetPort(p);
                if (!shown)
                    return PROGTEST_STOP("a port without status");
                EXPECT_EQ(shown->stateText, CStr(CGasAdsStatusData::kTextIdle)) << "port " << p + 1;
                EXPECT_TRUE(shown->countsText.IsEmpty()) << "port " << p + 1 << ": " << shown->countsText.ToUtf8();
                EXPECT_TRUE(shown->pressureText.IsEmpty() && shown->relativeText.IsEmpty() &&
                            shown->quantityText.IsEmpty() && shown->timeText.IsEmpty())
                    << "port " << p + 1 << " shows no point before anything ran";
                const double po = ShownNumber(shown->poText);
                EXPECT_GT(po, 0.0) << shown->poText.ToUtf8();
                // The Po fields have consecutive control ids, 15200 for port 1 up to 15205 for
                // port 6. Both texts are compared as numbers within 0.01, so they need not be
                // formatted alike.
                EXPECT_NEAR(ShownNumber(readings->GetControlText(15200 + static_cast<unsigned>(p))), po, 0.01)
                    << "port " << p + 1 << ": the status's Po is its Po transducer's reading";
            }
            // The picture is for looking at; the result of SaveImage is not checked, so a failed
            // save does not fail the test.
            if (ui::IWindow* w = status->GetWnd()) {
                ui::RepaintWindow(w);
                ui::ProcessEvents();
                w->SaveImage(std::string(POROSA_BUILD_DIR) + "/program_demo_unit_idle_status.png");
            }

            // Unit 1 > Evacuation holds port 1; Unit 1 > Standard Analysis
            // then starts on port 2, says that port 1 is in use and how a
            // standard analysis takes its one port.
            frame->OnCommand(static_cast<unsigned>(base + 36), 0);
            step(5);
            frame->OnCommand(static_cast<unsigned>(base + 30), 0);
            step(5);
            // FindUnitView can't be used here: it looks at the frames of the system's own
            // controllers, while an analysis page sits in the frame of a port controller below the
            // standard analysis controller. The loops run on after a match, so with several pages
            // the last one would be kept.
            CAnalysisPageView* page = nullptr;
            CInstrumentSimpleFrame* window = nullptr;
            for (const auto& c : system->GetControllers())
                if (auto* standard = dynamic_cast<CStandardAnalysisController*>(c.get()))
                    for (const auto& port : standard->GetPortControllers())
                        if (auto* f = dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame()))
                            if (auto* v = dynamic_cast<CAnalysisPageView*>(f->GetMainView())) {
                                page = v;
                                window = f;
                            }
            EXPECT_NE(page, nullptr) << "Unit 1 > Standard Analysis opens its window";
            if (page) {
                EXPECT_TRUE(system->GetModelConfig()->IsPortInUse(0)) << "the evacuation window holds port 1";
                EXPECT_EQ(page->GetStateText(0), (FormatFromResource(45300) % 1).Str());
                // Index 2 is port 3, a port that is free but not chosen, so its row gives a
                // different reason from port 1's. Index 1, the port being analysed, has no
                // expectation here.
                EXPECT_EQ(page->GetStateText(2), (FormatFromResource(39503) % 3).Str());
                // A page without a window leaves heading null, which fails the expectation below
                // instead of crashing the job.
                ui::IControl* heading = page->GetWnd() ? page->GetWnd()->FindControl(CAnalysisPageView::kHeading)
                                                       : nullptr;
                EXPECT_TRUE(heading && heading->GetText() == CStr(45301)) << "the heading says one port is chosen";
                // window was set together with page, so the check on page covers it too.
                ui::RepaintWindow(window->GetWindow());
                ui::ProcessEvents();
                window->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) + "/program_demo_unit_port_in_use.png");
            }
            return frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        fresh.Restore();
    }
    // Runs after the inner scope has destroyed the loop and the data root, so that events still
    // queued from the closed program are handled before the test ends.
    ui::ProcessEvents();
}

} // namespace
