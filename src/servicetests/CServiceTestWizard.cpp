/*
 * Drives a service test from choosing a sample to running it, as a small state machine that owns
 * one state object at a time. A button press goes to the current state; a key is looked up in the
 * transition table and ends in SetState or Close. SetState replaces the state object, sets the
 * buttons, tells the view and saves the record. The sample list belongs to the wizard and outlives
 * the states that work on it. The constructor reads the saved record and may already leave a
 * resumed run in place, which a call to Start would replace with a new selection.
 */
#include "servicetests/CServiceTestWizard.h"

#include "datafiles/CCoordSubset.h"
#include "datafiles/CRecordSection.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/Hub.h"
#include "foundation/BinaryIO.h"
#include "instrument/CInstConfig5130.h"
#include "link/CScrCommTransport.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "servicetests/CServiceTestAnalysisState.h"
#include "servicetests/CServiceTestSamplesData.h"
#include "servicetests/CServiceTestSelectSamplesState.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// Open modes of the configuration data file.
constexpr int kOpenReadOnly = 3;
constexpr int kOpenForWriting = 2;

SServiceTestRestartHooks g_restartHooks;

} // namespace

// The hooks are shared by all wizards and read at the moment of counting. Install them before the
// first wizard is made, because a run resumed in the constructor is counted there.
void SetServiceTestRestartHooks(SServiceTestRestartHooks hooks)
{
    g_restartHooks = std::move(hooks);
}

CServiceTestWizard::CServiceTestWizard(EServiceTestKind kind, SServiceTestUnit unit)
    : m_kind(kind), m_unit(std::move(unit))
{
    m_samples = std::make_shared<CServiceTestSamplesData>(m_unit.config ? m_unit.config->GetScriptFlavourIndex() : 0);
    m_samples->SetDefaults();
    // A record of an older layout is not read: the defaults stay.
    m_section = std::make_unique<CRecordSection>(CRecordSection::SOwner{
        [this] { return GetRecordType(); }, kRecordVersion, false, [this] { SetRecordDefaults(); },
        [this] { return GetRecordSize(); }, [this](std::istream& is) { return ReadRecord(is); },
        [this](std::ostream& os) { return WriteRecord(os); }});
    AddTransition(0, 0, 1);
    AddTransition(1, 3, 0);
    AddTransition(1, 1, 2);
    AddTransition(2, 1, 1);
    AddTransition(2, 2, 1);
    AddTransition(2, 0, 2);
    AddTransition(2, 3, 0);
    // Initialize runs inside the constructor, so its calls to Reserve and SetButtonsForState reach
    // this class's versions and not a derived class's overrides.
    Initialize();
}

CServiceTestWizard::~CServiceTestWizard()
{
    *m_alive = false;
    // View and header are dropped before the state is stopped, so nothing done from here on can
    // call back into a window through the wizard.
    m_view = nullptr;
    m_header = nullptr;
    if (m_state)
        m_state->Stop();
    m_state.reset();
    if (m_reserved)
        Release();
    // The program goes: its restart entry no longer counts this test (a
    // program that dies keeps the entry and takes the run up at its start).
    CountForRestart(false);
}

// ---- the saved record --------------------------------------------------------

std::uint16_t CServiceTestWizard::GetRecordType() const
{
    return servicetest::SubsetType(m_kind);
}

void CServiceTestWizard::SetRecordDefaults()
{
    m_samples->SetDefaults();
    m_dest.SetDefaults();
    // Diagnostics report beside their results.
    if (m_kind == EServiceTestKind::UserDiagnostics || m_kind == EServiceTestKind::ScheduledDiagnostics)
        if (CFileSubsystem* files = GetFileSubsystem(); files && files->HasDirectoryKind(servicetest::kUserDiagFolder)) {
            // Only the folder is replaced; the file name set by the defaults stays. When the
            // folder kind is not known, the default destination is left as it is.
            CFileSpec path = m_dest.GetFileSpec();
            path.SetFolder(files->GetSelectorInfo(servicetest::kUserDiagFolder).GetFolder());
            m_dest.SetFileSpec(path);
        }
    m_fileCounter = 0;
}

std::uint32_t CServiceTestWizard::GetRecordSize() const
{
    // The size is found by writing the whole record to memory and counting the bytes, so it
    // follows the current state: in state 2 it includes the run's part.
    std::ostringstream os;
    WriteRecord(os);
    return static_cast<std::uint32_t>(os.str().size());
}

