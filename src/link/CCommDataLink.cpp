#include "link/CCommDataLink.h"

#include <algorithm>

#include "foundation/CFormat.h"
#include "foundation/CStr.h"
#include "link/LinkLog.h"

#include <cstdio>
#include <cstring>

namespace {

std::uint32_t g_retransmitMs = 2000;

void PutU16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint16_t GetU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

// ---------------------------------------------------------------------------

CCommDataLinkChannel::CCommDataLinkChannel(CCommDataLink& link, int channel)
    : m_link(&link), m_channel(channel < 0 || channel >= CCommDataLink::kChannels ? 0 : channel)
{
}

CCommDataLinkChannel::~CCommDataLinkChannel()
{
    Unregister();
}

void CCommDataLinkChannel::Register()
{
    m_link->m_channels[m_channel] = this;
    m_registered = true;
}

void CCommDataLinkChannel::Unregister()
{
    if (m_registered && m_link->m_channels[m_channel] == this)
        m_link->m_channels[m_channel] = nullptr;
    m_registered = false;
}

CCommMonitor::~CCommMonitor()
{
    Detach();
}

void CCommMonitor::Attach()
{
    m_link->m_monitor = this;
    m_attached = true;
}

void CCommMonitor::Detach()
{
    if (m_attached && m_link->m_monitor == this)
        m_link->m_monitor = nullptr;
    m_attached = false;
}

// ---------------------------------------------------------------------------

void CCommDataLink::SetRetransmitTimeout(std::uint32_t ms)
{
    g_retransmitMs = ms;
}

bool CCommDataLink::SetRetransmitTimeoutSeconds(std::int64_t seconds)
{
    if (seconds < 1 || seconds > 3600)
        return false;
    g_retransmitMs = static_cast<std::uint32_t>(seconds * 1000);
    return true;
}

std::uint32_t CCommDataLink::GetRetransmitTimeout()
{
    return g_retransmitMs;
}

CCommDataLink::CCommDataLink(CCommPhysical& physical) : CCommPhysicalEvH(physical)
{
    for (auto& timer : m_windowTimers)
        timer.SetHandler(this);
    m_keepAlive.SetOwner(this, kKeepAliveTimerId);
    m_controlTimer.SetOwner(this, kControlTimerId);
    Reset(true);
    Attach();
}

CCommDataLink::~CCommDataLink()
{
    StopAllTimers();
    for (auto*& channel : m_channels) {
        if (channel)
            channel->m_registered = false;
        channel = nullptr;
    }
    if (m_monitor)
        m_monitor->m_attached = false;
    m_monitor = nullptr;
}

CCommDataLinkChannel* CCommDataLink::GetChannelSlot(int channel) const
{
    return channel >= 0 && channel < kChannels ? m_channels[channel] : nullptr;
}

void CCommDataLink::StartTimer(unsigned long id)
{
    if (id < static_cast<unsigned long>(kSlots))
        m_windowTimers[id].Start(g_retransmitMs);
    else if (id == kKeepAliveTimerId)
        m_keepAlive.Start(kKeepAliveMs);
    else if (id == kControlTimerId)
        m_controlTimer.Start(g_retransmitMs);
}

void CCommDataLink::StopTimer(unsigned long id)
{
    if (id < static_cast<unsigned long>(kSlots))
        m_windowTimers[id].Stop();
    else if (id == kKeepAliveTimerId)
        m_keepAlive.Stop();
    else if (id == kControlTimerId)
        m_controlTimer.Stop();
}

void CCommDataLink::StopAllTimers()
{
    for (auto& timer : m_windowTimers)
        timer.Stop();
    m_keepAlive.Stop();
    m_controlTimer.Stop();
}

void CCommDataLink::SetStreamMode(bool on)
{
    if (on && !m_streamMode) {
        Reset(false);
        // Stored before the monitor hears of it: the monitor asks the mode.
        m_streamMode = true;
        StartTimer(kKeepAliveTimerId);
        if (m_monitor)
            m_monitor->OnLinkUp();
        return;
    }
    m_streamMode = on;
}

void CCommDataLink::Reset(bool notifyChannels)
{
    m_physical->ResetSend();
    m_frameInFlight = false;
    m_controlInFlight = false;
    while (m_waiting > 0 && m_physical->HasFrame()) {
        m_physical->PopFrame();
        --m_waiting;
    }
    m_waiting = 0;
    StopAllTimers();
    m_resetPending = false;
    m_restartRequested = false;
    m_windowStart = 0;
    m_receiveNumber = 0;
    m_takenSinceReset = 0;
    m_nextFree = 0;
    m_nextTransmit = 0;
    m_outstanding = 0;
    m_timeoutCount = 0;
    m_ackOwed = false;
    m_lastChannel = kChannels - 1;
    m_monitorBusy = false;
    m_inert = false;
    m_numbered = false;
    m_resetOwed = false;
    for (auto& slot : m_sendSlots) {
        slot.length = 0;
        slot.dataLength = 0;
        slot.channel = 0;
        slot.hasData = false;
    }
    if (notifyChannels)
        NotifyChannelsReset();
}

void CCommDataLink::NotifyChannelsReset()
{
    ++m_resetCount;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (CCommDataLinkChannel* channel = m_channels[ch])
            channel->OnLinkReset();
    }
}

