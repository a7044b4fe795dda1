#pragma once
// Integer and text settings in the program's settings file with profile
// semantics: a missing key gives the caller's default, a value that is no
// number reads as 0 (leading digits count, as the platform's integer
// reading of a settings value does), numbers are written as decimal text.

#include "foundation/CStr.h"

#include <cstdint>
#include <string>

namespace os {
class CIniFile;
}

namespace profile {

// Section "private" holds the program-wide user options.
inline constexpr const char* kPrivate = "private";

std::int64_t ReadInt(const CStr& section, const CStr& key, std::int64_t def);
bool WriteInt(const CStr& section, const CStr& key, std::int64_t value);
// Unsigned decimal ("%u") of the value's low 32 bits.
bool WriteUnsigned(const CStr& section, const CStr& key, std::uint32_t value);
CStr ReadText(const CStr& section, const CStr& key, const CStr& def);
bool WriteText(const CStr& section, const CStr& key, const CStr& value);
bool HasKey(const CStr& section, const CStr& key);

// The same reads and writes on a given settings file (the functions above
// use the program's settings file, os::GetSettingsFile()).
std::int64_t ReadInt(const os::CIniFile& file, const CStr& section, const CStr& key, std::int64_t def);
bool WriteInt(os::CIniFile& file, const CStr& section, const CStr& key, std::int64_t value);
CStr ReadText(const os::CIniFile& file, const CStr& section, const CStr& key, const CStr& def);
bool WriteText(os::CIniFile& file, const CStr& section, const CStr& key, const CStr& value);
bool HasKey(const os::CIniFile& file, const CStr& section, const CStr& key);

// The integer of a settings value: leading white space, an optional sign and
// the digits that follow; anything else (or nothing) is 0.
std::int64_t ParseLeadingInt(const std::string& text);

} // namespace profile
