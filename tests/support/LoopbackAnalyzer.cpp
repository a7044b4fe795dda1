/*
 * Carries data-link frames between a host's TCP connection and a simulated analyzer in the same
 * process, and spoils some of them on request. Host bytes are cut into frames by OnReadable, pass
 * FromHost into m_toAnalyzer, and PumpToAnalyzer hands them over one at a time,
 * OnAnalyzerFrameSent releasing the next. Frames of the analyzer come through the bridge to
 * ToHost, wait for room in the window when retransmission is on, and leave through WriteFrame, at
 * once or after the set delay. The state is shared by event-loop callbacks without locks, so a
 * callback may find the connection gone after a call and has to look again.
 */
#include "support/LoopbackAnalyzer.h"

#include "link/CCommDataLink.h"
#include "link/CCommPhysical.h"
#include "link/CDemoPhysical5130.h"
#include "link/CSimulateStartupArm.h"
#include "platform/os/Clock.h"
#include "platform/os/Sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace test {

namespace {

constexpr unsigned kControlBytes = 4; // checksum and control word
constexpr int kNumberShift = 5;
constexpr std::uint16_t kControlNumber = 31;
constexpr int kBindAttempts = 20;

// Little-endian, behind the two checksum bytes: 0x34 0x12 gives 0x1234. As used here, bits 0 to 4
// are the acknowledge number, bits 5 to 9 the send number and bits 10 to 14 the channel. The frame
// must have at least four bytes; OnReadable refuses shorter ones from the host.
std::uint16_t ControlWord(const std::vector<std::uint8_t>& frame)
{
    return static_cast<std::uint16_t>(frame[2] | (frame[3] << 8));
}

// Data needs a payload behind the control bytes and a send number other than 31. Bare
// acknowledgements and link control fail this test, so they pass without faults and without a
// place in the window.
bool IsDataFrame(const std::vector<std::uint8_t>& frame)
{
    return frame.size() > kControlBytes && ((ControlWord(frame) >> kNumberShift) & 0x1F) != kControlNumber;
}

// A TCP socket bound to 127.0.0.1:port and never listening: a connect to it
// is refused at once. -1 when the port could not be had.
int HoldPort(std::uint16_t port, std::uint16_t* bound)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // With port 0 the system picks the port, and only getsockname tells which one it was.
    socklen_t size = sizeof address;
    if (bound && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        *bound = ntohs(address.sin_port);
    return fd;
}

} // namespace

// The bridge is the data link's place on the program's end of the simulated
// analyzer: what the analyzer sends arrives here and goes to the socket.
class CLoopbackAnalyzer::CBridge : public CCommPhysicalEvH {
public:
    CBridge(CCommPhysical& physical, CLoopbackAnalyzer& owner) : CCommPhysicalEvH(physical), m_owner(owner)
    {
        Attach();
    }
    void OnFrameSent() override { m_owner.OnAnalyzerFrameSent(); }
    void OnFrameReceived() override
    {
        CCommPhysical& p = GetPhysical();
        for (int n = 0; n < kMaxFramesPerCall && p.HasFrame(); ++n) {
            // Copied out before the pop, so ToHost owns its bytes whatever becomes of the slot.
            std::vector<std::uint8_t> frame(p.FrontFrame(), p.FrontFrame() + p.FrontLength());
            p.PopFrame();
            m_owner.ToHost(std::move(frame));
        }
    }
    void OnConnected() override {}
    void OnDisconnected() override {}

private:
    CLoopbackAnalyzer& m_owner;
};

CLoopbackAnalyzer::CLoopbackAnalyzer(int unitNumber, std::string serial)
    : m_unit(unitNumber), m_serial(std::move(serial)), m_alive(std::make_shared<bool>(true))
{
    m_resendTimer.SetHandler(this);
    MakeAnalyzer();
}

// The flag falls first, for an OnReadable still on the stack that holds its own copy of the
// pointer. The timers stop before anything they use goes, and the bridge goes before the analyzer
// because it holds a reference into it.
CLoopbackAnalyzer::~CLoopbackAnalyzer()
{
    *m_alive = false;
    m_resendTimer.Stop();
    m_delayTimer.Stop();
    CloseConnection();
    m_server.reset();
    m_probe.reset();
    m_bridge.reset();
    m_analyzer.reset();
    for (int fd : m_streamHolders)
        ::close(fd);
}

