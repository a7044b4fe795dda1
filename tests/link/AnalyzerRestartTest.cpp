// The host's link over TCP on 127.0.0.1 to an analyzer stand-in that is
// killed and replaced by a fresh one, or only loses its connection, while a
// large message is under way in either direction. The host runs its real TCP
// layer and data link; the stand-in is written apart from the link, as an
// analyzer's own firmware is. A piece of a message must never arrive as a
// message; every message is delivered whole or handed back; the link works
// afterwards.
#include "LinkTestSupport.h"

#include "link/CCommDataLink.h"
#include "link/CCommPhysicalTCP.h"
#include "link/LinkLog.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Sockets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace linktest;

namespace {

constexpr int kRestartWaitMs = 5000; // upper bound of every wait on the loopback network

// The host's TCP layer without the per-channel streams, so that every message
// travels through the data link. After sendBudget frames it takes no more and
// reports none sent, as when the socket's backlog is full: a large message
// then stops in the middle.
class CHostTcp : public CCommPhysicalTCP {
public:
    int sendBudget = -1; // -1: no limit

    bool IsInProcess() const override { return true; }
    void SendFrame(const void* header, unsigned headerLength, const void* part1, unsigned length1, const void* part2,
                   unsigned length2) override
    {
        if (sendBudget == 0)
            return;
        if (sendBudget > 0 && GetState() == kConnected)
            --sendBudget;
        CCommPhysicalTCP::SendFrame(header, headerLength, part1, length1, part2, length2);
    }
};

// An analyzer written apart from the program's link, as the analyzer's own
// firmware is: it numbers its frames from 0 when it starts, takes only the
// frame it expects and drops every other one without a word, answers a
// reset request, and keeps its numbering and a message it is receiving or
// sending across connections (a new process starts from nothing). Over TCP
// every frame carries a 16-bit length that counts itself. It sends on
// channel 3 only; after sendBudget frames it holds the rest, as a full socket
// would, and sends them on the next connection unless told to wait; a reset
// drops what it still holds.
class CAnalyzerStandIn {
public:
    static constexpr unsigned kPiece = 1024;
    int sendBudget = -1; // -1: no limit
    // Held frames go out as soon as a new connection is there.
    bool resumeOnConnect = true;
    // After a reset, send a message it had not finished again from its start.
    bool resendAfterReset = false;
    std::vector<SMessage> received;     // channel 3, as it took them
    std::vector<SMessage> receivedElse; // any other channel
    int resets = 0;
    // Its own retransmission (0: none): frames written and not yet
    // acknowledged (by the acknowledge number of any frame of the host's
    // other than the link-control ones) are all written again once this long
    // passed without an acknowledgement.
    int resendAfterMs = 0;
    int resent = 0; // frames written again
    // Each frame written is followed by the one before it once more, as a
    // retransmission crossing the frame after it would be.
    bool injectDuplicates = false;

    bool IsConnected() const { return m_socket != nullptr; }
    std::size_t Unacknowledged() const { return m_unacknowledged.size(); }
    int ReceiveNumber() const { return m_receiveNumber; }

    void Accept(std::unique_ptr<os::CTcpSocket> socket)
    {
        m_socket = std::move(socket);
        m_in.clear();
        os::CTcpSocket::SHandlers handlers;
        handlers.onReadable = [this]() { Pump(); };
        handlers.onClosed = [this](int) { Drop(); };
        m_socket->SetHandlers(std::move(handlers));
        if (resumeOnConnect)
            Flush();
        Pump();
    }
    // The connection is gone; the analyzer keeps everything else.
    void Drop()
    {
        m_socket.reset();
        m_in.clear();
    }

