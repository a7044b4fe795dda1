#include "instrument/InstLog.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfigBase.h"
#include "platform/os/CDiskFile.h"
#include "platform/os/Files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <sstream>

namespace NInstLog {
namespace {

constexpr int kOptionLogToProgramLog = 8; // program option switch: copy flagged entries to the program log
constexpr int kTextEntryInProgramLog = 3675;
constexpr int kTextAppendFailed = 39400;
constexpr int kTextRewriteFailed = 39401;
constexpr int kTextDamagedSetAside = 53360;
constexpr std::int64_t kSecondsPerDay = 86400;

struct SRetention {
    const char* key;
    const char16_t* defaultDays;
};
// Categories 0 to 4.
constexpr SRetention kRetention[] = {
    {"Analysis", u"60"}, {"Calibration", u"90"}, {"Message", u"60"}, {"Service", u"60"}, {"Conductivity", u"90"},
};

struct SDescRegistry {
    std::map<std::int32_t, EventDescPtr> byId;
    std::map<std::pair<std::int32_t, std::int32_t>, EventDescPtr> byCategory;
};

SDescRegistry& Registry()
{
    static SDescRegistry registry;
    return registry;
}

// The C run time's wide-text-to-integer reading: leading blanks, a sign,
// digits; 0 when the text does not start with a number.
std::int64_t TextToInteger(const CStr& text)
{
    const std::u16string& s = text.Str();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    std::int64_t n = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
        n = std::min<std::int64_t>(n * 10 + (s[i] - u'0'), 1000000000);
    return negative ? -n : n;
}

// Whether the 18 bytes of a stamp at pos hold a broken-down local time. A
// record read across a damaged stretch takes its stamp from text bytes,
// which this rejects.
bool IsPlausibleStamp(const std::string& bytes, std::size_t pos)
{
    // seconds, minutes, hours, day, month, years since 1900, weekday, day of year
    constexpr std::uint16_t kMax[8] = {61, 59, 23, 31, 11, 1100, 6, 365};
    if (pos + 18 > bytes.size())
        return false;
    std::uint16_t field[9];
    std::memcpy(field, bytes.data() + pos, sizeof field);
    for (std::size_t i = 0; i < 8; ++i)
        if (field[i] > kMax[i])
            return false;
    return field[8] <= 1 || field[8] == 0xFFFF; // daylight-saving flag, -1 for unknown
}

// Reads whole records of the file in is from pos; returns where the last one
// ended and counts them.
std::size_t ReadRecordsFrom(std::istringstream& is, const std::string& bytes, std::size_t pos, std::size_t& records)
{
    is.clear();
    is.seekg(static_cast<std::streamoff>(pos));
    CStr text;
    std::uint16_t category = 0;
    CTimeStamp stamp;
    std::size_t end = pos;
    records = 0;
    while (ReadRecord(is, text, category, stamp)) {
        const auto next = static_cast<std::size_t>(is.tellg());
        if (!IsPlausibleStamp(bytes, next - 18))
            break;
        end = next;
        ++records;
    }
    return end;
}

// The readable parts of a log file. A record of a later version is another
// program's: the reading stops there and the file is not damaged. Anything
// else short of the end is damage (a write cut short, a garbled stretch);
// the records after it are taken up again at the next offset from which
// whole records read, as many times as the file has damaged stretches.
struct SLogScan {
    std::vector<std::pair<std::size_t, std::size_t>> spans; // [begin, end) of whole records
    std::size_t records = 0;                                // in all spans
    std::size_t firstRecords = 0;                           // before the first damage
    bool damaged = false;
};

SLogScan ScanLog(const std::string& bytes)
{
    SLogScan scan;
    std::istringstream is(bytes, std::ios::binary);
    const std::size_t goodEnd = ReadRecordsFrom(is, bytes, 0, scan.firstRecords);
    scan.records = scan.firstRecords;
    if (goodEnd > 0)
        scan.spans.emplace_back(0, goodEnd);
    if (goodEnd == bytes.size())
        return scan;
    std::uint16_t version = 0;
    if (bytes.size() - goodEnd >= sizeof version)
        std::memcpy(&version, bytes.data() + goodEnd, sizeof version);
    if (version > kRecordVersion)
        return scan;
    scan.damaged = true;
    for (std::size_t p = goodEnd + 1; p < bytes.size();) {
        std::size_t records = 0;
        const std::size_t end = ReadRecordsFrom(is, bytes, p, records);
        if (records == 0) {
            ++p;
            continue;
        }
        scan.spans.emplace_back(p, end);
        scan.records += records;
        p = end + 1;
    }
    return scan;
}

// The iterator over the accepted entries of one reading of the file.
class CFileIterator : public CIteratorImpl {
public:
    CFileIterator(const std::shared_ptr<CConfig>& config, const std::string& path, std::size_t maxCount,
                  const SFilter& filter)
    {
        if (config && !path.empty())
            Read(*config, path, maxCount, filter);
        m_current = m_entries.begin();
    }
    void Next() override
    {
        if (m_current != m_entries.end())
            ++m_current;
    }
    bool AtEnd() const override { return m_current == m_entries.end(); }
    const SEntry& Current() const override
    {
        static const SEntry empty;
        return AtEnd() ? empty : *m_current;
    }

private:
    void Read(const CConfig& config, const std::string& path, std::size_t maxCount, const SFilter& filter)
    {
        std::string bytes;
        if (!os::ReadWholeFile(path, bytes))
            return;
        // Only the readable parts: entries after a damaged stretch still show.
        std::string readable;
        for (const auto& [begin, end] : ScanLog(bytes).spans)
            readable.append(bytes, begin, end - begin);
        std::istringstream is(readable, std::ios::binary);
        CStr text;
        std::uint16_t category = 0;
        CTimeStamp stamp;
        std::size_t count = 0;
        while (ReadRecord(is, text, category, stamp)) {
            if (!Accepts(category, stamp, filter))
                continue;
            SEntry entry;
            entry.desc = config.FindCategoryEvent(category, -1);
            entry.text = text;
            entry.stamp = stamp;
            if (filter.newestFirst)
                m_entries.push_front(std::move(entry));
            else
                m_entries.push_back(std::move(entry));
            if (maxCount > 0 && ++count > maxCount) {
                if (filter.newestFirst)
                    m_entries.pop_back();
                else
                    m_entries.pop_front();
                count = maxCount;
            }
        }
    }

