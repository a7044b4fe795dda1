#pragma once
// Manual-channel payloads of the calibration commands (little-endian) and
// the check of a reading fetched into a calibration dialog.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace calpayload {

// Manual messages of the calibration commands.
constexpr std::uint8_t kMsgAnalysisGauge = 2, kMsgDegasGauge = 3, kMsgManifoldTemperature = 4;
constexpr std::uint8_t kMsgScale1000 = 5, kMsgScale10 = 6, kMsgScaleLow = 7, kMsgNominal1000 = 8, kMsgNominal10 = 9,
                       kMsgNominalLow = 10, kMsgServo = 11, kMsgScaleDegas = 12, kMsgNominalDegas = 13,
                       kMsgVolume = 14;

// Which transducers a Manifold(1000)-range scale calibration covers: the
// Sample and Po flags of ports 1 to 6 (only ports up to portCount are sent)
// and the Manifold(1000) transducer itself.
struct SScale1000Choice {
    std::array<bool, 6> sample{true, true, true, true, true, true};
    std::array<bool, 6> po{true, true, true, true, true, true};
    bool manifold = true;
    int portCount = 6;
};

// Message 5 (32 bytes): the flags, then the reference pressure (float).
std::vector<std::uint8_t> Scale1000Value(const SScale1000Choice& choice, float value);
// Message 8 (24 bytes): the flags only.
std::vector<std::uint8_t> Scale1000Nominal(const SScale1000Choice& choice);
// A plain 32-bit float (messages 6, 7, 12).
std::vector<std::uint8_t> FloatValue(float value);
// Messages 2 and 3 (8 bytes): the value and the point flag (1 low, 0 high).
std::vector<std::uint8_t> Gauge(float value, bool lowPoint);
// Message 4: the manifold temperature in degrees Celsius as the analyzer
// wants it: the kelvin value in single precision minus 273.15 (single).
std::vector<std::uint8_t> ManifoldTemperature(double kelvin);

// Script records of the transducer calibrations (the payload after the
// opcode and length). Every record starts all zero, so reserved bytes and the
// flags of ports above the port count are always 0.
constexpr std::uint8_t kOpZero = 19, kOpDegasZero = 20, kOpMatch = 21, kOpServo = 22, kOpDegasServo = 23;

struct SZeroChoice {
    bool manifold1000 = true;
    bool manifold10 = false;
    bool lowRange = false;
    std::array<bool, 6> sample{};
    std::array<bool, 6> po{};
    int portCount = 6;
};
// Opcode 19 (24 bytes): 0 Manifold(1000), 1 Manifold(10), 2 low range,
// 8..13 Sample 1..6, 16..21 Po 1..6.
std::vector<std::uint8_t> ZeroRecord(const SZeroChoice& choice);
// Opcode 21 (32 bytes): 0 the nitrogen inlet index, 16..21 Sample 1..6,
// 24..29 Po 1..6.
std::vector<std::uint8_t> MatchRecord(std::uint8_t nitrogenInlet, const std::array<bool, 6>& sample,
                                      const std::array<bool, 6>& po, int portCount);
// Opcode 22 (8 bytes): 0 the nitrogen inlet index.
std::vector<std::uint8_t> ServoRecord(std::uint8_t nitrogenInlet);

// The volume calibration (opcode 24, 32 bytes): 0 repetitions (16-bit),
// 8 the nitrogen inlet index, 16 the reference volume (double, cm3 STP),
// 24 the reference temperature (double, K); the rest zero.
constexpr std::uint32_t kOpVolume = 24;
constexpr std::uint32_t kOpRecordLog = 32760, kOpRecordFormat = 32761;
constexpr std::uint16_t kVolumeRunValues = 4;
std::vector<std::uint8_t> VolumeRecord(std::uint16_t repetitions, std::uint8_t nitrogenInlet, double referenceVolume,
                                       double referenceTemperature);
// The whole volume calibration script, three records (each a 32-bit opcode,
// a 32-bit payload length and the payload): record log 32760 with 1 data
// block, record format 32761 with block 0 of 4 values a run, then the
// volume calibration itself.
std::vector<std::uint8_t> VolumeScript(std::uint16_t repetitions, std::uint8_t nitrogenInlet,
                                       double referenceVolume, double referenceTemperature);

// A reading x from the analyzer rounded to the display decimals; taken only
// when it lies within [minimum, maximum] once all three are rounded the same
// way. Empty when refused.
std::optional<double> AcceptReading(float x, int decimals, double minimum, double maximum);

} // namespace calpayload
