/*
 * Drives the volume calibration as a state machine whose current state, type and run settings sit
 * in m_saved, so that nearly each change of state ends in a write to disk. Button presses move it
 * from the choice page over the conditions to a running script, and reports from the script
 * channel move it on from there to the results or back to idle. Recorded runs arrive through
 * RequestData and OnReply, one request at a time, and collect in m_runs. Every way of finishing
 * with volumes passes through Store, which ends in Close. Reserving the analysis side and counting
 * for a restart are each paired by a flag, so every exit can undo them just once.
 */
#include "calibration_ui/CCalVolumeWizzard.h"

#include "calibration/SavedStateText.h"
#include "calibration/CalibrationPayloads.h"
#include "calibration_ui/CCalVolumeCondView.h"
#include "calibration_ui/CCalVolumeOperView.h"
#include "calibration_ui/CCalVolumeTypeView.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CRecordSection.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/Hub.h"
#include "forms/CWizzardButtonView.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/InstLog.h"
#include "link/CScrCommTransport.h"
#include "link/CScrRecordBlock.h"

#include <sstream>
#include <string>

namespace {

constexpr int kVolTextNext = 2026;
constexpr int kVolTextCancel = 2027;
constexpr int kVolTextStart = 2030;
// "Finish", as the monitors' last button: button 0 stores the volumes, so
// it must not read as a way out.
constexpr int kVolTextFinish = 2032;
constexpr int kVolTextNoNitrogen = 30009;
constexpr int kVolTextCancelLog = 30017;
constexpr int kVolTextNotice = 30051;
constexpr int kVolTextLogRecord = 30065;
constexpr int kVolTextLogEntered = 30066;
constexpr int kVolTextLogLastRun = 30067;
constexpr int kVolTextLogMean = 30068;
constexpr std::int32_t kVolScriptSteps = 65535;
// Where earlier versions of the program kept the saved state.
constexpr const char* kVolSettingsKey = "CalMon1358";
constexpr int kVolOpenForWriting = 2;

// A volume in the log: its text in the user's volume unit, with the unit.
CStr VolVolume(double v)
{
    const DSysVolume volume(v);
    CStr text = volume.GetDisplayText().Trim();
    text.AppendChar(u' ');
    text.Append(volume.GetUnitsText().Trim());
    return text;
}

} // namespace

// The bases and the earlier initializers read context.script before context is moved into
// m_context: bases are initialized before members, whatever order the list shows.
CCalVolumeWizzard::CCalVolumeWizzard(SCalTypeContext context, CCommOperation* operation)
    : CScrStateNotify(context.script),
      CScrDataNotify(context.script),
      m_context(std::move(context)),
      m_operation(operation)
{
    // A state read from the state file is written back at once; one that
    // cannot be written back counts as not read: a run taken up from it
    // could keep none of its later states.
    if (LoadState() && !WriteState())
        m_saved.SetDefaults();
    CScrCommTransport* script = m_context.script;
    // Both conditions are needed. A saved running state with the script at 0 means the run ended
    // while the program was away, and a saved results state cannot be shown again because the runs
    // themselves are not part of m_saved; both fall back to idle.
    if (m_saved.state == kRunning && script && script->GetScriptState() != 0) {
        // The analyzer still measures: take the run up again.
        Resume();
        Reserve();
        BeginRestartResume();
        // Remembers that BeginRestartResume was called, so that the matching EndRestartResume runs
        // once, whether the run ends in OnScriptState, Close or the destructor.
        m_counted = true;
        EnableButton(0, false);
        // No frame exists yet, so OnFrameOpened finishes the resume by updating the buttons;
        // without this flag it would do nothing for a wizard that is not idle.
        m_resumePending = true;
        m_prompt = std::make_unique<CCalibConfirmCancel>(*this, m_context.log, CStr(kVolTextCancelLog), CStr(), CStr());
    } else {
        m_saved.state = kIdle;
    }
    SaveState();
    ShowButton(1, false);
    ShowButton(2, false);
    SetButtonText(0, CStr(kVolTextStart));
    SetButtonText(3, CStr(kVolTextCancel));
    // Attached only after state, prompt and flags are settled, because the callbacks act on
    // m_saved.state.
    CScrStateNotify::Attach();
    CScrDataNotify::Attach();
}