    std::list<SEntry> m_entries;
    std::list<SEntry>::const_iterator m_current;
};

// "<log path without .log>.damaged-YYYYMMDD-HHMMSS.log", beside the log.
std::string DamagedCopyPath(const std::string& logPath)
{
    const std::tm tm = CTimeStamp().ToTm();
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".damaged-%04d%02d%02d-%02d%02d%02d.log", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return logPath.substr(0, logPath.size() - 4) + suffix;
}

} // namespace

// --- descriptors -----------------------------------------------------------

EventDescPtr EmptyEventDesc()
{
    static const EventDescPtr empty = std::make_shared<const SEventDesc>();
    return empty;
}

void RegisterEventDesc(const EventDescPtr& desc)
{
    if (!desc)
        return;
    Registry().byId.emplace(desc->id, desc);
    Registry().byCategory.emplace(std::make_pair(desc->category, desc->code), desc);
}

EventDescPtr FindEventDescById(std::int32_t id)
{
    const auto found = Registry().byId.find(id);
    return found == Registry().byId.end() ? EventDescPtr() : found->second;
}

EventDescPtr FindCategoryEventDesc(std::int32_t category, std::int32_t code)
{
    auto& map = Registry().byCategory;
    if (code >= 0) {
        const auto found = map.find({category, code});
        return found == map.end() ? EmptyEventDesc() : found->second;
    }
    const auto first = map.lower_bound({category, INT32_MIN});
    return first != map.end() && first->first.first == category ? first->second : EmptyEventDesc();
}

void AllEventDescs(std::vector<EventDescPtr>& list)
{
    for (const auto& [key, desc] : Registry().byCategory)
        list.push_back(desc);
}

// --- records and filters ---------------------------------------------------

bool ReadRecord(std::istream& is, CStr& text, std::uint16_t& category, CTimeStamp& stamp)
{
    if (!is.good() || is.peek() == std::char_traits<char>::eof())
        return false;
    const auto version = bin::Read<std::uint16_t>(is);
    if (!is || version > kRecordVersion)
        return false;
    if (version == 1) {
        const auto n = bin::Read<std::uint16_t>(is);
        if (!is)
            return false;
        std::string narrow(n, '\0');
        if (n > 0 && !is.read(narrow.data(), n))
            return false;
        text = CStr::FromAnsi(narrow);
    } else {
        text.Read(is);
    }
    category = bin::Read<std::uint16_t>(is);
    stamp.Read(is);
    return is.good();
}

void WriteRecord(std::ostream& os, const CStr& text, std::uint16_t category, const CTimeStamp& stamp)
{
    bin::Write<std::uint16_t>(os, kRecordVersion);
    text.Write(os);
    bin::Write<std::uint16_t>(os, category);
    stamp.Write(os);
}

bool Accepts(std::int32_t category, const CTimeStamp& stamp, const SFilter& filter)
{
    if (!filter.start.IsNull() && stamp.GetTime64() < filter.start.GetTime64())
        return false;
    if (!filter.end.IsNull() && stamp.GetTime64() > filter.end.GetTime64())
        return false;
    if (filter.categories.empty())
        return false;
    if (filter.useExpression) {
        if (!filter.expression)
            return false;
        const std::string digits = std::to_string(category);
        return std::regex_search(digits, *filter.expression);
    }
    const auto& c = filter.categories;
    if (std::find(c.begin(), c.end(), category) != c.end())
        return true;
    return std::find(c.begin(), c.end(), kCategoryMessagesAndOthers) != c.end() && (category == 2 || category > 4);
}

// --- configuration -----------------------------------------------------------

CInstLogConfig::CInstLogConfig(std::shared_ptr<CInstConfigBase> instConfig) : m_instConfig(std::move(instConfig))
{
    // The built-in events, one per category; each named by its category's text.
    for (std::int32_t id = 0; id <= 5; ++id) {
        auto desc = std::make_shared<SEventDesc>();
        desc->id = id;
        desc->category = id;
        desc->code = 1;
        desc->textId = 2239 + id;
        RegisterEventDesc(desc);
    }
}

std::weak_ptr<CViewFactory> CInstLogConfig::GetViewFactory(int kind) const
{
    const auto found = m_factories.find(kind < 0 ? 0 : kind);
    return found == m_factories.end() ? std::weak_ptr<CViewFactory>() : found->second;
}

void CInstLogConfig::SetViewFactory(int kind, std::shared_ptr<CViewFactory> factory)
{
    m_factories[kind < 0 ? 0 : kind] = std::move(factory);
}

// --- the file ----------------------------------------------------------------

CInstLogFile::CInstLogFile(std::weak_ptr<CConfig> config) : m_config(std::move(config))
{
}

std::string CInstLogFile::GetLogPath() const
{
    const auto config = m_config.lock();
    const auto inst = config ? config->GetInstConfig() : nullptr;
    if (!inst || inst->GetHardwareFolder().empty() || !inst->HasUsableSerial())
        return std::string();
    return inst->GetHardwareFolder() + "/" + inst->GetSerial().ToUtf8() + ".log";
}

std::string CInstLogFile::GetFileSpec() const
{
    const auto config = m_config.lock();
    const auto inst = config ? config->GetInstConfig() : nullptr;
    if (!inst || inst->GetHardwareFolder().empty() || !inst->HasUsableSerial())
        return std::string();
    return inst->GetHardwareFolder() + "/" + inst->GetSerial().ToUtf8() + ".*";
}

IteratorPtr CInstLogFile::CreateIterator(std::size_t maxCount, const SFilter& filter) const
{
    return std::make_shared<CFileIterator>(m_config.lock(), GetLogPath(), maxCount, filter);
}

void CInstLogFile::WriteEntry(const SEntry& entry, std::int32_t param)
{
    const std::string path = GetLogPath();
    bool written = false;
    if (!path.empty()) {
        const std::size_t slash = path.rfind('/');
        os::CreateDirectories(path.substr(0, slash));
        KeepDamagedFileAside(path);
        std::ostringstream record(std::ios::binary);
        WriteRecord(record, entry.text, static_cast<std::uint16_t>(entry.GetCategory()), entry.stamp);
        os::CDiskFile file;
        const bool open = os::FileExists(path) ? file.Open(path, true) : file.CreateNew(path, 0600);
        if (open) {
            file.seekp(0, std::ios::end);
            const std::string bytes = record.str();
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            file.flush();
            written = static_cast<bool>(file);
            written = file.Close() && written;
        }
        m_checkedSize = written ? os::FileSize(path) : -1;
    }
    if (!written)
        CUserMessage::LogText(CStr(CFormat(CStr(kTextAppendFailed)) % CStr::FromUtf8(path) % entry.text));
    else
        RewriteDaily();

    const auto config = m_config.lock();
    const auto inst = config ? config->GetInstConfig() : nullptr;
    if (inst && param != 0 && IsOptionKeySet(kOptionLogToProgramLog))
        CUserMessage::LogText(
            CStr(CFormat(CStr(kTextEntryInProgramLog)) % int(inst->GetUnitNumber()) % inst->GetSerial() % entry.text));
}

// A record torn by an interrupted write would hide every entry appended after
// it. Before the next append the file is read whole once (and again only when
// its size is not the one this log left); a damaged file is first copied aside
// untouched, then the log goes on from its readable records, and the user is
// told where the copy is.
void CInstLogFile::KeepDamagedFileAside(const std::string& path)
{
    const std::int64_t size = os::FileSize(path);
    if (size <= 0 || size == m_checkedSize)
        return;
    std::string bytes;
    if (!os::ReadWholeFile(path, bytes))
        return;
    const SLogScan scan = ScanLog(bytes);
    if (!scan.damaged)
        return;
    std::string readable;
    for (const auto& [begin, end] : scan.spans)
        readable.append(bytes, begin, end - begin);
    const std::string copy = DamagedCopyPath(path);
    std::string error;
    if (!os::WriteFileAtomic(copy, bytes, &error) || !os::WriteFileAtomic(path, readable, &error)) {
        CUserMessage::LogText(CStr(CFormat(CStr(kTextRewriteFailed)) % CStr::FromUtf8(path) % CStr::FromUtf8(error)));
        return;
    }
    const CStr text(CFormat(CStr(kTextDamagedSetAside)) % CStr::FromUtf8(path) % static_cast<int>(scan.firstRecords) %
                    static_cast<int>(scan.records - scan.firstRecords) % CStr::FromUtf8(copy));
    CUserMessage::LogText(text);
    CUserMessage::PostNotice(text);
}

bool CInstLogFile::RewriteDaily()
{
    const auto config = m_config.lock();
    const auto inst = config ? config->GetInstConfig() : nullptr;
    const std::string path = GetLogPath();
    if (!inst || path.empty())
        return false;
    CTimeStamp now;
    const std::int64_t nowSeconds = now.GetTime64();
    const CStr today = now.GetLocaleDate();
    CStr lastUpdate;
    inst->ReadUnitSetting("LogFileUpdate", lastUpdate, CStr(), nullptr, true);
    if (lastUpdate == today)
        return false;

    std::int64_t cutoff[5];
    for (std::size_t c = 0; c < 5; ++c) {
        CStr days;
        inst->ReadUnitSetting(kRetention[c].key, days, CStr(kRetention[c].defaultDays));
        cutoff[c] = nowSeconds - TextToInteger(days) * kSecondsPerDay;
    }

    // Every record, newest first. A file that cannot be read whole (an
    // unreadable file, a record of a newer version, a damaged tail) is left
    // as it is: rewriting it would drop what this program cannot read.
    std::string bytes;
    if (!os::ReadWholeFile(path, bytes))
        return false;
    std::istringstream is(bytes, std::ios::binary);
    std::vector<SEntry> newestFirst;
    std::streamoff readUpTo = 0;
    CStr text;
    std::uint16_t stored = 0;
    CTimeStamp stamp;
    while (ReadRecord(is, text, stored, stamp)) {
        readUpTo = is.tellg();
        SEntry entry;
        entry.desc = config->FindCategoryEvent(stored, -1);
        entry.text = text;
        entry.stamp = stamp;
        newestFirst.push_back(std::move(entry));
    }
    if (readUpTo != static_cast<std::streamoff>(bytes.size())) {
        CUserMessage::LogText(
            CStr(CFormat(CStr(kTextRewriteFailed)) % CStr::FromUtf8(path) % CStr(u"unreadable records")));
        return false;
    }
    std::reverse(newestFirst.begin(), newestFirst.end());

    // The newest entries up to the count are kept whatever their age; older
    // ones only within their category's retention period.
    std::ostringstream out(std::ios::binary);
    for (std::size_t i = newestFirst.size(); i-- > 0;) {
        const SEntry& entry = newestFirst[i];
        const std::int32_t category = entry.GetCategory();
        bool keep = i < kKeptWhateverAge;
        if (!keep && category >= 0 && category <= 4)
            keep = entry.stamp.GetTime64() >= cutoff[category];
        if (keep)
            WriteRecord(out, entry.text, static_cast<std::uint16_t>(category), entry.stamp);
    }
    // The new file replaces the log in one rename: the log is never missing.
    std::string error;
    if (!out || !os::WriteFileAtomic(path, out.str(), &error)) {
        CUserMessage::LogText(CStr(CFormat(CStr(kTextRewriteFailed)) % CStr::FromUtf8(path) % error));
        return false;
    }
    inst->WriteUnitSetting("LogFileUpdate", today);
    m_checkedSize = os::FileSize(path);
    return true;
}

// --- the log -----------------------------------------------------------------

CInstLog::CInstLog(std::shared_ptr<CConfig> config) : m_config(std::move(config))
{
    if (auto file = m_config ? m_config->GetLogFile().lock() : nullptr) {
        m_fileSpec = file->GetFileSpec();
        AddObserver(file.get());
    }
}

void CInstLog::LogEvent(const EventDescPtr& desc, const CTimeStamp& stamp,
                        const std::vector<CFmtNum::SExpandItem>& items, std::int32_t param)
{
    if (!desc || (desc->category == 0 && desc->code == 0))
        return;
    const auto inst = m_config->GetInstConfig();
    const auto* context = dynamic_cast<const CFmtNum::CExpandContext*>(inst.get());
    // The event's values fill the template's tags in order; the entry keeps
    // what the tags took (a number, or the text a text-kind tag produced),
    // not the values as given: a units or inlet tag records nothing, and a
    // value no tag took is not the entry's.
    std::vector<double> values;
    values.reserve(items.size());
    for (const CFmtNum::SExpandItem& item : items)
        values.push_back(item.GetValue()); // a text item counts as 0
    const CFmtNum::SExpandedText expanded = CFmtNum::ExpandFromValues(desc->id, values, context);
    SEntry entry;
    entry.desc = desc;
    entry.text = expanded.GetText();
    // Values beyond the descriptor's parameters have nothing to name them and are left out.
    for (std::size_t i = 0; i < expanded.items.size() && i < desc->params.size(); ++i) {
        const CFmtNum::SExpandItem& item = expanded.items[i];
        SValue value;
        value.number = desc->params[i].number;
        if (item.IsNumber()) {
            value.kind = 0;
            value.formatter = desc->params[i].formatter;
            value.value = item.GetValue();
        } else {
            value.kind = 1;
            value.formatter = &TFormatter<double>::GetDefaultFormatter();
            value.text = item.GetText();
        }
        entry.values.push_back(std::move(value));
    }
    entry.stamp = stamp;
    Notify(entry, param);
}

CKVFrameInterface* CInstLog::CreateLogWindow(CKVViewFrame* frame, int kind)
{
    const std::shared_ptr<CViewFactory> factory = m_config ? m_config->GetViewFactory(kind).lock() : nullptr;
    const std::shared_ptr<CInstLog> self = weak_from_this().lock();
    return factory && self ? factory->CreateView(self, frame) : nullptr;
}

void CInstLog::LogText(std::int32_t category, const CTimeStamp& stamp, const CStr& text, std::int32_t param)
{
    SEntry entry;
    entry.desc = m_config->FindCategoryEvent(category, -1);
    entry.text = text;
    entry.stamp = stamp;
    Notify(entry, param);
}

IteratorPtr CInstLog::CreateIterator(std::size_t maxCount, const SFilter& filter) const
{
    auto file = m_config->GetLogFile().lock();
    return file ? file->CreateIterator(maxCount, filter)
                : std::make_shared<CFileIterator>(nullptr, std::string(), maxCount, filter);
}

void CInstLog::AddObserver(CObserver* observer)
{
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CInstLog::RemoveObserver(CObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void CInstLog::SetLogFileSpec(const std::string& spec)
{
    if (auto file = m_config->GetLogFile().lock())
        file->SetFileSpec(spec);
}

void CInstLog::Notify(const SEntry& entry, std::int32_t param)
{
    const std::vector<CObserver*> observers = m_observers;
    for (CObserver* observer : observers) {
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->OnEntry(entry, param);
    }
}

namespace {
ViewFactoryMaker& FactoryMaker()
{
    static ViewFactoryMaker maker;
    return maker;
}
} // namespace

void SetViewFactoryMaker(ViewFactoryMaker maker)
{
    FactoryMaker() = std::move(maker);
}

std::shared_ptr<CInstLog> MakeInstLog(const std::shared_ptr<CInstConfigBase>& instConfig)
{
    auto config = std::make_shared<CInstLogConfig>(instConfig);
    if (FactoryMaker())
        config->SetViewFactory(0, FactoryMaker()(instConfig));
    config->SetLogFile(std::make_shared<CInstLogFile>(config));
    return std::make_shared<CInstLog>(config);
}

} // namespace NInstLog
