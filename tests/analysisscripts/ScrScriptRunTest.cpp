// A compiled script end to end on the simulated analyzer's script channel,
// on the stepped test loop (one record per 1000 ms tick): the repeat block
// runs its steps twice, the store-recording step fills its block, and the
// script reads back from its stored bytes unchanged.

#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlScript.h"
#include "analysisscripts/CScrAnlWaitStep.h"
#include "analysisscripts/NScrSetValves.h"
#include "link/CCommDataLink.h"
#include "link/CDemoPhysical5130.h"
#include "link/CScrCommTransport.h"
#include "link/CScrCommTransportSim.h"
#include "link/CScrSim5130.h"
#include "link/CScrStateNotify.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// Counts what reaches the step simulator, then lets the real one act.
class CCountingSim : public CScrStepSim {
public:
    // The inner simulator is borrowed and must outlive this object. With a null one, opcodes are
    // counted and nothing else happens.
    explicit CCountingSim(CScrStepSim* inner) : m_inner(inner) {}
    void Execute(CScrCommTransportSim& transport, std::uint32_t opcode, std::uint32_t length,
                 const std::uint8_t* payload) override
    {
        // operator[] starts a new opcode at 0, so reading the count of one that never arrived also
        // gives 0.
        ++counts[opcode];
        if (m_inner)
            m_inner->Execute(transport, opcode, length, payload);
    }
    std::map<std::uint32_t, int> counts;

private:
    CScrStepSim* m_inner;
};

// Keeps every step index the channel reports, in order and with repetitions. It takes the channel
// through the inherited constructor and is attached and detached by explicit calls.
struct CSteps : CScrStateNotify {
    using CScrStateNotify::CScrStateNotify;
    std::vector<std::uint16_t> steps;
    void OnScriptStep(std::uint16_t step, std::uint16_t) override { steps.push_back(step); }
};

