// The data link over a fake physical layer: frame layout and checksum,
// sequence numbers, retransmission, reset and poll frames, keep-alive,
// compression, and exactly-once ordered delivery over a bad wire.
#include "LinkTestSupport.h"

#include "link/CCommDataLink.h"
#include "link/CLinkCompressor.h"
#include "link/LinkLog.h"
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <random>

using namespace linktest;

namespace {

int AckOf(std::uint16_t c) { return c & 0x1F; }
int SendOf(std::uint16_t c) { return (c >> 5) & 0x1F; }
int ChannelOf(std::uint16_t c) { return (c >> 10) & 0x1F; }

bool CrcOk(const Bytes& f)
{
    return f.size() >= 4 && CLinkCompressor::Crc16(f.data() + 2, f.size() - 2) == (f[0] | (f[1] << 8));
}

struct Monitor : CCommMonitor {
    using CCommMonitor::CCommMonitor;
    std::vector<int> asked;
    int up = 0;
    bool takeOver = false;
    void OnLinkUp() override { ++up; }
    bool OnLinkTrouble(int count) override
    {
        asked.push_back(count);
        return takeOver;
    }
};

// One link whose frames go nowhere: what it sends is read from wire.a.sent,
// what it receives is injected.
class DataLinkTest : public ::testing::Test {
protected:
    DataLinkTest() : loop(clock), wire(7)
    {
        CCommDataLink::SetRetransmitTimeout(2000);
        wire.connected = false;
        link = std::make_unique<CCommDataLink>(wire.a);
    }
    ~DataLinkTest() override
    {
        channels.clear();
        link.reset();
    }
    CRecordingChannel& AddChannel(int ch)
    {
        channels.push_back(std::make_unique<CRecordingChannel>(*link, ch));
        return *channels.back();
    }
    void Inject(std::uint16_t control, const Bytes& payload = {})
    {
        ASSERT_TRUE(wire.a.Inject(MakeFrame(control, payload, true)));
        loop.RunPending();
    }
    static std::uint16_t Data(int channel, int send, int ack)
    {
        return static_cast<std::uint16_t>((channel << 10) | (send << 5) | ack);
    }