void CCommDataLink::Restart()
{
    if (m_processing) {
        m_restartRequested = true;
        return;
    }
    BeginResetHandshake();
    m_physical->Restart();
}

void CCommDataLink::BeginResetHandshake()
{
    // The channels hear of the reset last: what they send again from their
    // hooks must find the handshake under way, not a link ready to frame.
    Reset(false);
    m_resetPending = true;
    SendControl(kResetRequest);
    StartTimer(0);
    NotifyChannelsReset();
}

void CCommDataLink::OnResetDone()
{
    Reset(true);
    if (m_monitor)
        m_monitor->OnLinkUp();
}

bool CCommDataLink::AskMonitor()
{
    return m_monitor && m_monitor->OnLinkTrouble(m_timeoutCount);
}

void CCommDataLink::Process()
{
    if (m_processing || m_inert)
        return;
    m_processing = true;
    if (m_physical->HasError() && AskMonitor()) {
        // The monitor took over: the link stays inert until it is reset.
        m_inert = true;
        m_processing = false;
        return;
    }
    while (ProcessOnce()) {
    }
    m_processing = false;
    if (m_restartRequested) {
        m_restartRequested = false;
        Restart();
    }
}

bool CCommDataLink::ProcessOnce()
{
    if (m_physical->HasError()) {
        m_monitorBusy = true;
        if (AskMonitor()) {
            m_inert = true;
            StopAllTimers();
            return false;
        }
        m_monitorBusy = false;
    }
    if (m_monitorBusy)
        return false;
    bool work = false;
    while (m_waiting > 0) {
        if (!m_physical->HasFrame()) {
            m_waiting = 0;
            break;
        }
        ProcessFrame();
        work = true;
    }
    if (!m_frameInFlight && !m_restartRequested && TrySend())
        work = true;
    return work;
}

void CCommDataLink::ReleaseWindowStart()
{
    const int slot = m_windowStart;
    SSendSlot& s = m_sendSlots[slot];
    m_windowTimers[slot].Stop();
    if (m_nextTransmit == slot)
        m_nextTransmit = (slot + 1) % kSlots; // never go back to a released slot
    m_windowStart = (slot + 1) % kSlots;
    --m_outstanding;
    m_timeoutCount = 0;
    const bool hadData = s.hasData;
    s.hasData = false;
    if (hadData) {
        if (CCommDataLinkChannel* channel = m_channels[s.channel])
            channel->OnFragmentDelivered();
    }
}

