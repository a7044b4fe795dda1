/*
 * Lays out the payload of each analyzer command and appends it under its opcode. Fixed-layout
 * blocks are copied whole with AppendBytes; the other writers reserve a payload with Append, then
 * fill it directly or through PutAt, and skip the filling when Append returns null. Fields filled
 * this way start on multiples of 8 bytes however small they are, and the gaps stay as Append left
 * them. The do-if and repeat writers hand their condition bytes to the base class.
 */
#include "analysisscripts/CScrScript5130.h"

#include <algorithm>
#include <cstring>

namespace {

// The type of the argument decides how many bytes are written: 2 for a std::uint16_t, 8 for a
// double. Changing a parameter's type therefore changes the payload. Nothing checks the bounds, so
// offset + sizeof(T) must stay within the size given to Append.
template <typename T>
void PutAt(std::uint8_t* p, std::size_t offset, T value)
{
    std::memcpy(p + offset, &value, sizeof(T));
}

} // namespace

void CScrScript5130::WriteWaitTime(std::uint32_t ms)
{
    if (std::uint8_t* p = Append(kWaitTime, 8))
        PutAt(p, 0, ms);
}

void CScrScript5130::WritePrompt(std::uint16_t promptIndex)
{
    // Only the index of the prompt goes out, at byte 8; bytes 0 to 7 are not set here.
    if (std::uint8_t* p = Append(kPrompt, 16))
        PutAt(p, 8, promptIndex);
}

void CScrScript5130::WriteWaitPressure(const SWaitCondition& condition)
{
    // The struct's memory layout is the payload, so reordering or resizing its members changes
    // what is sent. The four condition writers share this struct and differ only in the opcode.
    AppendBytes(kWaitPressure, &condition, sizeof condition);
}

void CScrScript5130::WriteWaitPressureSlope(const SWaitCondition& condition)
{
    AppendBytes(kWaitPressureSlope, &condition, sizeof condition);
}

void CScrScript5130::WriteWaitHeaterTemp(const SWaitCondition& condition)
{
    AppendBytes(kWaitHeaterTemp, &condition, sizeof condition);
}

void CScrScript5130::WriteWaitTempSlope(const SWaitCondition& condition)
{
    AppendBytes(kWaitTempSlope, &condition, sizeof condition);
}

void CScrScript5130::WriteAnalysisServoManual(bool on, std::uint16_t mode, double target)
{
    if (std::uint8_t* p = Append(kAnalysisServoManual, 24)) {
        p[0] = on ? 1 : 0;
        PutAt(p, 8, mode);
        PutAt(p, 16, target);
    }
}

void CScrScript5130::WriteAnalysisServo(bool on, std::uint16_t evacuate, double target, double maxRate,
                                        std::uint32_t timeMs, bool rateAndTime)
{
    if (std::uint8_t* p = Append(kAnalysisServo, 48)) {
        p[0] = on ? 1 : 0;
        PutAt(p, 8, evacuate);
        PutAt(p, 16, target);
        PutAt(p, 24, maxRate);
        // The time fills only 4 bytes of its 8-byte slot, which is why the flag follows at 40 and
        // not at 36.
        PutAt(p, 32, timeMs);
        p[40] = rateAndTime ? 1 : 0;
    }
}

void CScrScript5130::WriteDegasServoManual(bool on, double target)
{
    if (std::uint8_t* p = Append(kDegasServoManual, 16)) {
        p[0] = on ? 1 : 0;
        PutAt(p, 8, target);
    }
}

void CScrScript5130::WriteDegasServo(bool on, double target, double maxRate, std::uint32_t timeMs)
{
    // There is no evacuate field as in WriteAnalysisServo, so the target sits at 8 here, not at
    // 16.
    if (std::uint8_t* p = Append(kDegasServo, 32)) {
        p[0] = on ? 1 : 0;
        PutAt(p, 8, target);
        PutAt(p, 16, maxRate);
        PutAt(p, 24, timeMs);
    }
}

void CScrScript5130::WriteSetValves(const SSetValves& valves)
{
    AppendBytes(kSetValves, &valves, sizeof valves);
}

void CScrScript5130::WriteSelectValve(bool mode)
{
    if (std::uint8_t* p = Append(kSelectValve, 8))
        p[0] = mode ? 1 : 0;
}

void CScrScript5130::WriteSetDegasValves(const SSetDegasValves& valves)
{
    AppendBytes(kSetDegasValves, &valves, sizeof valves);
}

void CScrScript5130::WriteDegasTempProgram(const SDegasTempProgram& program)
{
    AppendBytes(kDegasTempProgram, &program, sizeof program);
}