bool CServiceTestWizard::WriteRecord(std::ostream& os) const
{
    m_samples->Write(os);
    m_dest.Write(os);
    bin::Write<std::uint16_t>(os, m_fileCounter);
    const CServiceTestAnalysisState* run = GetRunState();
    // State 2 is written only when a run object exists to write its part after the id, since
    // ReadRecord expects that part there. The closed state, -1, is saved as 0; cast directly to 16
    // bits it would become 65535.
    const int id = m_stateId == kStateRun && !run ? kStateNone : m_stateId;
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(id < 0 ? kStateNone : id));
    if (id == kStateRun)
        run->Save(os);
    return static_cast<bool>(os);
}

bool CServiceTestWizard::ReadRecord(std::istream& is)
{
    // The fields must be read in the order WriteRecord writes them. A failure here can leave the
    // sample list or the destination already changed, but the counter is taken over only once both
    // numbers have been read.
    if (!m_samples->Read(is) || !m_dest.Read(is))
        return false;
    std::uint16_t counter = 0;
    std::uint16_t id = 0;
    if (!bin::ReadInto(is, counter) || !bin::ReadInto(is, id))
        return false;
    m_fileCounter = counter;
    // Only a run the analyzer still runs is taken up again; a saved
    // selection (state 1) is never re-created.
    if (id != kStateRun || !m_unit.transport || m_unit.transport->GetScriptState() == 0)
        return true;
    // The run is loaded into a local object and becomes the state only when Load succeeds;
    // otherwise the wizard stays without a state and the rest of the record still counts. SetState
    // is not used because it would start the run afresh.
    auto run = std::make_unique<CServiceTestAnalysisState>(*this);
    if (!run->Load(is))
        return true;
    m_state = std::move(run);
    m_stateId = kStateRun;
    return true;
}

bool CServiceTestWizard::SaveRecord()
{
    // m_loading is true from construction until Initialize has finished reading, so a half-read
    // record cannot overwrite the saved one.
    if (m_loading || !IsPersistent() || !m_unit.config)
        return false;
    const std::string path = m_unit.config->GetSetupFileSpec();
    if (path.empty())
        return false;
    os::CreateDirectories(m_unit.config->GetHardwareFolder());
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), kOpenForWriting);
    if (!file.IsLoaded() || !file.WriteSubset(*m_section))
        return false;
    file.Commit();
    return file.Flush() && !file.HasFailedWrite();
}

void CServiceTestWizard::Initialize()
{
    m_loading = true;
    SetRecordDefaults();
    // The record is a section of the unit's state file, beside the degas
    // positions' and the calibrations'; the configuration data file is read
    // when the state file has none, since that is where earlier versions of
    // the program kept it (a test running across the update goes on).
    std::vector<std::string> places;
    if (m_unit.config)
        places = {m_unit.config->GetSetupFileSpec(), m_unit.config->GetConfigDataFileSpec()};
    // The first file that holds a section of this type decides. If reading that section fails, the
    // loop still ends and the second file is not tried.
    for (const std::string& path : places) {
        if (path.empty() || !os::FileExists(path))
            continue;
        CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), kOpenReadOnly);
        if (!file.IsLoaded() || !file.HasSubset(GetRecordType()))
            continue;
        if (!file.ReadSubsetDirect(*m_section)) {
            m_state.reset();
            m_stateId = kStateNone;
        }
        break;
    }
    // A run of the last program that the analyzer still runs goes on: the
    // sample is opened again and the monitor watches the script again.
    auto* run = GetRunState();
    if (IsPersistent() && run && run->Resume()) {
        Reserve();
        CountForRestart(true);
        SetButtonsForState(kStateRun);
    } else {
        // Without a run to resume, the state and sample list go back to idle, but the report
        // destination and file counter keep what the record gave them, so numbering carries on.
        m_state.reset();
        m_stateId = kStateNone;
        m_samples->ReleaseAllSamples();
        m_samples->SetDefaults();
    }
    m_loading = false;
    SaveRecord();
}