    os::CSteppedClock clock;
    os::CTestEventLoop loop;
    CFakeWire wire;
    std::unique_ptr<CCommDataLink> link;
    std::vector<std::unique_ptr<CRecordingChannel>> channels;
};

TEST_F(DataLinkTest, DataFrameLayoutChecksumAndControlWord)
{
    CRecordingChannel& ch = AddChannel(5);
    const Bytes data{1, 2, 3};
    ch.Send(9, data.data(), 3);
    loop.RunPending();
    ASSERT_EQ(wire.a.sent.size(), 1u);
    const Bytes& f = wire.a.sent[0];
    EXPECT_TRUE(CrcOk(f));
    const std::uint16_t c = ControlWord(f);
    EXPECT_EQ(ChannelOf(c), 5);
    EXPECT_EQ(SendOf(c), 0);
    EXPECT_EQ(AckOf(c), 30); // nothing received yet: receive number 0 acknowledges 30
    EXPECT_EQ(c & 0x8000, 0);
    EXPECT_EQ(Bytes(f.begin() + 4, f.end()), (Bytes{9, 1, 2, 3}));

    // A known CRC-16/XMODEM value ("123456789" gives 0x31C3).
    const char* check = "123456789";
    EXPECT_EQ(CLinkCompressor::Crc16(check, 9), 0x31C3);
}

TEST_F(DataLinkTest, ReceivesInOrderAcknowledgesAndDropsBadFrames)
{
    CRecordingChannel& ch = AddChannel(3);
    Inject(Data(3, 0, 30), {7, 0xAA});
    Inject(Data(3, 0, 30), {7, 0xAA});  // duplicate: dropped
    Inject(Data(3, 2, 30), {7, 0xCC});  // out of order: dropped
    Inject(Data(3, 1, 30), {});         // expected number but empty: ignored
    Bytes bad = MakeFrame(Data(3, 1, 30), {7, 0xBB}, true);
    bad[5] ^= 0x01;
    ASSERT_TRUE(wire.a.Inject(bad)); // damaged checksum
    ASSERT_TRUE(wire.a.Inject(Bytes{1, 2, 3})); // too short
    loop.RunPending();
    Inject(Data(3, 1, 30), {7, 0xBB});
    ASSERT_EQ(ch.received.size(), 2u);
    EXPECT_EQ(ch.received[1].data, Bytes{0xBB});
    EXPECT_EQ(link->GetReceiveNumber(), 2);

    // The owed acknowledgement goes out as a bare 4-byte frame naming the
    // last frame received in order.
    ASSERT_FALSE(wire.a.sent.empty());
    const Bytes& ack = wire.a.sent.back();
    EXPECT_EQ(ack.size(), 4u);
    EXPECT_TRUE(CrcOk(ack));
    EXPECT_EQ(AckOf(ControlWord(ack)), 1);
    EXPECT_EQ(ChannelOf(ControlWord(ack)), 0);

    // A frame for a channel nobody registered is acknowledged and lost.
    Inject(Data(9, 2, 30), {1, 2});
    EXPECT_EQ(link->GetReceiveNumber(), 3);
}

TEST_F(DataLinkTest, SendNumbersWrapAndTheWindowHoldsThirty)
{
    CRecordingChannel& ch = AddChannel(1);
    static const std::uint8_t payload[1] = {0};
    for (int i = 0; i < 40; ++i)
        ch.Send(static_cast<std::uint8_t>(i), payload, 1);
    loop.RunPending();
    ASSERT_EQ(wire.a.sent.size(), 30u); // one slot always stays free
    EXPECT_EQ(link->GetOutstanding(), 30);

    // An acknowledgement outside the outstanding range releases nothing.
    Inject(static_cast<std::uint16_t>((0 << 5) | 30));
    EXPECT_EQ(link->GetOutstanding(), 30);
    // One inside releases everything up to and including it.
    Inject(static_cast<std::uint16_t>((0 << 5) | 9));
    EXPECT_EQ(ch.sentIds.size(), 10u);
    loop.RunPending();
    ASSERT_EQ(wire.a.sent.size(), 40u);
    std::vector<int> sendNumbers;
    for (const Bytes& f : wire.a.sent)
        sendNumbers.push_back(SendOf(ControlWord(f)));
    EXPECT_EQ(sendNumbers[30], 30);
    EXPECT_EQ(sendNumbers[31], 0); // modulo 31
    EXPECT_EQ(sendNumbers[39], 8);
}

TEST_F(DataLinkTest, GoesBackAfterTheRetransmitTimeoutAndAsksTheMonitorEveryThird)
{
    Monitor monitor(*link);
    monitor.Attach();
    CRecordingChannel& ch = AddChannel(2);
    static const std::uint8_t a[2] = {1, 2};
    static const std::uint8_t b[2] = {3, 4};
    ch.Send(1, a, 2);
    ch.Send(2, b, 2);
    loop.RunPending();
    ASSERT_EQ(wire.a.sent.size(), 2u);
    loop.Advance(1900);
    EXPECT_EQ(wire.a.sent.size(), 2u);
    loop.Advance(200);
    ASSERT_EQ(wire.a.sent.size(), 4u);
    EXPECT_EQ(wire.a.sent[2], wire.a.sent[0]); // from the oldest unacknowledged on
    EXPECT_EQ(wire.a.sent[3], wire.a.sent[1]);
    EXPECT_TRUE(monitor.asked.empty());
    loop.Advance(4000);
    EXPECT_EQ(monitor.asked, (std::vector<int>{3}));
    EXPECT_EQ(link->GetTimeoutCount(), 3);
    // The monitor said go on: the link keeps retransmitting.
    const auto before = wire.a.sent.size();
    loop.Advance(2000);
    EXPECT_GT(wire.a.sent.size(), before);

    // An acknowledgement ends it.
    Inject(static_cast<std::uint16_t>((0 << 5) | 1));
    EXPECT_EQ(ch.sentIds, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(link->GetTimeoutCount(), 0);
}

TEST_F(DataLinkTest, MonitorThatTakesOverStopsTheLink)
{
    Monitor monitor(*link);
    monitor.takeOver = true;
    monitor.Attach();
    CRecordingChannel& ch = AddChannel(2);
    static const std::uint8_t a[1] = {1};
    ch.Send(1, a, 1);
    loop.Advance(6100);
    const auto count = wire.a.sent.size();
    loop.Advance(20000);
    EXPECT_EQ(wire.a.sent.size(), count);
    EXPECT_EQ(monitor.asked, (std::vector<int>{3}));
}

TEST_F(DataLinkTest, ResetHandshakeDropsEverythingButTheAcknowledge)
{
    Monitor monitor(*link);
    monitor.Attach();
    CRecordingChannel& ch = AddChannel(4);
    static const std::uint8_t a[1] = {1};
    ch.Send(1, a, 1);
    loop.RunPending();
    wire.a.sent.clear();

    link->Restart();
    loop.RunPending();
    ASSERT_EQ(wire.a.sent.size(), 1u);
    EXPECT_EQ(ControlWord(wire.a.sent[0]), CCommDataLink::kResetRequest);
    EXPECT_TRUE(CrcOk(wire.a.sent[0]));
    EXPECT_EQ(ch.notSentIds, (std::vector<std::uint8_t>{1})); // the queue came back
    EXPECT_TRUE(link->IsResetPending());

    Inject(Data(4, 0, 30), {5, 5}); // dropped while the reset is pending
    EXPECT_TRUE(ch.received.empty());
    loop.Advance(2100); // the request is repeated at every time-out
    ASSERT_EQ(wire.a.sent.size(), 2u);
    EXPECT_EQ(ControlWord(wire.a.sent[1]), CCommDataLink::kResetRequest);

    Inject(CCommDataLink::kResetAck);
    EXPECT_FALSE(link->IsResetPending());
    EXPECT_EQ(monitor.up, 1);
    Inject(Data(4, 0, 30), {5, 5});
    EXPECT_EQ(ch.received.size(), 1u);
}

// Over a reliable layer nothing is sent again, so a data frame out of order
// means frames were lost for good (or the peer numbers afresh): the link
// takes nothing from it, logs it, and agrees on the numbering again with the
// reset handshake. A peer's reset request that crosses the link's own is
// answered and brings the link up.
TEST_F(DataLinkTest, OverAReliableLayerAGapStartsTheNumberingAfresh)
{
    std::vector<std::string> logged;
    linklog::SetSink([&](const std::string& line) { logged.push_back(line); });
    wire.a.reliable = true;
    Monitor monitor(*link);
    monitor.Attach();
    CRecordingChannel& ch = AddChannel(3);
    Inject(Data(3, 0, 30), {7});
    ASSERT_EQ(ch.received.size(), 1u);
    wire.a.sent.clear();

    Inject(Data(3, 2, 30), {8, 1, 2}); // number 1 never came
    EXPECT_EQ(ch.received.size(), 1u);
    EXPECT_TRUE(link->IsResetPending());
    ASSERT_EQ(wire.a.sent.size(), 1u);
    EXPECT_EQ(ControlWord(wire.a.sent[0]), CCommDataLink::kResetRequest);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("number 2 came, 1 was due"), std::string::npos) << logged[0];

    Inject(CCommDataLink::kResetRequest); // the peer asked at the same time
    EXPECT_FALSE(link->IsResetPending());
    EXPECT_EQ(monitor.up, 1);
    EXPECT_EQ(ControlWord(wire.a.sent.back()), CCommDataLink::kResetAck);
    Inject(Data(3, 0, 30), {9});
    ASSERT_EQ(ch.received.size(), 2u);
    EXPECT_EQ(ch.received[1].id, 9);
    linklog::SetSink(nullptr);
}

// The peer sends a frame again when no acknowledgement came in time, and
// over a reliable layer the link acknowledges only in its data frames: a
// frame numbered behind the one due, among those taken since the reset, is
// a duplicate. It is dropped without a log line and answered with a bare
// acknowledgement of the last frame taken, and the numbering goes on; only a
// number ahead of the one due starts it afresh.
TEST_F(DataLinkTest, OverAReliableLayerAFrameSentAgainIsDroppedWithoutAReset)
{
    std::vector<std::string> logged;
    linklog::SetSink([&](const std::string& line) { logged.push_back(line); });
    wire.a.reliable = true;
    CRecordingChannel& ch = AddChannel(3);
    // 34 frames: the numbering wraps.
    for (int i = 0; i < 34; ++i)
        Inject(Data(3, i % 31, 30), {static_cast<std::uint8_t>(i)});
    ASSERT_EQ(ch.received.size(), 34u);
    ASSERT_EQ(link->GetReceiveNumber(), 3);
    wire.a.sent.clear();
    for (int behind : {1, 2, 3, 4, 29}) {
        SCOPED_TRACE(behind);
        Inject(Data(3, (3 - behind + 31) % 31, 30), {99});
        EXPECT_EQ(ch.received.size(), 34u);
        EXPECT_FALSE(link->IsResetPending());
        EXPECT_EQ(link->GetReceiveNumber(), 3);
    }
    ASSERT_FALSE(wire.a.sent.empty());
    for (const Bytes& frame : wire.a.sent) {
        EXPECT_EQ(frame.size(), 4u);
        EXPECT_EQ(AckOf(ControlWord(frame)), 2);
        EXPECT_NE(SendOf(ControlWord(frame)), 31);
    }
    EXPECT_TRUE(logged.empty());
    Inject(Data(3, 3, 30), {34});
    ASSERT_EQ(ch.received.size(), 35u);
    EXPECT_EQ(ch.received.back().id, 34);

    // After a reset only the frames taken since count: with two taken, a
    // number three behind is one ahead of what was ever sent.
    link->Restart();
    Inject(CCommDataLink::kResetAck);
    ASSERT_FALSE(link->IsResetPending());
    Inject(Data(3, 0, 30), {1});
    Inject(Data(3, 1, 30), {2});
    Inject(Data(3, 1, 30), {2}); // sent again: dropped
    EXPECT_FALSE(link->IsResetPending());
    Inject(Data(3, 30, 30), {3});
    EXPECT_TRUE(link->IsResetPending());
    EXPECT_EQ(ch.received.size(), 37u);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("number 30 came, 2 was due"), std::string::npos) << logged[0];
    linklog::SetSink(nullptr);
}

