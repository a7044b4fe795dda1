/*
 * Runs the host side of a script channel: it sends scripts and requests, and turns incoming
 * messages into observer calls. A message is received into one buffer, checked, and dispatched by
 * its id as a status, a batch of records or a block reply. A status is compared with the stored
 * one so that most groups are told only on change, while records and replies go to the receiver
 * named by the last request. Observers and channel hold pointers to each other, so whichever is
 * destroyed first clears the other's pointer. Callbacks run in the middle of this work and may
 * detach observers or start new requests, which is why state is updated before they are called.
 */
#include "link/CScrCommTransport.h"

#include <cstring>

#include "foundation/CFormat.h"
#include "link/CInitItemNotify.h"
#include "link/CScrLogHooks.h"
#include "link/CScrRecordBlock.h"
#include "link/LinkLog.h"
#include "link/WireBytes.h"
#include "platform/os/Clock.h"

using namespace scrrec;

namespace {

// A log record's head: 16-bit length, 16-bit number, 32-bit milliseconds.
constexpr std::size_t kMinLogRecord = 8;
// "Script channel %u: a log record of %u bytes at byte %u of %u ..." (the
// records after it are left out).
constexpr int kTextDamagedRecord = 53740;

} // namespace

// ---- observers -----------------------------------------------------------

CScrStateNotify::~CScrStateNotify()
{
    // Removes the pointer the channel still holds, which would otherwise dangle. If the channel
    // was destroyed first, it has already cleared m_attached and nothing happens here.
    if (m_attached)
        Detach();
}

void CScrStateNotify::Attach()
{
    if (!m_transport || m_attached)
        return;
    // Set before adding, because adding may replay the status into this observer at once. If a
    // callback detaches during that replay, the flag stays false; setting it afterwards would mark
    // a removed observer as attached.
    m_attached = true;
    if (!m_transport->AddStateObserver(this))
        m_attached = false;
}

void CScrStateNotify::Detach()
{
    m_attached = false;
    if (m_transport)
        m_transport->RemoveStateObserver(this);
}

void CScrStateNotify::Rebind(CScrCommTransport* transport)
{
    // Detach clears the flag, so it is remembered first. Rebinding to null leaves the observer
    // detached, and a later rebind to a channel does not attach it again by itself.
    const bool wasAttached = m_attached;
    if (m_attached)
        Detach();
    m_transport = transport;
    if (wasAttached && transport)
        Attach();
}

CScrDataNotify::~CScrDataNotify()
{
    if (m_attached)
        Detach();
}

void CScrDataNotify::Attach()
{
    if (!m_transport || m_attached)
        return;
    m_attached = true;
    if (!m_transport->AddDataObserver(this))
        m_attached = false;
}

void CScrDataNotify::Detach()
{
    m_attached = false;
    if (m_transport)
        m_transport->RemoveDataObserver(this);
}

// ---- channel -------------------------------------------------------------

CScrCommTransport::CScrCommTransport(CCommDataLink& link, int channel) : CScrCommTransportBase(link, channel) {}

CScrCommTransport::~CScrCommTransport()
{
    // Observers may outlive the channel. Clearing their pointer and flag keeps their own
    // destructors from calling back into a destroyed channel.
    for (CScrStateNotify*& o : m_stateObservers) {
        if (o) {
            o->m_transport = nullptr;
            o->m_attached = false;
            o = nullptr;
        }
    }
    for (CScrDataNotify*& o : m_dataObservers) {
        if (o) {
            o->m_transport = nullptr;
            o->m_attached = false;
            o = nullptr;
        }
    }
}

bool CScrCommTransport::AddStateObserver(CScrStateNotify* observer)
{
    for (CScrStateNotify*& slot : m_stateObservers) {
        if (!slot) {
            slot = observer;
            // A late observer is brought up to date from the stored status; before the first
            // status there is nothing to replay. The slot is filled first, so a callback can
            // already remove the observer again.
            if (m_statusReceived)
                ReplayState(observer);
            return true;
        }
    }
    return false;
}

void CScrCommTransport::RemoveStateObserver(CScrStateNotify* observer)
{
    for (CScrStateNotify*& slot : m_stateObservers) {
        // The loop does not stop at the first match, so an observer entered in several slots
        // leaves them all.
        if (slot == observer)
            slot = nullptr;
    }
}

bool CScrCommTransport::AddDataObserver(CScrDataNotify* observer)
{
    for (CScrDataNotify*& slot : m_dataObservers) {
        if (!slot) {
            slot = observer;
            if (m_statusReceived)
                ReplayData(observer);
            return true;
        }
    }
    return false;
}

