// The TCP physical layer and the per-channel streams against real peers on
// 127.0.0.1, on the real event loop with bounded waits. The timers run on a
// stepped clock, so the 3 s probe wait and the reconnect pauses are stepped
// over instead of waited for.
#include "LinkTestSupport.h"

#include "foundation/CFormat.h"
#include "foundation/CStr.h"
#include "foundation/CUserMessage.h"
#include "link/CCommPhysicalTCP.h"
#include "link/CCommTransport.h"
#include "link/LinkLog.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Sockets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace linktest;

namespace {

constexpr int kWaitMs = 3000; // upper bound of every wait on the loopback network

struct Notify : CCommPhysicalTCPNotify {
    int connected = 0;
    int closed = 0;
    std::vector<int> failed;
    void OnConnected(CCommPhysicalTCP*) override { ++connected; }
    void OnFailed(CCommPhysicalTCP*, int reason) override { failed.push_back(reason); }
    void OnClosed(CCommPhysicalTCP*) override { ++closed; }
};

struct TcpFrameSink : CCommPhysicalEvH {
    using CCommPhysicalEvH::CCommPhysicalEvH;
    std::vector<Bytes> frames;
    int sent = 0;
    int connected = 0;
    int disconnected = 0;
    void OnFrameSent() override { ++sent; }
    void OnFrameReceived() override
    {
        CCommPhysical& p = GetPhysical();
        while (p.HasFrame()) {
            frames.emplace_back(p.FrontFrame(), p.FrontFrame() + p.FrontLength());
            p.PopFrame();
        }
    }
    void OnConnected() override { ++connected; }
    void OnDisconnected() override { ++disconnected; }
};

// A peer that accepts one connection at a time and keeps what it reads.
struct Peer {
    os::CTcpServer server;
    std::unique_ptr<os::CTcpSocket> socket;
    Bytes in;
    int accepted = 0;
    Peer()
    {
        server.SetAcceptHandler([this](std::unique_ptr<os::CTcpSocket> s) {
            ++accepted;
            socket = std::move(s);
            os::CTcpSocket::SHandlers h;
            h.onReadable = [this]() {
                std::uint8_t buf[4096];
                std::int64_t n;
                while ((n = socket->Read(buf, sizeof buf)) > 0)
                    in.insert(in.end(), buf, buf + n);
            };
            socket->SetHandlers(h);
        });
    }
    void Write(const Bytes& b) { socket->Write(b.data(), static_cast<std::int64_t>(b.size())); }
};

class TcpLinkTest : public ::testing::Test {
protected:
    TcpLinkTest() : clock(1000), loop(os::CreateQtEventLoop())
    {
        os::SetClock(&clock);
        os::SetEventLoop(loop.get());
        linklog::SetSink([this](const std::string& line) { logLines.push_back(line); });
    }
    ~TcpLinkTest() override
    {
        linklog::SetSink(nullptr);
        CCommTransport::SetStreamBasePort(CCommTransport::kDefaultStreamBasePort);
        CCommPhysicalTCP::SetProbeEndpoints("", CCommPhysicalTCP::kProbeTargetPort, CCommPhysicalTCP::kProbeLocalPort);
        os::SetEventLoop(nullptr);
        loop.reset();
        os::SetClock(nullptr);
    }
    bool WaitFor(const std::function<bool()>& done) { return loop->RunUntil(done, kWaitMs); }
    // Moves the timers' clock on and lets the 100 ms tick see it.
    void Step(std::int64_t ms)
    {
        clock.Advance(ms);
        loop->RunUntil([] { return false; }, 150);
    }