void CCommDataLink::ProcessFrame()
{
    // Work on a copy, so that a reset from inside (which empties the ring)
    // cannot pull the frame away underneath.
    const unsigned length = m_physical->FrontLength();
    if (length <= sizeof m_rxCopy)
        std::memcpy(m_rxCopy, m_physical->FrontFrame(), length);
    m_physical->PopFrame();
    --m_waiting;

    const bool reliable = m_physical->IsReliable();
    if (length < 4 || length > sizeof m_rxCopy)
        return;
    if (!reliable) {
        const std::uint16_t crc = CLinkCompressor::Crc16(m_rxCopy + 2, length - 2);
        if (crc != GetU16(m_rxCopy))
            return;
    }
    const std::uint16_t control = GetU16(m_rxCopy + 2);
    const int ack = control & 0x1F;
    const int sendNumber = (control >> 5) & 0x1F;
    const int channel = (control >> 10) & 0x1F;
    const std::uint8_t* payload = m_rxCopy + 4;
    unsigned payloadLength = length - 4;

    if (control & 0x8000) {
        if (payloadLength < 1 || (payload[0] & 0xF0) != 0)
            return;
        const std::uint8_t* expanded = nullptr;
        unsigned expandedLength = 0;
        if (!m_receiveCompressor.Expand(payload + 1, payloadLength - 1, payload[0], expanded, expandedLength))
            return; // malformed: dropped like a damaged frame
        payload = expanded;
        payloadLength = expandedLength;
    }

    if (m_resetPending) {
        if (sendNumber == 31 && ack == 31) {
            OnResetDone();
        } else if (sendNumber == 31 && ack == 0) {
            // Both sides asked at once (both saw the connection come back):
            // the peer reset itself when it asked, so answering it brings
            // both sides to the same fresh numbering. The answer goes out
            // before the channels may queue anything again.
            Reset(false);
            SendControl(kResetAck);
            NotifyChannelsReset();
            if (m_monitor)
                m_monitor->OnLinkUp();
        }
        return;
    }
    if (sendNumber == 31) {
        if (ack == 0) {
            Reset(true);
            SendControl(kResetAck);
        }
        return;
    }
    if (m_streamMode)
        return;

    if (!reliable) {
        if (ack < kSlots && m_outstanding > 0 && (ack - m_windowStart + kSlots) % kSlots < m_outstanding) {
            for (;;) {
                const int released = m_windowStart;
                ReleaseWindowStart();
                if (released == ack)
                    break;
            }
        }
    }

    if (reliable && payloadLength > 0 && sendNumber != m_receiveNumber) {
        // The peer sends a frame again when no acknowledgement came in time,
        // and over a reliable layer this side acknowledges only in its own
        // data frames: a frame numbered behind the one due, among those
        // taken since the reset, is such a duplicate. It is dropped and
        // answered with a bare acknowledgement, so the peer learns where
        // this side stands and stops sending it again. Every connection
        // begins with the reset handshake, so within one a frame ahead of the
        // one due means frames lost for good, or a peer that began numbering
        // afresh; waiting for the numbers to come round would take a later
        // piece of a message for the start of one.
        const int behind = (m_receiveNumber - sendNumber + kSlots) % kSlots;
        if (behind <= m_takenSinceReset) {
            m_ackOwed = true;
            return;
        }
        linklog::LogText((CFormat(CStr(38106)) % unsigned(sendNumber) % unsigned(m_receiveNumber)).StrUtf8());
        BeginResetHandshake();
        return;
    }

    if (sendNumber == m_receiveNumber) {
        if (payloadLength == 0)
            return;
        m_numbered = true;
        m_receiveNumber = (m_receiveNumber + 1) % kSlots;
        m_takenSinceReset = std::min(m_takenSinceReset + 1, kMaxOutstanding);
        if (!reliable)
            m_ackOwed = true;
        if (CCommDataLinkChannel* ch = m_channels[channel])
            ch->OnReceiveBytes(payload, payloadLength);
        return;
    }
    if (payloadLength > 0 && !reliable)
        m_ackOwed = true;
}

