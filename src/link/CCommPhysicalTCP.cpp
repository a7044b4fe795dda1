/*
 * Carries data-link frames over TCP, each preceded by a two-byte length, and rebuilds the
 * connection when it breaks. One timer drives the states: SendProbe sends a UDP datagram, the next
 * time-out calls Connect, and once connected each time-out polls the socket for reading and
 * writing. A broken connection goes through Close and back to SendProbe. Calls to the watcher or
 * the handler may destroy the layer, so a local copy of m_alive is checked before members are used
 * again. The probe socket and its endpoints are shared by the layers of the process.
 */
#include "link/CCommPhysicalTCP.h"

#include "foundation/CFormat.h"
#include "foundation/CStr.h"
#include "link/LinkLog.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Sockets.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// One probe socket serves every TCP layer of the process.
std::unique_ptr<os::CUdpSocket>& ProbeSocket()
{
    static std::unique_ptr<os::CUdpSocket> socket;
    return socket;
}

// Counts living layers; the constructor derives the message number from it, so the first layer
// gets 1125.
int g_tcpLayerCount = 0;
std::string g_probeTarget; // empty: each layer's own target
std::uint16_t g_probeTargetPort = CCommPhysicalTCP::kProbeTargetPort;
std::uint16_t g_probeLocalPort = CCommPhysicalTCP::kProbeLocalPort;

constexpr int kTextProbePortHeld = 44401;
// Causes of a broken connection, as the unit's lost notice names them.
constexpr int kTextPeerClosed = 53240;
constexpr int kTextConnectionBroke = 53241;
constexpr int kTextSendFailed = 53242;
constexpr int kTextReceiveFailed = 53243;
constexpr int kTextBadLength = 53244;
constexpr int kTextNoConnection = 53245;
constexpr int kTextRefused = 53246;

// The cause a notice shows names the socket layer's error in this system's
// words, not by a socket error number of another operating system.
CStr WithError(int text, int error)
{
    return (CFormat(CStr(text)) % CStr::FromUtf8(linklog::PlainSocketCause(error ? error : os::kSockOther))).Str();
}

void CloseProbeSocket()
{
    ProbeSocket().reset();
}

} // namespace

void CCommPhysicalTCP::SetProbeEndpoints(const std::string& targetAddress, std::uint16_t targetPort,
                                         std::uint16_t localPort)
{
    g_probeTarget = targetAddress;
    g_probeTargetPort = targetPort;
    g_probeLocalPort = localPort;
    // An open socket is still bound to the old local port; SendProbe binds a new one when it next
    // finds none.
    CloseProbeSocket();
}

bool CCommPhysicalTCP::ParseIPv4(const std::string& text, std::uint8_t out[4])
{
    // A field of 32 bytes holds at most 31 characters; nothing longer is an address.
    if (text.empty() || text.size() > 31)
        return false;
    unsigned part = 0;
    std::size_t pos = 0;
    std::uint8_t bytes[4] = {};
    while (part < 4) {
        unsigned value = 0;
        std::size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + static_cast<unsigned>(text[pos] - '0');
            // Checked after each digit, so value never grows beyond 2559 and cannot overflow.
            if (++digits > 3 || value > 255)
                return false;
            ++pos;
        }
        if (digits == 0)
            return false;
        bytes[part++] = static_cast<std::uint8_t>(value);
        // A dot is required after the first three parts only; whatever follows the fourth is
        // caught by the length check below.
        if (part < 4) {
            if (pos >= text.size() || text[pos] != '.')
                return false;
            ++pos;
        }
    }
    if (pos != text.size())
        return false;
    std::memcpy(out, bytes, 4);
    return true;
}

// Packs the first four characters with the first in the lowest byte, and pads shorter text with
// zero bytes: "AB" gives 0x00004241. Characters after the fourth are ignored.
std::uint32_t CCommPhysicalTCP::TextWord(const std::string& text)
{
    std::uint8_t bytes[4] = {};
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(text[i]);
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Lays out model word, serial word and address, four bytes each. The words are written lowest byte
// first whatever the machine's byte order, so the text that TextWord packed appears in its
// original character order.
void CCommPhysicalTCP::BuildProbe(std::uint32_t modelWord, std::uint32_t serialWord, const std::uint8_t address[4],
                                  std::uint8_t out[12])
{
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(modelWord >> (8 * i));
        out[4 + i] = static_cast<std::uint8_t>(serialWord >> (8 * i));
        out[8 + i] = address[i];
    }
}