    void Send(std::uint8_t id, const Bytes& body)
    {
        m_sending = {id, body};
        const bool longMessage = body.size() > kPiece;
        std::size_t at = 0;
        do {
            Bytes payload;
            if (at == 0) {
                payload.push_back(id);
                if (longMessage)
                    for (int b = 0; b < 4; ++b)
                        payload.push_back(static_cast<std::uint8_t>(body.size() >> (8 * b)));
            }
            const std::size_t n = std::min<std::size_t>(kPiece, body.size() - at);
            payload.insert(payload.end(), body.begin() + static_cast<long>(at), body.begin() + static_cast<long>(at + n));
            at += n;
            const auto control = static_cast<std::uint16_t>((3 << 10) | (m_sendNumber << 5) | ((m_receiveNumber + 30) % 31));
            m_sendNumber = (m_sendNumber + 1) % 31;
            m_out.push_back(MakeFrame(control, payload, false));
        } while (at < body.size());
        Flush();
    }
    void Flush()
    {
        while (m_socket && !m_out.empty() && sendBudget != 0) {
            Write(m_out.front());
            if (m_unacknowledged.empty())
                m_sinceAckMs = 0;
            if (injectDuplicates && !m_unacknowledged.empty()) {
                Write(m_unacknowledged.back());
                ++resent;
            }
            m_unacknowledged.push_back(m_out.front());
            m_out.pop_front();
            if (sendBudget > 0)
                --sendBudget;
        }
    }
    // Time passes on the analyzer's side: its retransmission time-out runs.
    void AdvanceTime(int ms)
    {
        if (resendAfterMs <= 0 || m_unacknowledged.empty())
            return;
        m_sinceAckMs += ms;
        if (m_sinceAckMs < resendAfterMs || !m_socket)
            return;
        m_sinceAckMs = 0;
        for (const Bytes& frame : m_unacknowledged) {
            Write(frame);
            ++resent;
        }
    }

private:
    void Write(const Bytes& frame)
    {
        Bytes wire{static_cast<std::uint8_t>((frame.size() + 2) & 0xFF), static_cast<std::uint8_t>((frame.size() + 2) >> 8)};
        wire.insert(wire.end(), frame.begin(), frame.end());
        m_socket->Write(wire.data(), static_cast<std::int64_t>(wire.size()));
    }
    void Pump()
    {
        std::uint8_t buffer[4096];
        std::int64_t n = 0;
        while (m_socket && (n = m_socket->Read(buffer, sizeof buffer)) > 0)
            m_in.insert(m_in.end(), buffer, buffer + n);
        while (m_socket && m_in.size() >= 2) {
            const unsigned length = static_cast<unsigned>(m_in[0] | (m_in[1] << 8));
            if (length < 6 || m_in.size() < length)
                return;
            const Bytes frame(m_in.begin() + 2, m_in.begin() + length);
            m_in.erase(m_in.begin(), m_in.begin() + length);
            Take(frame);
        }
    }
    void Take(const Bytes& frame)
    {
        const std::uint16_t control = ControlWord(frame);
        const int ack = control & 0x1F;
        const int number = (control >> 5) & 0x1F;
        const int channel = (control >> 10) & 0x1F;
        if (number == 31) {
            if (ack == 0)
                Reset();
            return; // polls and stray acknowledgements
        }
        Acknowledged(ack);
        if (frame.size() == 4 || number != m_receiveNumber)
            return; // out of order: dropped without a word
        m_receiveNumber = (m_receiveNumber + 1) % 31;
        const std::uint8_t* p = frame.data() + 4;
        std::size_t length = frame.size() - 4;
        SAssembly& a = m_assembly[channel == 3 ? 0 : 1];
        if (!a.on) {
            a = SAssembly{};
            a.on = true;
            a.id = p[0];
            ++p;
            --length;
            a.size = static_cast<std::uint32_t>(length);
            if (length > kPiece) {
                a.size = static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24));
                p += 4;
                length -= 4;
            }
        }
        a.body.insert(a.body.end(), p, p + length);
        if (a.body.size() >= a.size) {
            (channel == 3 ? received : receivedElse).push_back({a.id, a.body});
            a = SAssembly{};
        }
    }
    // The host took every frame up to and including number ack.
    void Acknowledged(int ack)
    {
        while (!m_unacknowledged.empty()) {
            const int oldest = (ControlWord(m_unacknowledged.front()) >> 5) & 0x1F;
            if (static_cast<std::size_t>((ack - oldest + 31) % 31) >= m_unacknowledged.size())
                return;
            m_unacknowledged.pop_front();
            m_sinceAckMs = 0;
        }
    }
    void Reset()
    {
        ++resets;
        m_unacknowledged.clear();
        m_receiveNumber = 0;
        m_sendNumber = 0;
        m_assembly[0] = m_assembly[1] = SAssembly{};
        const bool unfinished = !m_out.empty();
        m_out.clear();
        Write(MakeFrame(CCommDataLink::kResetAck, {}, false));
        if (unfinished && resendAfterReset)
            Send(m_sending.id, m_sending.data);
    }

    struct SAssembly {
        bool on = false;
        std::uint8_t id = 0;
        std::uint32_t size = 0;
        Bytes body;
    };
    std::unique_ptr<os::CTcpSocket> m_socket;
    Bytes m_in;
    std::deque<Bytes> m_out;
    std::deque<Bytes> m_unacknowledged;
    int m_sinceAckMs = 0;
    SMessage m_sending{0, {}};
    int m_receiveNumber = 0;
    int m_sendNumber = 0;
    SAssembly m_assembly[2];
};