void CScrCommTransport::RemoveDataObserver(CScrDataNotify* observer)
{
    for (CScrDataNotify*& slot : m_dataObservers) {
        if (slot == observer)
            slot = nullptr;
    }
    // A receiver that goes away with an answer outstanding must not be called when it arrives.
    // OnDataRecords also relies on this to notice a removal in the middle of its walk.
    if (m_recordReceiver == observer)
        m_recordReceiver = nullptr;
    if (m_replyReceiver == observer)
        m_replyReceiver = nullptr;
}

void CScrCommTransport::ReplayState(CScrStateNotify* o)
{
    const std::uint8_t* s = m_status.data();
    o->OnScriptName(m_name, m_nameValue);
    o->OnStepCount(m_stepCount);
    o->OnScriptState(static_cast<std::int8_t>(s[kState]));
    o->OnScriptPaused(s[kPaused] != 0);
    o->OnScriptStep(wire::U16(s, kStep), wire::U16(s, kStep2));
    o->OnScriptWait(s[kWaitFlag] != 0, s[kWaitKind], wire::U16(s, kWaitValue));
    o->OnScriptIndicator(s[kIndFlag] != 0, wire::U16(s, kIndValue));
    o->OnStatusComplete();
}

void CScrCommTransport::ReplayData(CScrDataNotify* o)
{
    o->OnDataCounters(wire::U16(m_status.data(), kCounter1), wire::U16(m_status.data(), kCounter2));
    // The entry count comes from the message and may exceed the stored slots: with a count of 130,
    // slots 0 to 127 are replayed.
    for (int i = 0; i < m_lastEntryCount && i < kSlots; ++i) {
        const std::uint8_t* e = m_slots[static_cast<std::size_t>(i)].data();
        o->OnDataSlot(i, wire::U16(e, 0), wire::U16(e, 2), wire::U16(e, 4));
    }
}

std::uint16_t CScrCommTransport::GetCurrentStep() const
{
    return wire::U16(m_status.data(), kStep);
}

const std::uint8_t* CScrCommTransport::GetDataSlot(int index) const
{
    // Null for an index outside 0 to 127, so callers must check the result.
    return index >= 0 && index < kSlots ? m_slots[static_cast<std::size_t>(index)].data() : nullptr;
}

// ---- sending -------------------------------------------------------------