CCalVolumeWizzard::~CCalVolumeWizzard()
{
    // Detached first, so that no report reaches a half-destroyed wizard. Unlike Close, the
    // destructor does not write the state: a run still going stays stored as running, which is
    // what lets the next constructor take it up.
    CScrStateNotify::Detach();
    CScrDataNotify::Detach();
    m_prompt.reset();
    Release();
    if (m_counted)
        EndRestartResume();
}

// ---------------------------------------------------------------- saved state

namespace {

// The saved state as section 1358 of the unit's state file.
CRecordSection VolStateSection(CCalVolumeState& state)
{
    // The lambdas hold a reference to state, so the section must not outlive it. The version is
    // passed separately and the body is one byte shorter than the whole state, 17 - 1 = 16; the
    // hex copy in the settings goes through Read and Write instead.
    return CRecordSection(CRecordSection::SOwner{
        [] { return CCalVolumeState::kSubsetType; }, state.GetVersion(), true, [&state] { state.SetDefaults(); },
        [&state] { return state.GetSize() - 1; }, [&state](std::istream& is) { return state.ReadBody(is); },
        [&state](std::ostream& os) { return state.WriteBody(os); }});
}

} // namespace

// Looks in the state file first and in the settings second. Each path that returns false leaves
// m_saved at its defaults, so a partly read state is never used.
bool CCalVolumeWizzard::LoadState()
{
    m_saved.SetDefaults();
    if (!m_context.config)
        return false;
    const std::string path = m_context.config->GetSetupFileSpec();
    if (!path.empty() && CFileSpec(CStr::FromUtf8(path)).FileExists()) {
        CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), CFileManager::kOpenReadOnly);
        // A file without the section falls through to the settings, but a section that is there
        // and cannot be read ends the search: an older copy must not stand in for it.
        if (file.IsLoaded() && file.HasSubset(CCalVolumeState::kSubsetType)) {
            CRecordSection section = VolStateSection(m_saved);
            if (!file.ReadSubsetDirect(section)) {
                m_saved.SetDefaults();
                return false;
            }
            return true;
        }
    }
    // Earlier versions of the program kept the state as hex text in the
    // unit's settings (a measurement running across the update goes on),
    // and so does a unit without a usable serial, which has no state file.
    CStr text;
    m_context.config->ReadUnitSetting(kVolSettingsKey, text, CStr());
    std::string bytes;
    if (!HexTextToBytes(text.ToUtf8(), bytes))
        return false; // damaged: the defaults
    if (bytes.empty())
        return false;
    std::istringstream is(bytes);
    if (!m_saved.Read(is)) {
        m_saved.SetDefaults();
        return false;
    }
    return true;
}

void CCalVolumeWizzard::SaveState()
{
    WriteState();
}

// Writes to the state file, or to the settings when the unit has no path for one. LoadState tries
// the same two places, so a change to one must be matched in the other.
bool CCalVolumeWizzard::WriteState()
{
    if (!m_context.config)
        return false;
    const std::string path = m_context.config->GetSetupFileSpec();
    if (path.empty()) {
        std::ostringstream os;
        m_saved.Write(os);
        m_context.config->WriteUnitSetting(kVolSettingsKey, CStr::FromUtf8(BytesToHexText(os.str())));
        return true;
    }
    CFileSpec(CStr::FromUtf8(path)).CreateFolder();
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), kVolOpenForWriting);
    CRecordSection section = VolStateSection(m_saved);
    // The chain stops at the first failure and returns before the settings are touched, so a copy
    // kept there survives until the file has really been written.
    if (!file.IsLoaded() || !file.WriteSubset(section) || !file.Commit() || !file.Flush())
        return false;
    // The state file holds it now; the settings' copy would only mislead.
    CStr old;
    m_context.config->ReadUnitSetting(kVolSettingsKey, old, CStr());
    // Checked first so that the settings are written only when there is something to clear, not at
    // every change of state.
    if (!old.IsEmpty())
        m_context.config->WriteUnitSetting(kVolSettingsKey, CStr());
    return true;
}

// Changes the state in memory only. Callers set everything that belongs to the new state and then
// call SaveState, so that a single write holds a consistent set.
void CCalVolumeWizzard::SetState(std::uint16_t state)
{
    m_saved.state = state;
}