Bytes Pattern(std::size_t size, unsigned seed)
{
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<std::uint8_t>((i * 131 + seed + i / 1024) & 0xFF);
    return b;
}

class AnalyzerRestartTest : public ::testing::Test {
protected:
    static constexpr std::uint8_t kRequestId = 5;
    static constexpr std::uint8_t kReplyId = 102;
    static constexpr std::uint8_t kStatusId = 0;
    const Bytes request = Pattern(60000, 1); // 59 pieces: the numbering wraps within it
    const Bytes reply = Pattern(40000, 2);   // 40 pieces
    const Bytes status = Pattern(3000, 3);   // 3 pieces

    AnalyzerRestartTest() : clock(1000), loop(os::CreateQtEventLoop())
    {
        os::SetClock(&clock);
        os::SetEventLoop(loop.get());
        CCommDataLink::SetRetransmitTimeout(2000);
        linklog::SetSink([this](const std::string& line) { logLines.push_back(line); });
    }
    ~AnalyzerRestartTest() override
    {
        hostCh3.reset();
        hostCh0.reset();
        hostLink.reset();
        host.reset();
        analyzer.reset();
        server.reset();
        probes.reset();
        linklog::SetSink(nullptr);
        CCommPhysicalTCP::SetProbeEndpoints("", CCommPhysicalTCP::kProbeTargetPort, CCommPhysicalTCP::kProbeLocalPort);
        os::SetEventLoop(nullptr);
        loop.reset();
        os::SetClock(nullptr);
    }

    void SetUp() override
    {
        probes = std::make_unique<os::CUdpSocket>();
        ASSERT_EQ(probes->Bind("127.0.0.1", 0, false), 0);
        probes->SetReadableHandler([this]() {
            Bytes datagram;
            while (probes->ReadDatagram(datagram)) {
            }
        });
        CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", probes->LocalPort(), 0);
        server = std::make_unique<os::CTcpServer>();
        ASSERT_TRUE(server->Listen("127.0.0.1", 0));
        server->SetAcceptHandler([this](std::unique_ptr<os::CTcpSocket> socket) {
            if (analyzer)
                analyzer->Accept(std::move(socket));
        });
        analyzer = std::make_unique<CAnalyzerStandIn>();
        host = std::make_unique<CHostTcp>();
        host->Configure("5135", "000", "127.0.0.1", server->Port());
        hostLink = std::make_unique<CCommDataLink>(*host);
        hostCh0 = std::make_unique<CRecordingChannel>(*hostLink, 0);
        hostCh3 = std::make_unique<CRecordingChannel>(*hostLink, 3);
        host->Start();
        ASSERT_EQ(host->GetState(), CCommPhysicalTCP::kProbeSent);
        Step(CCommPhysicalTCP::kProbeWaitMs);
        ASSERT_TRUE(WaitFor([&] { return host->GetState() == CCommPhysicalTCP::kConnected && analyzer->IsConnected(); }));
    }