CCommPhysicalTCP::CCommPhysicalTCP(CCommPhysicalTCPNotify* notify)
    : m_notify(notify), m_messageNumber(1124 + ++g_tcpLayerCount), m_alive(std::make_shared<bool>(true))
{
    m_timer.SetHandler(this);
}

CCommPhysicalTCP::~CCommPhysicalTCP()
{
    *m_alive = false;
    --g_tcpLayerCount;
    // A quiet close: the objects that watch the layer may already be gone.
    m_timer.Stop();
    m_socket.reset();
    m_state = kClosed;
    // Other layers may still use the shared socket; they lose nothing, since SendProbe opens one
    // on demand.
    CloseProbeSocket();
}

void CCommPhysicalTCP::Configure(const std::string& model, const std::string& serial, const std::string& address,
                                 std::uint16_t port, const std::string& localAddress)
{
    m_modelWord = TextWord(model);
    m_serialWord = TextWord(serial);
    m_address = address.size() > 31 ? address.substr(0, 31) : address;
    // Remembers that the stored address was cut, so SendProbe refuses it.
    m_addressTooLong = address.size() > 31;
    m_port = port;
    m_localAddress = localAddress.size() > 31 ? localAddress.substr(0, 31) : localAddress;
    // The any-address is treated like no local address at all.
    if (m_localAddress == "0.0.0.0")
        m_localAddress.clear();
}

// A configured target wins if it parses and is not 0.0.0.0. Otherwise an analyzer address in
// 127.x.x.x is probed directly, and any other address, even one that does not parse, leads to the
// broadcast address.
std::string CCommPhysicalTCP::ChooseProbeTarget(const std::string& analyzerAddress,
                                                const std::string& configuredTarget)
{
    std::uint8_t bytes[4] = {};
    if (ParseIPv4(configuredTarget, bytes) && (bytes[0] | bytes[1] | bytes[2] | bytes[3]) != 0)
        return configuredTarget;
    if (ParseIPv4(analyzerAddress, bytes) && bytes[0] == 127)
        return analyzerAddress;
    return kBroadcastAddress;
}

std::string CCommPhysicalTCP::GetProbeTarget() const
{
    // A target set through SetProbeEndpoints overrides both the settings file and the analyzer's
    // address.
    if (!g_probeTarget.empty())
        return g_probeTarget;
    return ChooseProbeTarget(m_address, os::GetSettingsFile().GetString("private", kProbeTargetKey));
}

void CCommPhysicalTCP::Start()
{
    SendProbe();
}

void CCommPhysicalTCP::SendProbe()
{
    std::uint8_t address[4] = {};
    const bool valid = !m_addressTooLong && ParseIPv4(m_address, address);
    const bool zero = valid && address[0] == 0 && address[1] == 0 && address[2] == 0 && address[3] == 0;
    const bool broadcast = valid && address[0] == 255 && address[1] == 255 && address[2] == 255 && address[3] == 255;
    if (!valid || zero || broadcast) {
        if (m_notify)
            m_notify->OnFailed(this, kFailBadAddress);
        return;
    }

    auto& probe = ProbeSocket();
    if (!probe) {
        probe = std::make_unique<os::CUdpSocket>();
        int error = probe->Bind(m_localAddress, g_probeLocalPort, true);
        if ((error == os::kSockAddressInUse || error == os::kSockAccessDenied) && g_probeLocalPort != 0) {
            // The probe's usual source port is held by another program (or
            // another user's). No reply is ever read on it, so the probe
            // goes from any free port: the analyzer is still reached, and
            // the log says why the port differs.
            const int held = error;
            error = probe->Bind(m_localAddress, 0, true);
            if (error == 0)
                linklog::LogText(
                    (FormatFromResource(kTextProbePortHeld) % CStr::FromUtf8(std::to_string(g_probeLocalPort)) %
                     CStr::FromUtf8(os::SocketErrorText(held)) % CStr::FromUtf8(std::to_string(probe->LocalPort())))
                        .StrUtf8());
        }
        if (error != 0) {
            // The empty pointer makes the next SendProbe create and bind a socket again instead of
            // using an unbound one.
            probe.reset();
            linklog::LogSocketError(error, linklog::kOpBind);
            if (m_notify)
                m_notify->OnFailed(this, kFailSocket);
            return;
        }
    }

    std::uint8_t datagram[12];
    BuildProbe(m_modelWord, m_serialWord, address, datagram);
    const int error = probe->SendTo(GetProbeTarget(), g_probeTargetPort, datagram, sizeof datagram);
    if (error == 0) {
        m_state = kProbeSent;
        // The count covers failures in a row; one probe that goes out clears it.
        m_probeErrors = 0;
    } else {
        linklog::LogSocketError(error, linklog::kOpSendTo);
        ++m_probeErrors;
        m_state = kProbeFailed;
        if (m_probeErrors >= kMaxProbeFailures) {
            m_state = kConnecting;
            m_probeErrors = 0;
            if (m_notify)
                m_notify->OnFailed(this, kFailSocket);
            return;
        }
    }
    // The same wait serves both outcomes: after a sent probe the time-out connects, without
    // needing any reply, and after a failed one it probes again.
    m_timer.Start(kProbeWaitMs);
}