void CServiceTestWizard::CountForRestart(bool on)
{
    // A repeated call with the same value does nothing, so the begin and end hooks alternate. For
    // example, Close followed by the destructor calls the end hook once.
    if (on == m_counted)
        return;
    m_counted = on;
    const auto& hook = on ? g_restartHooks.begin : g_restartHooks.end;
    if (hook)
        hook();
}

CServiceTestSelectSamplesState* CServiceTestWizard::GetSelectState() const
{
    return dynamic_cast<CServiceTestSelectSamplesState*>(m_state.get());
}

CServiceTestAnalysisState* CServiceTestWizard::GetRunState() const
{
    return dynamic_cast<CServiceTestAnalysisState*>(m_state.get());
}

std::unique_ptr<CServiceTestStateBase> CServiceTestWizard::CreateState(int id)
{
    if (id == kStateSelect) {
        // Each return to the selection begins with a default sample list. The run branch leaves
        // the list alone, so run again (2-0-2) finds the same sample.
        m_samples->SetDefaults();
        return std::make_unique<CServiceTestSelectSamplesState>(*this);
    }
    if (id == kStateRun) {
        auto run = std::make_unique<CServiceTestAnalysisState>(*this);
        run->SetHeader(m_header);
        return run;
    }
    return nullptr;
}

void CServiceTestWizard::SetHeader(IServiceTestHeader* header)
{
    m_header = header;
    if (CServiceTestAnalysisState* run = GetRunState())
        run->SetHeader(header);
}

void CServiceTestWizard::SetState(int id, bool start)
{
    // The old state is stopped and destroyed before the next one is made, because both work on the
    // same sample list.
    if (m_state) {
        m_state->Stop();
        m_state.reset();
    }
    m_stateId = id;
    m_state = CreateState(id);
    // This must follow CreateState: the buttons depend on the new state object, through CanRun or
    // IsFinished.
    SetButtonsForState(id);
    // The page of a state is made once the state has started (the run's
    // page shows the sample the run state loads).
    if (m_state && start)
        m_state->Start();
    // Start may itself have moved the wizard on. The view was then told of the newer state
    // already, and reporting this id would be out of date.
    if (m_view && m_stateId == id)
        m_view->OnWizardStateChanged(id);
    ButtonsChanged();
    SaveRecord();
}

void CServiceTestWizard::Start()
{
    SetState(kStateSelect, true);
    if (IsPersistent())
        CountForRestart(true);
    Reserve();
    SaveRecord();
}

void CServiceTestWizard::Close()
{
    if (m_state) {
        m_state->Stop();
        m_state.reset();
    }
    // The state id is set before SaveRecord, so the record on disk says idle and the next wizard
    // does not try to resume this test.
    m_stateId = kStateClosed;
    m_samples->ReleaseAllSamples();
    m_samples->SetDefaults();
    SaveRecord();
    Release();
    if (!m_loading)
        CountForRestart(false);
    if (m_view)
        m_view->OnWizardClosed();
}

void CServiceTestWizard::OnButton(int n)
{
    // The run button follows the sample list, which the page changes
    // without the wizard: look again before the press counts.
    if (m_stateId == kStateSelect)
        SetButtonsForState(kStateSelect);
    if (!IsButtonVisible(n) || !IsButtonEnabled(n))
        return;
    if (m_state)
        m_state->OnButton(n);
}

void CServiceTestWizard::OnButtonKey(int key)
{
    for (const STransition& t : m_transitions) {
        // A closed wizard (-1) is looked up as state 0, so key 0 opens the selection again from
        // either. A key without a matching row does nothing.
        if (t.from != (m_stateId < 0 ? 0 : m_stateId) || t.key != key)
            continue;
        if (t.to == 0)
            Close();
        else
            SetState(t.to, true);
        // The search must end after one move, since m_stateId has changed. In state 1, key 1 takes
        // row 1-1-2; going on, row 2-1-1 would match the same key and lead straight back to state
        // 1.
        return;
    }
}

void CServiceTestWizard::RaiseKey(int key)
{
    // The weak pointer drops the call if the wizard is destroyed before the event loop gets to it.
    // The key is matched against the state at that later time, not the state that raised it.
    os::PostWhileAlive(std::weak_ptr<bool>(m_alive), [this, key]() { OnButtonKey(key); });
}