    bool WaitFor(const std::function<bool()>& done) { return loop->RunUntil(done, kRestartWaitMs); }
    void Step(std::int64_t ms)
    {
        clock.Advance(ms);
        if (analyzer)
            analyzer->AdvanceTime(static_cast<int>(ms));
        loop->RunUntil([] { return false; }, 150);
    }

    // The analyzer process dies; a fresh one takes the next connection.
    void KillAndReplaceAnalyzer()
    {
        Keep();
        analyzer.reset();
        analyzer = std::make_unique<CAnalyzerStandIn>();
    }
    // What the analyzer took, kept across its death.
    void Keep()
    {
        analyzerGot.insert(analyzerGot.end(), analyzer->received.begin(), analyzer->received.end());
        analyzerGotElse.insert(analyzerGotElse.end(), analyzer->receivedElse.begin(), analyzer->receivedElse.end());
        analyzer->received.clear();
        analyzer->receivedElse.clear();
    }
    // The host hears of the break, probes, connects again after the probe
    // wait, and the numbering is agreed before anything else goes out.
    void Reconnect()
    {
        ASSERT_TRUE(WaitFor([&] { return host->GetState() == CCommPhysicalTCP::kProbeSent; }));
        EXPECT_TRUE(hostLink->IsDisconnected());
        host->sendBudget = -1;
        analyzer->sendBudget = -1;
        const int resetsBefore = analyzer->resets;
        Step(CCommPhysicalTCP::kProbeWaitMs);
        ASSERT_TRUE(WaitFor([&] {
            return host->GetState() == CCommPhysicalTCP::kConnected && analyzer->IsConnected() &&
                   !hostLink->IsResetPending();
        }));
        EXPECT_EQ(analyzer->resets, resetsBefore + 1);
    }
    // Every message either side took is one that was sent, whole.
    void ExpectNoPieceArrivedAsAMessage()
    {
        Keep();
        const SMessage known[] = {{kRequestId, request}, {kReplyId, reply}, {kStatusId, status}};
        auto isKnown = [&](const SMessage& m) { return std::find(std::begin(known), std::end(known), m) != std::end(known); };
        for (const SMessage& m : analyzerGot)
            EXPECT_TRUE(isKnown(m)) << "the analyzer took a piece for message " << int(m.id) << " of " << m.data.size() << " bytes";
        for (const SMessage& m : hostCh3->received)
            EXPECT_TRUE(isKnown(m)) << "the host took a piece for message " << int(m.id) << " of " << m.data.size() << " bytes";
        EXPECT_TRUE(analyzerGotElse.empty());
        EXPECT_TRUE(hostCh0->received.empty());
    }
    // The link carries a large message each way after the break.
    void ExpectTheLinkWorks()
    {
        const std::size_t analyzerHad = analyzer->received.size();
        const std::size_t hostHad = hostCh3->received.size();
        hostCh3->Send(kRequestId, request.data(), static_cast<std::uint32_t>(request.size()));
        ASSERT_TRUE(WaitFor([&] { return analyzer->received.size() > analyzerHad; }));
        EXPECT_EQ(analyzer->received.back(), (SMessage{kRequestId, request}));
        analyzer->Send(kReplyId, reply);
        ASSERT_TRUE(WaitFor([&] { return hostCh3->received.size() > hostHad; }));
        EXPECT_EQ(hostCh3->received.back(), (SMessage{kReplyId, reply}));
    }

