// The instrument's heartbeat over a link nobody answers.

#include "InstrumentTestSupport.h"

#include "instrument/CInstrument.h"
#include "link/CCommDataLink.h"
#include "link/CCommPhysicalLocal.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

#include <gtest/gtest.h>

namespace {

TEST(Heartbeat, ARealUnitIsLostOnceAfterMoreThanThirtyMissesAndASimulatedOneNever)
{
    for (const char* serial : {"A100", "DEM100"}) {
        SCOPED_TRACE(serial);
        os::CSteppedClock clock{1700000000000};
        os::CTestEventLoop loop{clock};
        insttest::SetUnit(6, serial);
        auto config = std::make_shared<CInstConfig5130>(6);
        CCommPhysicalLocal physical; // no analyzer channels: nothing answers
        CCommDataLink link(physical);
        CInstrument instrument(link, config);
        std::vector<std::pair<int, bool>> lost;
        instrument.SetLostHandler([&lost](int unit, bool retry) { lost.emplace_back(unit, retry); });

        // The 33rd tick that finds the probe unanswered declares it lost.
        loop.Advance(33 * 500 - 100);
        EXPECT_TRUE(lost.empty());
        loop.Advance(60000);
        if (config->IsDemoSerial()) {
            EXPECT_TRUE(lost.empty());
            EXPECT_TRUE(instrument.IsHeartbeatRunning());
        } else {
            EXPECT_EQ(lost, (std::vector<std::pair<int, bool>>{{6, true}}));
            EXPECT_FALSE(instrument.IsHeartbeatRunning());
        }
    }
}

} // namespace
