/*
 * Plays the instrument's part for script commands. Execute routes a record by its opcode: the
 * volume calibration becomes recorded rows on the transport, the transducer calibrations become
 * time stamps in the calibration block, and the other known opcodes edit the manual status bytes
 * in place. A status edit ends in one SendStatus after all its fields are written, so the host
 * sees a command's changes together. A record too short for its opcode returns before anything is
 * changed or sent.
 */
#include "link/CScrSim5130.h"

#include <algorithm>

#include "link/CScrCommTransportSim.h"
#include "link/CSimulateManual.h"
#include "link/WireBytes.h"

using namespace manrec;

namespace {

// Rewrites all four flags together, so a port does not keep an old flag beside the new one. The
// callers here set at most one of them.
void SetElevator(std::uint8_t* s, int port, int f0, int f1, int f2, int f3)
{
    const int flags[4] = {f0, f1, f2, f3};
    for (int k = 0; k < 4; ++k)
        wire::Put<std::uint16_t>(s, Elevator(port) + 2 * static_cast<std::size_t>(k), static_cast<std::uint16_t>(flags[k]));
}

bool ElevatorFlag(const std::uint8_t* s, int port, int k)
{
    return wire::U16(s, Elevator(port) + 2 * static_cast<std::size_t>(k)) != 0;
}

// Commands 15 and 18 share the "stop" rule: raised flag kept from flag 2,
// or the lowered state when the elevator was lowering.
void StopElevator(std::uint8_t* s, int port)
{
    // Flag 3 turns into flag 1 and flag 2 into flag 0. A port with neither of the two ends with
    // all four flags clear.
    if (ElevatorFlag(s, port, 3))
        SetElevator(s, port, 0, 1, 0, 0);
    else
        SetElevator(s, port, ElevatorFlag(s, port, 2) ? 1 : 0, 0, 0, 0);
}

} // namespace

// Changes the block the manual simulator owns. Without a simulator or a block, or with a payload
// too short for the opcode, it returns without announcing anything.
void CScrSim5130::Calibrate(std::uint32_t opcode, std::uint32_t length, const std::uint8_t* p)
{
    std::uint8_t* cal = m_manual ? m_manual->Calibration() : nullptr;
    if (!cal)
        return;
    // Calibration block entries: Manifold(1000), (10), low range at 32, 64,
    // 96; Sample p at 128 + 32 (p - 1), Po p at 320 + 32 (p - 1); the
    // analysis servo at 512, the degas transducer at 568, the degas servo at
    // 600. A time of all ones asks the PC to stamp it with its clock.
    const auto stamp = [cal](std::size_t at) { wire::Put<std::int64_t>(cal, at, -1); };
    // Stamps the time at the start of the entry and sets the float at 16. The match command stamps
    // the time 8 bytes further in instead, so each operation leaves the other's time alone.
    const auto zero = [&](std::size_t entry) {
        stamp(entry);
        wire::Put<float>(cal, entry + 16, 10.0f);
    };
    switch (opcode) {
    case kOpCalZero:
        if (length < 24)
            return;
        // Byte k selects the entry at 32 + 32 k, so p[2] selects the low range at 96.
        for (int k = 0; k < 3; ++k)
            if (p[k] != 0)
                zero(32 + 32 * static_cast<std::size_t>(k));
        // Bytes 8 to 13 select Sample entries and 16 to 21 Po entries. Index 2 uses p[10] for the
        // entry at 192 and p[18] for the one at 384.
        for (int port = 0; port < 6; ++port) {
            if (p[8 + port] != 0)
                zero(128 + 32 * static_cast<std::size_t>(port));
            if (p[16 + port] != 0)
                zero(320 + 32 * static_cast<std::size_t>(port));
        }
        break;
    case kOpCalDegasZero:
        zero(568);
        break;
    case kOpCalMatch:
        // The last byte read is p[29], which lies in the fourth slot, hence 32 bytes rather than
        // 24.
        if (length < 32)
            return;
        for (int port = 0; port < 6; ++port) {
            if (p[16 + port] != 0)
                stamp(128 + 32 * static_cast<std::size_t>(port) + 8);
            if (p[24 + port] != 0)
                stamp(320 + 32 * static_cast<std::size_t>(port) + 8);
        }
        break;
    case kOpCalServo:
        stamp(512);
        break;
    // Execute admits only the opcode range ending at kOpCalDegasServo, so this branch serves the
    // degas servo and its entry at 600.
    default:
        stamp(600);
        break;
    }
    // Sent once, after all selected entries are written, and also when no byte selected an entry.
    m_manual->AnnounceCalibrationChange();
}