void CCommPhysicalTCP::Connect()
{
    m_socket = std::make_unique<os::CTcpSocket>();
    os::CTcpSocket::SHandlers handlers;
    handlers.onConnected = [this](int error) { OnSocketConnected(error); };
    // Activity on the socket clears an earlier error, which would otherwise make OnTimeOut report
    // a failure instead of polling.
    handlers.onReadable = [this]() { SetError(0); OnReadable(); };
    handlers.onWritable = [this]() { SetError(0); OnWritable(); };
    handlers.onClosed = [this](int error) { OnSocketClosed(error); };
    m_socket->SetHandlers(std::move(handlers));
    // A new stream starts at a length word, so nothing of a half-read frame may carry over.
    m_frameRead = 0;
    m_slot = nullptr;
    m_discarding = false;
    if (!m_socket->Connect(m_address, m_port, m_localAddress)) {
        linklog::LogSocketError(m_socket->LastError() ? m_socket->LastError() : os::kSockOther, linklog::kOpSocket);
        m_socket.reset();
        if (m_notify)
            m_notify->OnFailed(this, kFailSocket);
        return;
    }
    m_state = kConnecting;
    // If neither success nor failure is reported by then, OnTimeOut gives up in the kConnecting
    // state.
    m_timer.Start(kConnectLimitMs);
}

// Drops the unsent and half-received frames and the socket, then tells the watcher first and the
// handler second. It neither stops the timer nor reconnects: callers that want a new connection
// call SendProbe afterwards, once they have checked that the layer survived the notifications.
void CCommPhysicalTCP::Close()
{
    ResetSend();
    if (m_slot) {
        // Without this the slot would stay marked as being filled after the frame's stream is
        // gone.
        AbandonReceive();
        m_slot = nullptr;
    }
    m_frameRead = 0;
    m_discarding = false;
    m_socket.reset();
    m_state = kClosed;
    // The copy keeps the flag readable even if the callback destroys the layer and its m_alive
    // member.
    auto alive = m_alive;
    if (m_notify) {
        m_notify->OnClosed(this);
        if (!*alive)
            return;
    }
    if (CCommPhysicalEvH* handler = GetHandler())
        handler->OnDisconnected();
}

void CCommPhysicalTCP::OnSocketConnected(int error)
{
    // A result that arrives after a restart request or a close no longer matters.
    if (m_state != kConnecting)
        return;
    m_timer.Stop();
    if (error != 0) {
        // A connect that failed is a failure, not a connection: drop the
        // socket, try again from the probe, and tell the watcher now (once:
        // the error word stays clear, so the next time-out probes again).
        m_connectFailures.OnFailed(m_address, m_port, error);
        NoteBreak(WithError(kTextRefused, error));
        m_socket.reset();
        m_state = kProbeFailed;
        m_timer.Start(kProbeWaitMs);
        if (m_notify)
            m_notify->OnFailed(this, kFailSocket);
        return;
    }
    SetError(0);
    // The stored cause describes breaks since the last connection, so a new connection empties it.
    m_breakCause = CStr();
    m_connectFailures.OnConnected(m_address, m_port);
    CloseProbeSocket(); // the next probe opens a new one
    // Set before the notifications, because SendFrame ignores frames in any other state and a
    // handler may send at once.
    m_state = kConnected;
    m_timer.Start(kPollMs);
    if (!m_socket->SetNoDelay(true))
        linklog::LogSocketError(os::kSockOther, linklog::kOpSetSockOpt);
    auto alive = m_alive;
    if (m_notify) {
        m_notify->OnConnected(this);
        if (!*alive)
            return;
    }
    if (CCommPhysicalEvH* handler = GetHandler())
        handler->OnConnected();
}

void CCommPhysicalTCP::OnSocketClosed(int error)
{
    SetError(static_cast<std::uint32_t>(error));
    if (m_state != kConnecting && m_state != kConnected)
        return;
    // An error of 0 means the other side closed the connection in the normal way.
    NoteBreak(error ? WithError(kTextConnectionBroke, error) : CStr(kTextPeerClosed));
    m_timer.Stop();
    auto alive = m_alive;
    Close();
    if (!*alive)
        return;
    SendProbe();
}

