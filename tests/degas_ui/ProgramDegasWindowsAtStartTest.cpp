// A new user's first start of a unit with degas ports: the degas status
// window and the degas ports' manual-control window open by themselves, as
// the unit's instrument and status windows do; the all-readings window
// waits for its command.

#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"

#include "instrument_ui/FreshProgramRoot.h"
#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentControllerBase.h"
#include "instrument/CInstrumentSystem5130.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(ProgramDegasWindows, AUnitsFirstStartOpensItsDegasWindows)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-degas-windows");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };
        bool degasPorts = false;
        // Command offset -> (open at start, a window exists).
        std::map<int, std::pair<bool, bool>> windows;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            CMainFrameBase* frame = GetMainFrameBase();
            if (!system || !frame)
                return 1;
            step(10);
            degasPorts = system->GetModelConfig()->HasDegasPorts();
            const int base = system->GetConfig()->GetCommandBase();
            for (const auto& controller : system->GetControllers()) {
                const int offset = static_cast<int>(controller->GetCommandId()) - base;
                if (offset == 15 || offset == 38 || offset == 39)
                    windows[offset] = {controller->IsOpenAtStart(), controller->GetFrame() != nullptr};
            }
            return frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        fresh.Restore();

        ASSERT_TRUE(degasPorts) << "the demonstration unit has degas ports";
        using P = std::pair<bool, bool>;
        EXPECT_EQ(windows[39], P(true, true)) << "the degas status window opens at the first start";
        EXPECT_EQ(windows[38], P(true, true)) << "the degas ports' window opens at the first start";
        EXPECT_EQ(windows[15], P(false, false)) << "the all-readings window waits for its command";
    }
    ui::ProcessEvents();
}

} // namespace
