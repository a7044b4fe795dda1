/*
 * Reads and writes integer and text settings by section and key, turning CStr names into UTF-8 for
 * os::CIniFile. The overloads without a file argument fetch the program's settings file and pass
 * it on, so both forms follow the same rules. Reads test for the key first, which keeps a missing
 * key apart from one with an empty value; integers then go through ParseLeadingInt.
 */
#include "datafiles/ProfileSettings.h"

#include "platform/os/CIniFile.h"

#include <cctype>
#include <string>

namespace profile {

// Leading white space, an optional sign and the digits that follow; anything
// else (or nothing) is 0. Saturates instead of overflowing.
std::int64_t ParseLeadingInt(const std::string& text)
{
    std::size_t i = 0;
    // The cast matters: std::isspace and std::isdigit are undefined for negative char values,
    // which bytes above 127 can be.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    // One sign at most is taken, and digits must follow it directly: "-12ab" gives -12, while "-"
    // and "+ 5" give 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    constexpr std::int64_t kLimit = 0x7FFFFFFFFFFFll / 10;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Testing before the multiplication keeps value at or below kLimit here, so the next step
        // stays far inside 64 bits.
        if (value > kLimit)
            break;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

std::int64_t ReadInt(const CStr& section, const CStr& key, std::int64_t def)
{
    return ReadInt(os::GetSettingsFile(), section, key, def);
}

std::int64_t ReadInt(const os::CIniFile& file, const CStr& section, const CStr& key, std::int64_t def)
{
    const std::string s = section.ToUtf8();
    const std::string k = key.ToUtf8();
    // The default stands in only for a missing key; a key whose value is "abc" gives 0, not def.
    if (!file.HasKey(s, k))
        return def;
    return ParseLeadingInt(file.GetString(s, k));
}

bool WriteInt(const CStr& section, const CStr& key, std::int64_t value)
{
    return WriteInt(os::GetSettingsFile(), section, key, value);
}

bool WriteInt(os::CIniFile& file, const CStr& section, const CStr& key, std::int64_t value)
{
    return file.WriteString(section.ToUtf8(), key.ToUtf8(), std::to_string(value));
}

bool WriteUnsigned(const CStr& section, const CStr& key, std::uint32_t value)
{
    // The unsigned type keeps the top bit from becoming a minus sign: 0xFFFFFFFF is written as
    // 4294967295, which ReadInt returns unchanged.
    return os::GetSettingsFile().WriteString(section.ToUtf8(), key.ToUtf8(), std::to_string(value));
}

CStr ReadText(const CStr& section, const CStr& key, const CStr& def)
{
    return ReadText(os::GetSettingsFile(), section, key, def);
}

CStr ReadText(const os::CIniFile& file, const CStr& section, const CStr& key, const CStr& def)
{
    const std::string s = section.ToUtf8();
    const std::string k = key.ToUtf8();
    // A key that exists with an empty text gives that empty text, not def.
    if (!file.HasKey(s, k))
        return def;
    return CStr::FromUtf8(file.GetString(s, k));
}

bool WriteText(const CStr& section, const CStr& key, const CStr& value)
{
    return WriteText(os::GetSettingsFile(), section, key, value);
}

bool WriteText(os::CIniFile& file, const CStr& section, const CStr& key, const CStr& value)
{
    return file.WriteString(section.ToUtf8(), key.ToUtf8(), value.ToUtf8());
}

bool HasKey(const CStr& section, const CStr& key)
{
    return HasKey(os::GetSettingsFile(), section, key);
}

bool HasKey(const os::CIniFile& file, const CStr& section, const CStr& key)
{
    return file.HasKey(section.ToUtf8(), key.ToUtf8());
}

} // namespace profile
