#pragma once
// CScrScript5130: a script buffer with one writer per instrument command of
// the 5130 analyzer (opcodes 0 to 24). Each writer takes the values of its
// payload fields in payload order; the fixed-layout payloads are passed as
// one ready-made block (CScr5130Types). Capacities the callers choose: 1024
// bytes for a manual command, 2048 for a calibration script, 1,024,000 for
// a whole compiled script (kScriptCapacity).

#include "analysisscripts/CScrScriptBase.h"
#include "link/CScr5130Types.h"

class CScrScript5130 : public CScrScriptBase, public CScr5130Types {
public:
    static constexpr std::uint32_t kManualCapacity = 1024;
    static constexpr std::uint32_t kCalibrationCapacity = 2048;
    static constexpr std::uint32_t kScriptCapacity = 1'024'000;

    explicit CScrScript5130(std::uint32_t capacity) : CScrScriptBase(capacity) {}

    void WriteWaitTime(std::uint32_t ms);
    void WritePrompt(std::uint16_t promptIndex);
    void WriteWaitPressure(const SWaitCondition& condition);
    void WriteWaitPressureSlope(const SWaitCondition& condition);
    void WriteWaitHeaterTemp(const SWaitCondition& condition);
    void WriteWaitTempSlope(const SWaitCondition& condition);
    void WriteAnalysisServoManual(bool on, std::uint16_t mode, double target);
    void WriteAnalysisServo(bool on, std::uint16_t evacuate, double target, double maxRate, std::uint32_t timeMs,
                            bool rateAndTime);
    void WriteDegasServoManual(bool on, double target);
    void WriteDegasServo(bool on, double target, double maxRate, std::uint32_t timeMs);
    void WriteSetValves(const SSetValves& valves);
    void WriteSelectValve(bool mode);
    void WriteSetDegasValves(const SSetDegasValves& valves);
    void WriteDegasTempProgram(const SDegasTempProgram& program);
    void WriteDegasHeater(std::uint8_t heater, bool on, double target, double rate);
    void WriteMoveElevators(const SMoveElevators& elevators);
    void WriteRaiseElevator(std::uint8_t elevator);
    void WriteLowerElevator(std::uint8_t elevator);
    void WriteStopElevator(std::uint8_t elevator);
    // 24 bytes: the three selections at 0..2, per port p the first selection
    // at 8 + p and the second at 16 + p.
    void WriteAnalysisZero(const std::uint8_t (&selections)[24]);
    void WriteDegasZero();
    void WriteAnalysisMatch(std::uint8_t gasInlet, const std::uint8_t (&first)[6], const std::uint8_t (&second)[6],
                            int ports);
    void WriteAnalysisServoCal(std::uint8_t gasInlet);
    void WriteDegasServoCal();
    void WriteVolumeCal(std::uint16_t repeatCount, std::uint8_t gasInlet, double refVolume, double refTemp);

    // A 32758 record of parameter 0 with 32 condition bytes.
    void WriteDoIfCondition(const std::int32_t (&condition)[8]);
    // 32757 records of kind 0 (pressure slope) and 1 (vacuum slope).
    void WritePressureSlopeRepeat(std::uint16_t value, const std::uint8_t (&condition)[16]);
    void WriteVacuumSlopeRepeat(std::uint16_t value, const std::uint8_t (&condition)[16]);

    // A manual valve command: one opcode-10 record with the three lists.
    void WriteManualValves(const std::uint8_t* open, int openCount, const std::uint8_t* close, int closeCount,
                           const std::uint8_t* third, int thirdCount);
};