TEST_F(DataLinkTest, PeerResetRequestIsAnsweredAlsoInStreamMode)
{
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream);
        link->SetStreamMode(stream);
        Inject(Data(1, 0, 30), {1}); // moves the receive number (dropped in stream mode)
        wire.a.sent.clear();
        Inject(CCommDataLink::kResetRequest);
        ASSERT_FALSE(wire.a.sent.empty());
        EXPECT_EQ(ControlWord(wire.a.sent.back()), CCommDataLink::kResetAck);
        EXPECT_EQ(link->GetReceiveNumber(), 0);
        loop.RunPending();
    }
}

TEST_F(DataLinkTest, IdleLinkPollsAfterFiveSecondsAndRepeatsAnUnsentPoll)
{
    Inject(Data(1, 0, 30), {1}); // owes an acknowledgement: sent at once
    loop.RunPending();
    wire.a.sent.clear();
    loop.Advance(4900);
    EXPECT_TRUE(wire.a.sent.empty());
    loop.Advance(200);
    ASSERT_EQ(wire.a.sent.size(), 1u);
    EXPECT_EQ(ControlWord(wire.a.sent[0]), CCommDataLink::kPoll);
    EXPECT_TRUE(CrcOk(wire.a.sent[0]));
}

TEST_F(DataLinkTest, KeepAliveWaitsForAFrameStillInFlight)
{
    // A physical layer that never reports the frame sent (a half-sent frame).
    struct StuckEnd : CFakeEnd {
        using CFakeEnd::CFakeEnd;
        void SendFrame(const void* h, unsigned hl, const void*, unsigned, const void*, unsigned) override
        {
            sent.push_back(Bytes(static_cast<const std::uint8_t*>(h), static_cast<const std::uint8_t*>(h) + hl));
        }
    } stuck(&wire, 0);
    CCommDataLink stuckLink(stuck);
    stuckLink.StartTimer(CCommDataLink::kKeepAliveTimerId);
    stuckLink.Restart(); // a control frame, in flight for good
    const auto count = stuck.sent.size();
    stuckLink.StartTimer(CCommDataLink::kKeepAliveTimerId);
    loop.Advance(5100);
    for (std::size_t i = count; i < stuck.sent.size(); ++i)
        EXPECT_NE(ControlWord(stuck.sent[i]), CCommDataLink::kPoll);
}

