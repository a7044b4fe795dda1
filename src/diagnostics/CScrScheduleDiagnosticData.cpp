/*
 * Holds a diagnostic schedule per frequency, reads and writes it as one section of its own file,
 * and tells whether a frequency's daily window is open. The constructor starts from defaults, then
 * reads the file or creates it, and the attached state it sets decides whether Save may write.
 * ReadBody, WriteBody and GetSize describe the same byte layout and must change together. Window
 * times are stored as full time stamps but compared by local time of day alone, and a run mark
 * lasts until ClearPassedHandled finds its window closed.
 */
#include "diagnostics/CScrScheduleDiagnosticData.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfigBase.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"

#include <ctime>
#include <sstream>

namespace {
constexpr std::uint8_t kVersion = 1;
constexpr int kCompactPathChars = 54;
// Bytes of an entry without its test records: two times, the count, three u16.
constexpr std::uint32_t kEntryFixedBytes = 8 + 8 + 4 + 2 + 2 + 2;
// Frequency, weekday, day of the month after the entries.
constexpr std::uint32_t kTrailerBytes = 4 + 2 + 2;
constexpr std::uint32_t kMaxTests = 10000; // a count beyond this is a damaged section

// Local seconds of the day; -1 for a time that cannot be converted.
int LocalSecondsOfDay(std::int64_t time)
{
    // Gives 0 to 86399 on an ordinary day, for example 3723 for 01:02:03; the date is dropped.
    const CTimeStamp stamp(time);
    if (stamp.IsNull())
        return -1;
    const std::tm tm = stamp.ToTm();
    return 3600 * tm.tm_hour + 60 * tm.tm_min + tm.tm_sec;
}
} // namespace

CScrScheduleDiagnosticData::CScrScheduleDiagnosticData(const std::string& path, std::shared_ptr<CInstConfigBase> config,
                                                       const std::string& resultsRoot)
    : CCoordSubset(static_cast<CFileManager*>(nullptr)),
      m_path(path),
      m_config(std::move(config)),
      m_resultsRoot(resultsRoot)
{
    // Must come before the file is touched: a missing file is created from these values, and they
    // remain when reading fails.
    SetDefaults();
    bool attached = false;
    if (!m_path.empty()) {
        if (os::FileExists(m_path))
            attached = ReadFile();
        else
            attached = WriteFile();
    }
    SetAttached(attached);
    if (!attached)
        CUserMessage::PostNoticeOnce(
            (FormatFromResource(kNoticeCannotOpen) % CFileSpec(CStr::FromUtf8(m_path)).GetCompactPath(kCompactPathChars))
                .Str());
    // Runs whether or not the schedule file could be used, since the folders depend only on
    // resultsRoot and the frequency names.
    EnsureResultFolders();
}

