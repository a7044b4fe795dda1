// The instrument's heartbeat over a link nobody answers, one that answers,
// and the loopback analyzer whose link resets under it.

#include "InstrumentTestSupport.h"

#include "instrument/CInstrument.h"
#include "link/CCommDataLink.h"
#include "link/CCommOperation.h"
#include "link/CDemoPhysical5130.h"
#include "link/CScrCommTransport.h"
#include "link/CCommPhysicalLocal.h"
#include "link/CCommPhysicalTCP.h"
#include "link/CCommTransport.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "support/LoopbackAnalyzer.h"

#include <functional>
#include <memory>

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

// The analyzer's end of the manual channel, which counts the status
// requests (message 0) that reach it and answers none.
class CManualRequests : public CCommTransport {
public:
    explicit CManualRequests(CCommDataLink& link) : CCommTransport(link, 2, true) {}
    int requests = 0;

protected:
    void* GetReceiveBuffer(std::uint8_t, std::uint32_t) override { return m_buffer; }
    void OnMessage(std::uint8_t id, void*, std::uint32_t) override { requests += id == 0 ? 1 : 0; }

private:
    std::uint8_t m_buffer[64] = {};
};

// An unanswered probe is asked again every fourth beat; after a link reset
// (which may have taken the probe or its answer with it) it is asked again
// at the very next beat.
TEST(Heartbeat, AfterALinkResetTheStatusIsAskedAgainAtTheNextBeat)
{
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "a link reset" : "no reset");
        os::CSteppedClock clock{1700000000000};
        os::CTestEventLoop loop{clock};
        insttest::SetUnit(6, "A100");
        auto config = std::make_shared<CInstConfig5130>(6);
        CCommPhysicalLocal physical;
        CCommDataLink link(physical);
        CManualRequests analyzer(physical.GetAnalyzerLink());
        CInstrument instrument(link, config);
        loop.Advance(600); // the first beat sends the probe
        ASSERT_EQ(analyzer.requests, 1);
        const unsigned resets = link.GetResetCount();
        if (reset) {
            physical.GetAnalyzerLink().Restart();
            loop.RunPending();
            ASSERT_NE(link.GetResetCount(), resets) << "the host's link was reset";
        }
        loop.Advance(500); // the next beat
        EXPECT_EQ(analyzer.requests, reset ? 2 : 1);
        loop.Advance(1500); // the fourth beat since the probe
        EXPECT_EQ(analyzer.requests, reset ? 3 : 2) << "and again at the fourth";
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

// A real unit over TCP to the loopback analyzer, its status flowing, and
// then a link reset while a heartbeat waits for its answer: a frame of the
// answer lost (the reset follows when the next frame comes out of turn), or
// the analyzer killed and a fresh one back 2 s later (the reconnect begins
// with the reset handshake). The status flows again after the reset and
// the unit is never declared lost; before, the host sent only link polls
// after the reset and lost the unit 15 s later.
TEST(Heartbeat, TheStatusFlowsAgainAfterALinkResetOverTcp)
{
    os::CSteppedClock clock{1700000000000};
    os::SetClock(&clock);
    std::unique_ptr<os::IEventLoop> loop = os::CreateQtEventLoop();
    os::SetEventLoop(loop.get());
    {
        test::CLoopbackAnalyzer analyzer(6, "A100");
        ASSERT_TRUE(analyzer.Start());
        CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", analyzer.ProbePort(), 0);
        CCommTransport::SetStreamBasePort(analyzer.StreamBasePort());
        insttest::SetUnit(6, "A100");
        auto config = std::make_shared<CInstConfig5130>(6);
        CCommPhysicalTCP layer;
        layer.Configure("5135", "A100", "127.0.0.1", analyzer.Port());
        CCommDataLink link(layer);
        CInstrument instrument(link, config);
        std::vector<std::pair<int, bool>> lost;
        instrument.SetLostHandler([&lost](int unit, bool retry) { lost.emplace_back(unit, retry); });
        struct CStatuses : CCommOperationNotify {
            using CCommOperationNotify::CCommOperationNotify;
            void OnStatusReceived() override { ++count; }
            int count = 0;
        } statuses(instrument.GetOperation());
        statuses.Attach();
        // 100 ms of the timers' clock per 10 ms of serving the sockets.
        auto runFor = [&](int ms, const std::function<bool()>& done) {
            for (int t = 0; t < ms && !done(); t += 100) {
                clock.Advance(100);
                loop->RunUntil(done, 10);
            }
            return done();
        };
        layer.Start();
        ASSERT_TRUE(runFor(20000, [&] { return statuses.count >= 5; })) << "the status flows over TCP";

        const struct {
            const char* what;
            std::function<void()> fault;
        } cases[] = {
            {"a frame of an answer lost", [&] { analyzer.DropFrames(test::CLoopbackAnalyzer::EWay::kToHost, 1); }},
            {"the analyzer restarted",
             [&] {
                 analyzer.Kill();
                 runFor(2000, [] { return false; });
                 ASSERT_TRUE(analyzer.Restart());
             }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const unsigned resets = link.GetResetCount();
            c.fault();
            ASSERT_TRUE(runFor(20000, [&] { return link.GetResetCount() != resets; })) << "the link resets";
            const int before = statuses.count;
            EXPECT_TRUE(runFor(20000, [&] { return statuses.count >= before + 10; }))
                << "the status flows again after the reset";
            EXPECT_TRUE(lost.empty());
            EXPECT_TRUE(instrument.IsHeartbeatRunning());
        }
        EXPECT_EQ(analyzer.Counts().restarts, 1);
        statuses.Detach();
        CCommTransport::SetStreamBasePort(CCommTransport::kDefaultStreamBasePort);
        CCommPhysicalTCP::SetProbeEndpoints("", CCommPhysicalTCP::kProbeTargetPort, CCommPhysicalTCP::kProbeLocalPort);
    }
    os::SetEventLoop(nullptr);
    loop.reset();
    os::SetClock(nullptr);
}

} // namespace
