#include "instrument/CDiagData5130.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "gasprops/CGasCompressibilityTable.h"
#include "gasprops/CRunningStats.h"
#include "gasprops/GasLaws.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr std::uint8_t kRecordVersion = 1;
constexpr const char* kCycleKey = "RoughingPumpServiceCycle";
constexpr const char* kResetTimeKey = "PumpServiceResetTime";
constexpr std::uint32_t kServiceRefreshMs = 3600000;   // one hour
constexpr double kP0Lowest = 0.0;                      // mmHg, the Po display's limits
constexpr double kP0Highest = 1000.0;

// The leading decimal integer of a settings text (an optional sign, then
// digits), 0 when there is none; 64 bits wide.
std::int64_t LeadingInteger(const CStr& text)
{
    const std::string s = text.ToUtf8();
    return std::strtoll(s.c_str(), nullptr, 10);
}


} // namespace

CDiagData5130::CDiagData5130(CInstrument& instrument)
    : CCoordSubset(static_cast<CFileManager*>(nullptr)),
      CCommOperationNotify(instrument.GetOperation()),
      m_config(instrument.GetConfig())
{
    m_notify.SetHandler(this);
    m_serviceTimer.SetHandler(&m_serviceHandler);
    SetDefaults();
    SetAttached(true);
    ReadSection();
    ReloadServiceDue();
    // A section that cannot be written now is not used for saving: the
    // counts then live in memory only.
    if (!WriteSection())
        m_writable = false;
    Attach();
    m_ready = true;
}

CStr CDiagData5130::GetFilePath() const
{
    return m_config ? CStr::FromUtf8(m_config->GetSetupFileSpec()) : CStr();
}

CStr CDiagData5130::GetFormerFilePath() const
{
    return m_config ? CStr::FromUtf8(m_config->GetConfigDataFileSpec()) : CStr();
}

bool CDiagData5130::ReadSection()
{
    // Earlier versions kept the section in the configuration data file: a
    // state file without it takes the counts from there, and the next save
    // puts them where they belong.
    switch (ReadSectionFrom(GetFilePath())) {
    case EReadResult::kRead: return true;
    case EReadResult::kUnreadable: return false;
    case EReadResult::kAbsent: break;
    }
    return ReadSectionFrom(GetFormerFilePath()) == EReadResult::kRead;
}

CDiagData5130::EReadResult CDiagData5130::ReadSectionFrom(const CStr& path)
{
    if (path.IsEmpty() || !os::FileExists(path.ToUtf8()))
        return EReadResult::kAbsent;
    CSubsetFile file(nullptr, CFileSpec(path), SHubKey(), CFileManager::kOpenReadOnly);
    if (!file.IsLoaded() || !file.HasSubset(kSubsetType))
        return EReadResult::kAbsent;
    if (!file.ReadSubsetDirect(*this)) {
        SetDefaults();
        return EReadResult::kUnreadable;
    }
    return EReadResult::kRead;
}

bool CDiagData5130::WriteSection()
{
    const CStr path = GetFilePath();
    if (!m_writable || path.IsEmpty())
        return false;
    os::CreateDirectories(m_config->GetHardwareFolder());
    return CSubsetFile::WriteOne(CFileSpec(path), *this);
}

CDiagData5130::~CDiagData5130()
{
    m_ready = false;
    m_notify.Stop();
    m_serviceTimer.Stop();
    Detach();
}

void CDiagData5130::SetDefaults()
{
    m_started = m_completed = 0;
    m_rate = 0.0F;
    m_full = m_nextPos = 0;
    m_lastValue = 0.0F;
    m_values.fill(0.0F);
    RecomputeStats();
}

bool CDiagData5130::ReadBody(std::istream& is)
{
    // Each record: its version byte (1), then its body; the first record
    // that fails ends the read (the caller then puts the defaults back).
    auto version = [&is]() { return bin::Read<std::uint8_t>(is) == kRecordVersion && is; };
    if (!version())
        return false;
    m_started = bin::Read<std::int32_t>(is);
    m_completed = bin::Read<std::int32_t>(is);
    if (!is || !version() || !version())
        return false;
    m_rate = bin::Read<float>(is);
    if (!is || !version())
        return false;
    m_full = bin::Read<std::int32_t>(is);
    m_nextPos = bin::Read<std::int32_t>(is);
    m_lastValue = bin::Read<float>(is);
    for (float& v : m_values)
        v = bin::Read<float>(is);
    // A write position outside the ring makes the whole section unreadable
    // (the caller puts the defaults back).
    if (!is || m_nextPos < 0 || m_nextPos >= kRingCapacity)
        return false;
    m_full = m_full != 0 ? 1 : 0;
    RecomputeStats();
    return true;
}

bool CDiagData5130::WriteBody(std::ostream& os) const
{
    bin::Write(os, kRecordVersion);
    bin::Write(os, m_started);
    bin::Write(os, m_completed);
    bin::Write(os, kRecordVersion);   // service due: its values live in the settings file
    bin::Write(os, kRecordVersion);
    bin::Write(os, m_rate);
    bin::Write(os, kRecordVersion);
    bin::Write(os, m_full);
    bin::Write(os, m_nextPos);
    bin::Write(os, m_lastValue);
    for (const float v : m_values)
        bin::Write(os, v);
    return static_cast<bool>(os);
}

void CDiagData5130::Changed()
{
    m_notify.Start(kNotifyMs);
    // Written through at once: the counts are not lost with the program.
    WriteSection();
}

void CDiagData5130::CountAnalysisStarted()
{
    if (!m_ready)
        return;
    ++m_started;
    Changed();
}

