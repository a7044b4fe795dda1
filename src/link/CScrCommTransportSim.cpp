/*
 * Plays the analyzer's part on a script channel: OnMessage takes over a received script, and a
 * one-shot timer then calls OnStep, which runs one command record and starts the timer again until
 * Finish ends the run. Samples go into the block set, and EndChange turns a group of changes into
 * one status. Status, log and block messages are handed to Send by address, so their buffers stay
 * untouched until Release is called for them. Messages and steps share the script position and the
 * status bytes: a stop or abort only changes these and lets a later step end the run.
 */
#include "link/CScrCommTransportSim.h"

#include <algorithm>
#include <cstring>

#include "link/CScr5130Types.h"
#include "link/CScrStepSim.h"
#include "link/WireBytes.h"
#include "platform/os/Clock.h"

using namespace scrrec;

CScrCommTransportSim::CScrCommTransportSim(CCommDataLink& link, int channel, CScrStepSim* stepSim)
    : CScrCommTransportBase(link, channel),
      m_stepSim(stepSim),
      m_random(static_cast<std::uint32_t>(os::GetClock().NowUnix()))
{
    wire::Put<std::uint32_t>(m_status.data(), kId, 256);
    m_timer.SetHandler(this);
}

CScrCommTransportSim::~CScrCommTransportSim()
{
    m_timer.Stop();
    m_timer.SetHandler(nullptr);
}

void CScrCommTransportSim::SetRandomBounds(int low, int high)
{
    m_low = low;
    // The upper bound is exclusive and kept at least one above low, so the draw range low..high-1
    // is not empty: bounds 5 and 5 become 5 and 6, and each sample is 5.
    m_high = std::max(high, low + 1);
}

void CScrCommTransportSim::ForEachRecord(const std::uint8_t* script, std::size_t length)
{
    if (!script || !m_stepSim)
        return;
    std::size_t pos = 0;
    while (pos + 8 <= length) {
        const std::uint32_t opcode = wire::U32(script, pos);
        const std::uint32_t size = wire::U32(script, pos + 4);
        // Compares with the bytes left instead of adding to pos, so a huge size cannot wrap
        // around. With length 20 and pos 0, a size of 12 is run and 13 ends the walk.
        if (size > length - pos - 8)
            break;
        m_stepSim->Execute(*this, opcode, size, script + pos + 8);
        pos += 8 + size;
    }
}

// ---- changes made by the script and the step simulator -------------------

void CScrCommTransportSim::EndChange()
{
    if (m_changeDepth > 0)
        --m_changeDepth;
    if (m_changeDepth == 0 && (m_changePending || m_blocks.TakeChanged())) {
        m_changePending = false;
        // When m_changePending is already true the condition skips its TakeChanged call, so the
        // mark is cleared here; otherwise the next EndChange would send a second status for the
        // same change.
        m_blocks.TakeChanged();
        SendStatus();
    }
}

bool CScrCommTransportSim::SetChannelCount(int count)
{
    BeginChange();
    const bool ok = m_blocks.SetChannelCount(count);
    // Set even when the block set refuses the count, so the host gets a status either way.
    m_changePending = true;
    EndChange();
    return ok;
}

bool CScrCommTransportSim::StartChannel(int channel, int valueCount)
{
    BeginChange();
    const bool ok = m_blocks.StartChannel(channel, valueCount);
    m_changePending = true;
    EndChange();
    return ok;
}

void CScrCommTransportSim::AddRecord(int channel, const double* values, int count)
{
    BeginChange();
    std::uint8_t* slot = m_blocks.NextRecordSlot(channel);
    // Surplus values are dropped and missing ones stay 0, because a new block is zeroed. A channel
    // that has not started has a value count of 0, so nothing is written.
    const int n = std::min(count, m_blocks.ValueCount(channel));
    for (int k = 0; k < n; ++k)
        CScrRecBlockSet::SetValue(slot, k, values[k]);
    m_blocks.CommitRecord(channel);
    m_changePending = true;
    EndChange();
}

