// The manual-command and script channels against a recording peer over the
// in-process link.

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CFormat.h"
#include "link/CCommManual.h"
#include "link/CCommPhysicalLocal.h"
#include "link/CScrCommTransport.h"
#include "link/CScrRecordBlock.h"
#include "link/LinkLog.h"
#include "link/WireBytes.h"
#include "LinkTestSupport.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

namespace {

// Holds what both channel suites need: a stepped clock, a loop that runs when told to, and one
// in-process physical layer. The host's data link is made here, while the peer sits on the link
// that the physical layer supplies for the analyzer. Members die in reverse order, so the link
// goes before the layer it was built on.
class PeerFixture : public ::testing::Test {
protected:
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    CCommPhysicalLocal physical;
    std::unique_ptr<CCommDataLink> link = std::make_unique<CCommDataLink>(physical);

    // Sends one message from the peer and runs the loop, so the channel has handled it by the time
    // this returns and the test can check at once.
    void Deliver(linktest::CRecordingChannel& peer, std::uint8_t id, std::vector<std::uint8_t> payload)
    {
        // Send gets a bare pointer, so the bytes are parked in a list that never shrinks during a
        // test. Adding to a list does not move the older elements.
        m_keep.push_back(std::move(payload));
        peer.Send(id, m_keep.back().data(), static_cast<std::uint32_t>(m_keep.back().size()));
        loop.RunPending();
    }

private:
    std::list<std::vector<std::uint8_t>> m_keep;
};

// ---- manual channel ------------------------------------------------------

struct CManualLog : CManualSnk {
    std::vector<int> items;   // item codes seen, by the operation they reach
    int statuses = 0, records = 0, completes = 0;
    // Starts at -1 so that a check for 0 also proves that the callback ran.
    double servoA = -1;
    std::vector<float> replies;
    void OnManualStatus() override { ++statuses; }
    void OnManualRecord(const std::uint8_t*) override { ++records; }
    void OnManualComplete() override { ++completes; }
    // Callbacks are turned into one series of codes: valve v gives 31 + v, elevator p 61 + p, the
    // servo 67 and port reading p 68 + p. Valve 3 is therefore 34.
    void OnValve(int v, bool) override { items.push_back(31 + v); }
    void OnElevator(int p, const std::uint16_t*) override { items.push_back(61 + p); }
    void OnPortReadingA(int p, float, float) override { items.push_back(68 + p); }
    void OnServoA(const std::uint8_t* s) override
    {
        items.push_back(67);
        servoA = wire::F64(s, 0);
    }
    void OnReply101(float v) override { replies.push_back(v); }
};

// Joins the manual channel on the host's link to a recording peer on the analyzer's link, both as
// channel 2.
class ManualChannel : public PeerFixture {
protected:
    std::unique_ptr<linktest::CRecordingChannel> peer =
        std::make_unique<linktest::CRecordingChannel>(physical.GetAnalyzerLink(), 2);
    std::unique_ptr<CCommManual> channel = std::make_unique<CCommManual>(*link, 2);
    // Frees both channels while the links they were built on still exist. Observers made in a test
    // body are already gone by now, as they are its locals.
    void TearDown() override
    {
        channel.reset();
        peer.reset();
    }
};

TEST_F(ManualChannel, ValveLabelsSkipTwenty)
{
    struct SCase {
        int index;
        const char* label;
    };
    // Up to index 18 the label is the index plus 1, from 19 on the index plus 2, so 24 gives "26".
    // Index 25 and -1 lie outside the list and give an empty label.
    const SCase valves[] = {{0, "1"}, {18, "19"}, {19, "21"}, {24, "26"}, {25, ""}, {-1, ""}};
    for (const SCase& c : valves)
        EXPECT_EQ(ManualValveLabel(c.index), CStr::FromUtf8(c.label)) << c.index;
    // These labels have no gap: the index plus 1 up to 14, then nothing.
    const SCase degas[] = {{0, "1"}, {14, "15"}, {15, ""}};
    for (const SCase& c : degas)
        EXPECT_EQ(ManualDegasValveLabel(c.index), CStr::FromUtf8(c.label)) << c.index;
}

TEST_F(ManualChannel, StatusDiffingReplayAndServoClamp)
{
    CManualLog sink;
    sink.Attach(channel.get());
    // Attached before any status: the zeroed record, no OnManualStatus.
    EXPECT_EQ(sink.statuses, 0);
    // Attach reports at once, with no run of the loop in between.
    EXPECT_EQ(sink.records, 1);
    EXPECT_EQ(sink.completes, 1);

    // Starts from zeros like the record the channel already holds, so just the fields set below
    // can count as changed.
    std::vector<std::uint8_t> s(manrec::kStatusSize, 0);
    s[manrec::kValveStates + 3] = 1;
    wire::Put<double>(s.data(), manrec::kServoAReading, -0.5);
    wire::Put<float>(s.data(), manrec::PortA(4), 7.0f);   // beyond the two ports: never marked
    // Drops whatever the attach reported, leaving the items of the coming status.
    sink.items.clear();
    Deliver(*peer, manrec::kMsgStatus, s);
    EXPECT_EQ(sink.statuses, 1);
    // 34 is valve 3 and 67 the servo. The reading of port 4 would have appeared as 72.
    EXPECT_EQ(sink.items, (std::vector<int>{34, 67}));
    EXPECT_EQ(sink.servoA, 0.0) << "a negative servo reading reaches the sink as 0";

    // The same status: item 0 and the end only.
    sink.items.clear();
    // The attach and the first status have already raised this counter, so the check is for a step
    // of one and not for a total.
    const int completes = sink.completes;
    Deliver(*peer, manrec::kMsgStatus, s);
    EXPECT_TRUE(sink.items.empty());
    EXPECT_EQ(sink.completes, completes + 1);

    // A replay still reports the per-port items of all six ports.
    sink.items.clear();
    sink.Replay();
    int portA = 0;
    // Ports 0 to 5 give the codes 68 to 73; the replay's other items are left out of the count.
    for (int item : sink.items)
        portA += item >= 68 && item < 74 ? 1 : 0;
    EXPECT_EQ(portA, 6);

    // Wrong lengths are dropped.
    const int statuses = sink.statuses;
    // One byte short, and filled with 1 so that it differs from the status held: if it were
    // accepted, it could not pass for an unchanged one.
    Deliver(*peer, manrec::kMsgStatus, std::vector<std::uint8_t>(manrec::kStatusSize - 1, 1));
    EXPECT_EQ(sink.statuses, statuses);
}

TEST_F(ManualChannel, RepliesAndActionsWithTheirTexts)
{
    CManualLog sink;
    channel->RequestReply101(&sink);
    std::vector<std::uint8_t> v(4);
    wire::Put<float>(v.data(), 0, 20.0f);
    Deliver(*peer, manrec::kMsgReply101, v);
    // The first reply used up the request, so this one finds nobody waiting and the list keeps a
    // single value.
    Deliver(*peer, manrec::kMsgReply101, v);   // one-shot
    EXPECT_EQ(sink.replies, std::vector<float>{20.0f});

    struct CTexts : CManualNotify {
        using CManualNotify::CManualNotify;
        std::vector<CStr> texts;
        void OnManualAction(const CStr& t) override { texts.push_back(t); }
    } texts(channel.get());
    texts.Attach();
    channel->ValveActionB(19);
    channel->SetServo(false, 0, 0.0);
    channel->SetHeater(3, true, 300.0, 5.0);   // no text
    loop.RunPending();
    // Three actions give two texts, as the heater adds none. This is an ASSERT because the lines
    // below index into the list.
    ASSERT_EQ(texts.texts.size(), 2u);
    // Named as the schematic labels it: index 19 is the valve "21".
    EXPECT_EQ(texts.texts[0], CStr(CFormat(CStr(30375)) % 21));
    EXPECT_EQ(ManualValveLabel(19).ToUtf8(), "21");
    EXPECT_EQ(texts.texts[1], CStr(30382));

    // The valve record: opcode 10, 104 payload bytes, the valve in the second list.
    std::vector<linktest::SMessage> scripts;
    // The peer has also received the value request made above, so the script messages are picked
    // out by their id.
    for (const auto& m : peer->received)
        if (m.id == manrec::kMsgScript)
            scripts.push_back(m);
    // The heater sends a script too, although it reports no text.
    ASSERT_EQ(scripts.size(), 3u);
    const std::uint8_t* r = scripts[0].data.data();
    // Eight bytes of head, the opcode at 0 and the payload length at 4, come before the payload,
    // which makes 112 in all.
    ASSERT_EQ(scripts[0].data.size(), 8u + 104u);
    EXPECT_EQ(wire::U32(r, 0), 10u);
    EXPECT_EQ(wire::U32(r, 4), 104u);
    // 25 is one past the highest valve index and fills a place that names no valve. The lists at
    // payload bytes 0 and 64 begin with it and are empty; the one at 32 holds 19 and then ends.
    EXPECT_EQ(r[8 + 0], 25);
    EXPECT_EQ(r[8 + 32], 19);
    EXPECT_EQ(r[8 + 33], 25);
    EXPECT_EQ(r[8 + 64], 25);
}

// A value request still waiting for its answer at a link reset is sent
// again, once; one already answered is not.
TEST_F(ManualChannel, AValueRequestPendingAtAResetIsSentAgainOnceAndNotAfterItsReply)
{
    // Runs the loop first so that requests on their way reach the peer, then counts from the start
    // of the test. The peer's list is never cleared, so the expected numbers are running totals:
    // 1, then 2 after the first reset, and still 2 after the second.
    const auto requests = [this](std::uint8_t id) {
        loop.RunPending();
        int n = 0;
        for (const auto& m : peer->received)
            n += m.id == id ? 1 : 0;
        return n;
    };
    CManualLog sink;
    channel->RequestReply101(&sink);
    EXPECT_EQ(requests(manrec::kMsgRequest101), 1);
    // The channel is told of a reset directly while the link itself stays up, so the second
    // request can come from nothing but the channel's own resend.
    channel->OnLinkReset();
    EXPECT_EQ(requests(manrec::kMsgRequest101), 2) << "the pending request was not sent again";
    EXPECT_EQ(requests(manrec::kMsgRequest102), 0) << "a request nobody made was sent";
    std::vector<std::uint8_t> v(4);
    wire::Put<float>(v.data(), 0, 7.5f);
    Deliver(*peer, manrec::kMsgReply101, v);
    EXPECT_EQ(sink.replies, std::vector<float>{7.5f});
    // The reply has ended the request, so this reset finds nothing pending and the total stays at
    // 2.
    channel->OnLinkReset();
    EXPECT_EQ(requests(manrec::kMsgRequest101), 2) << "an answered request was sent again";
}

// ---- script channel ------------------------------------------------------

struct CStateLog : CScrStateNotify {
    using CScrStateNotify::CScrStateNotify;
    // One word per callback, without its values: the tests compare which groups are reported and
    // in what order.
    std::vector<std::string> calls;
    void OnScriptState(std::int8_t) override { calls.push_back("state"); }
    void OnScriptPaused(bool) override { calls.push_back("paused"); }
    void OnScriptId(std::uint32_t) override { calls.push_back("id"); }
    void OnScriptStep(std::uint16_t, std::uint16_t) override { calls.push_back("step"); }
    void OnStepCount(std::int32_t) override { calls.push_back("count"); }
    void OnScriptWait(bool, std::uint8_t, std::uint16_t) override { calls.push_back("wait"); }
    void OnScriptIndicator(bool, std::uint16_t) override { calls.push_back("indicator"); }
    void OnStatusComplete() override { calls.push_back("complete"); }
    void OnScriptName(const CStr&, std::int32_t) override { calls.push_back("name"); }
};

// Keeps the index of each reported slot and the length of each record, read from the record's
// first two bytes. The ends are counted separately, so a walk that was cut short can still be seen
// to finish.
struct CDataLog : CScrDataNotify {
    using CScrDataNotify::CScrDataNotify;
    std::vector<int> slots;
    std::vector<std::uint16_t> recordLengths;
    int ends = 0;
    void OnDataSlot(int i, std::uint16_t, std::uint16_t, std::uint16_t) override { slots.push_back(i); }
    void OnRecord(const std::uint8_t* r) override { recordLengths.push_back(wire::U16(r, 0)); }
    void OnRecordsEnd() override { ++ends; }
};

// The same arrangement as for the manual channel, on channel 4, the number that the expected log
// lines carry.
class ScriptChannel : public PeerFixture {
protected:
    std::unique_ptr<linktest::CRecordingChannel> peer =
        std::make_unique<linktest::CRecordingChannel>(physical.GetAnalyzerLink(), 4);
    std::unique_ptr<CScrCommTransport> channel = std::make_unique<CScrCommTransport>(*link, 4);
    void TearDown() override
    {
        channel.reset();
        peer.reset();
    }
    // Builds a zeroed status with room for the given number of 8-byte entries and a count that
    // agrees with it. Entry i begins at kStatusSize + 8 * i. A test that needs a false count
    // overwrites the field afterwards.
    static std::vector<std::uint8_t> Status(int entries)
    {
        std::vector<std::uint8_t> s(scrrec::kStatusSize + 8 * static_cast<std::size_t>(entries), 0);
        wire::Put<std::uint16_t>(s.data(), scrrec::kEntryCount, static_cast<std::uint16_t>(entries));
        return s;
    }
};

TEST_F(ScriptChannel, StepChangeReplayAndHighEntries)
{
    CStateLog early(channel.get());
    early.Attach();
    EXPECT_TRUE(early.calls.empty()) << "nothing before the first status";
    CDataLog data(channel.get());
    data.Attach();

    std::vector<std::uint8_t> s = Status(130);
    s[scrrec::kState] = 1;
    // Entry 5 begins 40 bytes behind the fixed part.
    wire::Put<std::uint16_t>(s.data(), scrrec::kStatusSize + 8 * 5, 9);   // entry 5 non-zero
    Deliver(*peer, scrrec::kMsgStatus, s);
    // Of the groups, just the state differs from zero, so the others stay silent.
    EXPECT_EQ(early.calls, (std::vector<std::string>{"state", "complete"}));
    // Entry 5 reports because it changed, 128 and 129 although they are zero. The remaining 127
    // entries below 128 are unchanged and say nothing.
    EXPECT_EQ(data.slots, (std::vector<int>{5, 128, 129}));

    // Only the current step changes: one OnScriptStep, then the end.
    early.calls.clear();
    data.slots.clear();
    // The rest of the buffer is left as it was sent before, so entry 5 now counts as unchanged.
    wire::Put<std::uint16_t>(s.data(), scrrec::kStep, 4);
    Deliver(*peer, scrrec::kMsgStatus, s);
    EXPECT_EQ(early.calls, (std::vector<std::string>{"step", "complete"}));
    EXPECT_EQ(data.slots, (std::vector<int>{128, 129})) << "entries from 128 on report every time";
    EXPECT_EQ(channel->GetCurrentStep(), 4);

    // A late observer is brought up to date (no identifier replay).
    CStateLog late(channel.get());
    // Attaching after a status replays the groups at once, including those still at zero such as
    // the pause; the early observer got nothing because no status had come yet.
    late.Attach();
    EXPECT_EQ(late.calls, (std::vector<std::string>{"name", "count", "state", "paused", "step", "wait", "indicator",
                                                    "complete"}));

    // Sending a script clears the slots: entry 5 reports again.
    channel->SendScript(std::vector<std::uint8_t>(16, 0), 1);
    data.slots.clear();
    // These are the same bytes as last time. Without the cleared slots the result would again be
    // 128 and 129 alone.
    Deliver(*peer, scrrec::kMsgStatus, s);
    EXPECT_EQ(data.slots, (std::vector<int>{5, 128, 129}));

    // A status claiming more entries than it carries is dropped.
    data.slots.clear();
    // Three entries would need 24 bytes behind the fixed part, and this message has none.
    std::vector<std::uint8_t> lying = Status(0);
    wire::Put<std::uint16_t>(lying.data(), scrrec::kEntryCount, 3);
    Deliver(*peer, scrrec::kMsgStatus, lying);
    EXPECT_TRUE(data.slots.empty());
}

// Observers that write into one shared log, so the order across them shows.
struct CSharedStateLog : CScrStateNotify {
    // The log is held by reference and must outlive the observer, so the test declares it first.
    CSharedStateLog(CScrCommTransport* t, std::string tag, std::vector<std::string>& log)
        : CScrStateNotify(t), m_tag(std::move(tag)), m_log(log)
    {
    }
    // Joins tag and callback, so "a." and "state" give "a.state". The step count and the script
    // name are not overridden here and leave no entry.
    void Note(const char* what) { m_log.push_back(m_tag + what); }
    void OnScriptState(std::int8_t) override { Note("state"); }
    void OnScriptPaused(bool) override { Note("paused"); }
    void OnScriptId(std::uint32_t) override { Note("id"); }
    void OnScriptStep(std::uint16_t, std::uint16_t) override { Note("step"); }
    void OnScriptWait(bool, std::uint8_t, std::uint16_t) override { Note("wait"); }
    void OnScriptIndicator(bool, std::uint16_t) override { Note("indicator"); }
    void OnStatusComplete() override { Note("complete"); }
    std::string m_tag;
    std::vector<std::string>& m_log;
};

// Every observer hears of one changed group before any hears of the next:
// a window that reads another observer's state on a step change finds the
// new script state already taken by everybody.
TEST_F(ScriptChannel, EachChangedGroupGoesToEveryObserverBeforeTheNext)
{
    std::vector<std::string> log;
    CSharedStateLog a(channel.get(), "a.", log);
    CSharedStateLog b(channel.get(), "b.", log);
    a.Attach();
    b.Attach();
    std::vector<std::uint8_t> s = Status(0);
    // Identifier, state, pause, wait and indicator all leave zero in a single status, so their
    // order can be read from one delivery. The step field stays 0, yet a step report is expected
    // between identifier and wait.
    wire::Put<std::uint32_t>(s.data(), scrrec::kId, 7);
    s[scrrec::kState] = 1;
    s[scrrec::kPaused] = 1;
    wire::Put<std::uint16_t>(s.data(), scrrec::kWaitNumber, 2);
    wire::Put<std::uint16_t>(s.data(), scrrec::kIndNumber, 3);
    Deliver(*peer, scrrec::kMsgStatus, s);
    EXPECT_EQ(
        log, (std::vector<std::string>{"a.state", "b.state", "a.paused", "b.paused", "a.id", "b.id", "a.step", "b.step",
                                       "a.wait", "b.wait", "a.indicator", "b.indicator", "a.complete", "b.complete"}));
}

TEST_F(ScriptChannel, RecordWalkStopsAtDamagedLengthsAndServesOneRequest)
{
    CDataLog receiver(channel.get());
    receiver.Attach();
    // Builds a message from records that state the given lengths, true or not. Each takes at least
    // 4 bytes, so there is room for the length field even when it says 0: {8, 0, 8} makes 8 + 4 +
    // 8 = 20 bytes, with the damaged record at byte 8.
    auto records = [](std::vector<std::uint16_t> lengths) {
        std::vector<std::uint8_t> m;
        for (std::uint16_t len : lengths) {
            const std::size_t at = m.size();
            m.resize(at + std::max<std::size_t>(len, 4), 0);
            // Written after the resize, which may move the storage; the offset stays good, an
            // earlier pointer would not.
            wire::Put<std::uint16_t>(m.data(), at, len);
        }
        return m;
    };
    struct SCase {
        const char* what;
        std::vector<std::uint8_t> message;
        // The lengths the receiver should get before the walk stops.
        std::vector<std::uint16_t> walked;
        const char* logged; // the program log's line, which names the damaged record; empty: none
    };
    std::vector<std::uint8_t> pastEnd = records({8, 8});
    // Overwrites the second record's length: 8 + 40 is 48, far past the message's 16 bytes.
    wire::Put<std::uint16_t>(pastEnd.data(), 8, 40);
    // The cases close in on the limit: 8 bytes is walked, while 7, 4 and 0 are refused. Records
    // after a damaged one are not reached, even if whole, because a record's length is what leads
    // to the next.
    const SCase cases[] = {
        {"whole", records({8, 12, 8}), {8, 12, 8}, ""},
        {"zero length", records({8, 0, 8}), {8}, "a log record of 0 bytes at byte 8 of 20 "},
        // A record shorter than its head (length, number, milliseconds)
        // would hand its reader the next record's bytes.
        {"shorter than its head", records({8, 4, 8}), {8}, "a log record of 4 bytes at byte 8 of 20 "},
        {"seven bytes", records({8, 12, 7, 8}), {8, 12}, "a log record of 7 bytes at byte 20 of 35 "},
        {"runs past the end", pastEnd, {8}, "a log record of 40 bytes at byte 8 of 16 "},
    };
    std::vector<std::string> logged;
    linklog::SetSink([&](const std::string& line) { logged.push_back(line); });
    for (const SCase& c : cases) {
        receiver.recordLengths.clear();
        receiver.ends = 0;
        logged.clear();
        // A request is good for one message, so each case makes its own.
        channel->RequestRecords(1, &receiver);
        Deliver(*peer, scrrec::kMsgRecords, c.message);
        EXPECT_EQ(receiver.recordLengths, c.walked) << c.what;
        // The end is reported once even when the walk broke off, so a receiver is not left
        // waiting.
        EXPECT_EQ(receiver.ends, 1) << c.what;
        if (*c.logged == 0) {
            EXPECT_TRUE(logged.empty()) << c.what;
        } else {
            ASSERT_EQ(logged.size(), 1u) << c.what;
            // Searching backwards from position 0 can match nowhere but at the start, which makes
            // this a test of the line's beginning.
            EXPECT_EQ(logged[0].rfind("Script channel 4: ", 0), 0u) << logged[0];
            EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
        }
    }
    // The sink writes into a local vector, so it is taken out before that vector goes.
    linklog::SetSink(nullptr);
    // Without a new request the next message is dropped.
    receiver.recordLengths.clear();
    Deliver(*peer, scrrec::kMsgRecords, records({8}));
    EXPECT_TRUE(receiver.recordLengths.empty());

    // The receive buffer is refused above 65535 bytes (not sized modulo 65536).
    EXPECT_EQ(channel->GetReceiveBuffer(scrrec::kMsgRecords, 65536 + 8), nullptr);
    // The largest size that is granted. Cut to 16 bits, the 65544 asked for above would have
    // become a buffer of 8 bytes.
    EXPECT_NE(channel->GetReceiveBuffer(scrrec::kMsgRecords, 65535), nullptr);
    // Ends the receive that the granted buffer began.
    channel->OnReceiveAbandoned(scrrec::kMsgRecords, nullptr, 0);
}

} // namespace