// A physical layer that reports each frame sent before SendFrame returns, as
// the TCP layer does when the socket takes the frame at once.
struct CAtOnceEnd : CFakeEnd {
    CAtOnceEnd(CFakeWire* wire, os::CSteppedClock& clock) : CFakeEnd(wire, 0), m_clock(clock)
    {
        reliable = true;
        skipCompression = true;
    }
    std::vector<std::int64_t> pollTimes;
    void SendFrame(const void* h, unsigned hl, const void* p1, unsigned l1, const void* p2, unsigned l2) override
    {
        Bytes frame(static_cast<const std::uint8_t*>(h), static_cast<const std::uint8_t*>(h) + hl);
        if (l1 == 0 && l2 == 0 && ControlWord(frame) == CCommDataLink::kPoll)
            pollTimes.push_back(m_clock.NowMs());
        (void)p1;
        (void)p2;
        sent.push_back(frame);
        NotifySent();
    }

private:
    os::CSteppedClock& m_clock;
};

TEST_F(DataLinkTest, KeepAlivePollsEveryFiveSecondsWhenSentIsReportedAtOnce)
{
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream);
        CAtOnceEnd end(&wire, clock);
        CCommDataLink atOnce(end);
        Monitor monitor(atOnce);
        monitor.Attach();
        CRecordingChannel channel(atOnce, 3);
        if (stream) {
            atOnce.SetStreamMode(true);
        } else {
            static const std::uint8_t a[1] = {1};
            channel.Send(1, a, 1); // the first frame starts the keep-alive
        }
        const std::int64_t start = clock.NowMs();
        loop.Advance(5 * 60 * 1000);
        // One poll every 5 s (give or take the 100 ms timer tick), nothing
        // counted as a time-out, and the monitor never asked.
        ASSERT_GE(end.pollTimes.size(), 59u);
        EXPECT_LE(end.pollTimes.size(), 60u);
        std::int64_t previous = start;
        for (std::int64_t at : end.pollTimes) {
            EXPECT_NEAR(static_cast<double>(at - previous), 5000.0, 100.0);
            previous = at;
        }
        EXPECT_EQ(atOnce.GetTimeoutCount(), 0);
        EXPECT_TRUE(monitor.asked.empty());
    }
}

