// Message transport: fragments on the data link, reassembly, the send queue
// and its reset, and messages cut anywhere on a channel stream.
#include "LinkTestSupport.h"

#include "link/CCommDataLink.h"
#include "link/LinkLog.h"
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace linktest;

namespace {

class TransportTest : public ::testing::Test {
protected:
    TransportTest() : loop(clock)
    {
        wire.connected = false;
        wire.a.reliable = true;
        wire.a.skipCompression = true;
        link = std::make_unique<CCommDataLink>(wire.a);
        channel = std::make_unique<CRecordingChannel>(*link, 3);
    }
    ~TransportTest() override
    {
        channel.reset();
        link.reset();
    }
    // Payloads of the data frames sent so far.
    std::vector<Bytes> Fragments() const
    {
        std::vector<Bytes> out;
        for (const Bytes& f : wire.a.sent)
            if (f.size() > 4)
                out.emplace_back(f.begin() + 4, f.end());
        return out;
    }
    void Receive(const Bytes& fragment) { channel->OnReceiveBytes(fragment.data(), static_cast<unsigned>(fragment.size())); }
    // Not inlined: inlined into a test with known payload sizes, g++ 12 at
    // -O2 and -O3 warns of a copy out of bounds that cannot happen.
    [[gnu::noinline]] static Bytes Stream(std::uint8_t id, const Bytes& payload)
    {
        const auto n = static_cast<std::uint32_t>(payload.size());
        Bytes b(5 + payload.size());
        b[0] = id;
        for (int i = 0; i < 4; ++i)
            b[1 + i] = static_cast<std::uint8_t>(n >> (8 * i));
        if (!payload.empty())
            std::memcpy(b.data() + 5, payload.data(), payload.size());
        return b;
    }

    os::CSteppedClock clock;
    os::CTestEventLoop loop;
    CFakeWire wire;
    std::unique_ptr<CCommDataLink> link;
    std::unique_ptr<CRecordingChannel> channel;
};

TEST_F(TransportTest, FragmentSizesAtTheOneFragmentLimit)
{
    Bytes data(1025);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i);
    channel->Send(7, data.data(), 1024);
    channel->Send(8, data.data(), 1025);
    channel->Send(9, nullptr, 0);
    loop.RunPending();
    const std::vector<Bytes> f = Fragments();
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0].size(), 1025u); // id and 1024 bytes, no length field
    EXPECT_EQ(f[0][0], 7);
    EXPECT_EQ(f[1].size(), 1029u); // id, 4-byte length, 1024 bytes
    EXPECT_EQ(f[1][0], 8);
    EXPECT_EQ((Bytes{f[1][1], f[1][2], f[1][3], f[1][4]}), (Bytes{0x01, 0x04, 0, 0}));
    EXPECT_EQ(f[2], Bytes{data[1024]});
    EXPECT_EQ(f[3], Bytes{9}); // an empty message is the id alone
    EXPECT_EQ(channel->sentIds, (std::vector<std::uint8_t>{7, 8, 9}));
}

TEST_F(TransportTest, ReassemblesFragmentsAndCompletesEmptyMessagesAtOnce)
{
    Bytes first{5, 0x08, 0x04, 0, 0}; // 1032 bytes announced
    first.insert(first.end(), 1024, 0xAB);
    Receive(first);
    EXPECT_TRUE(channel->received.empty());
    Receive(Bytes(8, 0xCD));
    Receive(Bytes{6});
    ASSERT_EQ(channel->received.size(), 2u);
    Bytes expected(1024, 0xAB);
    expected.insert(expected.end(), 8, 0xCD);
    EXPECT_EQ(channel->received[0], (SMessage{5, expected}));
    EXPECT_EQ(channel->received[1], (SMessage{6, {}}));

    // Without a buffer the bytes go to the raw hook and the message still completes.
    channel->giveBuffers = false;
    Receive(Bytes{2, 10, 11});
    ASSERT_EQ(channel->raw.size(), 1u);
    EXPECT_EQ(channel->raw[0].second, (Bytes{10, 11}));
    EXPECT_EQ(channel->received.back(), (SMessage{2, {}}));
}

