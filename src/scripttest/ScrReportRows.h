#pragma once
// The report lines of the script-test sections: plain (label, value) rows
// that the sample's listing turns into an options table. Kept free of the
// report framework so the sections stay below it.

#include "foundation/CStr.h"

#include <cstdint>
#include <vector>

struct SScrReportRow {
    CStr label;
    CStr value;
};
using ScrReportRows = std::vector<SScrReportRow>;

// Section types of a script-test sample file. Flavour 1 (the "-067"
// scripts of the external degas unit) has its own document, conditions and
// report-options types; the information and collected data share theirs.
namespace scrtypes {
constexpr std::uint16_t kSample = 1050;
constexpr std::uint16_t kSampleInfo = 1051;
constexpr std::uint16_t kConditions = 1052;
constexpr std::uint16_t kReportOptions = 1053;
constexpr std::uint16_t kCollectedData = 1054;
constexpr std::uint16_t kSample067 = 1620;
constexpr std::uint16_t kConditions067 = 1621;
constexpr std::uint16_t kReportOptions067 = 1622;
// Lock mask of the fields that stay closed while a script or an analysis
// holds the file (status bits 1, 2 and 4).
constexpr std::uint16_t kHeldLockMask = 7;
} // namespace scrtypes
