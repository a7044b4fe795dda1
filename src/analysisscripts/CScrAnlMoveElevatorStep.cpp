/*
 * Stores, describes and compiles the command for six elevators. ReadBody and WriteBody must keep
 * the same field order, and ReadBody's range check lets Describe and CompileStep use the action of
 * a moved port unchecked.
 */
#include "analysisscripts/CScrAnlMoveElevatorStep.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"

void CScrAnlMoveElevatorStep::SetDefaults()
{
    Move.fill(1);
    Actuation.fill(kStop);
    WaitUntilDone = 1;
}

bool CScrAnlMoveElevatorStep::ReadBody(std::istream& is)
{
    // Move and action alternate port by port, 6 bytes each, so the loops here and in WriteBody
    // cannot be split by field.
    for (int i = 0; i < kPorts; ++i) {
        Move[static_cast<std::size_t>(i)] = bin::Read<std::uint16_t>(is);
        Actuation[static_cast<std::size_t>(i)] = bin::Read<std::int32_t>(is);
    }
    WaitUntilDone = bin::Read<std::uint16_t>(is);
    // A moved elevator's action goes to the analyzer as it stands: only
    // lower, raise and stop exist.
    for (int i = 0; i < kPorts; ++i) {
        const std::int32_t a = Actuation[static_cast<std::size_t>(i)];
        if (Move[static_cast<std::size_t>(i)] != 0 && (a < kLower || a > kStop))
            return false;
    }
    return static_cast<bool>(is);
}

bool CScrAnlMoveElevatorStep::WriteBody(std::ostream& os) const
{
    for (int i = 0; i < kPorts; ++i) {
        bin::Write(os, Move[static_cast<std::size_t>(i)]);
        bin::Write(os, Actuation[static_cast<std::size_t>(i)]);
    }
    bin::Write(os, WaitUntilDone);
    return static_cast<bool>(os);
}

CStr CScrAnlMoveElevatorStep::Describe(const char16_t* separator) const
{
    CStr text;
    for (int i = 0; i < kPorts; ++i) {
        if (Move[static_cast<std::size_t>(i)] == 0)
            continue;
        const std::int32_t a = Actuation[static_cast<std::size_t>(i)];
        // The last case also takes any value other than lower and raise.
        const char16_t* action = a == kLower ? u"Lower" : a == kRaise ? u"Raise" : u"Stop";
        text += CStr(FormatFromResource(30120) % (i + 1) % action);
        text += CStr(separator);
    }
    if (WaitUntilDone != 0)
        text += CStr(u"Wait until done.");
    return text;
}

void CScrAnlMoveElevatorStep::CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&)
{
    CScr5130Types::SMoveElevators e;
    for (int i = 0; i < kPorts; ++i) {
        // Each port fills two bytes, flag then action: raising port 3 (i = 2) sets moves[4] = 1
        // and moves[5] = 1. An unmoved port still passes on its action's low byte.
        e.moves[2 * i] = Move[static_cast<std::size_t>(i)] != 0 ? 1 : 0;
        e.moves[2 * i + 1] = static_cast<std::uint8_t>(Actuation[static_cast<std::size_t>(i)] & 0xFF);
    }
    e.waitUntilDone = WaitUntilDone != 0 ? 1 : 0;
    buffer.WriteMoveElevators(e);
}