std::int64_t CScrScheduleDiagnosticData::DefaultWindowTime()
{
    // A day in 1971 gives a positive value in every time zone, while local midnight on 1 January
    // 1970 is negative east of Greenwich. The -1 for tm_isdst lets mktime decide on summer time.
    std::tm tm{};
    tm.tm_year = 71;
    tm.tm_mon = 0;
    tm.tm_mday = 1;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

std::int64_t CScrScheduleDiagnosticData::TimeOfDay(int secondsOfDay)
{
    std::tm tm{};
    tm.tm_year = 71;
    tm.tm_mon = 0;
    tm.tm_mday = 1;
    // 81000 gives 22 hours, 1350 % 60 = 30 minutes and 0 seconds. 86400 gives hour 24, which
    // mktime carries over to 00:00 of the next day.
    tm.tm_hour = secondsOfDay / 3600;
    tm.tm_min = secondsOfDay / 60 % 60;
    tm.tm_sec = secondsOfDay % 60;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

void CScrScheduleDiagnosticData::SetDefaults()
{
    for (int f = 0; f < kSchedules; ++f)
        ResetEntry(f);
    m_frequency = Monthly;
    m_weekday = 0;
    m_dayOfMonth = 0;
}

void CScrScheduleDiagnosticData::ResetEntry(int frequency)
{
    SSchedule& e = m_entries[Clamp(frequency)];
    // Start and end are equal, so a reset window is open only during the second 00:00:00, both
    // ends being included.
    e.windowStart = e.windowEnd = DefaultWindowTime();
    e.tests.clear();
    e.optionFlag = false;
    e.optionValue = kDefaultPromptMinutes;
    e.runMark = false;
}

std::uint8_t CScrScheduleDiagnosticData::GetVersion() const
{
    return kVersion;
}

std::uint32_t CScrScheduleDiagnosticData::GetSize() const
{
    // The version byte and the trailer come first, then 26 fixed bytes an entry: four entries
    // without tests make 1 + 8 + 4 x 26 = 113.
    std::uint32_t size = 1 + kTrailerBytes;
    for (const SSchedule& e : m_entries) {
        size += kEntryFixedBytes;
        for (const CStr& test : e.tests)
            size += CFileSpec(test).GetSize();
    }
    return size;
}

bool CScrScheduleDiagnosticData::ReadBody(std::istream& is)
{
    for (SSchedule& e : m_entries) {
        e.windowStart = bin::Read<std::int64_t>(is);
        e.windowEnd = bin::Read<std::int64_t>(is);
        const auto n = bin::Read<std::uint32_t>(is);
        // The stream is checked first because n means nothing after a failed read. A count of
        // 10000 still passes, 10001 is refused before the loop starts. Entries already read stay
        // changed on failure; ReadFile restores the defaults.
        if (!is || n > kMaxTests)
            return false;
        e.tests.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            CFileSpec test;
            if (!test.Read(is))
                return false;
            e.tests.push_back(test.GetFullPath());
        }
        e.optionFlag = bin::Read<std::uint16_t>(is) != 0;
        e.optionValue = bin::Read<std::uint16_t>(is);
        e.runMark = bin::Read<std::uint16_t>(is) != 0;
    }
    m_frequency = bin::Read<std::int32_t>(is);
    m_weekday = bin::Read<std::uint16_t>(is);
    m_dayOfMonth = bin::Read<std::uint16_t>(is);
    // Checked before the range corrections, so a truncated section is refused and not patched up
    // with first choices.
    if (!is)
        return false;
    // Out-of-range values of a hand-edited file fall back to the first choice.
    if (m_frequency < Monthly || m_frequency > Once)
        m_frequency = Monthly;
    if (m_weekday > 6)
        m_weekday = 0;
    if (m_dayOfMonth > 30)
        m_dayOfMonth = 0;
    return true;
}

bool CScrScheduleDiagnosticData::WriteBody(std::ostream& os) const
{
    // The order and widths must mirror ReadBody; the count precedes the paths because ReadBody
    // needs it to know where they end.
    for (const SSchedule& e : m_entries) {
        bin::Write<std::int64_t>(os, e.windowStart);
        bin::Write<std::int64_t>(os, e.windowEnd);
        bin::Write<std::uint32_t>(os, static_cast<std::uint32_t>(e.tests.size()));
        for (const CStr& test : e.tests)
            CFileSpec(test).Write(os);
        bin::Write<std::uint16_t>(os, e.optionFlag ? 1 : 0);
        bin::Write<std::uint16_t>(os, e.optionValue);
        bin::Write<std::uint16_t>(os, e.runMark ? 1 : 0);
    }
    bin::Write<std::int32_t>(os, m_frequency);
    bin::Write<std::uint16_t>(os, m_weekday);
    bin::Write<std::uint16_t>(os, m_dayOfMonth);
    return static_cast<bool>(os);
}

bool CScrScheduleDiagnosticData::ReadFile()
{
    // Reload calls this without checking for the file itself, so the test is needed here as well
    // as in the constructor.
    if (m_path.empty() || !os::FileExists(m_path))
        return false;
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(m_path)), SHubKey(), CFileManager::kOpenReadOnly);
    // Only a file that cannot be loaded gives false. A missing or unreadable section still counts
    // as success, so the object stays attached and a later Save can write the file.
    if (!file.IsLoaded())
        return false;
    if (!file.HasSubset(kSubsetType)) {
        SetDefaults();
        return true; // a file without the section: the defaults
    }
    if (!file.ReadSubsetDirect(*this)) {
        SetDefaults();
        return true; // an unreadable section gives the defaults, the file stays usable
    }
    return true;
}

