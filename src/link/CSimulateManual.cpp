/*
 * Plays the analyzer's end of manual control out of buffers held in the object. GetReceiveBuffer
 * hands out the place for a payload, and OnMessage then compares pointer and size with that buffer
 * before it decodes anything. Calibration commands write into the record reached through the
 * initialisation side and then announce the change, while a script goes to the step simulator and
 * ends in a status reply. GaugeSignal and RawCount turn a calibration pressure into the converter
 * count stored beside it. Either collaborator may be null, and the work that needs it is then
 * skipped.
 */
#include "link/CSimulateManual.h"

#include <cmath>
#include <cstring>

#include "link/CScrCommTransportSim.h"
#include "link/CSimulateInit.h"
#include "link/CSimulateOperation.h"
#include "link/WireBytes.h"

using namespace manrec;

namespace {

// The vacuum-gauge table (signal in volts, pressure in mmHg), pressure falling.
const double kGauge[42][2] = {
    {0.115, 760}, {0.118, 100}, {0.122, 30}, {0.138, 10}, {0.208, 3}, {0.4, 1}, {0.45, 0.9},
    {0.5, 0.8}, {0.55, 0.7}, {0.62, 0.6}, {0.7, 0.5}, {0.765, 0.45}, {0.85, 0.4}, {0.95, 0.35},
    {1.06, 0.3}, {1.19, 0.25}, {1.345, 0.2}, {1.645, 0.15}, {2.025, 0.1}, {2.145, 0.09}, {2.27, 0.08},
    {2.4, 0.07}, {2.535, 0.06}, {2.67, 0.05}, {2.75, 0.045}, {2.87, 0.04}, {2.95, 0.035}, {3.075, 0.03},
    {3.175, 0.025}, {3.285, 0.02}, {3.41, 0.015}, {3.48, 0.012}, {3.53, 0.01}, {3.555, 0.009}, {3.59, 0.008},
    {3.61, 0.007}, {3.635, 0.006}, {3.665, 0.005}, {3.695, 0.004}, {3.725, 0.003}, {3.745, 0.002}, {3.76, 0.001},
};

void PutF(std::uint8_t* s, std::size_t offset, float value) { wire::Put<float>(s, offset, value); }

} // namespace

double CSimulateManual::GaugeSignal(double pressure)
{
    // The negated comparison also catches NaN, which gives 0.115 like anything from 760 mmHg up.
    // The search below therefore sees only pressures strictly between the table's ends.
    if (!(pressure < kGauge[0][1]))
        return kGauge[0][0];
    if (!(pressure > kGauge[41][1]))
        return kGauge[41][0];
    // Pressures fall along the table, so p0 is a segment's upper bound. For 50 mmHg the segment is
    // 100 to 30, t = (50 - 100) / (30 - 100) = 0.714, and the signal is 0.118 + 0.714 * 0.004 =
    // 0.1209. Neighbouring segments share an end point, which leaves no gap.
    for (int i = 0; i + 1 < 42; ++i) {
        const double p0 = kGauge[i][1], p1 = kGauge[i + 1][1];
        if (pressure <= p0 && pressure >= p1) {
            const double t = (pressure - p0) / (p1 - p0);
            return kGauge[i][0] + t * (kGauge[i + 1][0] - kGauge[i][0]);
        }
    }
    return kGauge[41][0];
}