void CScrSim5130::MeasureVolumes(CScrCommTransportSim& transport, std::uint32_t length, const std::uint8_t* p)
{
    // (repetitions, -, reference volume, reference temperature): one record
    // a run on recording channel 0: the high and the low manifold volume
    // (cm3), then the pressure ratio of each expansion from the reference
    // volume, Vref / (Vref + V). The simulated manifold has fixed volumes; a
    // small fixed scatter (at most 0.1 %) makes the runs differ like real ones.
    if (length < 32)
        return;
    const std::uint32_t n = std::min<std::uint32_t>(wire::U16(p, 0), kMaxRows);
    // A reference that is zero, negative or not a number falls back to 400, which keeps the ratios
    // below between 0 and 1.
    const double reference = wire::F64(p, 16) > 0.0 ? wire::F64(p, 16) : 400.0;
    static constexpr double kScatter[] = {0.0006, -0.0004, 0.0009, -0.0008, 0.0002, -0.0001, 0.0005, -0.0007, 0.0003};
    constexpr std::size_t kCycle = sizeof kScatter / sizeof kScatter[0];
    transport.BeginChange();
    for (std::uint32_t i = 0; i < n; ++i) {
        // The low volume takes the table four places on and with the opposite sign, so the two
        // volumes do not scatter in step. Run 0 gives 37.8412 x 1.0006 = 37.8639 and 14.2267 x
        // 0.9998 = 14.2239. The pattern repeats after nine runs, so results are reproducible.
        const double high = kSimHighVolume * (1.0 + kScatter[i % kCycle]);
        const double low = kSimLowVolume * (1.0 - kScatter[(i + 4) % kCycle]);
        const double values[4] = {high, low, reference / (reference + high), reference / (reference + low)};
        transport.AddRecord(0, values, 4);
    }
    transport.EndChange();
}