TEST_F(DataLinkTest, StreamModeIsStoredBeforeTheMonitorHearsOfIt)
{
    struct ModeMonitor : CCommMonitor {
        using CCommMonitor::CCommMonitor;
        std::vector<bool> modeAtLinkUp;
        void OnLinkUp() override { modeAtLinkUp.push_back(GetLink().IsStreamMode()); }
    } monitor(*link);
    monitor.Attach();
    link->SetStreamMode(true);
    link->SetStreamMode(true); // already on: no second report
    EXPECT_EQ(monitor.modeAtLinkUp, std::vector<bool>{true});
    link->SetStreamMode(false);
    EXPECT_FALSE(link->IsStreamMode());
}

TEST_F(DataLinkTest, PayloadsAbove128BytesAreCompressed)
{
    CRecordingChannel& ch = AddChannel(6);
    // The data part decides, not the frame: 128 data bytes (a 129-byte
    // frame payload with the message id) are not compressed; 129 are.
    static const Bytes zeros(200, 0);
    std::mt19937 random(3);
    static Bytes noise(129);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(random());
    ch.Send(1, zeros.data(), 128);
    ch.Send(2, zeros.data(), 129);
    ch.Send(3, noise.data(), 129);
    loop.RunPending();
    ASSERT_EQ(wire.a.sent.size(), 3u);
    EXPECT_EQ(ControlWord(wire.a.sent[0]) & 0x8000, 0);
    EXPECT_EQ(wire.a.sent[0].size(), 4u + 129u);
    EXPECT_NE(ControlWord(wire.a.sent[1]) & 0x8000, 0);
    EXPECT_LT(wire.a.sent[1].size(), 40u);
    EXPECT_GE(wire.a.sent[1][4], 1); // pass count
    // Incompressible data: bit 15 with pass count 0 and the bytes unchanged.
    const Bytes& raw = wire.a.sent[2];
    EXPECT_NE(ControlWord(raw) & 0x8000, 0);
    EXPECT_EQ(raw[4], 0);
    EXPECT_EQ(Bytes(raw.begin() + 6, raw.end()), noise);
    for (const Bytes& f : wire.a.sent)
        EXPECT_TRUE(CrcOk(f));
}

TEST_F(DataLinkTest, CompressedFramesAreExpandedAndMalformedOnesDropped)
{
    CRecordingChannel& ch = AddChannel(2);
    Bytes message(300);
    for (std::size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<std::uint8_t>(i % 7);
    Bytes part{4};
    part.insert(part.end(), message.begin(), message.end());
    CLinkCompressor compressor;
    unsigned passes = 0;
    const std::uint8_t* out = nullptr;
    unsigned outLength = 0;
    compressor.Compress(part.data(), static_cast<unsigned>(part.size()), nullptr, 0, passes, out, outLength);
    ASSERT_GT(passes, 0u);
    Bytes payload{static_cast<std::uint8_t>(passes)};
    payload.insert(payload.end(), out, out + outLength);

    const std::uint16_t compressed = static_cast<std::uint16_t>(0x8000 | (2 << 10) | (0 << 5) | 30);
    struct Case {
        const char* what;
        Bytes payload;
    } bad[] = {
        {"no pass-count byte", {}},
        {"upper bits of the pass count", {0x10, 1, 2}},
        {"expands past the largest frame", [] {
             Bytes b{1};
             b.insert(b.end(), 200, 0xFF);
             return b;
         }()},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.what);
        Inject(compressed, c.payload);
        EXPECT_TRUE(ch.received.empty());
        EXPECT_EQ(link->GetReceiveNumber(), 0);
    }
    Inject(compressed, payload);
    ASSERT_EQ(ch.received.size(), 1u);
    EXPECT_EQ(ch.received[0].data, message);
}