    os::CSteppedClock clock;
    std::unique_ptr<os::IEventLoop> loop;
    std::vector<std::string> logLines;
    std::unique_ptr<os::CUdpSocket> probes;
    std::unique_ptr<os::CTcpServer> server;
    std::unique_ptr<CAnalyzerStandIn> analyzer;
    std::unique_ptr<CHostTcp> host;
    std::unique_ptr<CCommDataLink> hostLink;
    std::unique_ptr<CRecordingChannel> hostCh0;
    std::unique_ptr<CRecordingChannel> hostCh3;
    std::vector<SMessage> analyzerGot;
    std::vector<SMessage> analyzerGotElse;
};

// A fresh analyzer (numbering from 0) in place of one that had taken 20 of the
// request's 59 pieces: the request comes back unsent, and the rest of it never
// reaches the new analyzer as messages of their own.
TEST_F(AnalyzerRestartTest, FreshAnalyzerInTheMiddleOfALargeRequest)
{
    host->sendBudget = 20;
    hostCh3->Send(kRequestId, request.data(), static_cast<std::uint32_t>(request.size()));
    ASSERT_TRUE(WaitFor([&] { return analyzer->ReceiveNumber() == 20; }));
    ASSERT_TRUE(hostCh3->sentIds.empty());

    KillAndReplaceAnalyzer();
    Reconnect();
    EXPECT_EQ(hostCh3->notSentIds, std::vector<std::uint8_t>{kRequestId});
    EXPECT_EQ(hostCh3->notSentMayHaveArrived, std::vector<bool>{false});
    EXPECT_NE(std::find_if(logLines.begin(), logLines.end(),
                           [](const std::string& l) { return l.find("the connection came back") != std::string::npos; }),
              logLines.end());
    ExpectTheLinkWorks();
    ExpectNoPieceArrivedAsAMessage();
    EXPECT_EQ(analyzerGot.size(), 1u); // only the request sent afterwards
}

// A fresh analyzer in place of one that had sent 20 of its reply's 40 pieces:
// the host drops the part it had and takes the new analyzer's reply whole.
TEST_F(AnalyzerRestartTest, FreshAnalyzerInTheMiddleOfALargeReply)
{
    analyzer->sendBudget = 20;
    analyzer->Send(kReplyId, reply);
    ASSERT_TRUE(WaitFor([&] { return hostLink->GetReceiveNumber() == 20; }));

    KillAndReplaceAnalyzer();
    Reconnect();
    EXPECT_EQ(hostCh3->abandonedIds, std::vector<std::uint8_t>{kReplyId});
    EXPECT_TRUE(hostCh3->received.empty());
    ExpectTheLinkWorks();
    ExpectNoPieceArrivedAsAMessage();
    EXPECT_EQ(hostCh3->received.size(), 1u);
}

// An analyzer that kept its state and only lost the connection, in the middle
// of a large request: the host gives the request back and asks for a reset,
// so the analyzer drops the part it had; what the host sends next (a status
// request, then the request again) goes through whole and once.
TEST_F(AnalyzerRestartTest, AnalyzerThatKeptItsStateInTheMiddleOfALargeRequest)
{
    host->sendBudget = 20;
    hostCh3->Send(kRequestId, request.data(), static_cast<std::uint32_t>(request.size()));
    ASSERT_TRUE(WaitFor([&] { return analyzer->ReceiveNumber() == 20; }));
    ASSERT_TRUE(hostCh3->sentIds.empty());

    analyzer->Drop(); // the connection only
    Reconnect();
    EXPECT_EQ(hostCh3->notSentIds, std::vector<std::uint8_t>{kRequestId});
    hostCh3->Send(kStatusId, status.data(), static_cast<std::uint32_t>(status.size()));
    hostCh3->Send(kRequestId, request.data(), static_cast<std::uint32_t>(request.size()));
    ASSERT_TRUE(WaitFor([&] { return analyzer->received.size() >= 2; }));
    Step(CCommDataLink::kKeepAliveMs); // time for anything more to show
    EXPECT_EQ(analyzer->received, (std::vector<SMessage>{{kStatusId, status}, {kRequestId, request}}));
    EXPECT_EQ(hostCh3->sentIds, (std::vector<std::uint8_t>{kStatusId, kRequestId}));
    ExpectNoPieceArrivedAsAMessage();
}

