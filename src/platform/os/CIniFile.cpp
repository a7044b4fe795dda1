#include "platform/os/CIniFile.h"

#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "platform/os/SettingsSaveBatch.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <unordered_map>
#include <unistd.h>
#include <utility>
#include <vector>

namespace os {
namespace {

// The form sections and keys are compared in.
std::string Folded(const std::string& s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The open batches of the files (CSettingsSaveBatch): how many are open,
// whether a save is owed, and whether the owed save is being made now.
struct SSaveBatch {
    int open = 0;
    bool held = false;
    bool flushing = false;
};
std::mutex g_batchMutex;
std::unordered_map<const CIniFile*, SSaveBatch> g_batches;

// True (the save noted as owed) while a batch of the file is open.
bool HoldSave(const CIniFile* file)
{
    std::lock_guard lock(g_batchMutex);
    const auto it = g_batches.find(file);
    if (it == g_batches.end() || it->second.open == 0 || it->second.flushing)
        return false;
    it->second.held = true;
    return true;
}

// Whether a save is owed; the owed save is then being made until DoneFlush.
bool BeginFlush(const CIniFile* file)
{
    std::lock_guard lock(g_batchMutex);
    const auto it = g_batches.find(file);
    if (it == g_batches.end() || !it->second.held)
        return false;
    it->second.held = false;
    it->second.flushing = true;
    return true;
}

void DoneFlush(const CIniFile* file)
{
    std::lock_guard lock(g_batchMutex);
    const auto it = g_batches.find(file);
    if (it == g_batches.end())
        return;
    it->second.flushing = false;
    if (it->second.open == 0 && !it->second.held)
        g_batches.erase(it);
}

std::mutex g_asideMutex;
std::vector<SSetAsideFile> g_asidePending;
std::function<void(const SSetAsideFile&)> g_asideNotifier;

// Renames a damaged file to "<path>.damaged", "<path>.damaged-2", ...
// (never over an existing file); empty when it could not be renamed.
std::string SetAside(const std::string& path)
{
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (FileExists(aside))
            continue;
        return std::rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
    }
    return std::string();
}

// Gives the files set aside so far to the notifier, outside every lock (the
// notifier may read settings files itself).
void DeliverSetAsideFiles()
{
    std::vector<SSetAsideFile> files;
    std::function<void(const SSetAsideFile&)> notifier;
    {
        std::lock_guard lock(g_asideMutex);
        if (!g_asideNotifier)
            return;
        files.swap(g_asidePending);
        notifier = g_asideNotifier;
    }
    for (const SSetAsideFile& file : files)
        notifier(file);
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

// The longest line a settings file past its limit keeps: a longer one is
// no setting, and is dropped without being held in memory.
constexpr std::size_t kMaxKeptLineBytes = std::size_t{64} * 1024;
// How many operator guards' marks are kept beyond the limit (there are two).
constexpr int kMaxMarksPastLimit = 64;

// Whether a line of section "private" is an operator guard's mark
// ("RestrictUserSet=1": the credential store notes each guard once set as
// its key followed by "Set", CCredentialStore::NoteGuardSet).
bool IsGuardMark(const std::string& folded)
{
    const std::size_t eq = folded.find('=');
    if (eq == std::string::npos)
        return false;
    const std::string key = Trim(folded.substr(0, eq));
    return key.size() > 3 && key.compare(key.size() - 3, 3, "set") == 0;
}

// What can be kept of a settings file larger than the limit, read through
// once with bounded memory: its lines up to the limit, then the guards'
// marks wherever they stand, so that no amount of text put before them
// loses them. Over-long lines and the file's holes (a sparse file; zeros,
// which no setting holds) are skipped, not held.
std::string ReadWithinLimit(const std::string& path, std::size_t limit)
{
    std::string kept;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return kept;
    std::string line;
    bool overlong = false;
    bool privateSection = false;
    bool full = false;
    int marks = 0;
    const auto endLine = [&] {
        if (!overlong) {
            const std::string trimmed = Trim(line);
            const bool section = !trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']';
            if (section)
                privateSection = Folded(Trim(trimmed.substr(1, trimmed.size() - 2))) == "private";
            full = full || kept.size() + line.size() + 1 > limit;
            if (!full) {
                kept += line;
                kept += '\n';
            } else if (!section && privateSection && marks < kMaxMarksPastLimit && IsGuardMark(Folded(trimmed))) {
                kept += "[private]\n" + trimmed + "\n";
                ++marks;
            }
        }
        line.clear();
        overlong = false;
    };
    std::vector<char> buffer(1 << 20);
    off_t at = 0;
    for (;;) {
        // Past a hole: the line it cut holds zeros and goes.
        const off_t data = ::lseek(fd, at, SEEK_DATA);
        if (data < 0)
            break;
        if (data > at)
            overlong = true;
        at = data;
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
        if (n <= 0)
            break;
        at += n;
        for (const char *p = buffer.data(), *end = buffer.data() + n; p < end;) {
            const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char* stop = eol ? eol : end;
            if (!overlong && line.size() + static_cast<std::size_t>(stop - p) <= kMaxKeptLineBytes) {
                line.append(p, stop);
            } else {
                overlong = true;
                line.clear();
            }
            if (eol)
                endLine();
            p = eol ? eol + 1 : end;
        }
    }
    ::close(fd);
    // The last line without its end is cut short: left out, as before.
    return kept;
}

} // namespace

void SetSetAsideNotifier(std::function<void(const SSetAsideFile&)> notifier)
{
    {
        std::lock_guard lock(g_asideMutex);
        g_asideNotifier = std::move(notifier);
    }
    DeliverSetAsideFiles();
}

CIniFile::CIniFile(std::string path) : m_path(std::move(path))
{
    {
        std::lock_guard lock(m_mutex);
        LoadLocked();
    }
    DeliverSetAsideFiles();
}

void CIniFile::Reload()
{
    {
        std::lock_guard lock(m_mutex);
        // What a batch holds is saved before the file is read again.
        if (BeginFlush(this)) {
            Save();
            DoneFlush(this);
        }
        LoadLocked();
    }
    DeliverSetAsideFiles();
}

void CIniFile::SaveOwed()
{
    std::lock_guard lock(m_mutex);
    if (BeginFlush(this)) {
        Save();
        DoneFlush(this);
    }
}

void CIniFile::LoadLocked()
{
    m_sections.clear();
    m_sectionIndex.clear();
    m_unsaved = false;
    m_keepOff = false;
    std::string damage; // the first fault found, for the log
    std::string bytes;
    // A settings file holds some kilobytes: one far larger (a sparse file of
    // gigabytes) is not read into memory but kept aside like a damaged one.
    // What could be read of it, its whole lines up to the limit and the
    // operator guards' marks (section "private", "...Set=1") wherever they
    // stand, is kept as a damaged file's readable lines are: neither a file
    // grown at its end nor one with megabytes put before the marks loses
    // the guards with it.
    if (const std::int64_t size = FileSize(m_path); size > kMaxFileBytes) {
        damage = "it is " + std::to_string(size >> 20) + " MiB long, more than the " +
                 std::to_string(kMaxFileBytes >> 20) + " MiB a settings file may hold";
        bytes = ReadWithinLimit(m_path, static_cast<std::size_t>(kMaxFileBytes));
    } else if (!ReadWholeFile(m_path, bytes)) {
        return;
    }
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    SSection* current = nullptr;
    std::size_t pos = 0;
    for (std::size_t lineNumber = 1; pos <= bytes.size(); ++lineNumber) {
        std::size_t eol = bytes.find('\n', pos);
        if (eol == std::string::npos)
            eol = bytes.size();
        const std::string line = Trim(bytes.substr(pos, eol - pos));
        pos = eol + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        const char* fault = nullptr;
        if (line.find('\0') != std::string::npos) {
            fault = "holds a zero byte";
        } else if (line.front() == '[' && line.back() == ']') {
            current = &TakeSection(Trim(line.substr(1, line.size() - 2)));
            continue;
        } else if (line.find('=') == std::string::npos) {
            fault = "is neither a section, an entry nor a comment";
        } else if (!current) {
            fault = "is an entry before any section";
        }
        if (fault) {
            if (damage.empty())
                damage = "line " + std::to_string(lineNumber) + " " + fault;
            continue;
        }
        const std::size_t eq = line.find('=');
        bool made = false;
        SEntry& entry = TakeEntry(*current, Trim(line.substr(0, eq)), made);
        entry.value = Trim(line.substr(eq + 1));
    }
    if (damage.empty())
        return;
    // Kept aside before anything is written: the next save writes what could
    // be read, never over the damaged original. When even the rename fails,
    // nothing is saved to this path for the rest of the run.
    const std::string aside = SetAside(m_path);
    m_keepOff = aside.empty();
    // What could be read takes the file's place at once, so that whoever
    // looks for the file next (the start-up installs the shipped one when
    // there is none) finds it; with nothing readable the place stays empty.
    if (!m_keepOff && !m_sections.empty())
        Save();
    std::lock_guard lock(g_asideMutex);
    g_asidePending.push_back({m_path, aside, damage});
}

const CIniFile::SSection* CIniFile::FindSection(const std::string& section) const
{
    const auto it = m_sectionIndex.find(Folded(section));
    return it == m_sectionIndex.end() ? nullptr : &m_sections[it->second];
}

CIniFile::SSection& CIniFile::TakeSection(const std::string& section)
{
    const auto [it, made] = m_sectionIndex.emplace(Folded(section), m_sections.size());
    if (made)
        m_sections.push_back({section, {}, {}});
    return m_sections[it->second];
}

const CIniFile::SEntry* CIniFile::FindEntry(const SSection& section, const std::string& key)
{
    const auto it = section.index.find(Folded(key));
    return it == section.index.end() ? nullptr : &section.entries[it->second];
}

CIniFile::SEntry& CIniFile::TakeEntry(SSection& section, const std::string& key, bool& made)
{
    const auto [it, added] = section.index.emplace(Folded(key), section.entries.size());
    made = added;
    if (added)
        section.entries.push_back({key, std::string()});
    return section.entries[it->second];
}

void CIniFile::ReindexSections()
{
    m_sectionIndex.clear();
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        m_sectionIndex.emplace(Folded(m_sections[i].name), i);
        SSection& s = m_sections[i];
        s.index.clear();
        for (std::size_t e = 0; e < s.entries.size(); ++e)
            s.index.emplace(Folded(s.entries[e].key), e);
    }
}

std::string CIniFile::GetString(const std::string& section, const std::string& key, const std::string& def) const
{
    std::lock_guard lock(m_mutex);
    if (const SSection* s = FindSection(section))
        if (const SEntry* e = FindEntry(*s, key))
            return e->value;
    return def;
}

bool CIniFile::HasKey(const std::string& section, const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    const SSection* s = FindSection(section);
    return s && FindEntry(*s, key);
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
    // The file holds numbers with a full stop whatever the user's locale (the
    // windowing library switches the C locale to the user's at start-up, and
    // strtod would then stop at the full stop of "0.005").
    const char* first = text.c_str();
    const char* last = first + text.size();
    while (first != last && std::isspace(static_cast<unsigned char>(*first)))
        ++first;
    if (first != last && *first == '+')
        ++first;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last)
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
    bool made = false;
    SEntry& e = TakeEntry(TakeSection(section), key, made);
    // The file already holds this value: replacing it (a temporary file, a
    // flush to the disk, a rename) would change nothing. The program writes
    // many keys unchanged (placements, selections, options at start and
    // exit), and each replacement costs a disk flush.
    if (!made && e.value == clean && !m_unsaved && FileExists(m_path))
        return true;
    e.value = clean;
    return Save();
}