// The "CommTimeout" setting takes 1 to 3600 seconds; 0 (which would send
// again without waiting), a negative value or one above an hour is refused
// and leaves the time-out as it was.
TEST(DataLinkTimeoutSetting, TakesOneToThreeThousandSixHundredSecondsAndRefusesTheRest)
{
    const struct {
        std::int64_t seconds;
        bool taken;
    } cases[] = {{0, false}, {-1, false}, {1, true}, {2, true}, {3599, true}, {3600, true}, {3601, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        CCommDataLink::SetRetransmitTimeout(2000);
        EXPECT_EQ(CCommDataLink::SetRetransmitTimeoutSeconds(c.seconds), c.taken);
        EXPECT_EQ(CCommDataLink::GetRetransmitTimeout(),
                  c.taken ? static_cast<std::uint32_t>(c.seconds * 1000) : 2000u);
    }
    CCommDataLink::SetRetransmitTimeout(2000);
}

TEST(LinkCompressorTest, RoundTripsAndNeverExceedsItsLimits)
{
    CLinkCompressor packer, unpacker;
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        const unsigned n = random() % (CLinkCompressor::kMaxInput + 1);
        Bytes input(n);
        const int kind = round % 4;
        for (unsigned i = 0; i < n; ++i)
            input[i] = kind == 0 ? 0 : kind == 1 ? static_cast<std::uint8_t>(random()) : kind == 2 ? static_cast<std::uint8_t>(i % 5) : static_cast<std::uint8_t>((i / 50) & 0xFF);
        unsigned passes = 0;
        const std::uint8_t* out = nullptr;
        unsigned outLength = 0;
        const unsigned split = n / 3;
        packer.Compress(input.data(), split, input.data() + split, n - split, passes, out, outLength);
        ASSERT_LE(passes, CLinkCompressor::kMaxPasses);
        ASSERT_LE(outLength, n);
        const std::uint8_t* back = nullptr;
        unsigned backLength = 0;
        ASSERT_TRUE(unpacker.Expand(out, outLength, passes, back, backLength));
        ASSERT_EQ(Bytes(back, back + backLength), input) << "round " << round;
    }
    // Zeros shrink pass after pass, but never more than 15 passes.
    Bytes zeros(CLinkCompressor::kMaxInput, 0);
    unsigned passes = 0;
    const std::uint8_t* out = nullptr;
    unsigned outLength = 0;
    packer.Compress(zeros.data(), static_cast<unsigned>(zeros.size()), nullptr, 0, passes, out, outLength);
    EXPECT_GE(passes, 2u);
    EXPECT_LE(passes, 15u);
    // A flag byte claiming far more predicted bytes than any frame holds is refused.
    Bytes bomb(CLinkCompressor::kWorkSize, 0xFF);
    const std::uint8_t* back = nullptr;
    unsigned backLength = 0;
    EXPECT_FALSE(unpacker.Expand(bomb.data(), static_cast<unsigned>(bomb.size()), 1, back, backLength));
    EXPECT_FALSE(unpacker.Expand(bomb.data(), 10, 16, back, backLength));
}

// Two links joined by a wire that loses, repeats, reorders and damages frames.
class DataLinkWireTest : public ::testing::TestWithParam<unsigned> {
protected:
    DataLinkWireTest() : loop(clock), wire(GetParam()) { CCommDataLink::SetRetransmitTimeout(2000); }
    os::CSteppedClock clock;
    os::CTestEventLoop loop;
    CFakeWire wire;
};

