/*
 * Turns typed reads and writes of settings into calls of the profile functions on one
 * os::CIniFile. File() picks that object anew for each call: the shared program file when the
 * paths are equal, otherwise a file object of the accessor's own. Floating-point values have no
 * reader of their own underneath; ReadDouble fetches text through ReadString and hands it to
 * ParseLeadingDouble.
 */
#include "datafiles/CProfileSettings.h"

#include "datafiles/ProfileSettings.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Files.h"

#include <cctype>
#include <charconv>

CProfileSettings::CProfileSettings(const CFileSpec& path) : m_path(path)
{
    m_existed = !m_path.IsEmpty() && m_path.FileExists();
}

CProfileSettings::~CProfileSettings() = default;

CStr CProfileSettings::SectionName(int index)
{
    return index == kPublic ? CStr(u"public") : CStr(u"private");
}

os::CIniFile& CProfileSettings::File() const
{
    os::CIniFile& program = os::GetSettingsFile();
    if (m_path.NativePath() == program.Path())
        return program;
    // Made on first use and then kept. Writes come through here too, so a key is changed in the
    // file's current contents and not in those left from an earlier call.
    if (!m_own)
        m_own = std::make_unique<os::CIniFile>(m_path.NativePath());
    else
        m_own->Reload();
    return *m_own;
}

void CProfileSettings::ReadInt(const CStr& section, const CStr& key, std::int32_t& value, std::int32_t def) const
{
    // The value's low 32 bits, as a 32-bit settings read gives them.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(profile::ReadInt(File(), section, key, def)));
}

void CProfileSettings::ReadIntInSection(int section, const CStr& key, std::int32_t& value, std::int32_t def) const
{
    ReadInt(SectionName(section), key, value, def);
}

void CProfileSettings::ReadString(const CStr& section, const CStr& key, CStr& value, int size, const CStr& def) const
{
    CStr text = profile::ReadText(File(), section, key, def);
    // A size of 5 keeps 4 characters; a size of 1, 0 or less keeps none.
    const int keep = size > 0 ? size - 1 : 0;
    if (text.GetLength() > keep)
        text = text.Left(keep);
    value = text;
}

void CProfileSettings::ReadStringInSection(int section, const CStr& key, CStr& value, int size, const CStr& def) const
{
    ReadString(SectionName(section), key, value, size, def);
}

double CProfileSettings::ParseLeadingDouble(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // std::from_chars takes a leading minus but no plus, so the plus is stepped over here: "+2.5"
    // gives 2.5.
    if (i < text.size() && text[i] == '+')
        ++i;
    // std::from_chars never looks at the locale: a full stop is the decimal
    // point even when the user's locale writes a comma.
    double value = 0.0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    // Text without a number and a number outside the range of double both give 0. Text after the
    // number is no error, so "1,5" gives 1.
    if (result.ec != std::errc())
        return 0.0;
    return value;
}

void CProfileSettings::ReadDouble(const CStr& section, const CStr& key, double& value, double def) const
{
    CStr text;
    // The empty default makes a missing key look like an empty value, so one test covers both. At
    // most 63 characters reach the parser.
    ReadString(section, key, text, 64, CStr());
    if (text.IsEmpty()) {
        value = def;
        return;
    }
    value = ParseLeadingDouble(text.ToUtf8());
}

bool CProfileSettings::WriteString(const CStr& section, const CStr& key, const CStr& text)
{
    return profile::WriteText(File(), section, key, text);
}

void CProfileSettings::WriteStringInSection(int section, const CStr& key, const CStr& text)
{
    WriteString(SectionName(section), key, text);
}

bool CProfileSettings::WriteInt(const CStr& section, const CStr& key, std::int32_t value)
{
    return profile::WriteInt(File(), section, key, value);
}

void CProfileSettings::WriteIntInSection(int section, const CStr& key, std::int32_t value)
{
    WriteInt(SectionName(section), key, value);
}
