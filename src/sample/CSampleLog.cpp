#include "sample/CSampleLog.h"

#include "datafiles/CSampleBase.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"

#include <algorithm>
#include <memory>

namespace {

CSampleLog::CommentPrompt& Prompt()
{
    static CSampleLog::CommentPrompt prompt;
    return prompt;
}

// One entry: the stamp, then the text, tagged or in the legacy form.
bool ReadEntry(std::istream& is, SSampleLogEntry& entry)
{
    entry.time.Read(is);
    if (!is)
        return false;
    if (IsTaggedRecordNext(is)) {
        entry.text.Read(is);
    } else {
        const auto n = bin::Read<std::uint16_t>(is);
        if (!is)
            return false;
        entry.text.ReadLegacy(is, n);
    }
    return static_cast<bool>(is);
}

bool ReadEntries(std::istream& is, std::uint32_t count, std::vector<SSampleLogEntry>& out)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        SSampleLogEntry entry;
        if (!ReadEntry(is, entry))
            return false;
        out.push_back(std::move(entry));
    }
    return true;
}

// The form this program wrote before the log had its own record: a 32-bit
// count, then per entry 64-bit seconds since 1970 and the tagged text.
bool ReadEarlyForm(std::istream& is, std::vector<SSampleLogEntry>& out)
{
    const auto count = bin::Read<std::uint32_t>(is);
    if (!is || static_cast<std::int64_t>(count) * 9 > bin::BytesLeft(is))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto seconds = bin::Read<std::int64_t>(is);
        SSampleLogEntry entry;
        entry.text.Read(is);
        if (!is)
            return false;
        entry.time.SetFromTime64(seconds);
        out.push_back(std::move(entry));
    }
    return bin::BytesLeft(is) == 0;
}

// A stored body of the log or of one of its legacy sub-sections, read
// without touching the log that asks (the re-read before a shared save).
struct SStoredLog {
    std::uint16_t reserved = 0;
    std::uint16_t legacySubsets = 0;
    std::vector<SSampleLogEntry> entries;
};

bool ReadLogBody(std::istream& is, std::uint8_t version, SStoredLog& log)
{
    log = SStoredLog{};
    const std::streampos start = is.tellg();
    log.reserved = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    if (version == 2) {
        log.legacySubsets = bin::Read<std::uint16_t>(is);
        return static_cast<bool>(is);
    }
    if (version >= 3) {
        const auto count = bin::Read<std::uint32_t>(is);
        if (!is)
            return false;
        // A stream that fails part-way keeps the entries read before, however
        // many the count promised: a cut log still shows all it holds.
        ReadEntries(is, count, log.entries);
        return true;
    }
    // Versions 0 and 1: a 16-bit count. A body that does not read to its end
    // in that form is an early one of this program's.
    const auto count = bin::Read<std::uint16_t>(is);
    if (is && ReadEntries(is, count, log.entries) && bin::BytesLeft(is) == 0)
        return true;
    SStoredLog early;
    is.clear();
    is.seekg(start);
    if (ReadEarlyForm(is, early.entries)) {
        log = std::move(early);
        return true;
    }
    return false;
}

// A stored section read as it is: the log (705) or a legacy sub-section
// (1100 + i: a 16-bit count and its entries).
class CStoredLogSection : public CFileKVI {
public:
    CStoredLogSection(Hub* hub, std::uint16_t type) : CFileKVI(hub), m_type(type) {}
    std::uint16_t GetSubsetType() const override { return m_type; }
    std::uint8_t GetVersion() const override { return m_type == CSampleLog::kSubsetType ? 3 : 1; }
    // A legacy sub-section that breaks off keeps the entries read up to
    // there (each read starts afresh).
    void SetDefaults() override
    {
        if (m_type == CSampleLog::kSubsetType)
            m_log = SStoredLog{};
    }
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream& is) override
    {
        if (m_type == CSampleLog::kSubsetType)
            return ReadLogBody(is, GetVersionByte(), m_log);
        m_log = SStoredLog{};
        const auto count = bin::Read<std::uint16_t>(is);
        if (!is)
            return false;
        for (std::uint16_t i = 0; i < count; ++i) {
            SSampleLogEntry entry;
            if (!ReadEntry(is, entry)) {
                // A blank line (no date, no text) marks where the damaged
                // entry was: the reader sees that the log stops there.
                m_log.entries.emplace_back();
                m_log.entries.back().time.Clear();
                return false;
            }
            m_log.entries.push_back(std::move(entry));
        }
        return true;
    }
    // Only ever read.
    bool WriteBody(std::ostream&) const override { return true; }
    SStoredLog& Log() { return m_log; }