TEST_P(DataLinkWireTest, EveryMessageArrivesOnceAndInOrderOnItsChannel)
{
    wire.impair = {0.08, 0.05, 0.05, 0.05};
    CCommDataLink left(wire.a);
    CCommDataLink right(wire.b);
    const int channelNumbers[] = {0, 3, 31};
    std::vector<std::unique_ptr<CRecordingChannel>> senders, receivers;
    for (int ch : channelNumbers) {
        senders.push_back(std::make_unique<CRecordingChannel>(left, ch));
        receivers.push_back(std::make_unique<CRecordingChannel>(right, ch));
    }
    // Messages of many sizes, among them empty ones and ones of several fragments.
    std::mt19937 random(GetParam());
    std::vector<std::vector<SMessage>> expected(3);
    std::deque<Bytes> storage;
    const unsigned sizes[] = {0, 1, 100, 128, 129, 1024, 1025, 3000};
    for (int i = 0; i < 60; ++i) {
        const int k = i % 3;
        const unsigned size = sizes[random() % 8];
        Bytes data(size);
        for (unsigned j = 0; j < size; ++j)
            data[j] = static_cast<std::uint8_t>(j % 3 == 0 ? random() : i);
        storage.push_back(data);
        expected[k].push_back({static_cast<std::uint8_t>(i), data});
    }
    // Senders queue at most 64 messages: feed them as they drain.
    std::size_t fed = 0;
    auto feed = [&]() {
        while (fed < storage.size()) {
            const int k = static_cast<int>(fed % 3);
            if (senders[k]->GetQueuedCount() >= 10)
                break;
            senders[k]->Send(static_cast<std::uint8_t>(fed), storage[fed].data(), static_cast<std::uint32_t>(storage[fed].size()));
            ++fed;
        }
    };
    auto done = [&]() {
        for (int k = 0; k < 3; ++k)
            if (receivers[k]->received.size() < expected[k].size())
                return false;
        return true;
    };
    for (int step = 0; step < 20000 && !done(); ++step) {
        feed();
        loop.Advance(100);
    }
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(receivers[k]->received, expected[k]);
        EXPECT_TRUE(receivers[k]->abandonedIds.empty());
    }
    // Everything got acknowledged in the end.
    loop.Advance(30000);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(senders[k]->sentIds.size(), expected[k].size());
}

INSTANTIATE_TEST_SUITE_P(Seeds, DataLinkWireTest, ::testing::Values(1u, 2u, 3u));

// A channel that sends heap copies of its messages and frees each copy as
// soon as it is told the message was sent or not sent, as the operation
// channel does; a buffer read after that is a fault the sanitizer reports.
class COwningChannel : public CCommTransport {
public:
    using CCommTransport::CCommTransport;
    std::map<std::uint8_t, int> sent;
    std::map<std::uint8_t, int> notSent;

    void SendCopy(std::uint8_t id, const Bytes& body)
    {
        auto copy = std::make_unique<Bytes>(body);
        const void* data = copy->data();
        m_live[data] = std::move(copy);
        Send(id, data, static_cast<std::uint32_t>(body.size()));
    }

protected:
    void OnMessageSent(std::uint8_t id, const void* data, std::uint32_t) override
    {
        ++sent[id];
        m_live.erase(data);
    }
    void OnMessageNotSent(std::uint8_t id, const void* data, std::uint32_t) override
    {
        ++notSent[id];
        m_live.erase(data);
    }

private:
    std::map<const void*, std::unique_ptr<Bytes>> m_live;
};

// The connection drops while a long message is on its way. Neither side can
// know whether the other kept its numbering, so the break resets both: every
// message not delivered comes back unsent (none is finished on the next
// connection), the peer drops the part it had received, nothing is framed
// during the break, and the next connection begins with the reset handshake
// (here both sides ask at once and each answers the other). Afterwards
// messages go through whole, and no piece of the old one ever arrives as a
// message of its own.
TEST(DataLinkReconnectTest, ABreakHandsBackWhatIsUnderWayAndTheNextConnectionNumbersAfresh)
{
    for (bool reliable : {false, true}) {
        SCOPED_TRACE(reliable);
        os::CSteppedClock clock;
        os::CTestEventLoop loop(clock);
        CCommDataLink::SetRetransmitTimeout(2000);
        CFakeWire wire(5);
        wire.a.reliable = wire.b.reliable = reliable;
        wire.a.skipCompression = wire.b.skipCompression = reliable;
        wire.a.refusesWhileDisconnected = wire.b.refusesWhileDisconnected = reliable;
        CCommDataLink left(wire.a), right(wire.b);
        COwningChannel owner(left, 3);
        CRecordingChannel peer(right, 3);

        Bytes longBody(100000); // 98 fragments: more than the window holds
        for (std::size_t i = 0; i < longBody.size(); ++i)
            longBody[i] = static_cast<std::uint8_t>(i * 7 + i / 1000);
        const Bytes shortBody{9, 8, 7, 6, 5, 4, 3, 2};
        owner.SendCopy(1, longBody);
        owner.SendCopy(2, shortBody);
        owner.SendCopy(3, shortBody);
        loop.RunPending(25); // part of the long message gets across
        ASSERT_GT(right.GetReceiveNumber(), 0);
        wire.connected = false;
        loop.RunPending(10); // more is framed and lost: unacknowledged

        // The connection drops as the TCP layer reports it: the frame being
        // sent is forgotten, then the link hears of it.
        for (CFakeEnd* end : {&wire.a, &wire.b})
            end->ResetSend();
        left.OnDisconnected();
        right.OnDisconnected();
        EXPECT_EQ(owner.notSent, (std::map<std::uint8_t, int>{{1, 1}, {2, 1}, {3, 1}}));
        EXPECT_TRUE(owner.sent.empty());
        EXPECT_EQ(peer.abandonedIds, std::vector<std::uint8_t>{1});
        EXPECT_TRUE(peer.received.empty());

        // Nothing is framed while the connection is down.
        owner.SendCopy(4, shortBody);
        const std::size_t framedBefore = wire.a.sent.size();
        loop.Advance(3000);
        EXPECT_EQ(wire.a.sent.size(), framedBefore);

        wire.connected = true;
        left.OnConnected();
        right.OnConnected();
        ASSERT_GT(wire.a.sent.size(), framedBefore);
        EXPECT_EQ(ControlWord(wire.a.sent[framedBefore]), CCommDataLink::kResetRequest);
        loop.Advance(100);
        EXPECT_FALSE(left.IsResetPending());
        EXPECT_FALSE(right.IsResetPending());
        // Queued until the link was up again: given back with the rest.
        EXPECT_EQ(owner.notSent[4], 1);

        owner.SendCopy(5, shortBody);
        owner.SendCopy(6, longBody);
        loop.Advance(60000);
        EXPECT_EQ(peer.received, (std::vector<SMessage>{{5, shortBody}, {6, longBody}}));
        EXPECT_EQ(owner.sent, (std::map<std::uint8_t, int>{{5, 1}, {6, 1}}));
        EXPECT_EQ(owner.GetQueuedCount(), 0u);
    }
}