bool CCommDataLink::TrySend()
{
    if (m_resetPending || m_disconnected)
        return false;
    if (m_nextTransmit != m_nextFree) {
        const int slot = m_nextTransmit;
        m_nextTransmit = (m_nextTransmit + 1) % kSlots;
        TransmitSlot(slot);
        return true;
    }
    if (m_outstanding < kMaxOutstanding) {
        for (int step = 1; step <= kChannels; ++step) {
            const int ch = (m_lastChannel + step) % kChannels;
            CCommDataLinkChannel* channel = m_channels[ch];
            if (!channel || !channel->HasDataToSend())
                continue;
            const int slot = m_nextFree;
            SSendSlot& s = m_sendSlots[slot];
            const void* part1 = nullptr;
            const void* part2 = nullptr;
            unsigned length1 = 0;
            unsigned length2 = 0;
            channel->NextFragment(part1, length1, part2, length2);
            // A fragment never exceeds what a frame can carry.
            if (!part1 || length1 > kMaxPayload)
                length1 = part1 ? kMaxPayload : 0;
            if (!part2 || length2 > kMaxPayload - length1)
                length2 = part2 ? kMaxPayload - length1 : 0;
            if (length1)
                std::memcpy(s.bytes, part1, length1);
            if (length2)
                std::memcpy(s.bytes + length1, part2, length2);
            s.length = length1 + length2;
            s.dataLength = length2;
            s.channel = ch;
            s.hasData = true;
            m_numbered = true;
            m_nextFree = (m_nextFree + 1) % kSlots;
            ++m_outstanding;
            m_nextTransmit = m_nextFree;
            m_lastChannel = ch;
            TransmitSlot(slot);
            return true;
        }
    }
    if (m_ackOwed) {
        m_ackOwed = false;
        SendControl(static_cast<std::uint16_t>((m_nextFree << 5) | AckNumber()));
        return true;
    }
    return false;
}

void CCommDataLink::TransmitSlot(int slot)
{
    SSendSlot& s = m_sendSlots[slot];
    const std::uint16_t control =
        static_cast<std::uint16_t>((s.channel << 10) | (slot << 5) | AckNumber());
    const void* p1 = nullptr;
    unsigned l1 = 0;
    const void* p2 = s.bytes;
    unsigned l2 = s.length;
    std::uint16_t word = control;
    // Whether compression is worth a try is judged by the data part alone;
    // the message header in front of it is compressed with it.
    if (!m_physical->SkipsCompression() && s.dataLength > kCompressAbove) {
        unsigned passes = 0;
        const std::uint8_t* out = nullptr;
        unsigned outLength = 0;
        m_sendCompressor.Compress(p1, l1, p2, l2, passes, out, outLength);
        m_compressedHeader[0] = static_cast<std::uint8_t>(passes);
        p1 = m_compressedHeader;
        l1 = 1;
        p2 = out;
        l2 = outLength;
        word = static_cast<std::uint16_t>(word | 0x8000);
    }
    PutU16(s.header + 2, word);
    std::uint16_t crc = 0;
    if (!m_physical->IsReliable()) {
        crc = CLinkCompressor::Crc16(s.header + 2, 2);
        if (l1)
            crc = CLinkCompressor::Crc16(p1, l1, crc);
        if (l2)
            crc = CLinkCompressor::Crc16(p2, l2, crc);
    }
    PutU16(s.header, crc);

    m_frameInFlight = true;
    m_ackOwed = false;
    m_windowTimers[slot].Start(g_retransmitMs);
    m_keepAlive.Stop();
    m_controlInFlight = false;
    m_physical->SendFrame(s.header, 4, p1, l1, p2, l2);
}

void CCommDataLink::SendControl(std::uint16_t controlWord)
{
    PutU16(m_controlFrame + 2, controlWord);
    const std::uint16_t crc = m_physical->IsReliable() ? 0 : CLinkCompressor::Crc16(m_controlFrame + 2, 2);
    PutU16(m_controlFrame, crc);
    m_frameInFlight = true;
    m_controlInFlight = true;
    m_physical->SendFrame(m_controlFrame, 4, nullptr, 0, nullptr, 0);
}

void CCommDataLink::SendPoll()
{
    m_keepAlive.Stop();
    m_controlTimer.Stop();
    m_controlTimer.Start(g_retransmitMs);
    SendControl(kPoll);
}