    os::CSteppedClock clock;
    std::unique_ptr<os::IEventLoop> loop;
    std::vector<std::string> logLines;
};

// Every datagram addressed off this machine lands on the test main's loopback
// listener and is counted there; no probe of the link tests may even have
// been meant for the broadcast address.
class NoBroadcastCheck : public ::testing::Environment {
public:
    void TearDown() override
    {
        EXPECT_FALSE(os::GetDatagramContainment().address.empty()) << "the test main keeps datagrams here";
        EXPECT_EQ(os::GetContainedDatagramCount(CCommPhysicalTCP::kBroadcastAddress), 0)
            << "a link test sent a probe to the broadcast address";
    }
};
[[maybe_unused]] ::testing::Environment* const g_noBroadcastCheck =
    ::testing::AddGlobalTestEnvironment(new NoBroadcastCheck);

TEST(ProbeTargetTest, BroadcastByDefaultLoopbackAnalyzerDirectlyAndASettingWins)
{
    struct SCase {
        const char* analyzer;
        const char* setting;
        const char* target;
    };
    const SCase cases[] = {
        {"10.0.0.7", "", "255.255.255.255"},
        {"192.168.1.20", "0.0.0.0", "255.255.255.255"},
        {"192.168.1.20", "not an address", "255.255.255.255"},
        {"127.0.0.1", "", "127.0.0.1"},
        {"127.4.5.6", "", "127.4.5.6"},
        {"10.0.0.7", "10.0.0.255", "10.0.0.255"},
        {"127.0.0.1", "127.0.0.2", "127.0.0.2"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CCommPhysicalTCP::ChooseProbeTarget(c.analyzer, c.setting), c.target)
            << c.analyzer << " / " << c.setting;

    // A layer takes the setting from the settings file.
    os::CIniFile& settings = os::GetSettingsFile();
    ASSERT_TRUE(settings.WriteString("private", CCommPhysicalTCP::kProbeTargetKey, "10.1.255.255"));
    CCommPhysicalTCP layer;
    layer.Configure("5135", "000", "10.1.2.3", 1040);
    EXPECT_EQ(layer.GetProbeTarget(), "10.1.255.255");
    settings.DeleteKey("private", CCommPhysicalTCP::kProbeTargetKey);
    EXPECT_EQ(layer.GetProbeTarget(), CCommPhysicalTCP::kBroadcastAddress);
}

TEST_F(TcpLinkTest, ProbeForAnAnalyzerOnThisMachineGoesToItsAddress)
{
    os::CUdpSocket listener;
    ASSERT_EQ(listener.Bind("127.0.0.1", 0, false), 0);
    // Only the port is chosen here; the address follows the layer's rule.
    CCommPhysicalTCP::SetProbeEndpoints("", listener.LocalPort(), 0);
    const int containedBefore = os::GetContainedDatagramCount(CCommPhysicalTCP::kBroadcastAddress);
    CCommPhysicalTCP layer;
    layer.Configure("5135", "000", "127.0.0.1", 1040);
    layer.Start();
    ASSERT_EQ(layer.GetState(), CCommPhysicalTCP::kProbeSent);
    ASSERT_TRUE(WaitFor([&] { return listener.HasPendingDatagram(); }));
    Bytes probe;
    std::string from;
    ASSERT_TRUE(listener.ReadDatagram(probe, &from));
    EXPECT_EQ(probe, (Bytes{'5', '1', '3', '5', '0', '0', '0', 0, 127, 0, 0, 1}));
    EXPECT_EQ(os::GetContainedDatagramCount(CCommPhysicalTCP::kBroadcastAddress), containedBefore);
}

// The probe's source port held by another program (without address reuse,
// as another user's socket may be): the probe goes from another port, the
// analyzer is still reached, and the log names the cause.
TEST_F(TcpLinkTest, AProbePortHeldElsewhereStillLetsTheProbeGoAndSaysWhy)
{
    const int holder = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    socklen_t length = sizeof any;
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&any), &length), 0);
    const std::uint16_t held = ntohs(any.sin_port);

    os::CUdpSocket listener;
    ASSERT_EQ(listener.Bind("127.0.0.1", 0, false), 0);
    CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", listener.LocalPort(), held);
    std::vector<std::string> logged;
    linklog::SetSink([&](const std::string& line) { logged.push_back(line); });
    Notify notify;
    CCommPhysicalTCP layer(&notify);
    layer.Configure("5135", "000", "127.0.0.1", 1040);
    layer.Start();
    linklog::SetSink(nullptr);
    EXPECT_EQ(layer.GetState(), CCommPhysicalTCP::kProbeSent);
    EXPECT_TRUE(notify.failed.empty());
    ASSERT_TRUE(WaitFor([&] { return listener.HasPendingDatagram(); }));
    Bytes probe;
    std::uint16_t fromPort = 0;
    ASSERT_TRUE(listener.ReadDatagram(probe, nullptr, &fromPort));
    EXPECT_NE(fromPort, held);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("port " + std::to_string(held)), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("port " + std::to_string(fromPort)), std::string::npos) << logged[0];
    ::close(holder);
}