// Frames still queued were meant for the old analyzer and are discarded. The old bridge must go
// before the assignment to m_analyzer destroys what it refers to; the new one is made last, when
// there is an analyzer to attach to.
void CLoopbackAnalyzer::MakeAnalyzer()
{
    m_toAnalyzer.clear();
    m_handing = false;
    m_bridge.reset();
    m_analyzer = std::make_unique<CDemoPhysical5130>(m_unit);
    m_analyzer->Startup().SetSerial(m_serial);
    m_bridge = std::make_unique<CBridge>(*m_analyzer, *this);
}

bool CLoopbackAnalyzer::Start(std::uint16_t port)
{
    m_port = port;
    if (!Listen())
        return false;
    m_probe = std::make_unique<os::CUdpSocket>();
    if (m_probe->Bind("127.0.0.1", 0, false) != 0)
        return false;
    m_probe->SetReadableHandler([this]() { TakeProbes(); });
    // Six consecutive ports for the channels' streams, bound and refusing.
    for (int attempt = 0; attempt < kBindAttempts && m_streamHolders.empty(); ++attempt) {
        std::uint16_t base = 0;
        const int first = HoldPort(0, &base);
        // A base of at most 65529 is accepted, so the sixth port, base + 5, is at most 65534 and
        // the cast below cannot wrap.
        if (first < 0 || base > 65535 - kStreamPorts) {
            if (first >= 0)
                ::close(first);
            continue;
        }
        std::vector<int> held{first};
        for (int k = 1; k < kStreamPorts; ++k) {
            const int fd = HoldPort(static_cast<std::uint16_t>(base + k), nullptr);
            // One neighbour already taken spoils the whole run: the ports held so far are released
            // and the next attempt begins from another base.
            if (fd < 0)
                break;
            held.push_back(fd);
        }
        if (static_cast<int>(held.size()) == kStreamPorts) {
            m_streamHolders = std::move(held);
            m_streamBase = base;
        } else {
            for (int fd : held)
                ::close(fd);
        }
    }
    return !m_streamHolders.empty();
}

bool CLoopbackAnalyzer::Listen()
{
    m_server = std::make_unique<os::CTcpServer>();
    m_server->SetAcceptHandler([this](std::unique_ptr<os::CTcpSocket> socket) { Accept(std::move(socket)); });
    if (!m_server->Listen("127.0.0.1", m_port)) {
        m_server.reset();
        return false;
    }
    // Keeps the port really given, so that a Restart after Start(0) listens where the host already
    // connects.
    m_port = m_server->Port();
    return true;
}

std::uint16_t CLoopbackAnalyzer::ProbePort() const
{
    return m_probe ? m_probe->LocalPort() : 0;
}

// The content of a probe is ignored, only its arrival counts. Reading also empties the socket, at
// most kMaxFramesPerCall datagrams a call.
void CLoopbackAnalyzer::TakeProbes()
{
    std::vector<std::uint8_t> datagram;
    for (int n = 0; n < kMaxFramesPerCall && m_probe && m_probe->ReadDatagram(datagram); ++n)
        ++m_counts.probes;
}

void CLoopbackAnalyzer::Accept(std::unique_ptr<os::CTcpSocket> socket)
{
    // One host at a time: a new connection replaces the old one, as the
    // analyzer takes the newest.
    CloseConnection();
    ++m_counts.accepted;
    m_socket = std::move(socket);
    m_socket->SetNoDelay(true);
    os::CTcpSocket::SHandlers handlers;
    handlers.onReadable = [this]() { OnReadable(); };
    handlers.onClosed = [this](int) { CloseConnection(); };
    m_socket->SetHandlers(std::move(handlers));
    // Bytes may have come in before the handlers were set, so the socket is read once without
    // waiting for an event.
    OnReadable();
}

// Only the host's side is cleared. m_toAnalyzer stays, so frames taken before the close still
// reach the analyzer.
void CLoopbackAnalyzer::CloseConnection()
{
    m_socket.reset();
    m_in.clear();
    m_held.clear();
    m_delayTimer.Stop();
    // The next connection begins with the reset handshake: nothing is owed.
    ForgetUnacknowledged();
}

void CLoopbackAnalyzer::ForgetUnacknowledged()
{
    m_unacknowledged.clear();
    m_windowFull.clear();
    m_resendTimer.Stop();
}

