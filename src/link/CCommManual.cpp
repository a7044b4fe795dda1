/*
 * Runs the host's end of the manual channel. An arriving status goes from m_receive to m_last, is
 * compared with m_image, and the codes of the items that differ are fired; DispatchItem turns a
 * code into the sink callback, reading m_last, and the replay to a newly attached sink takes the
 * same way. Outgoing commands are packed into blocks the channel owns, and script buffers are kept
 * until the transport reports them sent or given back. Sinks and observers point to the channel
 * and the channel points to them, so whichever goes first has to clear the other's pointer.
 */
#include "link/CCommManual.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/CFormat.h"
#include "link/CScrRecordWriter.h"
#include "link/WireBytes.h"

using namespace manrec;

namespace {

// Numbers of the log texts given to Tell. The valve texts are formatted with the valve's number
// and the two servo-on texts with the target; the elevator and servo-off texts take no argument.
constexpr int kTextValveA = 30374;
constexpr int kTextValveB = 30375;
constexpr int kTextValveC = 30376;
constexpr int kTextElevatorA = 30377;
constexpr int kTextElevatorB = 30378;
constexpr int kTextElevatorC = 30379;
constexpr int kTextServoOn = 30380;
constexpr int kTextServoOnValue = 30381;
constexpr int kTextServoOff = 30382;

// Six significant digits without trailing zeros: 21.0 gives "21", 0.25 gives "0.25", and 1234567
// turns into "1.23457e+06".
CStr NumberText(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", value);
    return CStr::FromUtf8(buf);
}

// Reads the companion value stored kSecondOffset bytes after a reading. ParseStatus marks these
// items by the first value and its flags, so the companion travels with them and does not fire
// them itself.
float Second(const std::uint8_t* r, std::size_t offset) { return wire::F32(r, offset + kSecondOffset); }

// The number a valve carries on the schematics: the analyzer has no valve 20.
int ValveNumber(int index)
{
    // Indexes 0..18 give 1..19; from 19 on the gap adds one more, so 19 gives 21 and 24 gives 26.
    return index < 19 ? index + 1 : index + 2;
}

} // namespace

// ---- sinks and observers -------------------------------------------------

CManualSnk::~CManualSnk()
{
    // The channel keeps a bare pointer to the sink, in its list and perhaps as the requester of a
    // reply; RemoveSink clears them all before the object is gone.
    Detach();
}

void CManualSnk::Attach(CCommManual* channel)
{
    if (!channel)
        return;
    // A sink belongs to one channel at a time. Without this step the old channel would go on
    // calling it, and its destructor would leave only the new one.
    if (m_channel && m_channel != channel)
        Detach();
    // Set before AddSink, which replays at once: a callback that calls Detach needs the pointer
    // already in place. AddSink sets it back to null when the list is full.
    m_channel = channel;
    channel->AddSink(this);
}

void CManualSnk::Replay()
{
    if (m_channel)
        m_channel->ReplayTo(this);
}

void CManualSnk::Detach()
{
    // RemoveSink clears m_channel, so a second Detach does nothing.
    if (m_channel)
        m_channel->RemoveSink(this);
}

CManualNotify::~CManualNotify()
{
    if (m_attached)
        Detach();
}

void CManualNotify::Attach()
{
    // AddActionObserver does not look for duplicates, so m_attached is what keeps an observer from
    // being listed, and told, twice. When the list is full it stays false and a later Attach may
    // try again.
    if (m_channel && !m_attached)
        m_attached = m_channel->AddActionObserver(this);
}

void CManualNotify::Detach()
{
    // m_channel is kept, unlike in CManualSnk::Detach, so the observer can attach to the same
    // channel again.
    m_attached = false;
    if (m_channel)
        m_channel->RemoveActionObserver(this);
}

// ---- channel -------------------------------------------------------------

CCommManual::CCommManual(CCommDataLink& link, int numPorts)
    : CCommManualBase(link), m_numPorts(std::clamp(numPorts, 0, kPorts))
{
}