TEST_F(TcpLinkTest, BadAddressesFailWithReasonFourAndSendNoProbe)
{
    os::CUdpSocket listener;
    ASSERT_EQ(listener.Bind("127.0.0.1", 0, false), 0);
    CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", listener.LocalPort(), 0);
    for (const char* address : {"0.0.0.0", "255.255.255.255", "1.2.3", "1.2.3.4.5", "300.1.1.1", "a.b.c.d", "",
                                "1.2.3.4 ", "0001.2.3.4", "127.0.0.1.........................."}) {
        SCOPED_TRACE(address);
        Notify notify;
        CCommPhysicalTCP layer(&notify);
        layer.Configure("5135", "000", address, 1040);
        layer.Start();
        EXPECT_EQ(notify.failed, std::vector<int>{CCommPhysicalTCP::kFailBadAddress});
        EXPECT_EQ(layer.GetState(), CCommPhysicalTCP::kClosed);
    }
    loop->RunUntil([] { return false; }, 50);
    EXPECT_FALSE(listener.HasPendingDatagram());
}

TEST_F(TcpLinkTest, ProbeThenConnectThenFramesBothWays)
{
    os::CUdpSocket listener;
    ASSERT_EQ(listener.Bind("127.0.0.1", 0, false), 0);
    CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", listener.LocalPort(), CCommPhysicalTCP::kProbeLocalPort);
    Peer peer;
    ASSERT_TRUE(peer.server.Listen("127.0.0.1", 0));

    Notify notify;
    CCommPhysicalTCP layer(&notify);
    TcpFrameSink sink(layer);
    sink.Attach();
    layer.Configure("5135", "000", "127.0.0.1", peer.server.Port());
    layer.Start();
    if (!notify.failed.empty())
        GTEST_SKIP() << "UDP port 1234 is not available here";
    ASSERT_EQ(layer.GetState(), CCommPhysicalTCP::kProbeSent);

    // The 12-byte probe from port 1234: model word, serial word, address.
    ASSERT_TRUE(WaitFor([&] { return listener.HasPendingDatagram(); }));
    Bytes probe;
    std::uint16_t fromPort = 0;
    ASSERT_TRUE(listener.ReadDatagram(probe, nullptr, &fromPort));
    EXPECT_EQ(fromPort, CCommPhysicalTCP::kProbeLocalPort);
    EXPECT_EQ(probe, (Bytes{'5', '1', '3', '5', '0', '0', '0', 0, 127, 0, 0, 1}));

    // Nothing connects before the probe wait is over.
    loop->RunUntil([] { return false; }, 150);
    EXPECT_EQ(peer.accepted, 0);
    Step(CCommPhysicalTCP::kProbeWaitMs);
    ASSERT_TRUE(WaitFor([&] { return notify.connected == 1 && peer.socket; }));
    EXPECT_EQ(layer.GetState(), CCommPhysicalTCP::kConnected);
    EXPECT_EQ(sink.connected, 1);

    // Sending: the length word counts itself.
    const std::uint8_t header[4] = {0, 0, 0x1E, 0x0C};
    const std::uint8_t payload[3] = {9, 8, 7};
    layer.SendFrame(header, 4, payload, 3, nullptr, 0);
    EXPECT_EQ(sink.sent, 1);
    ASSERT_TRUE(WaitFor([&] { return peer.in.size() >= 9; }));
    EXPECT_EQ(peer.in, (Bytes{9, 0, 0, 0, 0x1E, 0x0C, 9, 8, 7}));

    // Receiving: frames split anywhere, an empty frame, and a frame too long
    // for a slot, which is skipped without losing the next one.
    Bytes stream{6, 0, 1, 2, 3, 4, /*empty*/ 2, 0};
    Bytes tooLong{0x4E, 0x04}; // 1102 bytes announced
    tooLong.insert(tooLong.end(), 1100, 0xEE);
    stream.insert(stream.end(), tooLong.begin(), tooLong.end());
    const Bytes last{7, 0, 5, 6, 7, 8, 9};
    stream.insert(stream.end(), last.begin(), last.end());
    const std::size_t cuts[] = {1, 3, 7, 500, stream.size() - 3, stream.size()};
    std::size_t from = 0;
    for (std::size_t to : cuts) {
        peer.Write(Bytes(stream.begin() + static_cast<long>(from), stream.begin() + static_cast<long>(to)));
        from = to;
        loop->RunUntil([] { return false; }, 20);
    }
    ASSERT_TRUE(WaitFor([&] { return sink.frames.size() >= 3; }));
    EXPECT_EQ(sink.frames, (std::vector<Bytes>{{1, 2, 3, 4}, {}, {5, 6, 7, 8, 9}}));

    // A restart drops the connection 3 s later and starts again from the probe.
    layer.Restart();
    EXPECT_EQ(layer.GetState(), CCommPhysicalTCP::kRestartRequested);
    loop->RunUntil([] { return false; }, 150);
    EXPECT_EQ(notify.closed, 0);
    Step(CCommPhysicalTCP::kRestartDelayMs);
    ASSERT_TRUE(WaitFor([&] { return notify.closed == 1 && listener.HasPendingDatagram(); }));
    EXPECT_EQ(sink.disconnected, 1);
    EXPECT_EQ(layer.GetState(), CCommPhysicalTCP::kProbeSent);
    Step(CCommPhysicalTCP::kProbeWaitMs);
    ASSERT_TRUE(WaitFor([&] { return notify.connected == 2 && peer.accepted == 2; }));

    // The peer closes: the layer reports it and probes again at once.
    peer.socket.reset();
    ASSERT_TRUE(WaitFor([&] { return notify.closed == 2; }));
    EXPECT_EQ(sink.disconnected, 2);
    EXPECT_EQ(layer.GetState(), CCommPhysicalTCP::kProbeSent);
    std::string state;
    layer.GetStateText(state);
    EXPECT_NE(state.find("m_eState = 1\r\n"), std::string::npos);
}