void CScrCommTransportSim::SendStatus()
{
    // m_statusOut belongs to the pending send and must not be reassigned. Requests made meanwhile
    // collapse into one status, which Release has built from the state at that later moment.
    if (m_statusInFlight) {
        m_statusHeld = true;
        return;
    }
    const int channels = m_blocks.ChannelCount();
    m_statusOut.assign(kStatusSize + kEntrySize * static_cast<std::size_t>(channels), 0);
    std::memcpy(m_statusOut.data(), m_status.data(), kStatusSize);
    wire::Put<std::uint16_t>(m_statusOut.data(), kEntryCount, static_cast<std::uint16_t>(channels));
    wire::Put<std::uint16_t>(m_statusOut.data(), kCounter1, m_logFirst);
    wire::Put<std::uint16_t>(m_statusOut.data(), kCounter2, m_logEnd);
    for (int c = 0; c < channels; ++c) {
        std::uint8_t* e = m_statusOut.data() + kStatusSize + kEntrySize * static_cast<std::size_t>(c);
        wire::Put<std::uint16_t>(e, 0, static_cast<std::uint16_t>(m_blocks.ValueCount(c)));
        wire::Put<std::uint16_t>(e, 2, static_cast<std::uint16_t>(m_blocks.CurrentBlock(c)));
        wire::Put<std::uint16_t>(e, 4, static_cast<std::uint16_t>(m_blocks.RecordCount(c)));
    }
    // Set before Send: if the completion came back within the call, setting it afterwards would
    // leave the flag stuck and block later statuses.
    m_statusInFlight = true;
    Send(kMsgStatus, m_statusOut.data(), static_cast<std::uint32_t>(m_statusOut.size()));
}

void CScrCommTransportSim::AddLogLine(std::uint16_t code, std::uint16_t ports, std::uint32_t ms)
{
    std::vector<std::uint8_t> record(16, 0);
    wire::Put<std::uint16_t>(record.data(), 0, static_cast<std::uint16_t>(record.size()));
    // The number is stored in the record, so it stays right when older records are dropped.
    wire::Put<std::uint16_t>(record.data(), 2, m_logEnd);
    wire::Put<std::uint32_t>(record.data(), 4, ms);
    wire::Put<std::uint16_t>(record.data(), 8, code);
    wire::Put<std::uint16_t>(record.data(), 10, ports);
    m_log.push_back(std::move(record));
    ++m_logEnd;
    if (m_log.size() > kLogCapacity) {
        m_log.pop_front();
        ++m_logFirst;
    }
    SendStatus();
}

// ---- transport hooks -----------------------------------------------------

void* CScrCommTransportSim::GetReceiveBuffer(std::uint8_t id, std::uint32_t size)
{
    switch (id) {
    case kMsgRequestRecords: return size == m_msg1.size() ? m_msg1.data() : nullptr;
    case kMsgRequestBlock: return size == m_msg2.size() ? m_msg2.data() : nullptr;
    case kMsgScript:
        if (size > kMaxScript)
            return nullptr;
        // The script arrives in a buffer of its own, so a script already running is not disturbed
        // until the new one is complete.
        m_receive.assign(size, 0);
        return m_receive.data();
    default: return nullptr;
    }
}

void CScrCommTransportSim::OnReceiveAbandoned(std::uint8_t id, void* buffer, std::uint32_t size)
{
    // Only the script buffer has anything to give up; the two request buffers are fixed arrays
    // that the next request overwrites.
    if (buffer == m_receive.data())
        m_receive.clear();
}

void CScrCommTransportSim::Release(std::uint8_t id, const void* data)
{
    if (id == kMsgStatus && data == m_statusOut.data()) {
        // Must be cleared before the held status is sent, or SendStatus would only mark it as held
        // again.
        m_statusInFlight = false;
        if (m_statusHeld) {
            m_statusHeld = false;
            SendStatus();
        }
        return;
    }
    if (id == kMsgBlock || id == kMsgRecords) {
        for (auto it = m_replies.begin(); it != m_replies.end(); ++it) {
            // Replies are recognised by address. The list keeps each vector in place while others
            // are added or erased, so the pointers given to Send stay valid.
            if (it->data() == data) {
                m_replies.erase(it);
                return;
            }
        }
    }
}

void CScrCommTransportSim::OnMessageSent(std::uint8_t id, const void* data, std::uint32_t size)
{
    Release(id, data);
}

void CScrCommTransportSim::OnMessageNotSent(std::uint8_t id, const void* data, std::uint32_t size)
{
    // A failed send must release its buffer too; a status left in flight would hold back all later
    // ones.
    Release(id, data);
}