// The flag makes repeated calls harmless and lets Release give back only a reservation this wizard
// made.
void CCalVolumeWizzard::Reserve()
{
    if (m_context.config && !m_reserved) {
        m_context.config->SetAnalysisSideReserved();
        m_reserved = true;
    }
}

void CCalVolumeWizzard::Release()
{
    if (m_context.config && m_reserved) {
        m_context.config->ClearAnalysisSideReserved();
        m_reserved = false;
    }
}

// ---------------------------------------------------------------- the run

bool CCalVolumeWizzard::HasRecordVolumes() const
{
    return m_context.service && m_context.service->GetRecord().HasVolumeCalibration();
}

// Begins a fresh calibration on the choice page; nothing from an earlier pass through the wizard
// may remain, hence the cleared runs, N and request flag.
void CCalVolumeWizzard::Start()
{
    CWizzardHandler::Start();
    Reserve();
    SetState(kChoice);
    // The entered volumes start out equal to the record's, so the user edits the present values
    // instead of filling empty fields.
    if (m_context.service) {
        const CCalDat& record = m_context.service->GetRecord();
        const double high = record.Block().Float(calblock::kHighVolume);
        const double low = record.Block().Float(calblock::kLowVolume);
        m_recordHigh = high;
        m_enteredHigh = high;
        m_recordLow = low;
        m_enteredLow = low;
        m_referenceVolume = record.GetReferenceVolume();
    }
    m_saved.referenceTemperature = DRefTemp::GetStaticFormatter().GetDefault();
    m_saved.repetitions = UCalRepeatCount::GetStaticFormatter().GetDefault();
    // Without a volume calibration in the record there is nothing to keep.
    m_saved.type = HasRecordVolumes() ? kRecord : kMeasure;
    m_runs.Clear();
    m_saved.runsAveraged = 0;
    m_dataRequested = false;
    SetButtonText(0, CStr(kVolTextStart));
    SetButtonText(3, CStr(kVolTextCancel));
    UpdateCaption();
    EnableButton(0, true);
    UpdateButtons();
    SaveState();
}

// TypeMember lets the page write the type directly, so this call matters mainly for the caption.
// The choice reaches the disk with the next SaveState.
void CCalVolumeWizzard::SetType(EType type)
{
    m_saved.type = type;
    UpdateCaption();
}

void CCalVolumeWizzard::UpdateCaption()
{
    // The state has to be tested before the type, since kMeasure and kLastRun are both 2: on the
    // choice page 2 leads on and reads "Next", on the results page it stores and reads "Finish".
    // While running, the caption stays as it was.
    if (m_saved.state == kChoice)
        SetButtonText(0, CStr(m_saved.type == kMeasure ? kVolTextNext : kVolTextFinish));
    else if (m_saved.state == kResults)
        SetButtonText(0, CStr(kVolTextFinish));
    else if (m_saved.state == kConditions)
        SetButtonText(0, CStr(kVolTextStart));
}

void CCalVolumeWizzard::OnPageErrors(bool hasErrors)
{
    // During a run button 0 stays disabled whatever the page reports, so a second script cannot be
    // started from it.
    if (m_saved.state != kRunning)
        EnableButton(0, !hasErrors);
}

void CCalVolumeWizzard::OnButton(int n)
{
    if (n == 0)
        OnButton0();
    else if (n == 3)
        OnButton3();
}