TEST_F(TcpLinkTest, RefusedConnectIsAFailureNotAConnection)
{
    os::CUdpSocket listener;
    ASSERT_EQ(listener.Bind("127.0.0.1", 0, false), 0);
    CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", listener.LocalPort(), 0);
    // A port that nobody listens on.
    std::uint16_t closedPort = 0;
    {
        os::CTcpServer s;
        ASSERT_TRUE(s.Listen("127.0.0.1", 0));
        closedPort = s.Port();
    }
    Notify notify;
    CCommPhysicalTCP layer(&notify);
    TcpFrameSink sink(layer);
    sink.Attach();
    layer.Configure("5135", "000", "127.0.0.1", closedPort);
    const std::uint8_t header[4] = {};
    layer.SendFrame(header, 4, nullptr, 0, nullptr, 0); // not connected: nothing, no report
    EXPECT_EQ(sink.sent, 0);
    layer.Start();
    ASSERT_TRUE(notify.failed.empty());
    Step(CCommPhysicalTCP::kProbeWaitMs);
    ASSERT_TRUE(WaitFor([&] { return !notify.failed.empty(); }));
    EXPECT_EQ(notify.failed[0], CCommPhysicalTCP::kFailSocket);
    EXPECT_EQ(notify.connected, 0);
    EXPECT_EQ(sink.connected, 0);
    EXPECT_NE(layer.GetState(), CCommPhysicalTCP::kConnected);

    // Reported once; the layer then starts over with a new probe.
    Bytes probe;
    while (listener.ReadDatagram(probe)) {
    }
    Step(CCommPhysicalTCP::kProbeWaitMs);
    ASSERT_TRUE(WaitFor([&] { return listener.HasPendingDatagram(); }));
    EXPECT_EQ(notify.failed.size(), 1u);

    // The program never clears the system's address cache (that needs
    // administrator rights); an analyzer that answers at that address later
    // (a new one, or one whose address the system now resolves afresh) is
    // reached by the layer's own retries: probe, 3 s, connect again.
    Peer peer;
    if (!peer.server.Listen("127.0.0.1", closedPort))
        GTEST_SKIP() << "the port was taken meanwhile";
    for (int i = 0; i < 3 && notify.connected == 0; ++i) {
        Step(CCommPhysicalTCP::kProbeWaitMs);
        WaitFor([&] { return notify.connected > 0 || notify.failed.size() > 1u + i; });
    }
    ASSERT_TRUE(WaitFor([&] { return notify.connected == 1 && peer.socket; }));
    EXPECT_EQ(layer.GetState(), CCommPhysicalTCP::kConnected);
    EXPECT_EQ(sink.connected, 1);
}