void CLoopbackAnalyzer::Acknowledged(const std::vector<std::uint8_t>& frame)
{
    const std::uint16_t word = ControlWord(frame);
    // Number 31 marks link control, whose low bits are no acknowledgement. Of these only the two
    // reset words matter here, since a reset makes all outstanding numbers void.
    if (((word >> kNumberShift) & 0x1F) == kControlNumber) {
        if (word == CCommDataLink::kResetRequest || word == CCommDataLink::kResetAck)
            ForgetUnacknowledged();
        return;
    }
    // Cumulative: every frame up to the one named.
    const int ack = word & 0x1F;
    // With 5, 6 and 7 outstanding, an acknowledge number of 6 removes 5 and 6. A stale 4 names
    // none of them and must be ignored: the loop below stops only at a match and would otherwise
    // empty the window.
    bool named = false;
    for (const SSent& sent : m_unacknowledged)
        named = named || sent.number == ack;
    if (!named)
        return;
    while (!m_unacknowledged.empty()) {
        const int number = m_unacknowledged.front().number;
        m_unacknowledged.pop_front();
        if (number == ack)
            break;
    }
    // The freed places go to the waiting frames, oldest first. The socket is checked on each pass
    // because a write may end the connection.
    while (m_socket && !m_hung && m_unacknowledged.size() < kWindow && !m_windowFull.empty()) {
        SSent next = std::move(m_windowFull.front());
        m_windowFull.pop_front();
        SendData(std::move(next));
    }
    // Progress starts the wait afresh for the frames still outstanding.
    if (m_unacknowledged.empty())
        m_resendTimer.Stop();
    else if (m_resendAfterMs > 0)
        m_resendTimer.Start(static_cast<std::uint32_t>(m_resendAfterMs));
}

// Everything unacknowledged goes again in its original order, straight to WriteFrame and past
// ApplyFaults. A frame dropped or damaged the first time therefore goes out intact now, and a
// resend uses up no pending fault.
void CLoopbackAnalyzer::OnTimeOut()
{
    if (!m_socket || m_hung || m_unacknowledged.empty() || m_resendAfterMs <= 0)
        return;
    for (const SSent& sent : m_unacknowledged) {
        WriteFrame(sent.frame);
        ++m_counts.resent;
    }
    m_resendTimer.Start(static_cast<std::uint32_t>(m_resendAfterMs));
}

void CLoopbackAnalyzer::OnReadable()
{
    if (!m_socket || m_hung)
        return;
    // FromHost can run a test's predicate, so the object might be gone when it returns; the copy
    // keeps the flag readable even then.
    auto alive = m_alive;
    std::uint8_t buffer[4096];
    for (int n = 0; n < kMaxFramesPerCall; ++n) {
        if (m_toAnalyzer.size() >= kMaxQueuedFrames)
            break; // the rest waits in the socket
        // Whole frames first, then more bytes.
        if (m_in.size() >= 2) {
            // The length counts its own two bytes, so the smallest valid value is 6, for a frame
            // of just the control bytes. The largest is kSlotSize + 2, which keeps a frame within
            // one slot of the analyzer's link.
            const unsigned length = static_cast<unsigned>(m_in[0] | (m_in[1] << 8));
            if (length < 2 + kControlBytes || length - 2 > CCommPhysical::kSlotSize) {
                // A length the analyzer cannot follow: it drops the connection.
                CloseConnection();
                return;
            }
            if (m_in.size() >= length) {
                std::vector<std::uint8_t> frame(m_in.begin() + 2, m_in.begin() + length);
                m_in.erase(m_in.begin(), m_in.begin() + length);
                FromHost(std::move(frame));
                // The connection may be closed, or the analyzer hung by this very frame; m_in must
                // not be read on in either case.
                if (!*alive || !m_socket || m_hung)
                    return;
                continue;
            }
        }
        const std::int64_t got = m_socket->Read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        m_in.insert(m_in.end(), buffer, buffer + got);
    }
    PumpToAnalyzer();
}