// Chooses the action by state and type together, because type 2 has two meanings: in kChoice it
// goes on to the conditions page, in kResults it stores the last run.
void CCalVolumeWizzard::OnButton0()
{
    const std::uint16_t state = m_saved.state;
    const std::uint16_t type = m_saved.type;
    if ((state == kChoice || state == kResults) && type == kRecord) {
        // VolVolume shapes only the log text in the user's unit; the numbers handed on to Store
        // are not taken from that text.
        Store(CStr(CFormat(CStr(kVolTextLogRecord)) % VolVolume(m_recordHigh) % VolVolume(m_recordLow)), m_recordHigh,
              m_recordLow);
    } else if ((state == kChoice || state == kResults) && type == kEntered) {
        Store(CStr(CFormat(CStr(kVolTextLogEntered)) % VolVolume(m_enteredHigh) % VolVolume(m_enteredLow)), m_enteredHigh,
              m_enteredLow);
    } else if (state == kResults && type == kLastRun) {
        const auto& last = m_runs.GetLastRun();
        Store(CStr(CFormat(CStr(kVolTextLogLastRun)) % VolVolume(last[0]) % VolVolume(last[1])), last[0], last[1]);
    } else if (state == kResults && type == kMean) {
        // The mean covers the last N runs, and the same N is written to the log, so the entry
        // tells how many runs the stored volumes rest on.
        const CCalVolumeRuns::SStats s = GetStats();
        Store(CStr(CFormat(CStr(kVolTextLogMean)) % static_cast<int>(m_saved.runsAveraged) % VolVolume(s.meanHigh) %
                   VolVolume(s.meanLow)),
              s.meanHigh, s.meanLow);
    } else if (state == kChoice && type == kMeasure) {
        SetState(kConditions);
        UpdateCaption();
        UpdateButtons();
        SaveState();
    } else if (state == kConditions) {
        const int inlet = m_context.config ? CCalSystem::FindNitrogenInlet(*m_context.config) : -1;
        // A negative index means no nitrogen inlet was found. The state is left alone, so the user
        // stays on the conditions page and can try again.
        if (inlet < 0) {
            CUserMessage::ShowErrorId(kVolTextNoNitrogen);
            return;
        }
        CScrCommTransport* script = m_context.script;
        if (!script)
            return;
        script->SendScript(calpayload::VolumeScript(m_saved.repetitions, static_cast<std::uint8_t>(inlet),
                                                    m_referenceVolume, m_saved.referenceTemperature),
                           kVolScriptSteps);
        m_dataRequested = false;
        m_runs.Clear();
        m_saved.runsAveraged = 0;
        // From here on script reports count: OnScriptState and OnDataSlot drop whatever arrives in
        // another state. The runs are cleared before this, because an end with no runs is
        // recognized by an empty m_runs.
        SetState(kRunning);
        BeginRestartResume();
        m_counted = true;
        EnableButton(0, false);
        m_prompt = std::make_unique<CCalibConfirmCancel>(*this, m_context.log, CStr(kVolTextCancelLog), CStr(), CStr());
        UpdateButtons();
        SaveState();
    }
}

// The single way out for all four kinds of result. Log, configuration and service may each be
// null, and the wizard still closes.
void CCalVolumeWizzard::Store(const CStr& logText, double high, double low)
{
    if (m_context.log)
        m_context.log->LogText(NInstLog::kCategoryCalibration, CTimeStamp(), logText, 1);
    const CStr title = m_context.config ? m_context.config->GetTitle() : CStr();
    CUserMessage::PostNotice(CStr(CFormat(CStr(kVolTextNotice)) % title), 1);
    // The reference volume goes along with every choice, not only after a measurement; unless a
    // page changed it, it is the value Start read from the record. All three numbers are narrowed
    // to float here.
    if (m_context.service)
        m_context.service->SendVolumeCalibration(static_cast<float>(m_referenceVolume), static_cast<float>(high),
                                                 static_cast<float>(low));
    Close();
}

void CCalVolumeWizzard::OnButton3()
{
    if (m_saved.state == kIdle)
        return;
    // Outside a run there is no script to abort, so closing is enough. During a run Close is left
    // to OnScriptState.
    if (m_saved.state != kRunning) {
        Close();
        return;
    }
    // The wizard stays running until the analyzer reports the end.
    if (!m_prompt || m_prompt->Ask())
        if (CScrCommTransport* script = m_context.script)
            script->SendAbort();
}

// Brings the wizard back to idle from any state, after which OnFrameOpened can start it anew.
void CCalVolumeWizzard::Close()
{
    m_prompt.reset();
    Release();
    // After a finished measurement OnScriptState has already ended the count, and a second
    // EndRestartResume would unbalance it.
    if (m_counted) {
        EndRestartResume();
        m_counted = false;
    }
    SetState(kIdle);
    // OnReply tests this pointer and not the state, so a reply arriving after the close could
    // otherwise refresh a page that is gone.
    m_operView = nullptr;
    CWizzardHandler::Close();
    // Saved last, once the state is idle, so that the next program start finds no run to take up.
    SaveState();
}