// A unit whose connection broke is told lost with the cause: the layer keeps
// the first cause since its last connection (a reconnect that fails after
// it does not hide it) and forgets it once connected again.
TEST_F(TcpLinkTest, ABreakKeepsItsFirstCauseUntilTheNextConnection)
{
    os::CUdpSocket listener;
    ASSERT_EQ(listener.Bind("127.0.0.1", 0, false), 0);
    CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", listener.LocalPort(), 0);
    struct Case {
        const char* what;
        std::function<void(Peer&)> breakIt;
        CStr cause;
    };
    const Case cases[] = {
        {"the peer closes", [](Peer& p) { p.socket.reset(); }, CStr(53240)},
        {"a length word of 1",
         [](Peer& p) {
             p.Write(Bytes{1, 0});
         },
         (CFormat(CStr(53244)) % 1u).Str()},
    };
    for (const Case& c : cases) {
        Peer peer;
        ASSERT_TRUE(peer.server.Listen("127.0.0.1", 0));
        Notify notify;
        CCommPhysicalTCP layer(&notify);
        TcpFrameSink sink(layer);
        sink.Attach();
        layer.Configure("5135", "000", "127.0.0.1", peer.server.Port());
        layer.Start();
        Step(CCommPhysicalTCP::kProbeWaitMs);
        ASSERT_TRUE(WaitFor([&] { return notify.connected == 1 && peer.socket; })) << c.what;
        EXPECT_TRUE(layer.GetBreakCause().IsEmpty()) << c.what;

        c.breakIt(peer);
        ASSERT_TRUE(WaitFor([&] { return sink.disconnected == 1; })) << c.what;
        EXPECT_EQ(layer.GetBreakCause().ToUtf8(), c.cause.ToUtf8()) << c.what;

        // The analyzer is gone: the refused reconnect keeps the first cause.
        peer.socket.reset();
        const std::uint16_t port = peer.server.Port();
        peer.server.Close();
        Step(CCommPhysicalTCP::kProbeWaitMs);
        ASSERT_TRUE(WaitFor([&] { return !notify.failed.empty(); })) << c.what;
        EXPECT_EQ(layer.GetBreakCause().ToUtf8(), c.cause.ToUtf8()) << c.what;

        // Back again: connected, nothing broke since.
        ASSERT_TRUE(peer.server.Listen("127.0.0.1", port));
        Step(CCommPhysicalTCP::kProbeWaitMs);
        Step(CCommPhysicalTCP::kProbeWaitMs);
        ASSERT_TRUE(WaitFor([&] { return notify.connected == 2; })) << c.what;
        EXPECT_TRUE(layer.GetBreakCause().IsEmpty()) << c.what;
    }

    // A first connection that is refused names the refusal.
    std::uint16_t closedPort = 0;
    {
        os::CTcpServer s;
        ASSERT_TRUE(s.Listen("127.0.0.1", 0));
        closedPort = s.Port();
    }
    Notify notify;
    CCommPhysicalTCP layer(&notify);
    layer.Configure("5135", "000", "127.0.0.1", closedPort);
    layer.Start();
    Step(CCommPhysicalTCP::kProbeWaitMs);
    ASSERT_TRUE(WaitFor([&] { return !notify.failed.empty(); }));
    const std::string refused = CStr(53246).ToUtf8();
    EXPECT_EQ(layer.GetBreakCause().ToUtf8().substr(0, refused.find('(')), refused.substr(0, refused.find('(')));
    EXPECT_GT(layer.GetBreakCause().ToUtf8().size(), refused.size()) << "the socket error is named";
}