void CServiceTestWizard::OnUnitLost(const CStr& unitTitle, const CStr& cause)
{
    if (CServiceTestAnalysisState* run = m_stateId == kStateRun ? GetRunState() : nullptr)
        run->EndForLostUnit(unitTitle, cause);
}

void CServiceTestWizard::PostStart()
{
    os::PostWhileAlive(std::weak_ptr<bool>(m_alive), [this]() { Start(); });
}

void CServiceTestWizard::Reserve()
{
    // The flag is set even without a configuration, where IsReserved has nothing else to go by. It
    // also makes the destructor release what is still held.
    m_reserved = true;
    CInstConfig5130* config = m_unit.config.get();
    if (!config)
        return;
    switch (m_kind) {
    case EServiceTestKind::ServiceTest: config->SetAnalysisSideReserved(); break;
    case EServiceTestKind::DegasServiceTest: config->SetDegasSideReserved(); break;
    default:
        config->SetAnalysisSideReserved();
        config->SetDegasSideReserved();
        break;
    }
}

void CServiceTestWizard::Release()
{
    m_reserved = false;
    CInstConfig5130* config = m_unit.config.get();
    if (!config)
        return;
    // These cases must mirror those of Reserve, or a side of the instrument would stay reserved
    // after the test.
    switch (m_kind) {
    case EServiceTestKind::ServiceTest: config->ClearAnalysisSideReserved(); break;
    case EServiceTestKind::DegasServiceTest: config->ClearDegasSideReserved(); break;
    default:
        config->ClearAnalysisSideReserved();
        config->ClearDegasSideReserved();
        break;
    }
}

bool CServiceTestWizard::IsReserved() const
{
    const CInstConfig5130* config = m_unit.config.get();
    // With a configuration, the answer is the instrument's own busy state for the sides this kind
    // uses, and m_reserved is not consulted.
    if (!config)
        return m_reserved;
    switch (m_kind) {
    case EServiceTestKind::ServiceTest: return config->IsBusyFor(0);
    case EServiceTestKind::DegasServiceTest: return config->IsBusyFor(1);
    default: return config->IsBusy();
    }
}

CStr CServiceTestWizard::GetButtonText(int n) const
{
    return n >= 0 && n < kButtons ? CStr(m_captions[static_cast<std::size_t>(n)]) : CStr();
}

void CServiceTestWizard::ShowButton(int n, bool show)
{
    if (n >= 0 && n < kButtons)
        m_visible[static_cast<std::size_t>(n)] = show;
}

void CServiceTestWizard::EnableButton(int n, bool enable)
{
    if (n >= 0 && n < kButtons)
        m_enabled[static_cast<std::size_t>(n)] = enable;
}

void CServiceTestWizard::SetButtonText(int n, int textNumber)
{
    if (n >= 0 && n < kButtons)
        m_captions[static_cast<std::size_t>(n)] = textNumber;
}

void CServiceTestWizard::SetButtonsForState(int id)
{
    if (id == kStateSelect) {
        SetButtonText(0, servicetest::kTextBack);
        SetButtonText(1, servicetest::kTextStart);
        SetButtonText(3, servicetest::kTextClose);
        ShowButton(0, true);
        ShowButton(1, true);
        ShowButton(2, false);
        ShowButton(3, true);
        EnableButton(0, false);
        const CServiceTestSelectSamplesState* select = GetSelectState();
        EnableButton(1, select && select->CanRun());
        EnableButton(3, true);
    } else if (id == kStateRun) {
        const CServiceTestAnalysisState* run = GetRunState();
        // The flags are worked out here and stored, so the change from running to finished shows
        // only when this is called again. While the run goes on, buttons 0 and 1 are greyed but
        // keep their earlier captions and visibility.
        const bool finished = run && run->IsFinished();
        SetButtonText(2, servicetest::kTextCancel);
        ShowButton(2, true);
        EnableButton(0, finished);
        EnableButton(1, finished);
        EnableButton(2, !finished);
        EnableButton(3, finished);
        if (finished) {
            SetButtonText(0, servicetest::kTextRunAgain);
            SetButtonText(1, servicetest::kTextNext);
            ShowButton(0, true);
            ShowButton(1, true);
        }
    }
    ButtonsChanged();
}

void CServiceTestWizard::ButtonsChanged()
{
    if (m_view)
        m_view->OnButtonsChanged();
    if (m_header)
        m_header->RefreshRunCommands();
}
