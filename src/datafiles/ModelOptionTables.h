#pragma once
// The model option tables: the subset-options sets of the instrument models,
// registered under their group names once at start-up, before any document
// opens. Feature flags live in fields 0x2000 to 0x2011, the numeric setting
// in field 0x2012.
//
// Each table is a fixed array of rows (a field number and one entry per
// column) and a list of (group name, column). One set is made per column;
// every name is then registered with its column's set, so a name that is
// registered already only gains the fields it lacks (the first registration
// of a field wins). The flag tables are registered before the value table.

#include "foundation/CStr.h"

#include <cstdint>

namespace modelopt {
constexpr std::int32_t kFirstFlagField = 0x2000;
constexpr std::int32_t kLastFlagField = 0x2011;
constexpr std::int32_t kValueField = 0x2012;
} // namespace modelopt

// Builds and registers all four tables, in the order A, B, C, D.
void BuildModelOptionTables();
void BuildModelOptionTableA();
void BuildModelOptionTableB();
void BuildModelOptionTableC();
void BuildModelOptionTableD();
