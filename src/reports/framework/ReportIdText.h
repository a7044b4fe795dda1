#pragma once
// ReportIdText: the name of a report identifier (16-bit), as the member
// descriptions of report selections show it. Identifiers 2007 to 2016 are
// numbered entries of one text; an unknown identifier gives text 3433.

#include <cstdint>

#include "foundation/CStr.h"

CStr ReportIdText(std::uint16_t id);
// The text number behind an identifier, and the number fed to it (0 when
// the text takes none).
int ReportIdTextNumber(std::uint16_t id, int* argument = nullptr);
