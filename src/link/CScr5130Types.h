#pragma once
// CScr5130Types: the command set of the 5130 analyzer's script channel, shared
// by the writer of script buffers (the analysis-script layer's
// CScrScript5130) and its reader, the simulated analyzer (CScrSim5130).
//
// A command record is a 32-bit opcode, a 32-bit payload length (always a
// multiple of 8) and the payload; all integers little-endian, floating-point
// values IEEE 754. Opcodes 0 to 24 are instrument actions, 32752 to 32765
// structure the script (start, step markers, blocks, data recording).

#include <cstddef>
#include <cstdint>

class CScr5130Types {
public:
    // Instrument actions.
    enum EOpcode : std::uint32_t {
        kWaitTime = 0,
        kPrompt = 1,
        kWaitPressure = 2,
        kWaitPressureSlope = 3,
        kWaitHeaterTemp = 4,
        kWaitTempSlope = 5,
        kAnalysisServoManual = 6,
        kAnalysisServo = 7,
        kDegasServoManual = 8,
        kDegasServo = 9,
        kSetValves = 10,
        kSelectValve = 11,
        kSetDegasValves = 12,
        kDegasTempProgram = 13,
        kDegasHeater = 14,
        kMoveElevators = 15,
        kRaiseElevator = 16,
        kLowerElevator = 17,
        kStopElevator = 18,
        kAnalysisZero = 19,
        kDegasZero = 20,
        kAnalysisMatch = 21,
        kAnalysisServoCal = 22,
        kDegasServoCal = 23,
        kVolumeCal = 24,
    };
    // Script structure.
    enum EControl : std::uint32_t {
        kScriptStart = 32752,
        kRepeatStart = 32754,
        kRepeatStop = 32755,
        kRepeatCondition = 32757,
        kDoIfStart = 32758,
        kDoIfStop = 32759,
        kBlockCount = 32760,
        kBlockColumns = 32761,
        kRecordStart = 32762,
        kRecordStop = 32763,
        kRecordChannels = 32764,
        kStepMarker = 32765,
    };

    // Valve lists of opcodes 10 and 12: valve numbers ended by the terminator.
    static constexpr std::uint8_t kValveEnd = 25;
    static constexpr std::uint8_t kDegasValveEnd = 15;
    static constexpr std::size_t kValveListBytes = 32;
    static constexpr std::size_t kDegasValveListBytes = 16;

    // The 16-byte wait condition of opcodes 2 to 5.
    struct SWaitCondition {
        double value = 0.0;            // base units
        std::uint32_t timeoutMs = 0;   // 0 without a time-out
        std::uint8_t timed = 0;        // 1 with a time-out
        std::uint8_t selector = 0;     // direction (2), heater index (4, 5), 0 (3)
        std::uint16_t gauge = 0;       // opcodes 2 and 3
    };
    static_assert(sizeof(SWaitCondition) == 16);

    // The 104-byte payload of opcode 10.
    struct SSetValves {
        std::uint8_t open[kValveListBytes] = {};
        std::uint8_t close[kValveListBytes] = {};
        std::uint8_t third[kValveListBytes] = {};
        std::uint8_t extra = 0;        // 0 open, 1 close, 2 unchanged
        std::uint8_t pad[7] = {};
    };
    static_assert(sizeof(SSetValves) == 104);

    // The 48-byte payload of opcode 12.
    struct SSetDegasValves {
        std::uint8_t open[kDegasValveListBytes] = {};
        std::uint8_t close[kDegasValveListBytes] = {};
        std::uint8_t third[kDegasValveListBytes] = {};
    };
    static_assert(sizeof(SSetDegasValves) == 48);

    // One heater entry of opcode 13 (24 bytes) and the whole payload (296).
    struct SHeaterEntry {
        double targetC = 0.0;          // degrees Celsius plus 0.5
        double rate = 0.0;
        std::uint32_t included = 0;
        std::uint32_t on = 0;
    };
    static_assert(sizeof(SHeaterEntry) == 24);
    static constexpr int kHeaters = 12;
    struct SDegasTempProgram {
        SHeaterEntry heaters[kHeaters];
        std::uint32_t waitUntilDone = 0;
        std::uint32_t pad = 0;
    };
    static_assert(sizeof(SDegasTempProgram) == 296);

    // The 24-byte payload of opcode 15: per elevator a selected byte and an
    // action byte (0 lower, 1 raise, 2 stop), then the wait flag at 16.
    static constexpr int kElevators = 6;
    struct SMoveElevators {
        std::uint8_t moves[2 * kElevators] = {};
        std::uint8_t pad1[4] = {};
        std::uint32_t waitUntilDone = 0;
        std::uint32_t pad2 = 0;
    };
    static_assert(sizeof(SMoveElevators) == 24);

    // Degas-temperature target in the record: kelvin less 273.15 in single
    // precision, plus one half (the analyzer rounds the half away).
    static constexpr double kKelvinOffset = 273.1499938964844;
};