// Takes the value in thousandths of a mmHg and scales its signal linearly between the table's
// ends. A value of 1000 is 1 mmHg, signal 0.4, so the count is 0.285 / 3.645 * 244611809 +
// 7717519, about 26.84 million.
std::uint32_t CSimulateManual::RawCount(float value)
{
    const double top = GaugeSignal(760.0);
    const double raw = (GaugeSignal(static_cast<double>(value) / 1000.0) - top) * 244611809.0 /
                           (GaugeSignal(0.001) - top) +
                       7717519.0;
    // With the present table the count lies between 7717519 and 252329328. Both bounds matter if
    // the table or constants change, because converting an out-of-range double to an integer is
    // undefined.
    if (!(raw > 0.0))
        return 0;
    if (raw >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(raw);
}

// Fills the whole status once. The methods here only read m_status afterwards, so later changes
// come in through the pointer that Status() returns.
CSimulateManual::CSimulateManual(CCommDataLink& link, CSimulateInit* init, CScrCommTransportSim* script,
                                 bool optionC)
    : CCommManualBase(link), m_init(init), m_script(script)
{
    std::uint8_t* s = m_status.data();
    wire::Put<std::uint16_t>(s, kR4Flag1, 1);
    wire::Put<std::uint16_t>(s, kR4Flag2, 1);
    wire::Put<std::uint16_t>(s, kR5Flag1, optionC ? 0 : 1);
    wire::Put<std::uint16_t>(s, kR5Flag2, optionC ? 1 : 0);
    wire::Put<std::uint16_t>(s, kR5Flag3, 1);
    const float readings[5] = {298.75f, 12.0f, 1.9876f, 1.9876f, 0.019876f};
    for (int i = 0; i < 5; ++i) {
        PutF(s, kReading1 + 4 * static_cast<std::size_t>(i), readings[i]);
        PutF(s, kReading1 + 4 * static_cast<std::size_t>(i) + kSecondOffset, readings[i]);
    }
    // A port's first reading is its Po transducer: the saturation pressure
    // the operation status reports for the same port.
    const auto po = static_cast<float>(CSimulateOperation::kPortPoMmHg);
    for (int p = 0; p < kPorts; ++p) {
        PutF(s, PortA(p), po);
        PutF(s, PortA(p) + kSecondOffset, po);
        PutF(s, PortB(p), 471.0f + static_cast<float>(p));
        PutF(s, PortB(p) + kSecondOffset, 471.0f + static_cast<float>(p));
        wire::Put<std::uint16_t>(s, Elevator(p) + 2, 1);
    }
    wire::Put<double>(s, kServoAReading, 1.9876);
    wire::Put<std::uint32_t>(s, kServoAFlag, 1);
    wire::Put<std::uint16_t>(s, kServoAValue, 0);
    wire::Put<double>(s, kServoBReading, 1.35876);
    wire::Put<std::uint32_t>(s, kServoBFlag, 1);
    PutF(s, kReading6, 21.3f);
    PutF(s, kReading7, 1.35876f);
    for (int t = 0; t < kHeaters; ++t) {
        wire::Put<std::uint32_t>(s, Heater(t), 1);
        PutF(s, Heater(t) + 4, 400.0f);
        PutF(s, Heater(t) + 8, 200.0f);
        PutF(s, Heater(t) + 12, 10.0f);
    }
    // Both replies are constant, so they are encoded once and kept in members whose addresses stay
    // valid after OnMessage returns.
    wire::Put<float>(m_reply101.data(), 0, kReply101);
    wire::Put<float>(m_reply102.data(), 0, kReply102);
}

void CSimulateManual::SendStatus()
{
    // Sent from a copy so that changes made while it travels do not tear it.
    m_statusOut = m_status;
    Send(kMsgStatus, m_statusOut.data(), kStatusSize);
}

std::uint8_t* CSimulateManual::Calibration()
{
    return m_init ? m_init->GetCalibration() : nullptr;
}

void CSimulateManual::AnnounceCalibrationChange()
{
    if (m_init)
        m_init->Announce(1);
}

void* CSimulateManual::GetReceiveBuffer(std::uint8_t id, std::uint32_t size)
{
    switch (id) {
    case kMsgScript:
        return size <= m_scriptBuffer.size() ? m_scriptBuffer.data() : nullptr;   // longer scripts are refused
    case kMsgCalibA:
    case kMsgCalibB:
    case kMsgCalibPair:
        // Three commands share this buffer, so OnMessage has to take the values out before it
        // returns.
        return size == m_calib8.size() ? m_calib8.data() : nullptr;
    case kMsgCalibValue:
        return size == m_calib4.size() ? m_calib4.data() : nullptr;
    default:
        return nullptr;
    }
}

// Writes one 16-byte entry: two words of -1, the raw count, then the value it came from. Count and
// value must change together, since one is derived from the other.
void CSimulateManual::SetGaugeEntry(std::size_t offset, float value)
{
    if (!m_init)
        return;
    std::uint8_t* cal = m_init->GetCalibration();
    wire::Put<std::int32_t>(cal, offset, -1);
    wire::Put<std::int32_t>(cal, offset + 4, -1);
    wire::Put<std::uint32_t>(cal, offset + 8, RawCount(value));
    wire::Put<float>(cal, offset + 12, value);
}

void CSimulateManual::OnMessage(std::uint8_t id, void* buffer, std::uint32_t size)
{
    switch (id) {
    case kMsgStatusRequest:
        SendStatus();
        break;
    case kMsgScript:
        // A script may be shorter than its buffer, so the received size, not the capacity, is
        // passed on.
        if (buffer != m_scriptBuffer.data() || size > m_scriptBuffer.size())
            break;
        if (m_script)
            m_script->ForEachRecord(m_scriptBuffer.data(), size);
        SendStatus();
        break;
    case kMsgCalibA:
    case kMsgCalibB: {
        if (buffer != m_calib8.data() || size != 8)
            break;
        const float value = wire::F32(m_calib8.data(), 0);
        const bool selector = wire::U32(m_calib8.data(), 4) != 0;
        if (id == kMsgCalibA)
            SetGaugeEntry(selector ? 536 : 552, value);
        else
            SetGaugeEntry(selector ? 624 : 640, value);
        AnnounceCalibrationChange();
        break;
    }
    case kMsgCalibValue:
        if (buffer != m_calib4.data() || size != 4 || !m_init)
            break;
        wire::Put<std::int32_t>(m_init->GetCalibration(), 16, -1);
        wire::Put<std::int32_t>(m_init->GetCalibration(), 20, -1);
        wire::Put<float>(m_init->GetCalibration(), 24, wire::F32(m_calib4.data(), 0));
        AnnounceCalibrationChange();
        break;
    case kMsgCalibPair:
        if (buffer != m_calib8.data() || size != 8 || !m_init)
            break;
        wire::Put<std::int32_t>(m_init->GetCalibration(), 0, -1);
        wire::Put<std::int32_t>(m_init->GetCalibration(), 4, -1);
        wire::Put<float>(m_init->GetCalibration(), 8, wire::F32(m_calib8.data(), 0));
        wire::Put<float>(m_init->GetCalibration(), 12, wire::F32(m_calib8.data(), 4));
        AnnounceCalibrationChange();
        break;
    // These commands leave the calibration record as it is; only the announcement goes out.
    case kMsgCalibBlock:
    case kMsgCalibFloatA:
    case kMsgCalibFloatB:
    case kMsgCalibBlockB:
    case kMsgCalib9:
    case kMsgCalib10:
    case kMsgCalibFloatC:
    case kMsgCalib13:
        AnnounceCalibrationChange();
        break;
    case kMsgRequest101:
        Send(kMsgReply101, m_reply101.data(), 4);
        break;
    case kMsgRequest102:
        Send(kMsgReply102, m_reply102.data(), 4);
        break;
    default:
        break;
    }
}
