#pragma once
// Names of the result files of script tests: "%s%.04s%05d.SVT" of the
// sample information's two-character prefix, the first four characters of
// the instrument's serial number and a sequence number from 0 to 59999.

#include "datafiles/CFileSpec.h"

#include <cstdint>

// The first free name from the sequence number on (the number is advanced
// to it). An empty folder means the script-test folder of the file
// subsystem. When the numbers up to 59999 are all taken the name is refused
// (message 2392, the number becomes 0, nothing is deleted) and the path is
// empty; a prefix or instrument text holding a folder separator is refused
// the same way (message 9652).
CFileSpec MakeSvtFileName(const CStr& prefix, const CStr& instrument, std::uint16_t& sequence, const CStr& folder);