// A message handed back after all its bytes were framed may have arrived when
// the layer acknowledges frames (the acknowledgement can be lost with the
// connection); one not framed to its end cannot have, and over a reliable
// layer a frame not yet reported sent has not arrived either. The channel is
// told which is which, and the first kind is logged.
TEST_F(DataLinkTest, AMessageGivenBackSaysWhetherItMayHaveArrived)
{
    std::vector<std::string> logged;
    linklog::SetSink([&](const std::string& line) { logged.push_back(line); });
    static const Bytes whole(10, 1);
    static const Bytes longBody(5000, 2); // five fragments
    struct SCase {
        bool reliable;
        std::vector<bool> mayHaveArrived;
        std::size_t lines;
    };
    const SCase cases[] = {{false, {true, false, false}, 1}, {true, {false, false, false}, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.reliable);
        logged.clear();
        wire.a.reliable = c.reliable;
        wire.a.refusesWhileDisconnected = c.reliable; // no sent report, as over TCP
        CRecordingChannel& ch = AddChannel(c.reliable ? 4 : 3);
        ch.Send(1, whole.data(), 10);
        ch.Send(2, longBody.data(), 5000);
        ch.Send(3, whole.data(), 10);
        loop.RunPending(3); // message 1, and over the unreliable wire the first fragments of 2
        link->OnDisconnected();
        EXPECT_EQ(ch.notSentIds, (std::vector<std::uint8_t>{1, 2, 3}));
        EXPECT_EQ(ch.notSentMayHaveArrived, c.mayHaveArrived);
        ASSERT_EQ(logged.size(), c.lines);
        if (c.lines) {
            EXPECT_EQ(logged[0], "Channel 3: message 1 was given back after all of it had been sent; the analyzer may have received it");
        }
        EXPECT_TRUE(link->IsDisconnected());
        link->OnConnected();
        EXPECT_TRUE(link->IsResetPending()); // the numbering had been in use
        Inject(CCommDataLink::kResetAck);
        ASSERT_FALSE(link->IsResetPending());
    }
    linklog::SetSink(nullptr);
}

TEST(DataLinkReliableTest, OverAReliableLayerNoChecksumNoCompressionNoBareAcks)
{
    os::CSteppedClock clock;
    os::CTestEventLoop loop(clock);
    CFakeWire wire;
    wire.a.reliable = wire.b.reliable = true;
    wire.a.skipCompression = wire.b.skipCompression = true;
    CCommDataLink left(wire.a), right(wire.b);
    CRecordingChannel sender(left, 2), receiver(right, 2);
    static const Bytes zeros(2000, 0);
    sender.Send(1, zeros.data(), 2000);
    loop.Advance(100);
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(receiver.received[0].data, zeros);
    EXPECT_EQ(sender.sentIds, (std::vector<std::uint8_t>{1})); // delivered once sent
    for (const Bytes& f : wire.a.sent) {
        EXPECT_EQ(f[0] | f[1], 0);
        EXPECT_EQ(ControlWord(f) & 0x8000, 0);
    }
    EXPECT_TRUE(wire.b.sent.empty()); // nothing owed back
}

} // namespace