// Drop comes before damage and duplication, so a lost frame uses up neither of those, and one
// frame can be both damaged and doubled. Frames that are not data leave all the counters alone.
bool CLoopbackAnalyzer::ApplyFaults(SFaults& faults, std::vector<std::uint8_t>& frame, bool& twice)
{
    twice = false;
    if (!IsDataFrame(frame))
        return true;
    if (faults.drop > 0) {
        --faults.drop;
        ++m_counts.dropped;
        return false;
    }
    // With every 7 and everyLimit 2, the 7th and 14th frames are lost, then the limit reaches 0
    // and switches the fault off. A limit of 0 is never counted down. Frames taken by the plain
    // drop above do not advance seen.
    if (faults.every > 0 && ++faults.seen % faults.every == 0) {
        ++m_counts.dropped;
        if (faults.everyLimit > 0 && --faults.everyLimit == 0)
            faults.every = 0;
        return false;
    }
    if (faults.corrupt > 0) {
        --faults.corrupt;
        ++m_counts.corrupted;
        const std::uint16_t word = ControlWord(frame);
        // 30 wraps to 0, because 31 would turn the frame into link control. Only the number's bits
        // change: word 0x00A3 (number 5, acknowledging 3) becomes 0x00C3 (number 6, still
        // acknowledging 3). The checksum bytes are left as they were.
        const int number = ((word >> kNumberShift) & 0x1F) == 30 ? 0 : ((word >> kNumberShift) & 0x1F) + 1;
        const auto damaged = static_cast<std::uint16_t>((word & ~(0x1F << kNumberShift)) | (number << kNumberShift));
        frame[2] = static_cast<std::uint8_t>(damaged & 0xFF);
        frame[3] = static_cast<std::uint8_t>(damaged >> 8);
    }
    if (faults.duplicate > 0) {
        --faults.duplicate;
        ++m_counts.duplicated;
        twice = true;
    }
    return true;
}

void CLoopbackAnalyzer::FromHost(std::vector<std::uint8_t> frame)
{
    if (!m_analyzer)
        return;
    if (ControlWord(frame) == CCommDataLink::kResetRequest)
        ++m_counts.resetRequests;
    // Done ahead of the hang and the faults, so a frame that is then lost on its way to the
    // analyzer has still acknowledged what the host received.
    Acknowledged(frame);
    // IsDataFrame is asked first because it guarantees the payload byte that the predicate is
    // given. The predicate is removed once it has picked a frame, so a later Hang(false) is not
    // undone by it.
    if (m_hangAt && IsDataFrame(frame) && m_hangAt((ControlWord(frame) >> 10) & 0x1F, frame[kControlBytes])) {
        m_hangAt = nullptr;
        m_hung = true;
        return;
    }
    bool twice = false;
    if (!ApplyFaults(m_toAnalyzerFaults, frame, twice))
        return;
    if (twice)
        m_toAnalyzer.push_back(frame);
    m_toAnalyzer.push_back(std::move(frame));
}

// One frame is under way at a time. It stays at the front of the queue until reported sent, since
// SendFrame gets a pointer to its bytes; frames added at the back of a deque do not move it.
void CLoopbackAnalyzer::PumpToAnalyzer()
{
    if (m_handing || m_toAnalyzer.empty() || !m_analyzer)
        return;
    m_handing = true;
    const std::vector<std::uint8_t>& frame = m_toAnalyzer.front();
    // The program's end of the simulated link copies the frame into the
    // analyzer's receive ring later and reports it sent then.
    m_analyzer->SendFrame(frame.data(), static_cast<unsigned>(frame.size()), nullptr, 0, nullptr, 0);
}

// Removes the frame just delivered and hands over the next. A report with nothing handed over is
// ignored, as the front would then be a frame not yet sent. Reading resumes only below half the
// limit, 128 frames, so a full queue drains a good way first.
void CLoopbackAnalyzer::OnAnalyzerFrameSent()
{
    if (!m_handing)
        return;
    m_handing = false;
    if (!m_toAnalyzer.empty())
        m_toAnalyzer.pop_front();
    ++m_counts.framesToAnalyzer;
    PumpToAnalyzer();
    // Bytes left waiting while the queue was full.
    if (m_socket && m_toAnalyzer.size() < kMaxQueuedFrames / 2 && m_socket->BytesAvailable() > 0)
        OnReadable();
}