void CDiagData5130::CountAnalysisCompleted()
{
    if (!m_ready)
        return;
    ++m_completed;
    Changed();
}

void CDiagData5130::AddNitrogenP0(float value)
{
    if (!m_ready)
        return;
    // A repeat of the last value (the same measurement told again) and 0
    // (no measurement) are not stored; the statistics are recomputed and
    // the observers told either way.
    if (value != m_lastValue && value != 0.0F) {
        m_lastValue = value;
        m_values[static_cast<std::size_t>(m_nextPos)] = value;
        if (++m_nextPos >= kRingCapacity) {
            m_nextPos = 0;
            m_full = 1;
        }
    }
    RecomputeStats();
    Changed();
}

void CDiagData5130::OnDiagValue(float value)
{
    if (!m_ready || value == 0.0F)
        return;
    m_rate = value;
    Changed();
}

std::vector<float> CDiagData5130::GetNitrogenP0Values() const
{
    std::vector<float> out;
    if (m_full)
        out.insert(out.end(), m_values.begin() + m_nextPos, m_values.end());
    out.insert(out.end(), m_values.begin(), m_values.begin() + m_nextPos);
    return out;
}

void CDiagData5130::AddObserver(CObserver* observer)
{
    if (!observer || std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return;
    m_observers.push_back(observer);
    observer->OnDiagDataChanged();
}

void CDiagData5130::RemoveObserver(CObserver* observer)
{
    std::erase(m_observers, observer);
}

void CDiagData5130::OnTimeOut()
{
    const std::vector<CObserver*> observers = m_observers;
    for (CObserver* o : observers)
        o->OnDiagDataChanged();
}

void CDiagData5130::RecomputeStats()
{
    const int count = m_full ? kRingCapacity : m_nextPos;
    m_stats = SP0Stats{};
    if (count <= 0)
        return;
    CRunningStats stats;
    for (int i = 0; i < count; ++i)
        stats.Add(static_cast<double>(m_values[static_cast<std::size_t>(i)]));
    const auto clamp = [](double v) { return std::clamp(v, kP0Lowest, kP0Highest); };
    m_stats.count = count;
    m_stats.mean = clamp(stats.GetMean());
    m_stats.minimum = clamp(stats.GetMin());
    m_stats.maximum = clamp(stats.GetMax());
    m_stats.twoSigma = clamp(2.0 * stats.GetStdDev());
}

float CDiagData5130::OutgasLimit()
{
    // The gas of the 41 cm3 manifold at 1/2400 mmHg and 300 K, by the same
    // gas law as every stored gas amount; an empty table gives Z = 1.
    static const float limit = [] {
        CGasCompressibilityTable ideal;
        return static_cast<float>(GasVolumeToSTP(1.0 / 2400.0, 41.0, 300.0, ideal));
    }();
    return limit;
}

std::array<bool, 5> CDiagData5130::OutgasLamps(float rate, float limit)
{
    const double r = rate;
    const double l = limit;
    std::array<bool, 5> lit{};
    lit[0] = r >= 0.3 * l;
    lit[1] = r >= 0.6 * l;
    lit[2] = r >= 0.9 * l;
    lit[3] = r >= 0.9 * l && r < 1.1 * l;
    lit[4] = r >= 1.1 * l;
    return lit;
}

void CDiagData5130::ReloadServiceDue()
{
    if (!m_config)
        return;
    CStr text;
    m_config->ReadUnitSetting(kCycleKey, text, CStr::FromUtf8(std::to_string(kMaxServiceCycleDays)));
    const std::int64_t cycle = LeadingInteger(text);
    m_cycleDays = cycle <= 0 || cycle > kMaxServiceCycleDays ? kMaxServiceCycleDays : static_cast<int>(cycle);
    // The reset time is read as 64 bits: a 32-bit reading would turn
    // reset times from January 2038 on negative.
    const std::int64_t now = os::GetClock().NowUnix();
    m_config->ReadUnitSetting(kResetTimeKey, text, CStr::FromUtf8(std::to_string(now)));
    m_resetTime = LeadingInteger(text);
    m_config->WriteUnitSetting(kResetTimeKey, text);
    RefreshServiceDue();
}

void CDiagData5130::RefreshServiceDue()
{
    if (!m_config)
        return;
    m_serviceTimer.Start(kServiceRefreshMs);
    const double elapsed = static_cast<double>(os::GetClock().NowUnix() - m_resetTime);
    const int days = static_cast<int>(std::trunc(m_cycleDays - elapsed * (1.0 / 86400.0) + 0.5));
    if (m_daysKnown && days == m_daysLeft)
        return;
    m_daysLeft = days;
    m_daysKnown = true;
    m_notify.Start(kNotifyMs);
}

bool CDiagData5130::ResetRecord(int index)
{
    switch (index) {
    case kRecordCounts:
        m_started = m_completed = 0;
        break;
    case kRecordServiceDue: {
        if (!m_config)
            return false;
        // The cycle is not re-read: only the moment of the service changes.
        m_resetTime = os::GetClock().NowUnix();
        if (!m_config->WriteUnitSetting(kResetTimeKey, CStr::FromUtf8(std::to_string(m_resetTime))))
            return false;
        RefreshServiceDue();
        break;
    }
    case kRecordOutgas:
        m_rate = 0.0F;
        break;
    case kRecordNitrogenP0:
        m_full = m_nextPos = 0;
        m_lastValue = 0.0F;
        m_values.fill(0.0F);
        RecomputeStats();
        break;
    default:
        return false;
    }
    Changed();
    return true;
}