TEST_F(TcpLinkTest, ChannelStreamCarriesWholeMessagesAndReconnectsWithBackOff)
{
    Peer peer;
    ASSERT_TRUE(peer.server.Listen("127.0.0.1", 0));
    const int channelNumber = 3;
    ASSERT_GT(peer.server.Port(), channelNumber);
    CCommTransport::SetStreamBasePort(static_cast<std::uint16_t>(peer.server.Port() - channelNumber));

    CCommPhysicalTCP layer;
    layer.Configure("5135", "000", "127.0.0.1", 1040);
    CCommDataLink link(layer);
    CRecordingChannel channel(link, channelNumber);
    ASSERT_NE(channel.GetStream(), nullptr);
    EXPECT_EQ(channel.GetStream()->GetPort(), peer.server.Port());
    // Queued for the data link before the stream is up: it moves to the stream.
    const Bytes early{4, 4};
    channel.Send(5, early.data(), 2);
    EXPECT_TRUE(channel.sentIds.empty());
    ASSERT_TRUE(WaitFor([&] { return link.IsStreamMode() && peer.socket; }));
    EXPECT_EQ(channel.sentIds, std::vector<std::uint8_t>{5});
    EXPECT_EQ(channel.GetQueuedCount(), 0u);

    // Out: header and payload, reported sent at once.
    const Bytes payload{1, 2, 3};
    channel.Send(6, payload.data(), 3);
    EXPECT_EQ(channel.sentIds, (std::vector<std::uint8_t>{5, 6}));
    ASSERT_TRUE(WaitFor([&] { return peer.in.size() >= 15; }));
    EXPECT_EQ(peer.in, (Bytes{5, 2, 0, 0, 0, 4, 4, 6, 3, 0, 0, 0, 1, 2, 3}));

    // In: a header split 2 + 3 and a payload in chunks.
    peer.Write({100, 4});
    loop->RunUntil([] { return false; }, 20);
    peer.Write({0, 0, 0, 9});
    loop->RunUntil([] { return false; }, 20);
    peer.Write({8, 7, 6, 101, 0, 0, 0, 0});
    ASSERT_TRUE(WaitFor([&] { return channel.received.size() >= 2; }));
    EXPECT_EQ(channel.received, (std::vector<SMessage>{{100, {9, 8, 7, 6}}, {101, {}}}));

    // The analyzer goes away and refuses: each failed attempt waits longer.
    peer.server.Close();
    peer.socket.reset();
    CTCPTermFE& stream = *channel.GetStream();
    ASSERT_TRUE(WaitFor([&] { return !stream.IsConnected(); }));
    const int accepted = peer.accepted;
    std::vector<std::uint32_t> delays;
    const std::size_t logged = logLines.size();
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::uint32_t delay = stream.GetReconnectDelay();
        delays.push_back(delay);
        Step(delay);
        // The attempt failed: the next one waits longer.
        ASSERT_TRUE(
            WaitFor([&] { return stream.GetReconnectDelay() != delay || delay == CTCPTermFE::kReconnectMaxMs; }));
    }
    // The refusal is logged once, in plain words, not at every attempt.
    ASSERT_EQ(logLines.size(), logged + 1) << testing::PrintToString(logLines);
    EXPECT_EQ(logLines.back(), "127.0.0.1, TCP port " + std::to_string(stream.GetPort()) +
                                   ": the connection could not be made (the connection was refused by the peer). The "
                                   "program goes on trying, and logs this again only once it has connected or fails "
                                   "in another way.");
    EXPECT_LT(delays[0], delays[1]);
    EXPECT_LT(delays[1], delays[2]);
    EXPECT_LE(delays[3], CTCPTermFE::kReconnectMaxMs);
    EXPECT_EQ(peer.accepted, accepted);
}

