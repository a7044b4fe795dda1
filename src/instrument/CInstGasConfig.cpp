/*
 * Keeps the gas names of a unit's six inlets in step between its configuration data file, the
 * model configuration, an optional name observer and the configuration dialog. Construction loads
 * the names or creates their section, pushes them out and then registers for dialog events. While
 * the dialog is open its choices change only m_names; acceptance saves and pushes them, cancelling
 * brings back the snapshot taken at opening. The attached flag gates every save, and it is set
 * only once the section has been read or is being newly created.
 */
#include "instrument/CInstGasConfig.h"

#include "datafiles/CFileSpec.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/Hub.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/Files.h"

#include <vector>

namespace {
constexpr int kTextReadFailed = 3695;
constexpr int kTextSaveFailed = 3696;
constexpr int kOpenReadOnly = 3;
constexpr int kOpenForWriting = 2;
} // namespace

CInstGasConfig::CInstGasConfig(CInstConfig5130* config, std::shared_ptr<void> owner)
    : CCoordSubset(static_cast<CFileManager*>(nullptr)), CInstConfigData(config, std::move(owner)),
      m_modelConfig(config)
{
    SetAttached(false);
    const std::string path = config ? config->GetConfigDataFileSpec() : std::string();
    if (!path.empty()) {
        bool hasSection = false;
        bool read = false;
        const bool fileExists = os::FileExists(path);
        if (fileExists) {
            // Scoped to this block, so the read-only file object is gone before SaveNames opens
            // the same path for writing.
            CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), kOpenReadOnly);
            hasSection = file.IsLoaded() && file.HasSubset(kSubsetType);
            read = hasSection && file.ReadSubsetDirect(*this);
            // Counting an unloadable file as having a section steers it to the log-only branch
            // below instead of the one that creates and writes.
            if (!file.IsLoaded())
                hasSection = true; // an unreadable file: leave it as it is
        }
        if (read) {
            SetAttached(true);
        } else if (hasSection) {
            SetDefaults();
            CUserMessage::LogText(CStr(CFormat(CStr(kTextReadFailed)) % CStr::FromUtf8(path)));
        } else {
            // A new unit: create the section with six empty names; the
            // simulated analyzer's inlets carry its gases.
            SetDefaults();
            if (config->IsDemoSerial())
                m_names = {u"N2"_s, u"He"_s, u"Ar"_s, u"Kr"_s, u"CO2"_s, u"O2"_s};
            // SaveNames refuses an unattached part, so the flag goes up before the first write and
            // comes down again if that write fails.
            SetAttached(true);
            os::CreateDirectories(config->GetHardwareFolder());
            if (!SaveNames()) {
                SetAttached(false);
                CUserMessage::LogText(CStr(CFormat(CStr(kTextSaveFailed)) % CStr::FromUtf8(path)));
            }
        }
    }
    // Runs after every outcome, so the model configuration gets empty names when nothing could be
    // loaded.
    PushNames();
    Register();
}

CInstGasConfig::~CInstGasConfig() = default;

void CInstGasConfig::SetDefaults()
{
    for (CStr& name : m_names)
        name.Empty();
}

std::uint32_t CInstGasConfig::GetSize() const
{
    // Starts at 1 for the version byte stored ahead of the names.
    std::uint32_t size = 1;
    for (const CStr& name : m_names)
        size += name.GetStreamSize();
    return size;
}

bool CInstGasConfig::ReadBody(std::istream& is)
{
    for (CStr& name : m_names)
        name.Read(is);
    return static_cast<bool>(is);
}

bool CInstGasConfig::WriteBody(std::ostream& os) const
{
    for (const CStr& name : m_names)
        name.Write(os);
    return static_cast<bool>(os);
}

int CInstGasConfig::OnHubRequest(const SHubKey& key, CBaseRequest& request)
{
    if (!request.HasRecordStream())
        return 1;
    return CCoordSubset::OnHubRequest(key, request);
}

bool CInstGasConfig::SaveNames()
{
    const std::string path = m_modelConfig ? m_modelConfig->GetConfigDataFileSpec() : std::string();
    bool saved = false;
    // A true result needs the whole chain: attached, a path, a loaded file, the subset written,
    // then a flush with no failed write.
    if (IsAttached() && !path.empty()) {
        CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), kOpenForWriting);
        if (file.IsLoaded() && file.WriteSubset(*this)) {
            file.Commit();
            saved = file.Flush() && !file.HasFailedWrite();
        }
    }
    return saved;
}

void CInstGasConfig::SetNameObserver(CGasNameObserver* observer)
{
    m_observer = observer;
    // A newly set observer hears all six current names at once rather than waiting for the next
    // change.
    PushNames();
}

void CInstGasConfig::PushNames()
{
    for (int inlet = 0; inlet < CInstConfig5130::kGasInlets; ++inlet) {
        const CStr& name = m_names[static_cast<std::size_t>(inlet)];
        if (m_modelConfig)
            m_modelConfig->SetGasPortName(inlet, name);
        if (m_observer)
            m_observer->OnGasNameChanged(inlet, name);
    }
}

const CStr& CInstGasConfig::GetName(int inlet) const
{
    // Static, because the function returns a reference that must stay valid after an out-of-range
    // call.
    static const CStr empty;
    return inlet >= 0 && inlet < CInstConfig5130::kGasInlets ? m_names[static_cast<std::size_t>(inlet)] : empty;
}

void CInstGasConfig::OnGasChanged(int inlet, const CStr& name)
{
    if (inlet >= 0 && inlet < CInstConfig5130::kGasInlets)
        m_names[static_cast<std::size_t>(inlet)] = name;
}

void CInstGasConfig::OnGasControlChanged(std::uint32_t controlId, const CStr& name)
{
    // Accepts 507 to 512: control 509 gives inlet 2, while 513 is ignored.
    if (controlId >= kFirstGasControl && controlId < kFirstGasControl + CInstConfig5130::kGasInlets)
        OnGasChanged(static_cast<int>(controlId - kFirstGasControl), name);
}

void CInstGasConfig::OnDialogOpening(IInstConfigDialogFields* dialog)
{
    // Taken before the null check, since accepting and cancelling both pop a snapshot even when no
    // window shows the dialog.
    PushSnapshot();
    if (!dialog)
        return;
    // Besides the adsorptives' mnemonics: no gas, and helium, which free
    // space needs whether or not an adsorptive file names it.
    const std::vector<CStr> extra{CStr(), u"He"_s};
    const bool enabled = !(m_modelConfig && m_modelConfig->IsBusy());
    // The callbacks hold this object's address, so it must outlive the dialog's boxes.
    for (int inlet = 0; inlet < CInstConfig5130::kGasInlets; ++inlet)
        dialog->AddGasBox(kFirstGasControl + static_cast<std::uint32_t>(inlet),
                          m_names[static_cast<std::size_t>(inlet)], extra, enabled,
                          [this, inlet](const CStr& name) { OnGasChanged(inlet, name); });
}

void CInstGasConfig::OnDialogAccepted()
{
    PopSnapshot();
    if (!SaveNames())
        CUserMessage::ShowError(CStr(CFormat(CStr(kTextSaveFailed)) %
                                     CStr::FromUtf8(m_modelConfig ? m_modelConfig->GetConfigDataFileSpec() : "")));
    // Pushed even if saving failed, so the accepted names still apply to the running unit.
    PushNames();
}

void CInstGasConfig::OnDialogCancelled()
{
    // Needs no push: the gas boxes changed only m_names.
    RestoreSnapshot();
    PopSnapshot();
}