void CLoopbackAnalyzer::ToHost(std::vector<std::uint8_t> frame)
{
    if (!m_socket || m_hung)
        return; // no host to send to: the frame is lost with the connection
    const std::uint16_t word = ControlWord(frame);
    // The analyzer numbers afresh after a reset, so old frames must not be sent again into the new
    // sequence.
    if (word == CCommDataLink::kResetRequest || word == CCommDataLink::kResetAck)
        ForgetUnacknowledged();
    if (IsDataFrame(frame) && m_resendAfterMs > 0) {
        SSent sent{(word >> kNumberShift) & 0x1F, std::move(frame)};
        // Only data frames are held back by the window; acknowledgements and link control go on
        // below even when it is full.
        if (m_unacknowledged.size() >= kWindow)
            m_windowFull.push_back(std::move(sent));
        else
            SendData(std::move(sent));
        return;
    }
    bool twice = false;
    if (!ApplyFaults(m_toHostFaults, frame, twice))
        return;
    WriteFrame(frame);
    if (twice)
        WriteFrame(frame);
}

void CLoopbackAnalyzer::SendData(SSent sent)
{
    // Kept as the analyzer sent it: a fault hits the wire only.
    std::vector<std::uint8_t> wire = sent.frame;
    // Entered before the faults are applied, so a frame dropped below is still owed and the resend
    // timer brings it back.
    m_unacknowledged.push_back(std::move(sent));
    // A running timer is left alone: restarting it for each new frame would put off the resend as
    // long as the analyzer keeps sending.
    if (!m_resendTimer.IsActive())
        m_resendTimer.Start(static_cast<std::uint32_t>(m_resendAfterMs));
    bool twice = false;
    if (!ApplyFaults(m_toHostFaults, wire, twice))
        return;
    WriteFrame(wire);
    if (twice)
        WriteFrame(wire);
}

void CLoopbackAnalyzer::WriteFrame(const std::vector<std::uint8_t>& frame)
{
    // The length includes itself: a frame of 300 bytes is preceded by 302, sent as 0x2E 0x01.
    const std::size_t word = frame.size() + 2;
    std::vector<std::uint8_t> wire{static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
    wire.insert(wire.end(), frame.begin(), frame.end());
    // Held frames force this path even when the delay has been set back to 0, otherwise a new
    // frame would overtake them.
    if (m_answerDelayMs > 0 || !m_held.empty()) {
        // In order behind the frames held already.
        m_held.push_back(SHeld{os::GetClock().NowMs() + m_answerDelayMs, std::move(wire)});
        WriteDue();
        return;
    }
    if (m_socket->Write(wire.data(), static_cast<std::int64_t>(wire.size())) > 0)
        ++m_counts.framesToHost;
}

// Only the front is looked at, so order wins over due times: after the delay is shortened, a later
// frame still waits for the one before it. A frame leaves the queue before it is written, so a
// close during the write finds the queue consistent.
void CLoopbackAnalyzer::WriteDue()
{
    const std::int64_t now = os::GetClock().NowMs();
    while (m_socket && !m_held.empty() && m_held.front().due <= now) {
        const std::vector<std::uint8_t> wire = std::move(m_held.front().wire);
        m_held.pop_front();
        if (m_socket->Write(wire.data(), static_cast<std::int64_t>(wire.size())) > 0)
            ++m_counts.framesToHost;
    }
    if (!m_socket)
        m_held.clear();
    if (!m_held.empty())
        m_delayTimer.Start(static_cast<std::uint32_t>(std::max<std::int64_t>(1, m_held.front().due - now)));
}

void CLoopbackAnalyzer::OnTimer(int)
{
    WriteDue();
}

void CLoopbackAnalyzer::Hang(bool on)
{
    m_hung = on;
    // The bytes that waited in the socket during the hang are taken now, since no new event need
    // come for them.
    if (!on)
        OnReadable();
}

void CLoopbackAnalyzer::DropConnection()
{
    CloseConnection();
}

// The probe socket and the held stream ports stay, so their numbers remain valid for the host over
// a Restart. The counts go on as well, and the hang is lifted so that the next analyzer does not
// begin hung.
void CLoopbackAnalyzer::Kill()
{
    CloseConnection();
    m_server.reset();
    m_toAnalyzer.clear();
    m_handing = false;
    m_bridge.reset();
    m_analyzer.reset();
    m_hung = false;
}

bool CLoopbackAnalyzer::Restart()
{
    Kill();
    MakeAnalyzer();
    ++m_counts.restarts;
    return Listen();
}

} // namespace test