// Every error of the socket layer with a socket error number logs that
// number and its text; one without keeps the socket layer's own text.
TEST(LinkLog, SocketErrorsAreLoggedByTheirNumberAndText)
{
    std::vector<std::string> lines;
    linklog::SetSink([&](const std::string& line) { lines.push_back(line); });
    const struct {
        int error;
        int code;
    } cases[] = {{os::kSockRefused, 10061},          {os::kSockRemoteClosed, 10054},
                 {os::kSockHostNotFound, 11001},     {os::kSockAccessDenied, 10013},
                 {os::kSockResource, 10055},         {os::kSockTimedOut, 10060},
                 {os::kSockDatagramTooLarge, 10040}, {os::kSockNetwork, 10050},
                 {os::kSockAddressInUse, 10048},     {os::kSockAddressNotAvailable, 10049},
                 {os::kSockUnsupported, 10045},      {os::kSockNotConnected, 10057},
                 {os::kSockBadAddress, 10014}};
    for (const auto& c : cases) {
        lines.clear();
        linklog::LogSocketError(c.error, linklog::kOpRecv);
        ASSERT_EQ(lines.size(), 1u) << c.error;
        EXPECT_FALSE(GetSocketErrorText(c.code).IsEmpty()) << c.code;
        EXPECT_EQ(lines[0], "Recv - " + GetSocketErrorText(c.code).ToUtf8()) << c.error;
    }
    lines.clear();
    linklog::LogSocketError(os::kSockOther, linklog::kOpSocket);
    linklog::LogSocketError(os::kSockRefused, 99);
    linklog::LogSocketError(0, linklog::kOpSend);
    EXPECT_EQ(lines, std::vector<std::string>{"Socket - " + os::SocketErrorText(os::kSockOther)});
    linklog::SetSink(nullptr);
}