void CScrCommTransport::SendScript(std::vector<std::uint8_t> script, std::int32_t stepCount)
{
    for (CScrStateNotify* o : m_stateObservers) {
        if (o)
            o->OnStepCount(stepCount);
    }
    // With the slots zeroed, the next status reports each stored entry that is not all zero, even
    // one equal to the previous script's value.
    for (auto& slot : m_slots)
        slot.fill(0);
    const std::vector<std::uint8_t>& bytes = m_scripts.Keep(std::move(script));
    Send(kMsgScript, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (m_log)
        m_log->StartEntry(os::GetClock().NowUnix());
}

void CScrCommTransport::RequestRecords(std::uint32_t value, CScrDataNotify* receiver)
{
    // The receiver is set before sending, so it is known when the answer comes. A new request
    // replaces the receiver of an earlier one.
    m_recordReceiver = receiver;
    // The payload lives in a member, not on the stack, because the transport reads it from there
    // after this call has returned.
    wire::Put<std::uint32_t>(m_recordRequest.data(), 0, value);
    Send(kMsgRequestRecords, m_recordRequest.data(), 4);
}

void CScrCommTransport::SendRequest(std::uint16_t first, std::uint16_t second, CScrDataNotify* receiver)
{
    m_replyReceiver = receiver;
    wire::Put<std::uint16_t>(m_blockRequest.data(), 0, first);
    wire::Put<std::uint16_t>(m_blockRequest.data(), 2, second);
    Send(kMsgRequestBlock, m_blockRequest.data(), 4);
}

void CScrCommTransport::SendPromptValue(float value)
{
    wire::Put<float>(m_promptValue.data(), 0, value);
    Send(kMsgPromptValue, m_promptValue.data(), 4);
}

void CScrCommTransport::SendAbort()
{
    Send(kMsgAbort, nullptr, 0);
}

void CScrCommTransport::SendRunCommand(std::uint8_t message)
{
    if (message == kMsgStop || message == kMsgSuspend || message == kMsgResume)
        Send(message, nullptr, 0);
}

void CScrCommTransport::SendStopAndSaveLog()
{
    Send(kMsgStopRecording, nullptr, 0);
    if (m_log)
        m_log->StopAndSave();
}

void CScrCommTransport::SetScriptName(const CStr& name, std::int32_t value)
{
    m_name = name;
    m_nameValue = value;
    for (CScrStateNotify* o : m_stateObservers) {
        if (o)
            o->OnScriptName(m_name, m_nameValue);
    }
}

void CScrCommTransport::NameScriptSteps(const std::vector<CStr>& titles)
{
    if (m_log)
        m_log->NameSteps(titles);
}

void CScrCommTransport::SetStepCount(std::int32_t count)
{
    m_stepCount = count;
    for (CScrStateNotify* o : m_stateObservers) {
        if (o)
            o->OnStepCount(count);
    }
}

void CScrCommTransport::OnMessageSent(std::uint8_t id, const void* data, std::uint32_t size)
{
    // Only script bodies are kept in the list; the other messages use member arrays or carry no
    // payload, so there is nothing to release for them.
    if (id == kMsgScript)
        m_scripts.Release(data);
}

void CScrCommTransport::OnMessageNotSent(std::uint8_t id, const void* data, std::uint32_t size)
{
    // A script that could not be sent must be released too, or its body would stay in the list for
    // the life of the channel.
    OnMessageSent(id, data, size);
}

// ---- receiving -----------------------------------------------------------

void* CScrCommTransport::GetReceiveBuffer(std::uint8_t id, std::uint32_t size)
{
    if (id != kMsgStatus && id != kMsgRecords && id != kMsgBlock)
        return nullptr;
    if (size > kMaxMessage)
        return nullptr;   // refused: its bytes are skipped
    m_receive.assign(size, 0);
    return m_receive.data();
}

void CScrCommTransport::OnReceiveAbandoned(std::uint8_t id, void* buffer, std::uint32_t size)
{
    // Drops the partly filled buffer only if it is the current one.
    if (buffer == m_receive.data())
        m_receive.clear();
}

void CScrCommTransport::OnMessage(std::uint8_t id, void* buffer, std::uint32_t size)
{
    std::vector<std::uint8_t> payload;
    // Taking the buffer out first leaves m_receive empty for the next message, even if a callback
    // leads to one. The swap keeps the bytes at their address, so the pointer comparison below
    // still holds.
    payload.swap(m_receive);
    if (id != kMsgStatus && id != kMsgRecords && id != kMsgBlock)
        return;
    if (size > kMaxMessage || payload.size() != size || (size > 0 && buffer != payload.data()))
        return;
    switch (id) {
    case kMsgStatus: OnScriptStatus(payload.data(), payload.size()); break;
    case kMsgRecords: OnDataRecords(payload.data(), payload.size()); break;
    case kMsgBlock: OnReply(std::move(payload)); break;
    default: break;
    }
}

void CScrCommTransport::OnScriptStatus(const std::uint8_t* p, std::size_t size)
{
    if (size < kStatusSize)
        return;
    const std::size_t entries = wire::U16(p, kEntryCount);
    // The entries must fit in full: three 8-byte entries after the 28-byte status need 52 bytes.
    // Longer messages are accepted and the rest is ignored.
    if (size < kStatusSize + entries * kEntrySize)
        return;

    // The old status is copied aside and the new one stored before anyone is told, so getters
    // called from a callback already return the new values.
    const std::array<std::uint8_t, kStatusSize> old = m_status;
    std::memcpy(m_status.data(), p, kStatusSize);
    const std::uint8_t* n = m_status.data();
    const std::uint8_t* o = old.data();
    auto differs = [&](std::size_t off, std::size_t len) { return std::memcmp(n + off, o + off, len) != 0; };

    const bool state = differs(kState, 1);
    const bool paused = wire::FlagDiffers(n[kPaused], o[kPaused]);
    const bool id = differs(kId, 4);
    // A new script id forces a step report, since the new script may stand at the same step number
    // as the old one.
    const bool step = id || differs(kStep, 4);
    const bool wait = differs(kWaitNumber, 6);
    const bool indicator = differs(kIndNumber, 2) || differs(kIndFlag, 1) || differs(kIndValue, 2);
    // Group by group, each to every observer in slot order: no observer
    // hears of a later group while another has not yet heard of an earlier one.
    auto tellAll = [this](bool changed, auto&& tell) {
        if (!changed)
            return;
        // Each slot is read just before its call, so an observer removed by an earlier callback is
        // skipped.
        for (int i = 0; i < kMaxObservers; ++i)
            if (CScrStateNotify* s = m_stateObservers[i])
                tell(*s);
    };
    tellAll(state, [n](CScrStateNotify& s) { s.OnScriptState(static_cast<std::int8_t>(n[kState])); });
    tellAll(paused, [n](CScrStateNotify& s) { s.OnScriptPaused(n[kPaused] != 0); });
    tellAll(id, [n](CScrStateNotify& s) { s.OnScriptId(wire::U32(n, kId)); });
    tellAll(step, [n](CScrStateNotify& s) { s.OnScriptStep(wire::U16(n, kStep), wire::U16(n, kStep2)); });
    tellAll(wait,
            [n](CScrStateNotify& s) { s.OnScriptWait(n[kWaitFlag] != 0, n[kWaitKind], wire::U16(n, kWaitValue)); });
    tellAll(indicator, [n](CScrStateNotify& s) { s.OnScriptIndicator(n[kIndFlag] != 0, wire::U16(n, kIndValue)); });
    // Unlike the groups above, the counters are told with each accepted status, changed or not.
    for (CScrDataNotify* d : m_dataObservers) {
        if (d)
            d->OnDataCounters(wire::U16(n, kCounter1), wire::U16(n, kCounter2));
    }

    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* e = p + kStatusSize + i * kEntrySize;
        bool report = true;
        // Only the first 128 entries can be compared and stored; entry 130, for example, has no
        // slot and is reported each time.
        if (i < static_cast<std::size_t>(kSlots)) {
            report = std::memcmp(m_slots[i].data(), e, kEntrySize) != 0;
            std::memcpy(m_slots[i].data(), e, kEntrySize);
        }
        if (!report)
            continue;
        for (CScrDataNotify* d : m_dataObservers) {
            if (d)
                d->OnDataSlot(static_cast<int>(i), wire::U16(e, 0), wire::U16(e, 2), wire::U16(e, 4));
        }
    }
    m_lastEntryCount = static_cast<std::uint16_t>(entries);

    m_statusReceived = true;
    if (m_readyTarget && !m_readyReported) {
        // Set before the call so that the target is told once only. A target set after the first
        // status is told at the next one.
        m_readyReported = true;
        m_readyTarget->OnItemReady();
    }
    for (CScrStateNotify* s : m_stateObservers) {
        if (s)
            s->OnStatusComplete();
    }
}

