#pragma once
// The recorded variables of a script flavour as the script-test reports
// name, scale and format them. A variable id is the analyzer channel a
// recording step records (0 to 44); its name is the channel's text, its
// own unit the unit the analyzer reports the channel in. A flavour may
// register a unit table for a variable: the units a report may show it in,
// each with its text and the factor from the analyzer's unit (value in the
// unit = recorded value x factor).

#include "foundation/CStr.h"

#include <cstdint>
#include <vector>

struct SScrUnit {
    int textId = 0;
    double factor = 1.0;
};

namespace scrvars {
// Variables a flavour defines (ids 0 to count - 1).
std::uint16_t GetVariableCount(std::int32_t flavour);
// The name text of a variable; empty for an id the flavour does not define.
CStr GetName(std::int32_t flavour, std::uint16_t id);
// The text id of the variable's own unit; 0 when it has none.
int GetOwnUnitTextId(std::int32_t flavour, std::uint16_t id);
// Units offered for a variable: the unit table's count, else 1.
int GetUnitCount(std::int32_t flavour, std::uint16_t id);
// The unit's text id from the unit table, else the variable's own unit.
int GetUnitTextId(std::int32_t flavour, std::uint16_t id, int unit);
// The unit's text (the own unit's text when the table gives text id 0).
CStr GetUnitText(std::int32_t flavour, std::uint16_t id, int unit);
// The unit's factor from the unit table, else 1.
double GetUnitFactor(std::int32_t flavour, std::uint16_t id, int unit);
// The value in the variable's number format: the flavour's format table
// ("%<width>.<digits>f" or "e") when it covers the id, else 4 decimals.
CStr FormatValue(std::int32_t flavour, std::uint16_t id, double value);
// A number the C library wrote ("%.4f", "%g", "%12.4e") as the user reads
// numbers: its decimal point becomes the user's.
CStr UserNumberText(const char* text);
// The text of the variable's own unit, the one its recorded values are in
// (whatever unit its unit table lists first); empty when it has none.
CStr GetOwnUnitText(std::int32_t flavour, std::uint16_t id);
// Registers (or with an empty list removes) a variable's unit table.
void SetUnitTable(std::int32_t flavour, std::uint16_t id, std::vector<SScrUnit> units);
} // namespace scrvars