CCommManual::~CCommManual()
{
    // Sinks and observers may outlive the channel. With the pointer cleared, their destructors do
    // not call into an object that no longer exists.
    for (int i = 0; i < m_sinks.Count(); ++i)
        m_sinks.At(i)->m_channel = nullptr;
    for (int i = 0; i < m_actionCount; ++i) {
        m_actionObservers[i]->m_channel = nullptr;
        m_actionObservers[i]->m_attached = false;
    }
}

template <typename F>
void CCommManual::ForEachSink(F&& call)
{
    m_sinks.ForEach(std::forward<F>(call));
}

bool CCommManual::AddSink(CManualSnk* sink)
{
    if (!sink)
        return false;
    // A sink already listed keeps its one entry and just gets the replay again.
    if (!m_sinks.Contains(sink)) {
        if (m_sinks.IsFull()) {
            // Takes back the pointer that Attach set in advance, so a refused sink does not
            // believe it is attached.
            sink->m_channel = nullptr;
            return false;
        }
        m_sinks.Append(sink);
    }
    // The new sink starts from the full current state, since later statuses report changes alone.
    // Before the first status the replayed values are zeros.
    ReplayTo(sink);
    return true;
}

void CCommManual::ReplayTo(CManualSnk* sink)
{
    // m_attaching marks the sink being replayed to. RemoveSink clears it when that sink leaves
    // from inside a callback, which ends the loop before a sink that may already be destroyed is
    // called again.
    CManualSnk* const previous = m_attaching;
    m_attaching = sink;
    for (int code = 0; code < kItemCount && m_attaching == sink; ++code)
        DispatchItem(sink, code);
    if (m_attaching == sink)
        m_attaching = previous;
}

void CCommManual::RemoveSink(CManualSnk* sink)
{
    m_sinks.Remove(sink);
    if (m_attaching == sink)
        m_attaching = nullptr;
    // A reply still on its way then finds an empty slot and is dropped, and a link reset does not
    // ask again on behalf of a sink that has left.
    if (m_requester101 == sink)
        m_requester101 = nullptr;
    if (m_requester102 == sink)
        m_requester102 = nullptr;
    if (sink)
        sink->m_channel = nullptr;
}

bool CCommManual::AddActionObserver(CManualNotify* observer)
{
    if (!observer || m_actionCount >= kMaxActionObservers)
        return false;
    m_actionObservers[m_actionCount++] = observer;
    return true;
}

void CCommManual::RemoveActionObserver(CManualNotify* observer)
{
    for (int i = 0; i < m_actionCount; ++i) {
        if (m_actionObservers[i] == observer) {
            // Closing the gap keeps the observers in the order they were added, which is the order
            // Tell uses. An observer that is not listed changes nothing.
            for (int j = i; j + 1 < m_actionCount; ++j)
                m_actionObservers[j] = m_actionObservers[j + 1];
            m_actionObservers[--m_actionCount] = nullptr;
            return;
        }
    }
}

void CCommManual::FireItem(int code)
{
    ForEachSink([&](CManualSnk* s) { DispatchItem(s, code); });
}

void CCommManual::SetPortText(int port, const CStr& text)
{
    if (port < 0 || port >= kPorts)
        return;
    // Stored before firing, because DispatchItem takes the text from m_portTexts. Setting the same
    // text again fires again.
    m_portTexts[port] = text;
    FireItem(kItemPortText + port);
}

// ---- receiving -----------------------------------------------------------

void* CCommManual::GetReceiveBuffer(std::uint8_t id, std::uint32_t size)
{
    switch (id) {
    // The size must match exactly, because the status and the replies are later read at fixed
    // offsets.
    case kMsgStatus: return size == kStatusSize ? m_receive.data() : nullptr;
    case kMsgReply101: return size == 4 ? m_reply101.data() : nullptr;
    case kMsgReply102: return size == 4 ? m_reply102.data() : nullptr;
    default: return nullptr;
    }
}