// Builds the page for the current state. Choice and results share one view class, told apart by
// its last argument; idle has no page and gives null.
CKVFrameInterface* CCalVolumeWizzard::CreatePage(CWizzardView* view)
{
    if (!view)
        return nullptr;
    switch (m_saved.state) {
    case kChoice: return CCalVolumeTypeView::Create(view, *this, false);
    case kConditions: return CCalVolumeCondView::Create(view, *this);
    case kRunning: return CCalVolumeOperView::Create(view, *this);
    case kResults: return CCalVolumeTypeView::Create(view, *this, true);
    default: return nullptr;
    }
}

// ---------------------------------------------------------------- script channel

void CCalVolumeWizzard::RequestData()
{
    // Only one request is outstanding at a time; OnReply opens the way for the next.
    if (m_dataRequested || !m_context.script)
        return;
    // Set before sending: if the reply came while SendRequest was still running, setting it
    // afterwards would undo OnReply's reset and block all later requests.
    m_dataRequested = true;
    m_context.script->SendRequest(0, 0, this);
}

void CCalVolumeWizzard::OnDataSlot(int index, std::uint16_t valueCount, std::uint16_t, std::uint16_t records)
{
    // Block 0 recorded a run: fetch the runs so far.
    if (m_saved.state == kRunning && index == 0 && valueCount > 0 && records > 0)
        RequestData();
}

void CCalVolumeWizzard::OnReply(const CScrRecordBlock& block)
{
    // A reply clears the request, so runs recorded after it are fetched by
    // the next data report (or at the script's end) instead of being lost.
    m_dataRequested = false;
    // An empty reply still clears the request above but leaves the runs gathered so far untouched.
    const int n = block.RecordCount();
    if (n <= 0)
        return;
    std::vector<CCalVolumeRuns::Record> records(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k)
            records[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = block.ValueAt(i, k);
    m_runs.OnReply(records);
    // N is taken over from m_runs with each reply, so GetStats covers the runs just received.
    m_saved.runsAveraged = m_runs.GetRunsAveraged();
    if (m_operView)
        m_operView->Refresh();
}

// Counts the run in progress but never goes past the last one: with 5 repetitions, 2 recorded runs
// show 3, and 5 recorded runs still show 5.
int CCalVolumeWizzard::GetRunShown() const
{
    const int count = m_runs.GetRunCount();
    return count < m_saved.repetitions ? count + 1 : count;
}

void CCalVolumeWizzard::OnScriptState(std::int8_t state)
{
    if (m_saved.state != kRunning)
        return;
    CScrCommTransport* script = m_context.script;
    switch (state) {
    case 3:
    case 4:
        // Asks for the last runs before the recording is told to stop. The wizard stays in
        // kRunning, so the results page waits for state 0.
        RequestData();
        if (script)
            script->SendStopAndSaveLog();
        m_prompt.reset();
        break;
    case 0:
        m_prompt.reset();
        // An aborted or failed script without a single recorded run has nothing to show or store.
        if (m_runs.GetRunCount() == 0) {
            Close();
            break;
        }
        SetState(kResults);
        // The type still holds kMeasure from the choice page, and its value 2 would read as
        // kLastRun here; setting kMean makes the mean the preselected result.
        m_saved.type = kMean;
        // The measurement no longer needs taking up after a restart, so the count ends here. The
        // analysis side stays reserved until Close.
        if (m_counted) {
            EndRestartResume();
            m_counted = false;
        }
        EnableButton(0, true);
        UpdateCaption();
        UpdateButtons();
        SaveState();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- frame

void CCalVolumeWizzard::OnFrameOpened()
{
    // An idle wizard starts, a resumed one catches up on its buttons, and one in any other state
    // is left as it is when its frame opens again.
    if (m_saved.state == kIdle) {
        Start();
    } else if (m_resumePending) {
        UpdateButtons();
        SaveState();
        // Cleared last, so IsResumePending still answers true while UpdateButtons runs.
        m_resumePending = false;
    }
}

// Lets go of the views without touching the state, so a run goes on with no frame and OnReply
// keeps collecting.
void CCalVolumeWizzard::DropViews()
{
    if (m_buttonView) {
        // The button view must drop its link to this handler before the wizard loses the pointer,
        // as it could not be told afterwards.
        m_buttonView->ForgetHandler();
        m_buttonView = nullptr;
    }
    m_operView = nullptr;
    m_wizardView.reset();
}