// A connection that fails again and again logs its failure once, in plain
// words, until it connects (logged once) or fails another way.
TEST(LinkLog, AFailedConnectIsLoggedOnceUntilItConnectsOrFailsAnotherWay)
{
    std::vector<std::string> lines;
    linklog::SetSink([&](const std::string& line) { lines.push_back(line); });
    const std::string refused = "the connection was refused by the peer";
    const std::string failed = "127.0.0.1, TCP port 1040: the connection could not be made (";
    const std::string connected = "127.0.0.1, TCP port 1040: connected again.";
    linklog::CConnectFailures connects;
    const struct {
        int error;          // -1: connected
        std::string logged; // the start of the line logged; empty: none
    } steps[] = {
        {-1, ""}, // connected with no failure before it
        {0, ""},  // a failure without an error
        {os::kSockRefused, failed + refused + ")"},
        {os::kSockRefused, ""},
        {os::kSockTimedOut, failed + "the socket operation timed out)"},
        {-1, connected},
        {-1, ""},
        {os::kSockTimedOut, failed + "the socket operation timed out)"},
        {os::kSockNetwork, failed + "a network error occurred)"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.logged);
        lines.clear();
        if (s.error < 0)
            connects.OnConnected("127.0.0.1", 1040);
        else
            connects.OnFailed("127.0.0.1", 1040, s.error);
        if (s.logged.empty()) {
            EXPECT_TRUE(lines.empty()) << lines.front();
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(0, s.logged.size()), s.logged);
    }
    EXPECT_EQ(linklog::PlainSocketCause(os::kSockRefused), refused);
    linklog::SetSink(nullptr);
}

// An observer that connects again while told of a dropped connection: the
// stream's own reconnect replaces that attempt, so the pending reconnect never
// meets a live socket (which it would later drop, connected or not).
TEST_F(TcpLinkTest, StreamDroppedByPeerRetriesWithoutASocketEvenWhenAnObserverReconnected)
{
    Peer peer;
    ASSERT_TRUE(peer.server.Listen("127.0.0.1", 0));
    CTCPTermFE stream("127.0.0.1", peer.server.Port());
    struct Reconnector : CTCPTermFE::CObserver {
        CTCPTermFE* stream = nullptr;
        int closed = 0;
        bool hadSocketAfterReconnect = false;
        void OnStreamClosed() override
        {
            ++closed;
            stream->Connect();
            hadSocketAfterReconnect = stream->HasSocket();
        }
    } observer;
    observer.stream = &stream;
    stream.AddObserver(&observer);
    stream.Connect();
    ASSERT_TRUE(WaitFor([&] { return stream.IsConnected() && peer.socket; }));

    peer.socket->Close();
    ASSERT_TRUE(WaitFor([&] { return observer.closed > 0; }));
    EXPECT_EQ(observer.closed, 1);
    EXPECT_TRUE(observer.hadSocketAfterReconnect);
    EXPECT_FALSE(stream.HasSocket());
    EXPECT_FALSE(stream.IsConnected());
    stream.RemoveObserver(&observer);
}

TEST_F(TcpLinkTest, DestroyingAConnectedStreamTellsEveryObserver)
{
    Peer peer;
    ASSERT_TRUE(peer.server.Listen("127.0.0.1", 0));
    struct Counter : CTCPTermFE::CObserver {
        int closed = 0;
        void OnStreamClosed() override { ++closed; }
    } first, second;
    auto stream = std::make_unique<CTCPTermFE>("127.0.0.1", peer.server.Port());
    stream->AddObserver(&first);
    stream->AddObserver(&second);
    stream->Connect();
    ASSERT_TRUE(WaitFor([&] { return stream->IsConnected() && peer.socket; }));
    stream.reset();
    EXPECT_EQ(first.closed, 1);
    EXPECT_EQ(second.closed, 1);
}

TEST(TcpTermFETest, MessageNumbersRunOutAtTwentyAndAreReused)
{
    std::vector<std::unique_ptr<CTCPTermFE>> streams;
    for (int i = 0; i < 22; ++i)
        streams.push_back(std::make_unique<CTCPTermFE>("127.0.0.1", 1));
    EXPECT_EQ(streams[0]->GetMessageNumber(), 1144);
    EXPECT_EQ(streams[19]->GetMessageNumber(), 1163);
    EXPECT_EQ(streams[20]->GetMessageNumber(), 1164);
    EXPECT_EQ(streams[21]->GetMessageNumber(), 1164);
    streams[2].reset();
    EXPECT_EQ(CTCPTermFE("127.0.0.1", 1).GetMessageNumber(), 1146);
}

} // namespace
