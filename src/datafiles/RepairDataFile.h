#pragma once
// RepairDataFile: a data file whose directory lists sections whose rooms
// hold something else, as an earlier version left a unit's files
// ("<serial>.cfg", "<serial>.sst"): two of their writers kept their own
// directory of the file. Reading each such section failed with error 1003,
// in a box of its own at every start of the unit. The unit's start calls
// this before any of its parts opens the file: such sections are dropped
// from the directory (the parts that kept them start from their defaults),
// after the file as it was is copied beside it ("<name>.damaged"); the
// program log and one notice name the file, the sections and the copy. A
// sound file, a missing one, and one that does not open at all are left as
// they are.

#include <cstdint>
#include <string>
#include <vector>

// The sections dropped (empty when none was, or the file was not
// repaired: no copy could be kept, or the repair could not be written).
std::vector<std::uint16_t> RepairDataFile(const std::string& path);