void CCommManual::OnMessage(std::uint8_t id, void* rawBuffer, std::uint32_t size)
{
    std::uint8_t* buffer = static_cast<std::uint8_t*>(rawBuffer);
    if (id == kMsgStatus) {
        if (buffer != m_receive.data() || size != kStatusSize)
            return;
        // From here on the sinks read m_last, so the next status can fill m_receive without
        // disturbing them.
        m_last = m_receive;
        m_statusReceived = true;
        // Sinks see the raw record before the single items. At this moment m_last is already the
        // new status while m_image still holds the previous one.
        FireItem(kItemRecord);
        ParseStatus();
    } else if (id == kMsgReply101 || id == kMsgReply102) {
        std::uint8_t* expected = id == kMsgReply101 ? m_reply101.data() : m_reply102.data();
        if (buffer != expected || size != 4)
            return;
        CManualSnk*& slot = id == kMsgReply101 ? m_requester101 : m_requester102;
        CManualSnk* requester = slot;
        // Emptied before the callback: the requester may ask again from inside it, and clearing
        // the slot afterwards would wipe out that new request.
        slot = nullptr;
        if (requester) {
            const float value = wire::F32(expected, 0);
            if (id == kMsgReply101)
                requester->OnReply101(value);
            else
                requester->OnReply102(value);
        }
    }
}

// Collects all marks first, then moves the image on, then fires. The first status is compared with
// a zeroed image, so just its non-zero fields are reported, which fits the zeros a sink got when
// it attached.
void CCommManual::ParseStatus()
{
    bool marks[kItemCount] = {};
    const std::uint8_t* n = m_last.data();
    const std::uint8_t* o = m_image.data();
    auto f32d = [&](std::size_t off) { return wire::FloatDiffers(wire::F32(n, off), wire::F32(o, off)); };
    auto f64d = [&](std::size_t off) { return wire::DoubleDiffers(wire::F64(n, off), wire::F64(o, off)); };
    auto flag8 = [&](std::size_t off) { return wire::FlagDiffers(n[off], o[off]); };
    auto flag16 = [&](std::size_t off) { return wire::FlagDiffers(wire::U16(n, off), wire::U16(o, off)); };
    auto flag32 = [&](std::size_t off) { return wire::FlagDiffers(wire::U32(n, off), wire::U32(o, off)); };

    for (int i = 0; i < kDegasValves; ++i)
        marks[kItemDegasValve + i] = flag8(kDegasValveStates + static_cast<std::size_t>(i));
    // A heater block is a 32-bit flag followed by three floats at 4, 8 and 12; a change in one of
    // them reports the whole heater.
    for (int t = 0; t < kHeaters; ++t) {
        const std::size_t h = Heater(t);
        marks[kItemHeater + t] = flag32(h) || f32d(h + 4) || f32d(h + 8) || f32d(h + 12);
    }
    // OnReadingPair also carries reading 7, but a change of reading 7 alone fires the single item.
    // A sink showing both values has to handle both callbacks.
    marks[kItemReadingPair] = f32d(kReading6);
    marks[kItemReadingSingle] = f32d(kReading7);
    marks[kItemServoB] = flag32(kServoBFlag) || f64d(kServoBReading);
    for (int v = 0; v < kValves; ++v)
        marks[kItemValve + v] = flag8(kValveStates + static_cast<std::size_t>(v));
    // Ports beyond m_numPorts are not compared, so a status does not report them.
    for (int p = 0; p < m_numPorts; ++p) {
        bool changed = false;
        for (int k = 0; k < 4; ++k)
            changed = changed || flag16(Elevator(p) + 2 * static_cast<std::size_t>(k));
        marks[kItemElevator + p] = changed;
    }
    marks[kItemServoA] = flag32(kServoAFlag) || wire::U16(n, kServoAValue) != wire::U16(o, kServoAValue) ||
                         f64d(kServoAReading);
    marks[kItemReading1] = f32d(kReading1);
    marks[kItemReading2] = f32d(kReading2);
    marks[kItemReading3] = f32d(kReading3);
    marks[kItemReading4] = flag16(kR4Flag1) || flag16(kR4Flag2) || f32d(kReading4);
    marks[kItemReading5] = flag16(kR5Flag1) || flag16(kR5Flag2) || flag16(kR5Flag3) || f32d(kReading5);
    for (int p = 0; p < m_numPorts; ++p) {
        marks[kItemPortA + p] = f32d(PortA(p));
        marks[kItemPortB + p] = f32d(PortB(p));
    }

    // The comparison is done, so this record becomes the reference for the next one before a sink
    // runs.
    m_image = m_last;
    for (int code = 0; code < kItemCount; ++code) {
        if (marks[code])
            FireItem(code);
    }
    // Fired after every accepted status, even when nothing differed; the loop above cannot fire
    // it, as its mark is never set.
    FireItem(kItemComplete);
}