void CScrCommTransportSim::OnMessage(std::uint8_t id, void* buffer, std::uint32_t size)
{
    switch (id) {
    case kMsgStatusRequest:
        SendStatus();
        break;
    case kMsgRequestRecords: {
        if (buffer != m_msg1.data() || size != m_msg1.size())
            break;
        // The records from the number asked for (taken modulo 65536) to the
        // end; a number the log no longer holds starts at its first record.
        const auto from = static_cast<std::uint16_t>(wire::U32(m_msg1.data(), 0));
        // The 16-bit subtraction keeps working when the numbers wrap: with first record 65530, a
        // request from 4 skips 10 records. A number just before the first, 65529, gives 65535 and
        // so falls back to the start of the log.
        std::size_t skip = static_cast<std::uint16_t>(from - m_logFirst);
        if (skip >= m_log.size())
            skip = 0;
        std::vector<std::uint8_t> reply;
        std::size_t i = 0;
        for (const std::vector<std::uint8_t>& record : m_log)
            if (i++ >= skip)
                reply.insert(reply.end(), record.begin(), record.end());
        // The reply is stored before it is sent, because Send gets its address; Release erases it.
        m_replies.push_back(std::move(reply));
        const std::vector<std::uint8_t>& out = m_replies.back();
        Send(kMsgRecords, out.data(), static_cast<std::uint32_t>(out.size()));
        break;
    }
    case kMsgRequestBlock: {
        if (buffer != m_msg2.data() || size != m_msg2.size())
            break;
        m_replies.push_back(m_blocks.CopyBlock(wire::U16(m_msg2.data(), 0), wire::U16(m_msg2.data(), 2)));
        const std::vector<std::uint8_t>& block = m_replies.back();
        Send(kMsgBlock, block.data(), static_cast<std::uint32_t>(block.size()));
        break;
    }
    case kMsgScript: {
        std::vector<std::uint8_t> script;
        // The swap empties m_receive even when the message is then rejected. It keeps the data's
        // address, so the buffer check below still holds.
        script.swap(m_receive);
        if (script.size() != size || (size > 0 && buffer != script.data()))
            break;
        m_script = std::move(script);
        m_pos = 0;
        m_running = true;
        m_abort = false;
        m_repeatCount = 0;
        m_repeatStart = 0;
        m_waitingPrompt = false;
        m_status[kState] = static_cast<std::uint8_t>(kStateRunning);
        wire::Put<std::uint16_t>(m_status.data(), kStep, 0);
        SendStatus();
        m_blocks.StartRecording();
        // StartRecording drops the old channels and may mark the set as changed; taking the mark
        // keeps a later EndChange from sending a status just for that.
        m_blocks.TakeChanged();
        m_timer.Start(kFirstStepMs);
        break;
    }
    case kMsgPromptAck:
        m_waitingPrompt = false;
        OnStep();
        break;
    case kMsgStop:
        // The script ends after the step it is in, as a finished run: the
        // pause and an open prompt no longer hold it.
        if (m_running) {
            // With no record left after m_pos, the next step goes to Finish, even when the last
            // record was being held.
            m_pos = m_script.size();
            m_waitingPrompt = false;
            m_status[kPaused] = 0;
            SendStatus();
        }
        break;
    case kMsgSuspend:
    case kMsgResume:
        // Only the flag changes. The timer keeps ticking while paused, so a resumed script goes on
        // at its next tick.
        m_status[kPaused] = id == kMsgSuspend ? 1 : 0;
        SendStatus();
        break;
    case kMsgAbort:
        // Finish reads this flag later, so that it reports the aborted state and not the finished
        // one.
        m_abort = true;
        m_pos = m_script.size();
        m_status[kState] = static_cast<std::uint8_t>(kStateAborted);
        SendStatus();
        break;
    case kMsgStopRecording:
        std::memset(m_status.data(), 0, kStatusSize);
        SendStatus();
        m_blocks.Reset();
        m_blocks.TakeChanged();
        // The run is dropped here without Finish, so no finished or aborted state follows the
        // cleared status.
        m_timer.Stop();
        m_running = false;
        m_script.clear();
        m_pos = 0;
        m_hold = false;
        break;
    default:
        break;
    }
}

// ---- running the script --------------------------------------------------

void CScrCommTransportSim::OnTimeOut()
{
    OnStep();
}

void CScrCommTransportSim::Finish()
{
    m_running = false;
    m_script.clear();
    m_pos = 0;
    m_status[kState] = static_cast<std::uint8_t>(m_abort ? kStateAborted : kStateFinished);
    SendStatus();
    // The channels keep their layout after the run, so the host can still fetch the recorded
    // blocks.
    m_blocks.StopAll();
    m_blocks.TakeChanged();
}