// The same in the middle of a large reply. An analyzer that goes on with its
// reply on the new connection before it hears the host's reset request sends
// frames the host drops while the handshake is under way (its reply is lost,
// never taken in part); one that is reset first sends the reply again from
// its start, and the host takes it once.
TEST_F(AnalyzerRestartTest, AnalyzerThatKeptItsStateInTheMiddleOfALargeReply)
{
    for (bool resumes : {true, false}) {
        SCOPED_TRACE(resumes);
        analyzer->sendBudget = 20;
        analyzer->resumeOnConnect = resumes;
        analyzer->resendAfterReset = true;
        const int before = hostLink->GetReceiveNumber();
        hostCh3->received.clear();
        hostCh3->abandonedIds.clear();
        analyzer->Send(kReplyId, reply);
        ASSERT_TRUE(WaitFor([&] { return hostLink->GetReceiveNumber() == (before + 20) % CCommDataLink::kSlots; }));

        analyzer->Drop();
        Reconnect();
        EXPECT_EQ(hostCh3->abandonedIds, std::vector<std::uint8_t>{kReplyId});
        if (!resumes) {
            ASSERT_TRUE(WaitFor([&] { return !hostCh3->received.empty(); }));
        }
        Step(CCommDataLink::kKeepAliveMs); // time for anything more to show
        EXPECT_EQ(hostCh3->received, (resumes ? std::vector<SMessage>{} : std::vector<SMessage>{{kReplyId, reply}}));
        ExpectTheLinkWorks();
        ExpectNoPieceArrivedAsAMessage();
    }
}

// The analyzer sends its frames again when no acknowledgement came within
// its time-out, and over TCP the host acknowledges in its own data frames,
// so while it waits three seconds between requests, as an analysis does,
// every reply comes again; some frames also come twice out of turn. Each
// reply is taken exactly once, in order, the link is never reset, and the
// host's answer to a frame sent again stops the analyzer sending it again.
TEST_F(AnalyzerRestartTest, FramesTheAnalyzerSendsAgainAreTakenOnceWithoutAReset)
{
    analyzer->resendAfterMs = 2000;
    const int resetsBefore = analyzer->resets;
    std::vector<SMessage> replies;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        analyzer->injectDuplicates = round % 3 == 2;
        const Bytes ask{static_cast<std::uint8_t>(round)};
        const std::size_t asked = analyzer->received.size();
        hostCh3->Send(kRequestId, ask.data(), 1);
        ASSERT_TRUE(WaitFor([&] { return analyzer->received.size() > asked; }));
        // Small replies and ones of three pieces.
        const Bytes answer = round % 2 ? Pattern(2500, static_cast<unsigned>(round))
                                       : Bytes{static_cast<std::uint8_t>(round)};
        replies.push_back({kReplyId, answer});
        analyzer->Send(kReplyId, answer);
        ASSERT_TRUE(WaitFor([&] { return hostCh3->received.size() == replies.size(); }));
        for (int second = 0; second < 3; ++second)
            Step(1000);
        // The host answered what came again with where it stands.
        EXPECT_EQ(analyzer->Unacknowledged(), 0u);
    }
    Step(CCommDataLink::kKeepAliveMs); // time for anything more to show
    EXPECT_GT(analyzer->resent, 12);
    EXPECT_EQ(hostCh3->received, replies);
    EXPECT_EQ(analyzer->resets, resetsBefore);
    EXPECT_FALSE(hostLink->IsResetPending());
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const std::string& l) { return l.find("were lost") != std::string::npos; }),
              0);
    EXPECT_EQ(analyzer->received.size(), 12u);
}

} // namespace