// Works for live changes and replays alike, and a code outside the known ranges does nothing. The
// port ranges run to kPorts, so a replay also covers ports that ParseStatus leaves out.
void CCommManual::DispatchItem(CManualSnk* s, int code)
{
    const std::uint8_t* r = m_last.data();
    if (code == kItemRecord) {
        // A replay before the first status skips this call but still hands over the zeroed record.
        if (m_statusReceived)
            s->OnManualStatus();
        s->OnManualRecord(r);
    } else if (code == kItemReadingPair) {
        s->OnReadingPair(wire::F32(r, kReading6), wire::F32(r, kReading7));
    } else if (code == kItemReadingSingle) {
        s->OnReadingSingle(wire::F32(r, kReading7));
    } else if (code == kItemServoB) {
        // Double at 0, flag as 32 bits at 12, the rest zero. A negative reading is raised to 0.0,
        // so -0.25 arrives as 0; with this argument order a NaN gives 0.0 as well.
        std::uint8_t servo[16] = {};
        wire::Put<double>(servo, 0, std::max(0.0, wire::F64(r, kServoBReading)));
        wire::Put<std::uint32_t>(servo, 12, wire::U32(r, kServoBFlag));
        s->OnServoB(servo);
    } else if (code >= kItemDegasValve && code < kItemDegasValve + kDegasValves) {
        const int i = code - kItemDegasValve;
        s->OnDegasValve(i, r[kDegasValveStates + static_cast<std::size_t>(i)] != 0);
    } else if (code >= kItemHeater && code < kItemHeater + kHeaters) {
        const int t = code - kItemHeater;
        const std::size_t h = Heater(t);
        // Heaters are numbered from 1 here but from 0 in SetHeater. The float at 12 is passed
        // before the one at 8.
        s->OnDegasHeater(t + 1, wire::U32(r, h) != 0, wire::F32(r, h + 4), wire::F32(r, h + 12), wire::F32(r, h + 8));
    } else if (code >= kItemValve && code < kItemValve + kValves) {
        const int v = code - kItemValve;
        s->OnValve(v, r[kValveStates + static_cast<std::size_t>(v)] != 0);
    } else if (code == kItemReading1) {
        s->OnReading1(wire::F32(r, kReading1), Second(r, kReading1));
    } else if (code == kItemReading2) {
        s->OnReading2(wire::F32(r, kReading2), Second(r, kReading2), wire::F32(r, kReading3));
    } else if (code == kItemReading3) {
        s->OnReading3(wire::F32(r, kReading3), Second(r, kReading3));
    } else if (code == kItemReading4) {
        s->OnReading4(wire::U16(r, kR4Flag1) != 0, wire::U16(r, kR4Flag2) != 0, wire::F32(r, kReading4),
                      Second(r, kReading4));
    } else if (code == kItemReading5) {
        // The first two flags are merged into one argument but compared apart, so a swap between
        // them fires the item with the same merged value.
        s->OnReading5(wire::U16(r, kR5Flag1) != 0 || wire::U16(r, kR5Flag2) != 0, wire::U16(r, kR5Flag3) != 0,
                      wire::F32(r, kReading5), Second(r, kReading5));
    } else if (code >= kItemElevator && code < kItemElevator + kPorts) {
        const int p = code - kItemElevator;
        std::uint16_t flags[4];
        for (int k = 0; k < 4; ++k)
            flags[k] = wire::U16(r, Elevator(p) + 2 * static_cast<std::size_t>(k));
        s->OnElevator(p, flags);
    } else if (code == kItemServoA) {
        // Differs from servo B: the flag is reduced to one byte, 0 or 1, at 12, which leaves room
        // for the 16-bit value at 14.
        std::uint8_t servo[16] = {};
        wire::Put<double>(servo, 0, std::max(0.0, wire::F64(r, kServoAReading)));
        servo[12] = wire::U32(r, kServoAFlag) != 0 ? 1 : 0;
        wire::Put<std::uint16_t>(servo, 14, wire::U16(r, kServoAValue));
        s->OnServoA(servo);
    } else if (code >= kItemPortA && code < kItemPortA + kPorts) {
        const int p = code - kItemPortA;
        s->OnPortReadingA(p, wire::F32(r, PortA(p)), Second(r, PortA(p)));
    } else if (code >= kItemPortB && code < kItemPortB + kPorts) {
        const int p = code - kItemPortB;
        s->OnPortReadingB(p, wire::F32(r, PortB(p)), Second(r, PortB(p)));
    } else if (code >= kItemPortText && code < kItemPortText + kPorts) {
        const int p = code - kItemPortText;
        s->OnPortText(p, m_portTexts[p]);
    } else if (code == kItemComplete) {
        s->OnManualComplete();
    }
}