private:
    std::uint16_t m_type;
    SStoredLog m_log;
};

// Appends the entries of the legacy sub-sections 0 to n-1; false at the
// first that cannot be read.
bool ReadLegacySubsets(CSubsetFile& file, Hub* hub, std::uint16_t n, std::vector<SSampleLogEntry>& out)
{
    for (std::uint16_t i = 0; i < n; ++i) {
        CStoredLogSection sub(hub, static_cast<std::uint16_t>(CSampleLog::kFirstLegacySubset + i));
        const bool ok = file.ReadSubsetDirect(sub);
        for (SSampleLogEntry& e : sub.Log().entries)
            out.push_back(std::move(e));
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

CSampleLog::CSampleLog(CCoordSubset* sample) : CSampleLogBase(sample)
{
    CSampleLog::SetDefaults();
    InitFromFile();
    // A damaged legacy sub-section keeps the entries read before it, as a
    // load does: dropping them here would let the next save store an empty log.
    if (IsAttached())
        ReadLegacyEntries(GetSubsetFile());
}

bool CSampleLog::ReadLegacyEntries(CSubsetFile* file)
{
    if (m_legacySubsets == 0 || !file)
        return true;
    const bool ok = ReadLegacySubsets(*file, GetHub(), m_legacySubsets, m_entries);
    m_savedCount = m_entries.size();
    // Sub-sections that could not all be read stay in the file when the log
    // is next saved: what this program cannot read is still not thrown away.
    if (!ok)
        m_legacySubsets = 0;
    return ok;
}

void CSampleLog::SetDefaults()
{
    m_reserved = 0;
    m_entries.clear();
    m_savedCount = 0;
    m_legacySubsets = 0;
}

std::uint32_t CSampleLog::GetSize() const
{
    std::uint32_t size = 7;
    for (const SSampleLogEntry& e : m_entries)
        size += CTimeStamp::kRecordSize + e.text.GetStreamSize();
    return size;
}

bool CSampleLog::ReadBody(std::istream& is)
{
    SStoredLog stored;
    const bool ok = ReadLogBody(is, GetVersionByte(), stored);
    m_reserved = stored.reserved;
    m_legacySubsets = stored.legacySubsets;
    m_entries = std::move(stored.entries);
    m_savedCount = m_entries.size();
    return ok;
}

bool CSampleLog::WriteBody(std::ostream& os) const
{
    bin::Write<std::uint16_t>(os, m_reserved);
    bin::Write<std::uint32_t>(os, static_cast<std::uint32_t>(m_entries.size()));
    for (const SSampleLogEntry& e : m_entries) {
        e.time.Write(os);
        e.text.Write(os);
    }
    return static_cast<bool>(os);
}

bool CSampleLog::Load(CSubsetFile* file)
{
    SetDefaults();
    return CCoordSubset::Load(file) && ReadLegacyEntries(file);
}

bool CSampleLog::Save(CSubsetFile* file)
{
    if (!file)
        return false;
    const bool own = file == GetSubsetFile();
    const std::int32_t access = GetAccessState();
    // An analysis (5) merges too: a comment another holder saved meanwhile
    // would otherwise be written over.
    const bool shared = access == accessvalue::kEdit || access == accessvalue::kAnalysis ||
                        access == accessvalue::kAnalysisOwn || access == accessvalue::kEditable;
    // Another holder may have stored entries since this one read the log:
    // take the stored log and append only this holder's own new entries.
    if (own && shared)
        TakeStoredEntries(*file);
    // A holder that only reads the file writes nothing into it: the stored
    // log may hold entries this one never saw. An entry added here cannot
    // be stored, and the save says so instead of dropping it quietly.
    if (own && (access == accessvalue::kRead || access == accessvalue::kQuickLook))
        return m_savedCount >= m_entries.size();
    const std::uint16_t legacy = m_legacySubsets;
    if (!CCoordSubset::Save(file))
        return false;
    if (own) {
        m_savedCount = m_entries.size();
        // The entries of the legacy sub-sections now live in the body.
        for (std::uint16_t i = 0; i < legacy; ++i)
            file->RemoveSubset(static_cast<std::uint16_t>(kFirstLegacySubset + i));
        m_legacySubsets = 0;
        // An analysis writes the log as it runs: the other holders of the
        // file (a form or a report window on the same sample) take it up.
        if (access == accessvalue::kAnalysis)
            if (Hub* hub = GetHub(); hub && !GetKey().IsNull())
                hub->Notify(this, GetKey(), CBaseRequest(kLogWrittenClass, 0, 0));
    }
    return true;
}

bool CSampleLog::TakeStoredEntries(CSubsetFile& file)
{
    if (!file.HasSubset(kSubsetType))
        return false;
    CStoredLogSection stored(GetHub(), kSubsetType);
    if (!file.ReadSubsetDirect(stored) ||
        !ReadLegacySubsets(file, GetHub(), stored.Log().legacySubsets, stored.Log().entries))
        return false;
    std::vector<SSampleLogEntry> merged = std::move(stored.Log().entries);
    const std::size_t storedCount = merged.size();
    for (std::size_t i = std::min(m_savedCount, m_entries.size()); i < m_entries.size(); ++i)
        merged.push_back(m_entries[i]);
    m_entries = std::move(merged);
    m_reserved = stored.Log().reserved;
    m_savedCount = storedCount;
    return true;
}

void CSampleLog::OnHubNotify(const SHubKey& key, const CBaseRequest& notification)
{
    if (notification.GetClass() != kLogWrittenClass || GetKey().IsNull() || !key.Matches(GetKey()))
        return;
    // Holders that edit or own the sample take the written log up (keeping
    // their own entries not yet saved); plain readers keep what they read.
    const std::int32_t access = GetAccessState();
    if (access != accessvalue::kEdit && access != accessvalue::kAnalysisOwn)
        return;
    CSubsetFile* file = GetSubsetFile();
    if (!file || !TakeStoredEntries(*file))
        return;
    const std::vector<CSampleLogNotify*> observers = m_observers;
    for (CSampleLogNotify* o : observers)
        o->OnLogChanged();
}

void CSampleLog::AddEntry(const CTimeStamp& time, const CStr& text)
{
    if (text.IsEmpty())
        return;
    m_entries.push_back({time, text});
    // A copy, so that an observer may leave while it is told.
    const std::vector<CSampleLogNotify*> observers = m_observers;
    for (CSampleLogNotify* o : observers)
        o->OnLogChanged();
}

bool CSampleLog::AddEntryByDialog(ui::IWindow* parent)
{
    CStr typed;
    if (!Prompt() || !Prompt()(parent, typed) || typed.IsEmpty())
        return false;
    CFormat text{CStr(kCommentFormat)};
    text % typed;
    AddEntry(CTimeStamp(), text.Str());
    return true;
}

void CSampleLog::SetCommentPrompt(CommentPrompt prompt)
{
    Prompt() = std::move(prompt);
}

void CSampleLog::AddObserver(CSampleLogNotify* observer)
{
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CSampleLog::RemoveObserver(CSampleLogNotify* observer)
{
    std::erase(m_observers, observer);
}

int CSampleLog::GetReportTitleId()
{
    return IsOptionKeySet(kSecureAccountSwitch) ? kSecureTitleText : kTitleText;
}

std::vector<std::array<CStr, 3>> CSampleLog::GetReportRows() const
{
    std::vector<std::array<CStr, 3>> rows;
    const std::size_t first = m_entries.size() > kReportRows ? m_entries.size() - kReportRows : 0;
    for (std::size_t i = first; i < m_entries.size(); ++i) {
        CTimeStamp time = m_entries[i].time;
        // A cleared stamp (an entry that could not be read) has no date.
        if (time.IsNull())
            rows.push_back({CStr(), CStr(), m_entries[i].text});
        else
            rows.push_back({time.GetLocaleDate(), time.GetLocaleTime(), m_entries[i].text});
    }
    if (rows.empty())
        rows.push_back({});
    return rows;
}

SReportTable CSampleLog::GetReportTable() const
{
    // Date and time centred, the entry text left-aligned.
    constexpr std::uint8_t kCentred = 2;
    constexpr std::uint8_t kLeft = 0;
    SReportTable table;
    table.standard = true;
    table.title = CStr(GetReportTitleId());
    table.columns = {CStr(2036), CStr(2037), CStr(2038)};
    table.layout = {{100, kCentred}, {100, kCentred}, {500, kLeft}};
    for (std::array<CStr, 3>& row : GetReportRows())
        table.lines.push_back({std::move(row[0]), std::move(row[1]), std::move(row[2])});
    return table;
}

void InstallSampleLog()
{
    SetSampleLogFactory([](CSampleBase& sample) -> std::shared_ptr<CSampleLogBase> {
        return std::make_shared<CSampleLog>(&sample);
    });
}
