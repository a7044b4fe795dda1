#pragma once
// The operation-channel messages that start the analyzer's degas positions:
// message 15 (984 bytes: count, positions, one 80-byte entry per position
// built from a set of degas conditions) and message 16 (28 bytes: the
// positions to evacuate with the evacuation settings). Little-endian; bytes
// not named stay zero.
//
// Ramp rates the positions run lie within 0.1 to 10.0 °C/min: a rate
// outside is sent clamped, and the clamping is reported as text 8621
// ("stored value" and "value sent" at the display precision) unless both
// show alike.

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/CStr.h"

class CDegasCond;

namespace degasmsg {

constexpr std::size_t kStartSize = 984;
constexpr std::size_t kEvacuationSize = 28;
constexpr std::size_t kEntrySize = 80;
constexpr int kPositions = 12;
constexpr int kMaxStepsSent = 5;

// Entry offsets.
constexpr std::size_t kMainRamp = 0;        // f32
constexpr std::size_t kEvacRate = 4;        // f32
constexpr std::size_t kTargetTemp = 8;      // i16
constexpr std::size_t kUnresEvac = 10;      // i16
constexpr std::size_t kVacuumMilli = 12;    // i16, vacuum level x 1000
constexpr std::size_t kEvacTime = 14;       // i16
constexpr std::size_t kStepCount = 16;      // u16
constexpr std::size_t kHoldPressure = 18;   // i16
constexpr std::size_t kBackfill = 20;       // u8
constexpr std::size_t kHoldOption = 21;     // u8
constexpr std::size_t kStepRamps = 24;      // f32 x 6
constexpr std::size_t kStepSoaks = 48;      // i16 x 8
constexpr std::size_t kStepTimes = 64;      // u16 x 8

constexpr double kRampMin = 0.1;
constexpr double kRampMax = 10.0;

// The rate clamped to what the positions run; when the texts of the two
// differ as the ramp rate is shown (the user's unit at its display
// precision), text 8621 is added to warnings (null: not reported).
double ClampRampRate(double value, std::vector<CStr>* warnings);
// Ramp rate text with its unit, as the notice shows it.
CStr FormatRamp(double value);

// Writes entry `index` of message 15 and its position byte, and raises the
// count to index + 1. clampMain: the main ramp rate goes through the
// clamping too (the multi-position start); the steps' rates always do.
void WriteStartEntry(std::array<std::uint8_t, kStartSize>& message, int index, int position,
                     const CDegasCond& conditions, bool clampMain, std::vector<CStr>& warnings);

struct SEvacuation {
    double rate = 5.0;               // mmHg/s
    double unrestrictedLimit = 5.0;  // mmHg
    double setPoint = 10.0;          // vacuum set point (vacuum level x 1000)
    std::array<std::uint16_t, kPositions> ticked{};
};
// Message 16 for the positions in `positions` (ascending, at most 12).
std::array<std::uint8_t, kEvacuationSize> BuildEvacuation(const SEvacuation& settings,
                                                           const std::vector<int>& positions);

} // namespace degasmsg