bool CIniFile::WriteInt(const std::string& section, const std::string& key, std::int64_t value)
{
    return WriteString(section, key, std::to_string(value));
}

bool CIniFile::WriteDouble(const std::string& section, const std::string& key, double value)
{
    // Written with a full stop in any locale, so that GetDouble reads it back.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17);
    if (ec != std::errc())
        return false;
    return WriteString(section, key, std::string(buf, end));
}

bool CIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_sectionIndex.find(Folded(section));
    if (found == m_sectionIndex.end())
        return true;
    SSection& s = m_sections[found->second];
    const auto entry = s.index.find(Folded(key));
    if (entry == s.index.end())
        return true;
    s.entries.erase(s.entries.begin() + static_cast<std::ptrdiff_t>(entry->second));
    ReindexSections();
    return Save();
}

bool CIniFile::DeleteSection(const std::string& section)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_sectionIndex.find(Folded(section));
    if (found == m_sectionIndex.end())
        return true;
    m_sections.erase(m_sections.begin() + static_cast<std::ptrdiff_t>(found->second));
    ReindexSections();
    return Save();
}

bool CIniFile::Save() const
{
    if (m_keepOff) {
        m_unsaved = true;
        return false;
    }
    // A batch is open: saved once at its end.
    if (HoldSave(this))
        return true;
    std::string out;
    for (const auto& s : m_sections) {
        out += "[" + s.name + "]\n";
        for (const auto& e : s.entries)
            out += e.key + "=" + e.value + "\n";
        out += "\n";
    }
    // A failed save leaves the file behind the memory: the next write saves
    // even an unchanged value.
    errno = 0;
    m_unsaved = !WriteFileAtomic(m_path, out);
    m_saveError = !m_unsaved ? 0 : errno != 0 ? errno : EIO;
    return !m_unsaved;
}

int CIniFile::UnsavedError() const
{
    std::lock_guard lock(m_mutex);
    return m_unsaved && !m_keepOff ? m_saveError : 0;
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

CSettingsSaveBatch::CSettingsSaveBatch(CIniFile& file) : m_file(file)
{
    std::lock_guard lock(g_batchMutex);
    ++g_batches[&m_file].open;
}

CSettingsSaveBatch::~CSettingsSaveBatch()
{
    bool owed = false;
    {
        std::lock_guard lock(g_batchMutex);
        SSaveBatch& batch = g_batches[&m_file];
        if (batch.open > 0)
            --batch.open;
        owed = batch.open == 0 && batch.held;
        if (batch.open == 0 && !batch.held)
            g_batches.erase(&m_file);
    }
    // Saved, not read again: a save that fails leaves the writes in memory
    // and the failure where UnsavedError finds it (read again, the file on
    // the disk would take their place and the failure would be forgotten).
    if (owed)
        m_file.SaveOwed();
}

} // namespace os
