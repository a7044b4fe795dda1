#include "platform/os/CIniFile.h"

#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace os {
namespace {

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

} // namespace

CIniFile::CIniFile(std::string path) : m_path(std::move(path))
{
    std::lock_guard lock(m_mutex);
    LoadLocked();
}

void CIniFile::Reload()
{
    std::lock_guard lock(m_mutex);
    LoadLocked();
}

void CIniFile::LoadLocked()
{
    m_sections.clear();
    m_unsaved = false;
    std::string bytes;
    if (!ReadWholeFile(m_path, bytes))
        return;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    SSection* current = nullptr;
    std::size_t pos = 0;
    while (pos <= bytes.size()) {
        std::size_t eol = bytes.find('\n', pos);
        if (eol == std::string::npos)
            eol = bytes.size();
        std::string line = Trim(bytes.substr(pos, eol - pos));
        pos = eol + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            current = &TakeSection(Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || !current)
            continue;
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        bool replaced = false;
        for (auto& e : current->entries)
            if (EqualNoCase(e.key, key)) {
                e.value = value;
                replaced = true;
                break;
            }
        if (!replaced)
            current->entries.push_back({key, value});
    }
}

const CIniFile::SSection* CIniFile::FindSection(const std::string& section) const
{
    for (const auto& s : m_sections)
        if (EqualNoCase(s.name, section))
            return &s;
    return nullptr;
}

CIniFile::SSection& CIniFile::TakeSection(const std::string& section)
{
    for (auto& s : m_sections)
        if (EqualNoCase(s.name, section))
            return s;
    m_sections.push_back({section, {}});
    return m_sections.back();
}

std::string CIniFile::GetString(const std::string& section, const std::string& key, const std::string& def) const
{
    std::lock_guard lock(m_mutex);
    if (const SSection* s = FindSection(section))
        for (const auto& e : s->entries)
            if (EqualNoCase(e.key, key))
                return e.value;
    return def;
}

bool CIniFile::HasKey(const std::string& section, const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    if (const SSection* s = FindSection(section))
        for (const auto& e : s->entries)
            if (EqualNoCase(e.key, key))
                return true;
    return false;
}

std::int64_t CIniFile::GetInt(const std::string& section, const std::string& key, std::int64_t def) const
{
    const std::string text = GetString(section, key, std::string());
    if (text.empty())
        return def;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return def;
    return v;
}

double CIniFile::GetDouble(const std::string& section, const std::string& key, double def) const
{
    const std::string text = GetString(section, key, std::string());
    if (text.empty())
        return def;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return def;
    return v;
}

std::vector<std::string> CIniFile::GetKeys(const std::string& section) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> keys;
    if (const SSection* s = FindSection(section))
        for (const auto& e : s->entries)
            keys.push_back(e.key);
    return keys;
}

std::vector<std::string> CIniFile::GetSections() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    for (const auto& s : m_sections)
        names.push_back(s.name);
    return names;
}

bool CIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    std::lock_guard lock(m_mutex);
    // Line breaks would split the entry; a settings value is one line.
    std::string clean;
    for (char c : value)
        clean.push_back(c == '\n' || c == '\r' ? ' ' : c);
    SSection& s = TakeSection(section);
    bool found = false;
    for (auto& e : s.entries)
        if (EqualNoCase(e.key, key)) {
            // The file already holds this value: replacing it (a temporary
            // file, a flush to the disk, a rename) would change nothing. The
            // program writes many keys unchanged (placements, selections,
            // options at start and exit), and each replacement costs a disk
            // flush.
            if (e.value == clean && !m_unsaved && FileExists(m_path))
                return true;
            e.value = clean;
            found = true;
            break;
        }
    if (!found)
        s.entries.push_back({key, clean});
    return Save();
}

bool CIniFile::WriteInt(const std::string& section, const std::string& key, std::int64_t value)
{
    return WriteString(section, key, std::to_string(value));
}

bool CIniFile::WriteDouble(const std::string& section, const std::string& key, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", value);
    return WriteString(section, key, buf);
}

bool CIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    std::lock_guard lock(m_mutex);
    for (auto& s : m_sections)
        if (EqualNoCase(s.name, section))
            for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
                if (EqualNoCase(it->key, key)) {
                    s.entries.erase(it);
                    return Save();
                }
    return true;
}

bool CIniFile::DeleteSection(const std::string& section)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it)
        if (EqualNoCase(it->name, section)) {
            m_sections.erase(it);
            return Save();
        }
    return true;
}

bool CIniFile::Save() const
{
    std::string out;
    for (const auto& s : m_sections) {
        out += "[" + s.name + "]\n";
        for (const auto& e : s.entries)
            out += e.key + "=" + e.value + "\n";
        out += "\n";
    }
    // A failed save leaves the file behind the memory: the next write saves
    // even an unchanged value.
    m_unsaved = !WriteFileAtomic(m_path, out);
    return !m_unsaved;
}

namespace {
std::unique_ptr<CIniFile> g_settings;
std::unique_ptr<CIniFile> g_registry;
} // namespace

CIniFile& GetSettingsFile()
{
    if (!g_settings)
        g_settings = std::make_unique<CIniFile>(GetDataRoot() + "/" + GetProgramName() + ".INI");
    return *g_settings;
}

CIniFile& GetRegistryFile()
{
    if (!g_registry)
        g_registry = std::make_unique<CIniFile>(GetDataRoot() + "/registry.INI");
    return *g_registry;
}

void ResetSettingsFiles()
{
    g_settings.reset();
    g_registry.reset();
}

} // namespace os