void CCommPhysicalTCP::OnTimeOut()
{
    // A recorded error takes precedence over the state: the watcher is told, no state step runs
    // and the timer is not restarted here.
    if (GetError() != 0 && m_notify) {
        m_notify->OnFailed(this, kFailSocket);
        return;
    }
    auto alive = m_alive;
    switch (m_state) {
    case kProbeSent:
        // The address may be new to this computer; the system resolves it
        // afresh on its own, so no address cache is touched here.
        Connect();
        break;
    case kConnecting:
        NoteBreak(
            (CFormat(CStr(kTextNoConnection)) % CStr::FromUtf8(m_address) % m_port % (kConnectLimitMs / 1000)).Str());
        Close();
        if (*alive)
            SendProbe();
        break;
    case kConnected:
        OnReadable();
        // Reading can deliver frames, and a handler may close, restart or destroy the layer in
        // response; writing and the next poll only make sense if the connection survived.
        if (!*alive || m_state != kConnected)
            break;
        OnWritable();
        if (*alive && m_state == kConnected)
            m_timer.Start(kPollMs);
        break;
    case kRestartRequested:
        m_start = 0;
        m_size = 0;
        Close();
        if (*alive)
            SendProbe();
        break;
    case kProbeFailed:
        SendProbe();
        break;
    default:
        break;
    }
}

// Only marks the request; the socket is closed at the time-out, so the caller gets no close
// notifications from inside this call. Meanwhile SendFrame, OnReadable and OnWritable do nothing,
// because the state is no longer kConnected.
void CCommPhysicalTCP::Restart()
{
    m_state = kRestartRequested;
    m_timer.Start(kRestartDelayMs);
}

// Copies the parts into the send buffer, so the caller's memory is not needed after the return.
// When not connected the frame is dropped and NotifySent is not called. When the socket takes
// everything at once, NotifySent runs before this returns.
void CCommPhysicalTCP::SendFrame(const void* header, unsigned headerLength, const void* part1, unsigned length1,
                                 const void* part2, unsigned length2)
{
    if (m_state != kConnected || !m_socket)
        return;
    const unsigned copied = GatherFrame(m_sendBuffer + 2, header, headerLength, part1, length1, part2, length2);
    // The length word counts itself and what is actually sent.
    const unsigned word = copied + 2;
    m_sendBuffer[0] = static_cast<std::uint8_t>(word & 0xFF);
    m_sendBuffer[1] = static_cast<std::uint8_t>(word >> 8);
    m_start = 0;
    m_size = word;
    OnWritable();
}

// Sends the rest of the buffered frame and may be called at any time, since an m_size of 0 means
// nothing is waiting. If the socket takes 5 of 12 bytes, m_start becomes 5 and a later call, from
// the socket or the poll, offers the other 7.
void CCommPhysicalTCP::OnWritable()
{
    if (m_state != kConnected || !m_socket || m_size == 0)
        return;
    if (m_socket->BytesToWrite() > kMaxBacklog)
        return; // as a send that would block: the rest goes when the socket drains
    const std::int64_t n = m_socket->Write(m_sendBuffer + m_start, m_size - m_start);
    if (n < 0) {
        FailSend(m_socket->LastError());
        return;
    }
    m_start += static_cast<unsigned>(n);
    if (m_start < m_size)
        return;
    // Emptied before NotifySent, because the handler may put the next frame into the same buffer
    // from there.
    m_start = 0;
    m_size = 0;
    NotifySent();
}

void CCommPhysicalTCP::FailSend(int error)
{
    m_sendError = error;
    linklog::LogSocketError(error ? error : os::kSockOther, linklog::kOpSend);
    NoteBreak(WithError(kTextSendFailed, error));
    auto alive = m_alive;
    m_timer.Stop();
    Close();
    if (*alive)
        SendProbe();
}

void CCommPhysicalTCP::ResetSend()
{
    m_start = 0;
    m_size = 0;
}