TEST_F(TransportTest, LengthsFromTheLinkAreCheckedBeforeAnyBufferIsAsked)
{
    struct Case {
        const char* what;
        std::uint32_t announced;
    } cases[] = {
        {"beyond the message limit", CCommTransport::kMaxMessageSize + 1},
        {"all four bytes set", 0xFFFFFFFFu},
        {"less than the fragment carries", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes first{5, static_cast<std::uint8_t>(c.announced), static_cast<std::uint8_t>(c.announced >> 8),
                    static_cast<std::uint8_t>(c.announced >> 16), static_cast<std::uint8_t>(c.announced >> 24)};
        first.insert(first.end(), 1024, 1);
        Receive(first);
        // Nothing is being assembled: the next fragment is a message of its own.
        Receive(Bytes{3, 42});
        ASSERT_FALSE(channel->received.empty());
        EXPECT_EQ(channel->received.back(), (SMessage{3, {42}}));
    }
    EXPECT_EQ(channel->received.size(), 3u);

    // More bytes than announced are never written past the buffer: the message is abandoned.
    Bytes first{4, 0x01, 0x04, 0, 0}; // 1025 announced
    first.insert(first.end(), 1024, 1);
    Receive(first);
    Receive(Bytes(5, 2));
    EXPECT_EQ(channel->abandonedIds, (std::vector<std::uint8_t>{4}));
    EXPECT_EQ(channel->received.size(), 3u);
}

TEST_F(TransportTest, FullQueueHandsTheMessageBackAndResetReturnsTheQueueInOrder)
{
    wire.a.reliable = false; // nothing is acknowledged, so everything stays queued
    static const std::uint8_t byte = 1;
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(channel->Send(static_cast<std::uint8_t>(i), &byte, 1));
    EXPECT_EQ(channel->GetQueuedCount(), 64u);
    EXPECT_FALSE(channel->Send(200, &byte, 1));
    EXPECT_EQ(channel->notSentIds, (std::vector<std::uint8_t>{200}));
    EXPECT_EQ(channel->notSentData.back(), &byte);

    channel->notSentIds.clear();
    // A reset hands every queued message back, oldest first, with its data,
    // and the queue is empty before the first of them is reported.
    link->Restart();
    ASSERT_EQ(channel->notSentIds.size(), 64u);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(channel->notSentIds[i], i);
    EXPECT_EQ(channel->GetQueuedCount(), 0u);
}

TEST_F(TransportTest, ResetAbandonsAMessageBeingAssembled)
{
    Bytes first{5, 0x00, 0x08, 0, 0};
    first.insert(first.end(), 1024, 0);
    Receive(first);
    channel->OnLinkReset();
    EXPECT_EQ(channel->abandonedIds, (std::vector<std::uint8_t>{5}));
    Receive(Bytes{1, 1});
    EXPECT_EQ(channel->received.back(), (SMessage{1, {1}}));
}

TEST_F(TransportTest, StreamMessagesCutAnywhere)
{
    Bytes all = Stream(1, {10, 20, 30});
    const Bytes empty = Stream(2, {});
    const Bytes big = Stream(3, Bytes(3000, 7));
    all.insert(all.end(), empty.begin(), empty.end());
    all.insert(all.end(), big.begin(), big.end());
    const std::vector<SMessage> expected{{1, {10, 20, 30}}, {2, {}}, {3, Bytes(3000, 7)}};

    // Cut points that split the first header 2 + 3, and others.
    const std::vector<std::vector<std::size_t>> cuts{{2, 5}, {1, 2, 3, 4, 6, 8, 9, 13, 14}, {all.size()}, {100, 1000}};
    for (const auto& cut : cuts) {
        channel->received.clear();
        std::size_t from = 0;
        for (std::size_t to : cut) {
            channel->OnStreamData(Bytes(all.begin() + static_cast<long>(from), all.begin() + static_cast<long>(to)));
            from = to;
        }
        channel->OnStreamData(Bytes(all.begin() + static_cast<long>(from), all.end()));
        EXPECT_EQ(channel->received, expected);
    }
    // Without a buffer the payload is skipped and the message still completes.
    channel->received.clear();
    channel->giveBuffers = false;
    channel->OnStreamData(Stream(4, {1, 2, 3}));
    EXPECT_EQ(channel->received, (std::vector<SMessage>{{4, {}}}));
    EXPECT_TRUE(channel->raw.empty());
}

TEST_F(TransportTest, StreamLengthBeyondTheLimitIsRefused)
{
    std::vector<std::string> logged;
    linklog::SetSink([&](const std::string& line) { logged.push_back(line); });
    Bytes bad{9, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    channel->OnStreamData(bad);
    linklog::SetSink(nullptr);
    EXPECT_TRUE(channel->received.empty());
    EXPECT_EQ(logged, std::vector<std::string>{"Channel stream 3: a message of 4294967295 bytes was refused; reconnecting"});
    // The stream state starts afresh with the next header.
    channel->OnStreamClosed();
    channel->OnStreamData(Stream(1, {5}));
    EXPECT_EQ(channel->received, (std::vector<SMessage>{{1, {5}}}));
}

// A stream's error text reaches the log whole, letters outside ASCII too.
TEST_F(TransportTest, StreamErrorTextsReachTheLogInUtf8)
{
    std::vector<std::string> logged;
    linklog::SetSink([&](const std::string& line) { logged.push_back(line); });
    channel->OnStreamError(CStr(u"Verbindung zum Ger\u00e4t abgelehnt \u2013 \u63a5\u7d9a"));
    linklog::SetSink(nullptr);
    EXPECT_EQ(logged, std::vector<std::string>{"Verbindung zum Ger\u00e4t abgelehnt \u2013 \u63a5\u7d9a"});
}

TEST_F(TransportTest, StateTextNamesTheQueue)
{
    std::string text;
    channel->GetStateText(text);
    EXPECT_NE(text.find("m_uiNextQueueItem = 0\r\n"), std::string::npos);
    EXPECT_NE(text.find("QueueItem  64: ID = 0  Size = 0 Sent = -1\r\n"), std::string::npos);
    EXPECT_NE(text.find("m_fRecieving = false\r\n"), std::string::npos);
}

} // namespace