bool CScrScheduleDiagnosticData::WriteFile()
{
    if (m_path.empty())
        return false;
    os::CreateDirectories(CFileSpec(CStr::FromUtf8(m_path)).NativeFolder());
    return CSubsetFile::WriteOne(CFileSpec(CStr::FromUtf8(m_path)), *this);
}

bool CScrScheduleDiagnosticData::Reload()
{
    SetDefaults();
    const bool ok = ReadFile();
    // Has to follow ReadFile, which brings the stored marks back. Marks whose window has closed
    // since are dropped in memory; the file keeps them until the next Save.
    ClearPassedHandled(os::GetClock().NowUnix());
    return ok;
}

bool CScrScheduleDiagnosticData::Save()
{
    return IsAttached() && WriteFile();
}

CScheduleDiagnosticData::SSchedule& CScrScheduleDiagnosticData::Schedule(int index)
{
    // The caller gets the entry itself and edits it in place, which reaches the file only through
    // Save. An index out of range is clamped: -1 gives Monthly, 7 gives Once.
    return m_entries[Clamp(index)];
}

bool CScrScheduleDiagnosticData::IsEmpty() const
{
    for (const SSchedule& e : m_entries)
        if (!e.tests.empty())
            return false;
    return true;
}

int CScrScheduleDiagnosticData::GetTestCount(int frequency) const
{
    return static_cast<int>(m_entries[Clamp(frequency)].tests.size());
}

void CScrScheduleDiagnosticData::SetWeekday(int weekday)
{
    // A value out of range becomes 0 and is not clamped to the nearest end, so 7 gives Sunday, as
    // in ReadBody.
    m_weekday = static_cast<std::uint16_t>(weekday < 0 || weekday > 6 ? 0 : weekday);
}

void CScrScheduleDiagnosticData::SetDayOfMonth(int day)
{
    // Days count from 0, so 30 is the 31st and 31 falls back to the first.
    m_dayOfMonth = static_cast<std::uint16_t>(day < 0 || day > 30 ? 0 : day);
}

bool CScrScheduleDiagnosticData::IsWindowOpen(int frequency, std::int64_t now) const
{
    const SSchedule& e = m_entries[Clamp(frequency)];
    const int s = LocalSecondsOfDay(e.windowStart);
    const int end = LocalSecondsOfDay(e.windowEnd);
    const int t = LocalSecondsOfDay(now);
    // With 22:00 to 02:00, s is 79200 and end is 7200: 23:00 (82800) passes the first test, 01:00
    // (3600) the second, and noon (43200) neither.
    if (end < s) // spans midnight
        return t >= s || t <= end;
    return s <= t && t <= end;
}

void CScrScheduleDiagnosticData::ClearPassedHandled(std::int64_t now)
{
    // Only a closed window lets go of its mark: clearing it while the window
    // is still open (after midnight's end-of-day comparison) would offer the
    // same run twice in one window.
    for (int f = 0; f < kSchedules; ++f)
        if (m_entries[f].runMark && !IsWindowOpen(f, now))
            m_entries[f].runMark = false;
}

CStr CScrScheduleDiagnosticData::FrequencyName(int frequency)
{
    // The check keeps the sum below within the four texts; Daily, for example, gives 2800 + 2 =
    // 2802.
    if (frequency < Monthly || frequency > Once)
        return CStr();
    return CStr(kFirstFrequencyText + frequency);
}

CStr CScrScheduleDiagnosticData::GetResultsFolder(int frequency) const
{
    const CStr name = FrequencyName(frequency);
    // An empty name or root gives an empty result, which EnsureResultFolders skips; it also makes
    // the call to back() below valid.
    if (name.IsEmpty() || m_resultsRoot.empty())
        return CStr();
    std::string folder = m_resultsRoot;
    // The slash is added only when the root lacks one, so "service/userdiag" and
    // "service/userdiag/" lead to the same folder. The result ends in a slash as well.
    if (folder.back() != '/')
        folder += '/';
    return CStr::FromUtf8(folder + name.ToUtf8() + "/");
}

void CScrScheduleDiagnosticData::EnsureResultFolders() const
{
    for (int f = Monthly; f <= Once; ++f) {
        const CStr folder = GetResultsFolder(f);
        if (!folder.IsEmpty() && !os::DirectoryExists(folder.ToUtf8()))
            os::CreateDirectories(folder.ToUtf8());
    }
}
