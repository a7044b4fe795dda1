// The instrument's heartbeat over a link nobody answers.

#include "InstrumentTestSupport.h"

#include "instrument/CInstrument.h"
#include "link/CCommDataLink.h"
#include "link/CCommOperation.h"
#include "link/CDemoPhysical5130.h"
#include "link/CScrCommTransport.h"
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
        loop.Advance(200);
        EXPECT_EQ(lost.size(), config->IsDemoSerial() ? 0u : 1u) << "at the 33rd tick, not later";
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

// An analyzer that answers: each probe on the manual channel brings its
// manual status, which asks the operation channel for a status, whose arrival
// asks the script channels for theirs and lets the next tick probe again. A
// real unit that answers so is never lost, and is probed every 500 ms.
TEST(Heartbeat, AnAnsweringAnalyzerIsProbedEveryHalfSecondOnEachOfItsChannelsAndNeverLost)
{
    for (const bool degasPorts : {true, false}) {
        SCOPED_TRACE(degasPorts ? "with degas ports" : "without degas ports");
        os::CSteppedClock clock{1700000000000};
        os::CTestEventLoop loop{clock};
        insttest::SetUnit(6, "A100");
        auto config = std::make_shared<CInstConfig5130>(6);
        config->SetHasDegasPorts(degasPorts);
        CDemoPhysical5130 analyzer(6);
        CCommDataLink link(analyzer);
        CInstrument instrument(link, config);
        std::vector<std::pair<int, bool>> lost;
        instrument.SetLostHandler([&lost](int unit, bool retry) { lost.emplace_back(unit, retry); });
        struct CStatuses : CCommOperationNotify {
            using CCommOperationNotify::CCommOperationNotify;
            void OnStatusReceived() override { ++count; }
            int count = 0;
        } statuses(instrument.GetOperation());
        statuses.Attach();

        loop.Advance(60000);
        EXPECT_TRUE(lost.empty());
        EXPECT_TRUE(instrument.IsHeartbeatRunning());
        EXPECT_EQ(instrument.GetMissCount(), 0u);
        // 120 ticks in the minute, each a full round.
        EXPECT_GE(statuses.count, 115);
        EXPECT_LE(statuses.count, 121);
        ASSERT_NE(instrument.GetAnalysisScript(), nullptr);
        EXPECT_TRUE(instrument.GetAnalysisScript()->HasStatus());
        if (degasPorts) {
            ASSERT_NE(instrument.GetDegasScript(), nullptr);
            EXPECT_TRUE(instrument.GetDegasScript()->HasStatus());
        } else {
            EXPECT_EQ(instrument.GetDegasScript(), nullptr);
        }
        statuses.Detach();
    }
}

} // namespace
