#include "instrument/CDiagData5130.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "platform/os/Files.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kRecordVersion = 1;


} // namespace

CDiagData5130::CDiagData5130(CInstrument& instrument)
    : CCoordSubset(static_cast<CFileManager*>(nullptr)),
      CCommOperationNotify(instrument.GetOperation()),
      m_config(instrument.GetConfig())
{
    m_notify.SetHandler(this);
    SetDefaults();
    SetAttached(true);
    ReadSection();
    // A section that cannot be written now is not used for saving: the
    // counts then live in memory only.
    if (!WriteSection())
        m_writable = false;
    Attach();
    m_ready = true;
}

CStr CDiagData5130::GetFilePath() const
{
    return m_config ? CStr::FromUtf8(m_config->GetConfigDataFileSpec()) : CStr();
}

bool CDiagData5130::ReadSection()
{
    const CStr path = GetFilePath();
    if (path.IsEmpty() || !os::FileExists(path.ToUtf8()))
        return false;
    CSubsetFile file(nullptr, CFileSpec(path), SHubKey(), CFileManager::kOpenReadOnly);
    if (!file.IsLoaded() || !file.HasSubset(kSubsetType))
        return false;
    if (!file.ReadSubsetDirect(*this)) {
        SetDefaults();
        return false;
    }
    return true;
}

bool CDiagData5130::WriteSection()
{
    const CStr path = GetFilePath();
    if (!m_writable || path.IsEmpty())
        return false;
    os::CreateDirectories(m_config->GetHardwareFolder());
    CSubsetFile file(nullptr, CFileSpec(path), SHubKey(), CFileManager::kOpenWrite);
    if (!file.IsLoaded() || !file.WriteSubset(*this))
        return false;
    file.Commit();
    return file.Flush() && !file.HasFailedWrite();
}

CDiagData5130::~CDiagData5130()
{
    m_ready = false;
    m_notify.Stop();
    Detach();
}

void CDiagData5130::SetDefaults()
{
    m_started = m_completed = 0;
    m_rate = 0.0F;
    m_full = m_nextPos = 0;
    m_lastValue = 0.0F;
    m_values.fill(0.0F);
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
    // A write position outside the ring starts it again.
    if (m_nextPos < 0 || m_nextPos >= kRingCapacity)
        m_nextPos = 0;
    return static_cast<bool>(is);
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
    m_values[static_cast<std::size_t>(m_nextPos)] = value;
    m_lastValue = value;
    if (++m_nextPos >= kRingCapacity) {
        m_nextPos = 0;
        m_full = 1;
    }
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