// Runs at most one record per call. Each path that leaves the run alive must start the one-shot
// timer again, or the script would stall.
void CScrCommTransportSim::OnStep()
{
    if (!m_running) {
        m_timer.Stop();
        return;
    }
    if (m_abort)
        m_waitingPrompt = false;
    if (m_waitingPrompt || m_status[kPaused] != 0) {
        m_timer.Start(kStepMs);
        return;
    }
    // m_pos is left alone, so the same record is tried again at the next tick.
    if (m_stepSim && !m_stepSim->IsReady()) {
        m_timer.Start(kStepMs);
        return;
    }
    const std::size_t end = m_script.size();
    // Fewer than 8 bytes cannot hold a record header, which also finishes an empty script on its
    // first step.
    if (m_pos + 8 > end) {
        Finish();
        return;
    }
    const std::uint8_t* record = m_script.data() + m_pos;
    const std::uint32_t opcode = wire::U32(record, 0);
    const std::uint32_t length = wire::U32(record, 4);
    if (length > end - m_pos - 8) {
        Finish();   // a record running past the script ends it
        return;
    }
    const std::uint8_t* payload = record + 8;
    const std::size_t next = m_pos + 8 + length;
    // Arguments lie in 8-byte slots of which the low 4 bytes are read. A slot the payload does not
    // cover reads as 0: slot 1 needs 12 bytes, so a length of 8 gives 0.
    auto slot32 = [&](std::size_t k) -> std::uint32_t { return 8 * k + 4 <= length ? wire::U32(payload, 8 * k) : 0; };

    // Hold takes effect on the script's last record only, and has to be set before that record's
    // step; set while it executes, it comes too late and the run finishes.
    if (next == end && m_hold) {
        SendStatus();
        if (m_stepSim)
            m_stepSim->Execute(*this, opcode, length, payload);
        m_timer.Start(kStepMs);
        return;
    }

    // Moved on before the switch, so that a repeat start remembers the record after itself and a
    // repeat end can jump back.
    m_pos = next;
    switch (opcode) {
    case kOpStepA:
    case kOpStepB: {
        const std::uint16_t step = length >= 2 ? wire::U16(payload, 0) : 0;
        // The step number only rises: with 5 in the status, a repeated step 3 leaves it at 5.
        if (step > wire::U16(m_status.data(), kStep))
            wire::Put<std::uint16_t>(m_status.data(), kStep, step);
        SendStatus();
        break;
    }
    case kOpRepeatStart:
        m_repeatCount = slot32(0);
        m_repeatStart = m_pos;
        break;
    case CScr5130Types::kRepeatCondition:
        // The slope conditions are the analyzer's to judge: the simulated
        // analyzer runs such a block once.
        m_repeatCount = 1;
        m_repeatStart = m_pos;
        break;
    case kOpRepeatEnd:
        // The body has already run once on arrival here. A count of 3 jumps back at 3 and at 2 and
        // falls through at 1, giving three runs; 0 and 1 both give one.
        if (m_repeatCount > 1) {
            --m_repeatCount;
            m_pos = m_repeatStart;
        }
        break;
    case kOpNoOpA:
    case kOpNoOpB:
        break;
    case kOpChannelCount:
        SetChannelCount(length >= 2 ? wire::U16(payload, 0) : 0);
        break;
    case kOpStartChannel:
        if (length == 8) {
            // A compiled script's block columns: 16-bit block index at 0,
            // 16-bit column count at 2 in one slot.
            StartChannel(wire::U16(payload, 0), wire::U16(payload, 2));
            break;
        }
        // Capped so that the conversion to int cannot turn negative; the block set refuses numbers
        // out of its range.
        StartChannel(static_cast<int>(std::min<std::uint32_t>(slot32(0), 0x7FFFFFFF)),
                     static_cast<int>(std::min<std::uint32_t>(slot32(1), 0x7FFFFFFF)));
        break;
    case kOpRecord: {
        // The block index is the first 16-bit word; a compiled script puts
        // the channel count beside it.
        const int channel = length >= 2 ? wire::U16(payload, 0) : 0;
        const int n = m_blocks.ValueCount(channel);
        if (n <= 0)
            break;
        // The simulator gets this transport along with the record and can store its own values
        // through AddRecord; otherwise random ones are drawn.
        if (m_stepSim && m_stepSim->SuppliesValues()) {
            m_stepSim->Execute(*this, opcode, length, payload);
            break;
        }
        std::vector<double> values(static_cast<std::size_t>(n));
        // This distribution includes both ends, hence the minus one: the default bounds 0 and 10
        // give 0 to 9.
        std::uniform_int_distribution<int> draw(m_low, m_high - 1);
        for (double& v : values)
            v = draw(m_random);
        AddRecord(channel, values.data(), n);
        break;
    }
    default:
        SendStatus();
        if (m_stepSim)
            m_stepSim->Execute(*this, opcode, length, payload);
        break;
    }

    // Tested after the switch, so a last record finishes the run in its own tick, while a repeat
    // end that jumped back keeps it going.
    if (m_pos >= m_script.size())
        Finish();
    else
        m_timer.Start(kStepMs);
}