TEST(ScrScriptRun, RepeatBlockValvesAndStoreRecordingOnTheSimulatedAnalyzer)
{
    // Each test registers the step kinds itself, so it can also run alone.
    RegisterStandardScriptSteps();
    CScrAnlScript script(0);
    auto repeat = std::make_unique<CScrAnlRepeatStart>();
    repeat->Count = 2;
    script.InsertNewStep(std::move(repeat), 0); // the repeat and its end
    auto wait = std::make_unique<CScrAnlWaitStep>();
    wait->Kind = CScrAnlWaitStep::kSeconds;
    wait->Seconds = 1.0;
    // Index 1 lies between the repeat's start and its end. The valve step then goes in at 2 and
    // pushes the end to 3, so the store step at 4 is outside the block and runs once.
    script.InsertNewStep(std::move(wait), 1);
    auto valves = script.CreateStep(scrkind::kAnalysisValves);
    // The pointer is into the step that valves owns, so the state is set before ownership moves to
    // the script.
    auto* v = dynamic_cast<NScrSetValves::CStep*>(valves.get());
    ASSERT_NE(v, nullptr);
    v->States[0] = NScrSetValves::kOpen;
    script.InsertNewStep(std::move(valves), 2);
    auto store = std::make_unique<CScrAnlStoreRecording>();
    // Channels 0 and 3 are the two values expected in the recorded row further down.
    store->Data.Record[0] = 1;
    store->Data.Record[3] = 1;
    script.InsertNewStep(std::move(store), 4);
    ASSERT_EQ(script.GetStepCount(), 5);
    ASSERT_TRUE(script.GetStep(3)->IsRepeatStop());

    CScrScript5130 buffer(CScrScript5130::kScriptCapacity);
    script.PrepareCompile(nullptr);
    EXPECT_EQ(script.Compile(buffer, nullptr), 1);
    // Records that do not fit are dropped and only raise this flag, so without the check a
    // shortened script could be sent.
    ASSERT_FALSE(buffer.IsOverflow());

    // Each object is declared after the one it refers to: the loop after the clock, the link after
    // the demo, the channel after the link. Destruction in reverse order keeps every reference
    // valid.
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    CDemoPhysical5130 demo(1);
    CCommDataLink link(demo);
    CScrCommTransport channel(link, 4);
    CScrCommTransportSim& analyzer = demo.AnalysisScript();
    CScrSim5130 sim;
    CCountingSim counting(&sim);
    analyzer.SetStepSim(&counting);
    CSteps steps(&channel);
    steps.Attach();

    channel.SendScript(buffer.DetachBuffer(), script.GetStepCount());
    loop.RunPending();
    // At one record per 1000 ms tick this gives 30 ticks, enough for both passes and the wait in
    // each.
    loop.Advance(30000);
    EXPECT_EQ(channel.GetScriptState(), scrrec::kStateFinished);
    EXPECT_EQ(counting.counts[CScr5130Types::kWaitTime], 2) << "the repeat runs its wait twice";
    EXPECT_EQ(counting.counts[CScr5130Types::kSetValves], 2) << "and its valve setting";
    ASSERT_EQ(analyzer.Blocks().RecordCount(0), 1) << "the store-recording step adds one row";
    EXPECT_EQ(analyzer.Blocks().ValueCount(0), 2) << "of its two channels";
    // Only equal neighbours are dropped, because a step can be reported more than once in a row.
    // The expected list has 1 and 2 just once although both run twice, so the index must not step
    // back for the second pass.
    std::vector<std::uint16_t> seen;
    for (std::uint16_t s : steps.steps)
        if (seen.empty() || seen.back() != s)
            seen.push_back(s);
    EXPECT_EQ(seen, (std::vector<std::uint16_t>{0, 1, 2, 3, 4})) << "the step index follows the markers";
    steps.Detach();
    // The simulator is a local declared after demo and goes away first, so demo's pointer to it is
    // cleared.
    analyzer.SetStepSim(nullptr);

    // Stored and read back: the same bytes.
    std::stringstream stored;
    ASSERT_TRUE(script.Write(stored));
    const std::string first = stored.str();
    CScrAnlScript back(0);
    ASSERT_TRUE(back.Read(stored));
    ASSERT_EQ(back.GetStepCount(), 5);
    std::stringstream again;
    ASSERT_TRUE(back.Write(again));
    EXPECT_EQ(again.str(), first);
    // GetSize must give exactly the number of bytes Write produces.
    EXPECT_EQ(first.size(), script.GetSize());
}

// The valve prompt's Cancel reaches the analyzer as an abort: a running
// script ends with the aborted state.
TEST(ScrScriptRun, PromptCancelAbortsTheRunningScript)
{
    RegisterStandardScriptSteps();
    CScrAnlScript script(0);
    auto wait = std::make_unique<CScrAnlWaitStep>();
    wait->Kind = CScrAnlWaitStep::kSeconds;
    // 20 s is far longer than the 3.1 s this test lets pass, so the script cannot finish by itself
    // before the abort.
    wait->Seconds = 20.0;
    script.InsertNewStep(std::move(wait), 0);
    CScrScript5130 buffer(CScrScript5130::kScriptCapacity);
    script.PrepareCompile(nullptr);
    script.Compile(buffer, nullptr);
    ASSERT_FALSE(buffer.IsOverflow());

    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    CDemoPhysical5130 demo(1);
    CCommDataLink link(demo);
    CScrCommTransport channel(link, 4);
    channel.SendScript(buffer.DetachBuffer(), script.GetStepCount());
    loop.RunPending();
    loop.Advance(2000);
    ASSERT_EQ(channel.GetScriptState(), scrrec::kStateRunning);
    SendPromptReply(channel, NScrSelectValve::CPromptChoice::Cancel());
    loop.RunPending();
    // A little more than one 1000 ms tick, so the analyzer gets a tick in which to act on the
    // cancel.
    loop.Advance(1100);
    EXPECT_EQ(channel.GetScriptState(), scrrec::kStateAborted);
}

} // namespace
