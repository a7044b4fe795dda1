#pragma once
// Layout of the manual status record (manual-command channel message 100,
// 488 bytes, little-endian) and the manual channel's message numbers.

#include <cstddef>
#include <cstdint>

namespace manrec {

constexpr std::size_t kStatusSize = 488;
constexpr int kValves = 25;
constexpr int kDegasValves = 15;
constexpr int kHeaters = 12;
constexpr int kPorts = 6;
constexpr std::size_t kMaxScript = 1024;   // a manual script is one short record

constexpr std::size_t kValveStates = 0;          // 25 bytes
constexpr std::size_t kR4Flag1 = 32, kR4Flag2 = 34;
constexpr std::size_t kR5Flag1 = 36, kR5Flag2 = 38, kR5Flag3 = 40;   // u16 each
constexpr std::size_t kReading1 = 48, kReading2 = 52, kReading3 = 56, kReading4 = 60, kReading5 = 64;
constexpr std::size_t PortA(int p) { return 68 + 4 * static_cast<std::size_t>(p); }
constexpr std::size_t PortB(int p) { return 92 + 4 * static_cast<std::size_t>(p); }
constexpr std::size_t kSecondOffset = 72;        // each reading's second value lies 72 bytes further on
constexpr std::size_t Elevator(int p) { return 192 + 8 * static_cast<std::size_t>(p); }   // 4 x u16
constexpr std::size_t kServoAReading = 240;      // f64
constexpr std::size_t kServoAFlag = 248;         // u32
constexpr std::size_t kServoAValue = 252;        // u16
constexpr std::size_t kDegasValveStates = 256;   // 15 bytes
constexpr std::size_t kServoBReading = 272;      // f64
constexpr std::size_t kServoBFlag = 280;         // u32
constexpr std::size_t kReading6 = 288, kReading7 = 292;
constexpr std::size_t Heater(int t) { return 296 + 16 * static_cast<std::size_t>(t); }   // u32 on, 3 x f32

// Items.
enum : int {
    kItemRecord = 0,
    kItemReadingPair = 1,
    kItemReadingSingle = 2,
    kItemServoB = 3,
    kItemDegasValve = 4,
    kItemHeater = 19,
    kItemValve = 31,
    kItemReading1 = 56,
    kItemReading2 = 57,
    kItemReading3 = 58,
    kItemReading4 = 59,
    kItemReading5 = 60,
    kItemElevator = 61,
    kItemServoA = 67,
    kItemPortA = 68,
    kItemPortB = 74,
    kItemPortText = 80,
    kItemComplete = 86,
    kItemCount = 87,
};

// Messages.
enum : std::uint8_t {
    kMsgStatusRequest = 0,
    kMsgScript = 1,
    kMsgCalibA = 2,
    kMsgCalibB = 3,
    kMsgCalibValue = 4,
    kMsgCalibBlock = 5,
    kMsgCalibFloatA = 6,
    kMsgCalibFloatB = 7,
    kMsgCalibBlockB = 8,
    kMsgCalib9 = 9,
    kMsgCalib10 = 10,
    kMsgCalib11 = 11,
    kMsgCalibFloatC = 12,
    kMsgCalib13 = 13,
    kMsgCalibPair = 14,
    kMsgRequest101 = 15,
    kMsgRequest102 = 16,
    kMsgStatus = 100,
    kMsgReply101 = 101,
    kMsgReply102 = 102,
};

// Script opcodes of the manual actions.
enum : std::uint32_t {
    kOpServoA = 6,
    kOpServoB = 8,
    kOpValves = 10,
    kOpDegasValves = 12,
    kOpHeaters = 13,
    kOpHeater = 14,
    kOpElevators = 15,
    kOpElevatorA = 16,
    kOpElevatorB = 17,
    kOpElevatorC = 18,
    // The transducer calibrations: zero (19), degas zero (20), match (21),
    // servo valve (22), degas servo valve (23).
    kOpCalZero = 19,
    kOpCalDegasZero = 20,
    kOpCalMatch = 21,
    kOpCalServo = 22,
    kOpCalDegasServo = 23,
    kOpVolumeCal = 24,   // volume calibration: one recorded run per repetition
};
constexpr std::size_t kValveListStride = 32;   // three lists of valve numbers ended by 25
constexpr std::size_t kValvePayload = 104;
constexpr std::size_t kDegasValveListStride = 16;   // three lists ended by 15
constexpr std::size_t kDegasValvePayload = 48;

// The valve commands (kOpValves, kOpDegasValves) carry three lists of valve
// numbers at a fixed stride: opened, closed, and a third the analyzer keeps.
// A list ends at the first number outside 0..count-1; count itself marks it.

// Fills a payload that names one valve in one list, the other lists empty.
// A list or valve out of range leaves all three lists empty.
inline void PutValveLists(std::uint8_t* payload, std::size_t stride, int count, int list, int valve)
{
    for (std::size_t l = 0; l < 3; ++l)
        payload[l * stride] = static_cast<std::uint8_t>(count);
    if (list < 0 || list >= 3 || valve < 0 || valve >= count)
        return;
    payload[static_cast<std::size_t>(list) * stride] = static_cast<std::uint8_t>(valve);
    payload[static_cast<std::size_t>(list) * stride + 1] = static_cast<std::uint8_t>(count);
}

// Applies a payload's first two lists to the valve states (1 open, 0 closed).
inline void ApplyValveLists(std::uint8_t* states, const std::uint8_t* payload, std::size_t stride, int count)
{
    for (std::size_t list = 0; list < 2; ++list) {
        for (int i = 0; i < count; ++i) {
            const int v = payload[list * stride + static_cast<std::size_t>(i)];
            if (v >= count)
                break;
            states[static_cast<std::size_t>(v)] = list == 0 ? 1 : 0;
        }
    }
}

} // namespace manrec