void CScrSim5130::Execute(CScrCommTransportSim& transport, std::uint32_t opcode, std::uint32_t length,
                          const std::uint8_t* p)
{
    // Handled before the check of m_manual because it needs only the transport.
    if (opcode == kOpVolumeCal) {
        MeasureVolumes(transport, length, p);
        return;
    }
    if (opcode >= kOpCalZero && opcode <= kOpCalDegasServo) {
        Calibrate(opcode, length, p);
        return;
    }
    if (!m_manual)
        return;
    std::uint8_t* s = m_manual->Status();
    switch (opcode) {
    case kOpServoA: {
        // Three slots are read: the flag byte at 0, a 16-bit value at 8 and the target at 16.
        if (length < 24)
            return;
        const double target = wire::F64(p, 16);
        wire::Put<std::uint32_t>(s, kServoAFlag, p[0]);
        wire::Put<double>(s, kServoAReading, target);
        wire::Put<std::uint16_t>(s, kServoAValue, wire::U16(p, 8));
        wire::Put<float>(s, kReading3, static_cast<float>(target));
        wire::Put<float>(s, kReading3 + kSecondOffset, static_cast<float>(target));
        // This reading saturates while kReading3 does not: a target of 50 shows as 50 there and as
        // 9.9999 here. A target of exactly 10 passes unchanged.
        const float r4 = target > 10.0 ? 9.9999f : static_cast<float>(target);
        wire::Put<float>(s, kReading4, r4);
        wire::Put<float>(s, kReading4 + kSecondOffset, r4);
        break;
    }
    case kOpServoB: {
        if (length < 16)
            return;
        const double value = wire::F64(p, 8);
        wire::Put<std::uint32_t>(s, kServoBFlag, p[0]);
        wire::Put<double>(s, kServoBReading, value);
        wire::Put<float>(s, kReading7, static_cast<float>(value));
        break;
    }
    case kOpValves: {
        // Both lists must be present in full, one stride each, before any valve state is touched.
        if (length < 2 * kValveListStride)
            return;
        ApplyValveLists(s + kValveStates, p, kValveListStride, kValves);
        break;
    }
    case kOpDegasValves: {
        if (length < 2 * kDegasValveListStride)
            return;
        ApplyValveLists(s + kDegasValveStates, p, kDegasValveListStride, kDegasValves);
        break;
    }
    case kOpHeaters: {
        if (length < 12 * 24)
            return;
        for (int t = 0; t < kHeaters; ++t) {
            const std::uint8_t* e = p + 24 * static_cast<std::size_t>(t);
            // The word at 16 selects the entry. Zero leaves that heater as it is, so one record
            // can change just some of them.
            if (wire::U32(e, 16) == 0)
                continue;
            const bool on = wire::U32(e, 20) != 0;
            wire::Put<std::uint32_t>(s, Heater(t), on ? 1 : 0);
            // Switching off clears only the on word; the three floats behind it keep their last
            // values.
            if (on) {
                wire::Put<float>(s, Heater(t) + 4, static_cast<float>(wire::F64(e, 0)));
                wire::Put<float>(s, Heater(t) + 8, static_cast<float>(wire::F64(e, 0)));
                wire::Put<float>(s, Heater(t) + 12, static_cast<float>(wire::F64(e, 8)));
            }
        }
        break;
    }
    case kOpHeater: {
        if (length < 32)
            return;
        const int t = p[0];
        // The index comes from an unsigned byte, so the upper bound alone keeps it in range.
        if (t >= kHeaters)
            return;
        const bool on = p[8] != 0;
        wire::Put<std::uint32_t>(s, Heater(t), on ? 1 : 0);
        if (on) {
            wire::Put<float>(s, Heater(t) + 4, static_cast<float>(wire::F64(p, 16)));
            wire::Put<float>(s, Heater(t) + 8, static_cast<float>(wire::F64(p, 16)));
            wire::Put<float>(s, Heater(t) + 12, static_cast<float>(wire::F64(p, 24)));
        }
        break;
    }
    case kOpElevators: {
        if (length < 12)
            return;
        for (int port = 0; port < kPorts; ++port) {
            // Each port has two bytes, a selector and a command: index 3 reads p[6] and p[7].
            if (p[2 * port] == 0)
                continue;
            const int command = p[2 * port + 1];
            if (command == 0) {
                // Taken up only with flag 3 or flag 0 set; otherwise the port keeps its flags.
                if (ElevatorFlag(s, port, 3) || ElevatorFlag(s, port, 0))
                    SetElevator(s, port, 0, 0, 0, 1);
            } else if (command == 1) {
                if (ElevatorFlag(s, port, 2) || ElevatorFlag(s, port, 0))
                    SetElevator(s, port, 0, 0, 1, 0);
            } else if (command == 2) {
                StopElevator(s, port);
            }
        }
        break;
    }
    case kOpElevatorA:
    case kOpElevatorB:
    case kOpElevatorC: {
        // These opcodes address one port per record, and an index out of range drops the record
        // without a status message.
        if (length < 1 || p[0] >= kPorts)
            return;
        const int port = p[0];
        if (opcode == kOpElevatorA) {
            if (ElevatorFlag(s, port, 3) || ElevatorFlag(s, port, 1))
                SetElevator(s, port, 0, 0, 1, 0);
        } else if (opcode == kOpElevatorB) {
            if (ElevatorFlag(s, port, 2) || ElevatorFlag(s, port, 0) || ElevatorFlag(s, port, 1))
                SetElevator(s, port, 0, 0, 0, 1);
        } else {
            StopElevator(s, port);
        }
        break;
    }
    default:
        return;   // no effect on the manual status
    }
    // Also reached when a command was accepted but changed nothing, such as an elevator record
    // that selects no port.
    m_manual->SendStatus();
}