void CScrCommTransport::OnDataRecords(const std::uint8_t* p, std::size_t size)
{
    CScrDataNotify* receiver = m_recordReceiver;
    if (!receiver)
        return;
    std::size_t pos = 0;
    // Four bytes are needed to read length and number; a shorter tail ends the walk silently.
    // Records of 12 and 8 bytes in a 20-byte message are read at 0 and 12, and the walk ends at
    // 20. The minimum length also guarantees progress, as a length of 0 would loop forever.
    while (pos + 4 <= size) {
        const std::size_t length = wire::U16(p, pos);
        if (length < kMinLogRecord || pos + length > size) {
            // A damaged length ends the walk: a record shorter than its
            // 8-byte head (length, number, milliseconds) would make its
            // reader take bytes of the next record for its time and message.
            linklog::LogText(
                (CFormat(CStr(kTextDamagedRecord)) % GetChannel() % unsigned(length) % unsigned(pos) % unsigned(size))
                    .StrUtf8());
            break;
        }
        receiver->OnRecord(p + pos);
        const std::uint16_t type = wire::U16(p, pos + 2);
        for (CScrDataNotify* d : m_dataObservers) {
            if (d)
                d->OnRecordType(type);
        }
        // Only the pointer is compared here, because the receiver may no longer exist after its
        // callback.
        if (m_recordReceiver != receiver)
            break;   // the receiver went away while told
        pos += length;
    }
    if (m_recordReceiver == receiver) {
        // Cleared before the call so that the receiver can request the next batch from inside
        // OnRecordsEnd without losing its registration. The end is also told after a damaged
        // record.
        m_recordReceiver = nullptr;
        receiver->OnRecordsEnd();
    }
}

void CScrCommTransport::OnReply(std::vector<std::uint8_t> payload)
{
    CScrDataNotify* receiver = m_replyReceiver;
    if (!receiver)
        return;
    // One request yields one reply. Clearing first lets the receiver send a new request from its
    // callback.
    m_replyReceiver = nullptr;
    receiver->OnReply(CScrRecordBlock(std::move(payload)));
}
