#pragma once
// The authentication log "auth.log" in the data root: failures of the
// account checks, one entry each. An entry is the local time as the C
// library's ctime text (it ends with a line feed), two blanks and the
// message in UTF-8, with no line end after it. A log that has grown to
// 50001 bytes or more is started anew with the new entry; below that the
// entry is appended. Never a password: callers write what failed, not what
// was typed.

#include "foundation/CStr.h"

#include <cstdint>
#include <string>

constexpr std::int64_t kAuthLogRestartSize = 50001;

// The log's path (UTF-8); empty without a data root.
std::string GetAuthLogPath();
// False when the entry could not be written.
bool WriteAuthLog(const CStr& message);