// ---- sending -------------------------------------------------------------

void CCommManual::SendCalibA(float value, std::uint32_t selector)
{
    // Value at byte 0, selector at byte 4. The block is a member, so its address stays valid after
    // this call returns.
    wire::Put<float>(m_calibA.data(), 0, value);
    wire::Put<std::uint32_t>(m_calibA.data(), 4, selector);
    Send(kMsgCalibA, m_calibA.data(), 8);
}

void CCommManual::SendCalibB(float value, std::uint32_t selector)
{
    wire::Put<float>(m_calibB.data(), 0, value);
    wire::Put<std::uint32_t>(m_calibB.data(), 4, selector);
    Send(kMsgCalibB, m_calibB.data(), 8);
}

void CCommManual::SendCalibValue(float value)
{
    wire::Put<float>(m_calibValue.data(), 0, value);
    Send(kMsgCalibValue, m_calibValue.data(), 4);
}

void CCommManual::SendCalibBlock(const std::uint8_t* block32)
{
    if (!block32)
        return;
    std::memcpy(m_calibBlock.data(), block32, 32);
    Send(kMsgCalibBlock, m_calibBlock.data(), 32);
}

void CCommManual::SendCalibFloatA(float value)
{
    wire::Put<float>(m_calibFloatA.data(), 0, value);
    Send(kMsgCalibFloatA, m_calibFloatA.data(), 4);
}

void CCommManual::SendCalibFloatB(float value)
{
    wire::Put<float>(m_calibFloatB.data(), 0, value);
    Send(kMsgCalibFloatB, m_calibFloatB.data(), 4);
}

void CCommManual::SendCalibBlockB(const std::uint8_t* block16, const std::uint8_t* value8)
{
    if (!block16 || !value8)
        return;
    // Message 8 uses the first 24 bytes of the shared block, 16 from the first argument and 8 from
    // the second; the last 8 bytes are left as they were and are not sent.
    std::memcpy(m_calibBlock.data(), block16, 16);
    std::memcpy(m_calibBlock.data() + 16, value8, 8);
    Send(kMsgCalibBlockB, m_calibBlock.data(), 24);
}

void CCommManual::SendCalibFloatC(float value)
{
    wire::Put<float>(m_calibFloatC.data(), 0, value);
    Send(kMsgCalibFloatC, m_calibFloatC.data(), 4);
}

