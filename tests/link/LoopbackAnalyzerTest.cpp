// The host's real TCP layer, data link and operation channel against the
// simulated analyzer reachable on 127.0.0.1 (test support), through each of
// its fault switches: frames dropped, damaged or sent twice in either
// direction, the analyzer hung, killed and restarted. Every reply the host
// asks for arrives whole, a lost or damaged frame costs a link reset and no
// more, and the link stays in data-link mode. The real event loop serves the
// sockets; the timers run on a stepped clock.
#include "link/CCommDataLink.h"
#include "link/CCommOperation.h"
#include "link/CCommOperationNotify.h"
#include "link/CCommPhysicalTCP.h"
#include "link/CCommTransport.h"
#include "link/CDemoPhysical5130.h"
#include "link/CSimulateOperation.h"
#include "link/LinkLog.h"
#include "link/OperationRecord.h"
#include "link/WireBytes.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "support/LoopbackAnalyzer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace loopbacklink {

using test::CLoopbackAnalyzer;
constexpr int kWaitMs = 5000; // upper bound of every wait on the loopback network

struct CTables : CCommOperationNotify {
    using CCommOperationNotify::CCommOperationNotify;
    void OnStatusReceived() override { ++statuses; }
    void OnDataTable(const SDataTable& table) override { tables.push_back(table); }
    int statuses = 0;
    std::vector<SDataTable> tables;
};

class LoopbackAnalyzerLink : public ::testing::Test {
protected:
    LoopbackAnalyzerLink() : clock(1000), loop(os::CreateQtEventLoop())
    {
        os::SetClock(&clock);
        os::SetEventLoop(loop.get());
        linklog::SetSink([this](const std::string& line) { logLines.push_back(line); });
        EXPECT_TRUE(analyzer.Start());
        CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", analyzer.ProbePort(), 0);
        CCommTransport::SetStreamBasePort(analyzer.StreamBasePort());
    }
    ~LoopbackAnalyzerLink() override
    {
        linklog::SetSink(nullptr);
        CCommTransport::SetStreamBasePort(CCommTransport::kDefaultStreamBasePort);
        CCommPhysicalTCP::SetProbeEndpoints("", CCommPhysicalTCP::kProbeTargetPort, CCommPhysicalTCP::kProbeLocalPort);
        os::SetEventLoop(nullptr);
        loop.reset();
        os::SetClock(nullptr);
    }
    // Serves the sockets until done, moving the timers' clock 100 ms per
    // 10 ms of real waiting (so the 3 s probe wait passes), at most kWaitMs.
    bool WaitFor(const std::function<bool()>& done)
    {
        for (int i = 0; i < kWaitMs / 10; ++i) {
            if (done())
                return true;
            clock.Advance(100);
            loop->RunUntil(done, 10);
        }
        return done();
    }
    // Connects the host and waits for its first status.
    void Connect()
    {
        layer.Configure("5135", "5135", "127.0.0.1", analyzer.Port());
        // The channels' streams take the analyzer's address when they are made.
        operationPtr = std::make_unique<CCommOperation>(link, nullptr);
        observerPtr = std::make_unique<CTables>(operationPtr.get());
        Obs().Attach();
        layer.Start();
        ASSERT_TRUE(WaitFor([&] { return layer.GetState() == CCommPhysicalTCP::kConnected; }));
        Op().SendMessage0();
        ASSERT_TRUE(WaitFor([&] { return Obs().statuses > 0; }));
    }
    // Asks for port 2's data table (32 frames back) and waits for it.
    bool TableArrives()
    {
        const std::size_t before = Obs().tables.size();
        Op().RequestDataTable(2, &Obs());
        return WaitFor([&] { return Obs().tables.size() > before; });
    }

    os::CSteppedClock clock;
    std::unique_ptr<os::IEventLoop> loop;
    std::vector<std::string> logLines;
    CLoopbackAnalyzer analyzer;
    CCommPhysicalTCP layer;
    CCommDataLink link{layer};
    std::unique_ptr<CCommOperation> operationPtr;
    std::unique_ptr<CTables> observerPtr;
    CCommOperation& Op() { return *operationPtr; }
    CTables& Obs() { return *observerPtr; }
};

TEST_F(LoopbackAnalyzerLink, TheHostReachesTheSimulatedAnalyzerInDataLinkMode)
{
    Connect();
    EXPECT_GE(analyzer.Counts().probes, 1) << "the wake-up probe landed at the analyzer";
    EXPECT_EQ(analyzer.Counts().accepted, 1);
    EXPECT_FALSE(link.IsStreamMode()) << "the channels' streams are refused";
    ASSERT_TRUE(TableArrives());
    const SDataTable& table = Obs().tables.back();
    EXPECT_EQ(table.port, 2);
    const SDataTable sent = oprec::DecodeDataTable(analyzer.Analyzer()->Operation().GetDataTable(2));
    EXPECT_EQ(table.records, sent.records) << "every record arrives as the analyzer holds it";
    EXPECT_EQ(table.adsorptionCount, sent.adsorptionCount);
    EXPECT_EQ(analyzer.Counts().resetRequests, 0);
}