// Takes frames from the stream until the bytes or the free slots run out. A frame may arrive in
// pieces over several calls: m_frameRead counts its bytes so far, including the two of the length
// word, and m_slot and m_discarding keep its destination between calls.
void CCommPhysicalTCP::OnReadable()
{
    if (m_state != kConnected || !m_socket)
        return;
    auto alive = m_alive;
    for (;;) {
        if (HasError() || !m_socket)
            return;
        // The two length bytes can arrive separately, so the first may have been kept from an
        // earlier call.
        if (m_frameRead < 2) {
            if (m_socket->BytesAvailable() <= 0)
                return;
            const std::int64_t n = m_socket->Read(m_lengthWord + m_frameRead, 2 - m_frameRead);
            if (n < 0) {
                m_recvError = m_socket->LastError();
                linklog::LogSocketError(m_recvError, linklog::kOpRecv);
                NoteBreak(WithError(kTextReceiveFailed, m_recvError));
                // The error word must not be 0 here, as that would read as no error. The
                // connection is not closed at this point; OnTimeOut reports the error to the
                // watcher.
                SetError(static_cast<std::uint32_t>(m_recvError ? m_recvError : os::kSockOther));
                return;
            }
            m_frameRead += static_cast<unsigned>(n);
            if (m_frameRead < 2)
                return;
            m_frameLength = static_cast<unsigned>(m_lengthWord[0] | (m_lengthWord[1] << 8));
            if (m_frameLength < 2) {
                // A length that does not even count itself: the stream is out
                // of step and cannot be resynchronised. Start afresh.
                linklog::LogText((CFormat(CStr(38100)) % m_frameLength).StrUtf8());
                NoteBreak((CFormat(CStr(kTextBadLength)) % m_frameLength).Str());
                m_timer.Stop();
                Close();
                if (*alive)
                    SendProbe();
                return;
            }
            // A frame longer than a receive slot is read and thrown away.
            m_discarding = m_frameLength - 2 > kSlotSize;
            m_slot = nullptr;
        }
        if (!m_discarding && !m_slot) {
            // If this fails, m_frameRead stays at 2, so the next call skips the length word and
            // asks for a slot again.
            m_slot = BeginReceive();
            if (!m_slot)
                return; // every slot is full: the bytes wait in the socket
        }
        const unsigned want = m_frameLength - m_frameRead;
        // A length word of 2 announces an empty frame: there is nothing to read and it is
        // committed with length 0.
        if (want > 0) {
            if (m_socket->BytesAvailable() <= 0)
                return;
            std::uint8_t scrap[256];
            std::uint8_t* dst = m_discarding ? scrap : m_slot + (m_frameRead - 2);
            // A length word of 1500 leaves 1498 bytes to discard: when all are available, five
            // reads of 256 and one of 218. A wanted frame is read straight into its slot, never
            // past its own end, so the next length word stays in the socket.
            const unsigned room = m_discarding ? (want < sizeof scrap ? want : unsigned(sizeof scrap)) : want;
            const std::int64_t n = m_socket->Read(dst, room);
            if (n < 0) {
                m_recvError = m_socket->LastError();
                linklog::LogSocketError(m_recvError, linklog::kOpRecv);
                NoteBreak(WithError(kTextReceiveFailed, m_recvError));
                SetError(static_cast<std::uint32_t>(m_recvError ? m_recvError : os::kSockOther));
                return;
            }
            if (n == 0)
                return;
            m_frameRead += static_cast<unsigned>(n);
        }
        if (m_frameRead == m_frameLength) {
            const unsigned length = m_frameLength - 2;
            const bool discarded = m_discarding;
            // Reset before CommitReceive, since the handler it calls may close the layer; Close
            // would otherwise treat the committed slot as still being filled.
            m_frameRead = 0;
            m_discarding = false;
            m_slot = nullptr;
            if (!discarded) {
                CommitReceive(length);
                if (!*alive || m_state != kConnected)
                    return;
            }
        }
    }
}

// Keeps the first cause, so failed attempts to reconnect do not hide why the connection was lost.
void CCommPhysicalTCP::NoteBreak(const CStr& cause)
{
    if (m_breakCause.IsEmpty())
        m_breakCause = cause;
}

void CCommPhysicalTCP::GetStateText(std::string& text) const
{
    char line[256];
    std::snprintf(line, sizeof line,
                  "m_eState = %d\r\nm_uiStart = %d\r\nm_uiSize = %d\r\nm_uiSendDataSize = %d\r\n"
                  "dm_iSendError = %d\r\ndm_iRecvError = %d\r\n",
                  m_state, static_cast<int>(m_start), static_cast<int>(m_size), 0, m_sendError, m_recvError);
    text += line;
}

// Widens each byte to one character, which is exact for the digits and dots of an IPv4 address.
CStr CCommPhysicalTCP::GetAddress() const
{
    std::u16string wide;
    for (unsigned char c : m_address)
        wide.push_back(static_cast<char16_t>(c));
    return CStr(wide);
}