void CScrScript5130::WriteDegasHeater(std::uint8_t heater, bool on, double target, double rate)
{
    // The heater number is passed on without a range check; the caller must supply a valid one.
    if (std::uint8_t* p = Append(kDegasHeater, 32)) {
        p[0] = heater;
        p[8] = on ? 1 : 0;
        PutAt(p, 16, target);
        PutAt(p, 24, rate);
    }
}

void CScrScript5130::WriteMoveElevators(const SMoveElevators& elevators)
{
    AppendBytes(kMoveElevators, &elevators, sizeof elevators);
}

void CScrScript5130::WriteRaiseElevator(std::uint8_t elevator)
{
    if (std::uint8_t* p = Append(kRaiseElevator, 8))
        p[0] = elevator;
}

void CScrScript5130::WriteLowerElevator(std::uint8_t elevator)
{
    if (std::uint8_t* p = Append(kLowerElevator, 8))
        p[0] = elevator;
}

void CScrScript5130::WriteStopElevator(std::uint8_t elevator)
{
    if (std::uint8_t* p = Append(kStopElevator, 8))
        p[0] = elevator;
}

void CScrScript5130::WriteAnalysisZero(const std::uint8_t (&selections)[24])
{
    AppendBytes(kAnalysisZero, selections, 24);
}

void CScrScript5130::WriteDegasZero()
{
    // The command has no payload, so there is nothing to fill and the result of Append is not
    // needed.
    Append(kDegasZero, 0);
}

void CScrScript5130::WriteAnalysisMatch(std::uint8_t gasInlet, const std::uint8_t (&first)[6],
                                        const std::uint8_t (&second)[6], int ports)
{
    if (std::uint8_t* p = Append(kAnalysisMatch, 32)) {
        p[0] = gasInlet;
        // Both arrays hold six entries, so a larger count would read past them; a negative one
        // writes none. With 3 ports, bytes 8 to 10 and 16 to 18 are filled.
        const int n = std::clamp(ports, 0, 6);
        for (int i = 0; i < n; ++i) {
            p[8 + i] = first[i];
            p[16 + i] = second[i];
        }
    }
}

void CScrScript5130::WriteAnalysisServoCal(std::uint8_t gasInlet)
{
    if (std::uint8_t* p = Append(kAnalysisServoCal, 8))
        p[0] = gasInlet;
}

void CScrScript5130::WriteDegasServoCal()
{
    Append(kDegasServoCal, 0);
}

void CScrScript5130::WriteVolumeCal(std::uint16_t repeatCount, std::uint8_t gasInlet, double refVolume,
                                    double refTemp)
{
    if (std::uint8_t* p = Append(kVolumeCal, 32)) {
        PutAt(p, 0, repeatCount);
        p[8] = gasInlet;
        PutAt(p, 16, refVolume);
        PutAt(p, 24, refTemp);
    }
}

void CScrScript5130::WriteDoIfCondition(const std::int32_t (&condition)[8])
{
    // The parameter is a reference to an array, so sizeof gives the full 8 * 4 = 32 bytes; with a
    // plain pointer it would give the pointer's size.
    WriteDoIfStart(0, condition, sizeof condition);
}

void CScrScript5130::WritePressureSlopeRepeat(std::uint16_t value, const std::uint8_t (&condition)[16])
{
    WriteRepeatCondition(value, 0, condition, 16);
}

void CScrScript5130::WriteVacuumSlopeRepeat(std::uint16_t value, const std::uint8_t (&condition)[16])
{
    WriteRepeatCondition(value, 1, condition, 16);
}

void CScrScript5130::WriteManualValves(const std::uint8_t* open, int openCount, const std::uint8_t* close,
                                       int closeCount, const std::uint8_t* third, int thirdCount)
{
    SSetValves v;
    auto fill = [](std::uint8_t* list, const std::uint8_t* valves, int n) {
        // One byte of the list is kept for the end marker, so valves beyond kValveListBytes - 1
        // are dropped.
        const int count = std::clamp(n, 0, static_cast<int>(kValveListBytes) - 1);
        for (int i = 0; i < count; ++i)
            list[i] = valves[i];
        // The marker directly follows the last valve; an empty list has it in its first byte.
        list[count] = kValveEnd;
    };
    // A null list counts as empty whatever its count says, so fill does not read through the
    // pointer.
    fill(v.open, open, open ? openCount : 0);
    fill(v.close, close, close ? closeCount : 0);
    fill(v.third, third, third ? thirdCount : 0);
    WriteSetValves(v);
}