// Each fault of a frame in each direction, hit while a 32-frame table comes
// back or its request goes out: the table still arrives whole. A request
// lost or damaged on its way is noticed by the analyzer's link when the
// next frame comes out of turn (the reset handshake; the request waiting
// for its answer is sent again after it); a frame of the answer lost or
// damaged comes again with the analyzer's retransmission, or costs a reset
// when the host sees the gap first; a frame sent twice costs nothing.
TEST_F(LoopbackAnalyzerLink, EveryFrameFaultIsMendedByAResetOrTheAnalyzersResend)
{
    Connect();
    using W = CLoopbackAnalyzer::EWay;
    enum EKind { kDrop, kDamage, kTwice };
    const struct {
        const char* what;
        W way;
        EKind kind;
    } cases[] = {
        {"the request to the analyzer dropped", W::kToAnalyzer, kDrop},
        {"the request to the analyzer damaged", W::kToAnalyzer, kDamage},
        {"the request to the analyzer twice", W::kToAnalyzer, kTwice},
        {"a frame to the host twice", W::kToHost, kTwice},
        {"a frame to the host dropped", W::kToHost, kDrop},
        {"a frame to the host damaged", W::kToHost, kDamage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned linkResets = link.GetResetCount();
        const int resent = analyzer.Counts().resent;
        if (c.kind == kDrop)
            analyzer.DropFrames(c.way, 1);
        else if (c.kind == kDamage)
            analyzer.CorruptFrames(c.way, 1);
        else
            analyzer.DuplicateFrames(c.way, 1);
        // A request lost on its way is noticed when the next frame comes
        // out of turn: the status request after it.
        Op().RequestDataTable(2, &Obs());
        const std::size_t before = Obs().tables.size();
        Op().SendMessage0();
        ASSERT_TRUE(WaitFor([&] { return Obs().tables.size() > before; }))
            << "resent " << analyzer.Counts().resent << ", resets " << link.GetResetCount() - linkResets << ", log "
            << testing::PrintToString(logLines);
        EXPECT_EQ(Obs().tables.back().port, 2);
        const bool reset = link.GetResetCount() != linkResets;
        if (c.kind == kTwice)
            EXPECT_FALSE(reset);
        else if (c.way == W::kToAnalyzer)
            EXPECT_TRUE(reset);
        else
            EXPECT_TRUE(reset || analyzer.Counts().resent > resent);
        // Nothing further waits: the next table comes without a reset.
        const unsigned after = link.GetResetCount();
        ASSERT_TRUE(TableArrives());
        EXPECT_EQ(link.GetResetCount(), after);
    }
    EXPECT_EQ(analyzer.Counts().dropped, 2);
    EXPECT_EQ(analyzer.Counts().corrupted, 2);
    EXPECT_EQ(analyzer.Counts().duplicated, 2);
    EXPECT_FALSE(link.IsStreamMode());
}

// Hung, the analyzer answers nothing; released, it answers what waited.
// Killed, its port refuses; restarted, the host connects again after its
// probe wait, begins with the reset handshake and reaches a fresh analyzer
// with no run on any port.
TEST_F(LoopbackAnalyzerLink, AHungKilledAndRestartedAnalyzerIsReachedAgain)
{
    Connect();
    analyzer.Hang(true);
    const int statuses = Obs().statuses;
    Op().SendMessage0();
    for (int i = 0; i < 50; ++i) {
        clock.Advance(100);
        loop->RunUntil([] { return false; }, 10);
    }
    EXPECT_EQ(Obs().statuses, statuses) << "a hung analyzer answers nothing";
    analyzer.Hang(false);
    ASSERT_TRUE(WaitFor([&] { return Obs().statuses > statuses; }));

    // A run on port 1 with a point counted.
    const std::vector<std::uint8_t> request = [] {
        std::vector<std::uint8_t> r(oprec::kAnalysisRequestSize, 0);
        wire::Put<std::uint16_t>(r.data(), CSimulateOperation::kReqAdsCount1, 2);
        wire::Put<std::uint32_t>(r.data(), CSimulateOperation::kReqPointCount1, 2);
        wire::Put<float>(r.data(), CSimulateOperation::kReqPressures, 0.1f);
        wire::Put<float>(r.data(), CSimulateOperation::kReqPressures + 4, 0.2f);
        return r;
    }();
    Op().SendAnalysisRequest(request.data());
    Op().SendStartPort(0);
    ASSERT_TRUE(WaitFor([&] { return analyzer.Analyzer()->Operation().IsRunning(0); }));

    analyzer.Kill();
    EXPECT_EQ(analyzer.Analyzer(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return layer.GetState() != CCommPhysicalTCP::kConnected; }));
    EXPECT_TRUE(link.IsDisconnected());
    ASSERT_TRUE(analyzer.Restart());
    ASSERT_TRUE(WaitFor([&] { return layer.GetState() == CCommPhysicalTCP::kConnected; }));
    EXPECT_EQ(analyzer.Counts().accepted, 2);
    ASSERT_TRUE(WaitFor([&] { return !link.IsResetPending() && !link.IsDisconnected(); }));
    EXPECT_GE(analyzer.Counts().resetRequests, 1) << "the new connection begins with the reset handshake";
    EXPECT_FALSE(analyzer.Analyzer()->Operation().IsRunning(0)) << "a fresh analyzer holds no run";
    const int before = Obs().statuses;
    Op().SendMessage0();
    ASSERT_TRUE(WaitFor([&] { return Obs().statuses > before; }));
    EXPECT_EQ(static_cast<std::int8_t>(Op().GetStatusImage()[oprec::Counters(0) + oprec::kCRunState]), 0)
        << "port 1 shows no run";
    ASSERT_TRUE(TableArrives());
}

} // namespace loopbacklink