void CCommDataLink::OnFrameSent()
{
    if (!m_frameInFlight)
        return; // a report for a frame that was forgotten by a reset
    if (m_controlInFlight) {
        m_controlTimer.Stop();
    } else if (m_physical->IsReliable() && m_outstanding > 0) {
        ReleaseWindowStart();
    }
    if (!m_resetPending)
        m_keepAlive.Start(kKeepAliveMs);
    m_frameInFlight = false;
    m_controlInFlight = false;
    Process();
}

void CCommDataLink::OnFrameReceived()
{
    ++m_waiting;
    Process();
}

void CCommDataLink::RewindToWindowStart()
{
    m_physical->ResetSend();
    m_frameInFlight = false;
    m_controlInFlight = false;
    m_nextTransmit = m_windowStart;
}

void CCommDataLink::OnConnected()
{
    // A new connection has nothing in flight. Whether the peer kept its
    // numbering is unknown, so when the numbering was in use the sides agree
    // on it again before any data frame goes out.
    RewindToWindowStart();
    m_disconnected = false;
    if (!m_inert && (m_resetOwed || m_resetPending)) {
        if (m_resetOwed)
            linklog::LogText(CStr(38105).ToUtf8());
        BeginResetHandshake();
    }
    for (int ch = 0; ch < kChannels; ++ch) {
        if (CCommDataLinkChannel* channel = m_channels[ch])
            channel->OnLinkConnected();
    }
    Process();
}

void CCommDataLink::OnDisconnected()
{
    // The frame that was on its way is gone with the connection, and no
    // message under way can be finished on the next one (see the header):
    // the channels hand back what they have not delivered and drop what they
    // were receiving now, not at the next connection.
    m_disconnected = true;
    m_streamMode = false;
    if (m_inert) {
        RewindToWindowStart();
        return;
    }
    const bool owed = m_numbered || m_resetPending || m_resetOwed;
    Reset(true);
    m_resetOwed = owed;
}

void CCommDataLink::OnTimeOut()
{
    if (m_monitorBusy || m_inert)
        return;
    for (auto& timer : m_windowTimers)
        timer.Stop();
    m_controlTimer.Stop();
    ++m_timeoutCount;
    if (m_timeoutCount % 3 == 0 || m_physical->HasError()) {
        m_monitorBusy = true;
        if (AskMonitor()) {
            // The monitor took over: nothing more goes out, not even polls,
            // until the link is reset.
            m_inert = true;
            m_keepAlive.Stop();
            return;
        }
        m_monitorBusy = false;
    }
    if (m_resetPending) {
        m_physical->ResetSend();
        SendControl(kResetRequest);
        StartTimer(0);
        return;
    }
    if (m_frameInFlight && m_controlInFlight) {
        m_physical->ResetSend();
        SendPoll();
        return;
    }
    m_physical->ResetSend();
    m_frameInFlight = false;
    m_controlInFlight = false;
    m_nextTransmit = m_windowStart;
    Process();
}

void CCommDataLink::OnTimer(unsigned long id)
{
    if (!m_physical->CanSend() || m_inert)
        return;
    if (id == kKeepAliveTimerId) {
        if (m_frameInFlight) {
            // A frame is still on its way (perhaps half sent): the poll must
            // not replace it. Its sent report restarts the keep-alive.
            m_keepAlive.Start(kKeepAliveMs);
            return;
        }
        SendPoll();
    } else if (id == kControlTimerId) {
        OnTimeOut();
    }
}

void CCommDataLink::GetStateText(std::string& text) const
{
    char line[160];
    std::snprintf(line, sizeof line,
                  "windowStart = %d\r\nnextFree = %d\r\nnextTransmit = %d\r\noutstanding = %d\r\n"
                  "receiveNumber = %d\r\ntimeouts = %d\r\nresetPending = %d\r\nstream = %d\r\n",
                  m_windowStart, m_nextFree, m_nextTransmit, m_outstanding, m_receiveNumber, m_timeoutCount,
                  m_resetPending ? 1 : 0, m_streamMode ? 1 : 0);
    text += line;
}
