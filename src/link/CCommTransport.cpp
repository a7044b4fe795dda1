/*
 * Carries whole messages for one channel over either of two routes: a ring queue that the data
 * link empties fragment by fragment, or the channel's own TCP stream. Send picks the route by the
 * link's stream mode. On the link, HasDataToSend and NextFragment feed the frames and
 * OnFragmentDelivered completes messages in queue order; a reset hands the rest back. Reception
 * keeps separate state per route, but both go through StartMessage, then FinishMessage or Abandon.
 * Hooks may call back into Send, so state is updated before they run.
 */
#include "link/CCommTransport.h"

#include "foundation/CFormat.h"
#include "link/LinkLog.h"

#include <cstdio>
#include <cstring>

namespace {

// Shared by all channels of the process. A channel reads it once, in its constructor, so a later
// change affects just the channels made afterwards.
std::uint16_t g_streamBasePort = CCommTransport::kDefaultStreamBasePort;

// Stands in for a fragment buffer a channel failed to produce, so the link
// never reads through a null pointer.
const std::uint8_t g_zeroFragment[CCommTransport::kFragmentData] = {};

std::uint32_t GetU32(const std::uint8_t* p)
{
    // Each byte is widened before the shift, because shifting a promoted int by 24 could reach the
    // sign bit. The bytes 00 04 00 00 give 1024.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void PutU32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Reduces the text to ASCII for the stream's address; each UTF-16 unit from 0x80 up becomes one
// question mark.
std::string Narrow(const CStr& text)
{
    std::string out;
    for (char16_t c : text.Str())
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

} // namespace

void CCommTransport::SetStreamBasePort(std::uint16_t port)
{
    g_streamBasePort = port;
}

std::uint16_t CCommTransport::GetStreamBasePort()
{
    return g_streamBasePort;
}

// Over an in-process layer m_stream stays null, and Send then always uses the queue. The observer
// is added before Connect so that no event of the connection is missed.
CCommTransport::CCommTransport(CCommDataLink& link, int channel, bool connectAtOnce)
    : CCommDataLinkChannel(link, channel)
{
    if (!link.GetPhysical().IsInProcess()) {
        const std::string address = Narrow(link.GetPhysical().GetAddress());
        m_stream = std::make_unique<CTCPTermFE>(address, StreamPort(), 0);
        m_stream->AddObserver(this);
        if (connectAtOnce) {
            m_connectRequested = true;
            m_stream->Connect();
        }
    }
    Register();
}

CCommTransport::~CCommTransport()
{
    // The observer goes first, so that nothing the stream reports while it is being destroyed
    // reaches this object.
    if (m_stream) {
        m_stream->RemoveObserver(this);
        m_stream.reset();
    }
    Unregister();
}

std::uint16_t CCommTransport::StreamPort() const
{
    // With the default base, channel 4 uses port 51004.
    return static_cast<std::uint16_t>(g_streamBasePort + GetChannel());
}

unsigned CCommTransport::GetQueuedCount() const
{
    // Adding kQueueSize first keeps the unsigned difference from wrapping: next 2 and current 63
    // give (2 + 65 - 63) % 65 = 4.
    return (m_nextQueueItem + kQueueSize - m_currentItem) % kQueueSize;
}

bool CCommTransport::Send(std::uint8_t id, const void* data, std::uint32_t length)
{
    // The payload is copied for the stream, so the caller's memory is free again when
    // OnMessageSent runs, which is before Send returns. Sent here means handed to the stream, not
    // received by the analyzer.
    if (GetLink().IsStreamMode() && m_stream) {
        std::vector<std::uint8_t> header(5);
        header[0] = id;
        PutU32(header.data() + 1, length);
        m_stream->Send(header);
        if (length != 0 && data) {
            const auto* p = static_cast<const std::uint8_t*>(data);
            m_stream->Send(std::vector<std::uint8_t>(p, p + length));
        } else if (length != 0) {
            // The header has already announced this many bytes, so zeros fill the place of absent
            // data; otherwise the receiver would read the next header as payload.
            m_stream->Send(std::vector<std::uint8_t>(length, 0));
        }
        OnMessageSent(id, data, length);
        return true;
    }
    // One slot always stays free, so that equal indices mean empty and not full; 65 slots
    // therefore hold 64 messages.
    const unsigned next = (m_nextQueueItem + 1) % kQueueSize;
    if (next == m_currentItem) {
        // Full: the caller still gets its data back (never framed, so it
        // cannot have arrived, even when called from a hand-back).
        const bool outer = m_notSentMayHaveArrived;
        m_notSentMayHaveArrived = false;
        OnMessageNotSent(id, data, length);
        m_notSentMayHaveArrived = outer;
        return false;
    }
    SQueueItem& item = m_queue[m_nextQueueItem];
    item = SQueueItem{};
    item.id = id;
    item.size = length;
    item.header[0] = id;
    PutU32(item.header + 1, length);
    item.data = data;
    // -1 means that the header has not been framed. It keeps an empty message that is still to be
    // sent (-1) apart from one already handed out (0, equal to its size).
    item.handedOut = -1;
    m_nextQueueItem = next;
    // The item is filled in and the index advanced before this call, so the link can ask for the
    // new message at once.
    GetLink().Process();
    return true;
}

bool CCommTransport::HasDataToSend()
{
    for (unsigned i = m_currentItem; i != m_nextQueueItem; i = (i + 1) % kQueueSize) {
        const SQueueItem& item = m_queue[i];
        if (item.handedOut == static_cast<std::int64_t>(item.size))
            continue;
        // Caller-owned data can be framed at any time. Produced fragments need a slot in produced
        // until they are confirmed, so such a message pauses while three are out.
        if (item.size == 0 || item.data || item.inFlight < kMaxInFlight)
            return true;
        return false; // later messages wait behind this one
    }
    return false;
}

// Takes the next piece of the first message not yet fully handed out; both lengths stay 0 when
// there is none. A 2500-byte message leaves as 5 + 1024, 1024 and 452 bytes, one of 1024 bytes as
// 1 + 1024.
void CCommTransport::NextFragment(const void*& part1, unsigned& length1, const void*& part2, unsigned& length2)
{
    part1 = nullptr;
    part2 = nullptr;
    length1 = 0;
    length2 = 0;
    unsigned i = m_currentItem;
    while (i != m_nextQueueItem && m_queue[i].handedOut == static_cast<std::int64_t>(m_queue[i].size))
        i = (i + 1) % kQueueSize;
    if (i == m_nextQueueItem)
        return;
    SQueueItem& item = m_queue[i];
    if (item.handedOut < 0) {
        part1 = item.header;
        length1 = item.size <= kFragmentData ? 1 : 5;
        item.handedOut = 0;
        item.inFlight = 0;
        item.producedPos = 0;
    }
    const std::uint32_t left = item.size - static_cast<std::uint32_t>(item.handedOut);
    length2 = left < kFragmentData ? left : kFragmentData;
    if (item.data) {
        part2 = static_cast<const std::uint8_t*>(item.data) + item.handedOut;
    } else if (length2 > 0) {
        void* buffer = GetSendFragment(item.id, length2);
        // produced is a ring of three. HasDataToSend must have allowed this fragment, or the
        // pointer of an unconfirmed one would be overwritten.
        item.produced[item.producedPos] = buffer;
        item.producedPos = (item.producedPos + 1) % 3;
        part2 = buffer ? buffer : g_zeroFragment;
    }
    item.handedOut += length2;
    ++item.inFlight;
}

// Confirms the oldest outstanding fragment of the current message, so confirmations must come in
// the order the fragments were handed out.
void CCommTransport::OnFragmentDelivered()
{
    if (m_currentItem == m_nextQueueItem)
        return;
    SQueueItem& item = m_queue[m_currentItem];
    if (item.inFlight == 0)
        return;
    if (!item.data && item.size > 0) {
        // Steps back from the next free slot by the number in flight to find the oldest buffer.
        // After four fragments with one confirmed, producedPos is 1 and inFlight 3, giving slot 1.
        const unsigned pos = (item.producedPos + 3 - item.inFlight % 3) % 3;
        void* buffer = item.produced[pos];
        item.produced[pos] = nullptr;
        if (buffer)
            ReleaseSendFragment(item.id, buffer);
    }
    --item.inFlight;
    if (item.inFlight == 0 && item.handedOut == static_cast<std::int64_t>(item.size)) {
        // Copied because advancing m_currentItem frees the slot, and a Send made from
        // OnMessageSent may fill it again.
        const SQueueItem done = item;
        m_currentItem = (m_currentItem + 1) % kQueueSize;
        OnMessageSent(done.id, done.data, done.size);
    }
}

void CCommTransport::RestartStream()
{
    if (m_stream) {
        m_stream->Disconnect();
        // Bytes left from the old connection must not open the new one, where they would be read
        // as a header.
        m_stream->ClearSendList();
        // Set after Disconnect, because OnStreamClosed clears the flag.
        m_connectRequested = true;
        m_stream->Connect();
    }
}

void CCommTransport::OnLinkReset()
{
    // The stream is cleared before messages are handed back, so that one sent again from
    // OnMessageNotSent is not dropped with the old send list.
    RestartStream();

    // Every queued message goes back unsent, in queue order.
    DrainQueue([this](const SQueueItem& item) { HandBack(item); });

    Abandon(m_linkRx);
    Abandon(m_streamRx);
    m_streamHeaderBytes = 0;
}

void CCommTransport::HandBack(const SQueueItem& item)
{
    // Saved and restored because OnMessageNotSent may call Send, whose full-queue path reports
    // another message with its own value.
    const bool outer = m_notSentMayHaveArrived;
    // Over a reliable layer a frame not yet reported sent has not arrived;
    // over the others the last piece may be there with its acknowledgement lost.
    m_notSentMayHaveArrived =
        item.handedOut == static_cast<std::int64_t>(item.size) && !GetLink().GetPhysical().IsReliable();
    if (m_notSentMayHaveArrived)
        linklog::LogText((CFormat(CStr(38107)) % GetChannel() % unsigned(item.id)).StrUtf8());
    OnMessageNotSent(item.id, item.data, item.size);
    m_notSentMayHaveArrived = outer;
}

void CCommTransport::OnLinkConnected()
{
    // Connects a channel that was built without connecting at once, or whose stream has closed
    // since. The flag prevents a second Connect while one is pending.
    if (m_stream && !m_stream->IsConnected() && !m_connectRequested) {
        m_connectRequested = true;
        m_stream->Connect();
    }
}

void CCommTransport::StartMessage(SReceive& rx, std::uint8_t id, std::uint32_t size)
{
    rx.receiving = true;
    rx.id = id;
    rx.size = size;
    rx.received = 0;
    rx.buffer = size != 0 ? GetReceiveBuffer(id, size) : nullptr;
}

void CCommTransport::FinishMessage(SReceive& rx)
{
    // The state is cleared before OnMessage, so a reset started from that hook cannot also report
    // this buffer as abandoned.
    const SReceive done = rx;
    rx = SReceive{};
    OnMessage(done.id, done.buffer, done.size);
}

void CCommTransport::Abandon(SReceive& rx)
{
    const SReceive old = rx;
    rx = SReceive{};
    // Without a buffer there is nothing to return, so the channel is not told.
    if (old.receiving && old.buffer)
        OnReceiveAbandoned(old.id, old.buffer, old.size);
}

void CCommTransport::OnReceiveBytes(const std::uint8_t* data, unsigned length)
{
    ReceiveLinkFragment(data, length);
}

void CCommTransport::ReceiveLinkFragment(const std::uint8_t* data, unsigned length)
{
    if (!data || length == 0)
        return;
    if (!m_linkRx.receiving) {
        const std::uint8_t id = data[0];
        ++data;
        --length;
        std::uint32_t size = length;
        // The length alone tells the two forms apart. After the id, a short message leaves at most
        // 1024 bytes, while the first fragment of a long one leaves 4 + 1024 = 1028.
        if (length > kFragmentData) {
            if (length < 4)
                return;
            size = GetU32(data);
            data += 4;
            length -= 4;
            // The first fragment of a long message: the announced size must
            // be larger than one fragment, hold at least what came, and stay
            // within the limit.
            if (size > kMaxMessageSize || size < length)
                return;
        }
        StartMessage(m_linkRx, id, size);
    }
    // received never exceeds size, so the subtraction cannot wrap, whereas a sum of received and
    // length might.
    if (length > m_linkRx.size - m_linkRx.received) {
        // More bytes than the message announced: never written past the buffer.
        Abandon(m_linkRx);
        return;
    }
    if (length > 0) {
        if (m_linkRx.buffer)
            std::memcpy(static_cast<std::uint8_t*>(m_linkRx.buffer) + m_linkRx.received, data, length);
        else
            OnReceiveRaw(m_linkRx.id, data, length);
        m_linkRx.received += length;
    }
    // Also completes an empty message, whose single fragment holds just the id.
    if (m_linkRx.received == m_linkRx.size)
        FinishMessage(m_linkRx);
}

// TCP keeps no message borders: a chunk may end inside a header or payload, or hold several
// messages. The partial header and m_streamRx carry over to the next call.
void CCommTransport::ReceiveStreamBytes(const std::uint8_t* data, std::size_t length)
{
    std::size_t pos = 0;
    while (pos < length || (m_streamRx.receiving && m_streamRx.received == m_streamRx.size)) {
        if (!m_streamRx.receiving) {
            while (m_streamHeaderBytes < 5 && pos < length)
                m_streamHeader[m_streamHeaderBytes++] = data[pos++];
            if (m_streamHeaderBytes < 5)
                return;
            m_streamHeaderBytes = 0;
            const std::uint32_t size = GetU32(m_streamHeader + 1);
            if (size > kMaxMessageSize) {
                // Nothing after this can be trusted: start the stream afresh.
                linklog::LogText((CFormat(CStr(38101)) % GetChannel() % size).StrUtf8());
                if (m_stream) {
                    m_stream->Disconnect();
                    m_connectRequested = true;
                    m_stream->Connect();
                }
                return;
            }
            StartMessage(m_streamRx, m_streamHeader[0], size);
        }
        const std::size_t want = m_streamRx.size - m_streamRx.received;
        const std::size_t take = (length - pos) < want ? (length - pos) : want;
        if (take > 0) {
            if (m_streamRx.buffer)
                std::memcpy(static_cast<std::uint8_t*>(m_streamRx.buffer) + m_streamRx.received, data + pos, take);
            // Bytes without a buffer are skipped but still counted, so that the next header is
            // found in the right place.
            m_streamRx.received += static_cast<std::uint32_t>(take);
            pos += take;
        }
        if (m_streamRx.received == m_streamRx.size)
            FinishMessage(m_streamRx);
    }
}

void CCommTransport::OnStreamData(const std::vector<std::uint8_t>& bytes)
{
    ReceiveStreamBytes(bytes.data(), bytes.size());
}

void CCommTransport::OnStreamConnected()
{
    m_connectRequested = false;
    // A new connection starts a new byte stream.
    Abandon(m_streamRx);
    m_streamHeaderBytes = 0;
    GetLink().SetStreamMode(true);
    // Moved only if the link really reports stream mode; otherwise Send would put the messages
    // back into the queue.
    if (GetLink().IsStreamMode())
        MoveQueueToStream();
}

void CCommTransport::MoveQueueToStream()
{
    // Messages still queued for the data link would never be delivered once
    // the link carries only polls: they go out whole on the stream instead,
    // in queue order, and are reported sent like every stream message.
    DrainQueue([this](const SQueueItem& item) { Send(item.id, item.data, item.size); });
}

void CCommTransport::DrainQueue(const std::function<void(const SQueueItem&)>& handOver)
{
    // The queue is emptied before anything is handed over, so handOver may
    // queue messages again.
    SQueueItem pending[kQueueSize];
    unsigned count = 0;
    for (unsigned i = m_currentItem; i != m_nextQueueItem; i = (i + 1) % kQueueSize)
        pending[count++] = m_queue[i];
    m_currentItem = m_nextQueueItem = 0;
    for (unsigned k = 0; k < count; ++k) {
        SQueueItem& item = pending[k];
        // Fragments produced for the link and not yet confirmed go back to
        // their producer: the message will never be sent from them.
        if (!item.data && item.size > 0) {
            for (unsigned f = 0; f < item.inFlight && f < 3; ++f) {
                // Walks from the oldest outstanding buffer to the newest: with producedPos 2 and
                // two in flight, it visits slots 0 and 1.
                const unsigned pos = (item.producedPos + 3 - (item.inFlight - f) % 3) % 3;
                if (void* buffer = item.produced[pos]) {
                    item.produced[pos] = nullptr;
                    ReleaseSendFragment(item.id, buffer);
                }
            }
        }
        handOver(item);
    }
}

void CCommTransport::OnStreamClosed()
{
    // Lets OnLinkConnected connect again. Queued messages are left alone here; OnLinkReset hands
    // them back.
    m_connectRequested = false;
    Abandon(m_streamRx);
    m_streamHeaderBytes = 0;
}

void CCommTransport::OnStreamError(const CStr& text)
{
    // The log is UTF-8: an error text in the system's language keeps its
    // letters.
    linklog::LogText(text.ToUtf8());
}

void CCommTransport::GetStateText(std::string& text) const
{
    char line[200];
    std::snprintf(line, sizeof line, "m_uiNextQueueItem = %d\r\nm_uiCurrentItem = %d\r\n",
                  static_cast<int>(m_nextQueueItem), static_cast<int>(m_currentItem));
    text += line;
    // Lists every slot, waiting or not: a finished message's values stay until its slot is reused.
    // Sent = -1 marks a message not begun or a slot not yet used.
    for (unsigned i = 0; i < kQueueSize; ++i) {
        const SQueueItem& item = m_queue[i];
        std::snprintf(line, sizeof line, "QueueItem  %d: ID = %d  Size = %ld Sent = %ld\r\n", static_cast<int>(i),
                      static_cast<int>(item.id), static_cast<long>(item.size), static_cast<long>(item.handedOut));
        text += line;
    }
    std::snprintf(line, sizeof line,
                  "m_fRecieving = %s\r\nm_RcvHeader.ubID = %d\r\nm_RcvHeader.uiSize = %ld\r\nm_uiRecieved = %ld\r\n",
                  m_linkRx.receiving ? "true" : "false", static_cast<int>(m_linkRx.id),
                  static_cast<long>(m_linkRx.size), static_cast<long>(m_linkRx.received));
    text += line;
}