void CCommManual::SendCalibPair(float first, float second)
{
    wire::Put<float>(m_calibPair.data(), 0, first);
    wire::Put<float>(m_calibPair.data(), 4, second);
    Send(kMsgCalibPair, m_calibPair.data(), 8);
}

void CCommManual::OnLinkReset()
{
    // The base goes first: it gives back what is queued, and requests sent before it would be
    // given back too. Scripts and calibration commands are not repeated here.
    CCommManualBase::OnLinkReset();
    // As on the operation channel: the two value requests only read, so one
    // still waiting for its answer at a reset (the answer may be lost with
    // it) is sent again.
    if (m_requester101)
        Send(kMsgRequest101, nullptr, 0);
    if (m_requester102)
        Send(kMsgRequest102, nullptr, 0);
}

void CCommManual::RequestReply101(CManualSnk* requester)
{
    // Noted before sending, so the reply finds its requester. There is one slot per reply: a
    // second request takes it over and the first requester is not called.
    m_requester101 = requester;
    Send(kMsgRequest101, nullptr, 0);
}

void CCommManual::RequestReply102(CManualSnk* requester)
{
    m_requester102 = requester;
    Send(kMsgRequest102, nullptr, 0);
}

void CCommManual::SendScript(std::uint32_t opcode, const void* payload, std::size_t length)
{
    CScrRecordWriter writer;
    writer.Add(opcode, payload, length);
    // The kept vector owns the bytes while the transport works on them; its data address is what
    // OnMessageSent later uses to release it.
    const std::vector<std::uint8_t>& bytes = m_scripts.Keep(writer.Take());
    Send(kMsgScript, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void CCommManual::OnMessageSent(std::uint8_t id, const void* data, std::uint32_t size)
{
    if (id == kMsgScript)
        m_scripts.Release(data);
}

void CCommManual::OnMessageNotSent(std::uint8_t id, const void* data, std::uint32_t size)
{
    // Sent or given back, the script's buffer is released either way; nothing sends the script
    // again.
    OnMessageSent(id, data, size);
}

void CCommManual::Tell(const CStr& text)
{
    // Observers may detach themselves while told; walk a copy.
    CManualNotify* observers[kMaxActionObservers];
    // The count is fixed here, so an observer added during the round is not told this text.
    const int count = m_actionCount;
    std::copy(m_actionObservers, m_actionObservers + count, observers);
    for (int i = 0; i < count; ++i) {
        // Compares the pointer with the live list before using it: an earlier callback may have
        // detached this observer, or destroyed it.
        for (int j = 0; j < m_actionCount; ++j) {
            if (m_actionObservers[j] == observers[i]) {
                observers[i]->OnManualAction(text);
                break;
            }
        }
    }
}

void CCommManual::ValveAction(int list, int valve, int textNumber)
{
    // An index out of range sends nothing and tells the observers nothing.
    if (valve < 0 || valve >= kValves)
        return;
    std::uint8_t payload[kValvePayload] = {};
    PutValveLists(payload, kValveListStride, kValves, list, valve);
    SendScript(kOpValves, payload, sizeof payload);
    // The text goes into the samples' logs: it names the valve as the
    // schematic the user clicked labels it, not by its place in the record.
    Tell(CStr(CFormat(CStr(textNumber)) % ValveNumber(valve)));
}

// A, B and C differ in the list that receives the valve (0, 1 or 2) and in the log text; the
// opcode is the same.
void CCommManual::ValveActionA(int valve) { ValveAction(0, valve, kTextValveA); }
void CCommManual::ValveActionB(int valve) { ValveAction(1, valve, kTextValveB); }
void CCommManual::ValveActionC(int valve) { ValveAction(2, valve, kTextValveC); }

std::array<std::uint8_t, kDegasValvePayload> CCommManual::DegasValveBlock(int list, int valve)
{
    std::array<std::uint8_t, kDegasValvePayload> block{};
    PutValveLists(block.data(), kDegasValveListStride, kDegasValves, list, valve);
    return block;
}

void CCommManual::DegasValve(const std::uint8_t* block48)
{
    if (block48)
        SendScript(kOpDegasValves, block48, kDegasValvePayload);
}

// All three send the same command. Which list holds the valve is decided by the block, see
// DegasValveBlock, not by the method called. No log text is told.
void CCommManual::DegasValveA(const std::uint8_t* block48) { DegasValve(block48); }
void CCommManual::DegasValveB(const std::uint8_t* block48) { DegasValve(block48); }
void CCommManual::DegasValveC(const std::uint8_t* block48) { DegasValve(block48); }

void CCommManual::ElevatorAction(std::uint32_t opcode, int position, int textNumber)
{
    if (position < 0 || position >= kPorts)
        return;
    // The position fills byte 0 and the other seven bytes stay zero.
    std::uint8_t payload[8] = {static_cast<std::uint8_t>(position)};
    SendScript(opcode, payload, sizeof payload);
    Tell(CStr(textNumber));
}

void CCommManual::ElevatorA(int position) { ElevatorAction(kOpElevatorA, position, kTextElevatorA); }
void CCommManual::ElevatorB(int position) { ElevatorAction(kOpElevatorB, position, kTextElevatorB); }
void CCommManual::ElevatorC(int position) { ElevatorAction(kOpElevatorC, position, kTextElevatorC); }

void CCommManual::SetHeater(int heater, bool on, double target, double ramp)
{
    if (heater < 0 || heater >= kHeaters)
        return;
    // Heater index at byte 0, switch at 8, target at 16 and ramp at 24; the bytes between stay
    // zero. Unlike the valve actions, this one tells the observers nothing.
    std::uint8_t payload[32] = {};
    payload[0] = static_cast<std::uint8_t>(heater);
    payload[8] = on ? 1 : 0;
    wire::Put<double>(payload, 16, target);
    wire::Put<double>(payload, 24, ramp);
    SendScript(kOpHeater, payload, sizeof payload);
}

void CCommManual::SetServo(bool on, std::uint16_t value, double target)
{
    std::uint8_t payload[24] = {};
    payload[0] = on ? 1 : 0;
    wire::Put<std::uint16_t>(payload, 8, value);
    wire::Put<double>(payload, 16, target);
    SendScript(kOpServoA, payload, sizeof payload);
    // A non-zero value selects the second text, but both are filled with the target: 12.5 appears
    // as "12.5".
    if (on)
        Tell(CStr(CFormat(CStr(value != 0 ? kTextServoOnValue : kTextServoOn)) % NumberText(target)));
    else
        Tell(CStr(kTextServoOff));
}

void CCommManual::SetServoValue(bool on, double value)
{
    std::uint8_t payload[16] = {};
    payload[0] = on ? 1 : 0;
    wire::Put<double>(payload, 8, value);
    SendScript(kOpServoB, payload, sizeof payload);
}

// ---- labels --------------------------------------------------------------

const CStr& ManualValveLabel(int index)
{
    // Built once on the first call and kept, so the returned reference stays valid. Index 19
    // yields "21", while -1 or kValves yields the empty text.
    static const std::vector<CStr> labels = [] {
        std::vector<CStr> v;
        v.reserve(kValves);
        for (int i = 0; i < kValves; ++i)
            v.push_back(NumberText(ValveNumber(i)));
        return v;
    }();
    static const CStr empty;
    return index >= 0 && index < kValves ? labels[static_cast<std::size_t>(index)] : empty;
}

const CStr& ManualDegasValveLabel(int index)
{
    static const std::vector<CStr> labels = [] {
        std::vector<CStr> v;
        // No number is left out on the degas side: the label is the index plus one.
        for (int i = 0; i < kDegasValves; ++i)
            v.push_back(NumberText(i + 1));
        return v;
    }();
    static const CStr empty;
    return index >= 0 && index < kDegasValves ? labels[static_cast<std::size_t>(index)] : empty;
}
