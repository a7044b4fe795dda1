/*
 * Runs the degas positions of an analyzer: the start handlers take settings from the host's
 * dialogs, send them over the operation channel, and OnDegasPortStatus follows each position until
 * it is idle again. Three things describe a running position: its slot in m_samples (empty for an
 * evacuation), its busy mark in m_config, and m_counted, which pairs the host's restart calls. A
 * run ends in two steps: state 1 or 2 records and acknowledges the end, and state 0 gives the file
 * back and frees the position. SaveSection stores the positions, so that Restore can take up the
 * runs after a restart.
 */
#include "degas/CDegasSystem.h"

#include <algorithm>
#include <set>

#include "datafiles/CSubsetFile.h"
#include "degas/DegasTexts.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "instrument/InstLog.h"
#include "link/CCommOperation.h"
#include "platform/os/Clock.h"
#include "sample/CDegasCond.h"

namespace {

constexpr int kPositions = CDegasSampleArray::kPositions;
constexpr int kCompactPath = 54;
constexpr std::uint8_t kStateIdle = 0;
constexpr std::uint8_t kStateSkipped = 1;
constexpr std::uint8_t kStateEnded = 2;

CFileSpec StateFilePath(const CInstrument& instrument)
{
    const auto config = instrument.GetConfig();
    return config ? CFileSpec(CStr::FromUtf8(config->GetSetupFileSpec())) : CFileSpec();
}

std::int64_t Now() { return os::GetClock().NowUnix(); }

} // namespace

CDegasSystem::CDegasSystem(CFileManager* manager, CInstrument& instrument, NInstLog::CInstLogBase* eventLog,
                           CDegasSystemHost& host)
    : CCoordSubset(manager, StateFilePath(instrument), accessvalue::kEdit, 0),
      CCommOperationNotify(instrument.GetOperation()),
      m_instrument(instrument),
      m_config(instrument.GetConfig()),
      m_eventLog(eventLog),
      m_host(host)
{
    // The order matters: Restore walks the samples that loading left in the slots, and its Attach
    // brings status reports that act on them.
    SetDefaults();
    InitFromFile();
    Restore();
}

CDegasSystem::~CDegasSystem()
{
    // Detaching first keeps a status report from reaching the slots while they are being emptied.
    Detach();
    // The documents are let go unsaved: what the section holds re-opens them.
    m_samples.Clear();
}

// The file lies beside the setup file: "units/a.set" gives "units/STARTDG.DEG", and a path without
// a slash gives the bare name.
CFileSpec CDegasSystem::DefaultConditionsPath(const CInstConfig5130& config)
{
    std::string path = config.GetSetupFileSpec();
    const auto slash = path.find_last_of('/');
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "STARTDG.DEG";
    return CFileSpec(CStr::FromUtf8(path));
}

// With a file given, success means that the commit went through too, not just that the section was
// written. Restore relies on this answer to decide whether the section is usable.
bool CDegasSystem::Save(CSubsetFile* file)
{
    const bool saved = CCoordSubset::Save(file);
    if (saved && file)
        return file->Commit().committed;
    return saved;
}

void CDegasSystem::SaveSection()
{
    // The qualified name asks about the file side of this object; the plain Attach and Detach
    // calls concern the operation channel.
    if (CCoordSubset::IsAttached())
        SaveAs(CFileSpec());
}

void CDegasSystem::Restore()
{
    // A section that cannot be written back right away is not used for
    // saving: the positions then live in memory only.
    if (CCoordSubset::IsAttached() && !SaveAs(CFileSpec()))
        SetAttached(false);
    for (int p = 0; p < kPositions; ++p) {
        CDegasSample* sample = m_samples.GetSample(p);
        if (!sample)
            continue;
        // The busy mark and the log target are set again for each sample that was read back,
        // before Attach below brings in the first status.
        if (m_config)
            m_config->SetPortBusy(p);
        if (CCommOperation* operation = m_instrument.GetOperation())
            operation->SetDegasLogTarget(p, p, sample->GetSampleLog());
        BeginResume(p);
    }
    // Attaching replays the analyzer's last status: every position is at
    // once brought to the state last reported.
    Attach();
}

// Tells the host once per run that a restart must resume it. The mark in m_counted stops a second
// call for the same position from raising the host's count, which EndRestartResume lowers only
// once.
void CDegasSystem::BeginResume(int position)
{
    if (m_counted[static_cast<std::size_t>(position)])
        return;
    m_counted[static_cast<std::size_t>(position)] = true;
    m_host.BeginRestartResume();
}

// A position is free only when it holds no sample and is not marked busy; an evacuation, for one,
// marks it busy without a sample. The lowest free position is returned, or -1.
int CDegasSystem::FindFreePosition() const
{
    for (int p = 0; p < kPositions; ++p)
        if (!m_samples.GetSample(p) && !(m_config && m_config->IsPortBusy(p)))
            return p;
    return -1;
}

bool CDegasSystem::IsStartEnabled() const
{
    if (!m_config)
        return false;
    return m_config->AreAllPortsFree() || m_config->IsAnyPortBusy();
}

void CDegasSystem::AddLog(CDegasSample& sample, int textNumber, int position)
{
    CFormat text = FormatFromResource(textNumber);
    text % sample.GetFileSpec().GetCompactPath(kCompactPath) % (position + 1);
    // The clock is read once so that the sample's log and the event log carry the same time.
    // AddLogEntry also saves the sample file, which writes out a status set just before.
    const std::int64_t now = Now();
    sample.AddLogEntry(now, text.Str());
    if (m_eventLog)
        m_eventLog->LogInstrumentEvent(CTimeStamp(now), text.Str());
}

void CDegasSystem::SetPositionTexts(int position)
{
    CCommOperation* operation = m_instrument.GetOperation();
    if (!operation)
        return;
    CDegasSample* sample = m_samples.GetSample(position);
    if (sample)
        operation->SetDegasPortTexts(position, sample->GetFileSpec().GetCompactPath(kCompactPath),
                                     sample->GetSampleId());
    else
        operation->SetDegasPortTexts(position, CStr(), CStr());
}

void CDegasSystem::PostRampWarnings(std::vector<CStr>& warnings, bool firstOnly)
{
    if (warnings.empty())
        return;
    if (firstOnly) {
        CUserMessage::PostNoticeOnce(warnings.front());
        return;
    }
    // The set sorts the warnings and drops equal ones, so a warning raised by several positions is
    // shown once.
    const std::set<CStr> sorted(warnings.begin(), warnings.end());
    std::u16string text;
    for (const CStr& w : sorted)
        text += w.Str() + u"\r\n";
    CUserMessage::PostNoticeOnce(CStr(text));
}

void CDegasSystem::OnStartDegas()
{
    const int free = FindFreePosition();
    if (free < 0 || !m_config) {
        CUserMessage::ShowErrorId(degastext::kNoFreePosition);
        return;
    }
    auto sample = std::make_unique<CDegasSample>();
    CDegasCond conditions(GetFileManager(), DefaultConditionsPath(*m_config), accessvalue::kEdit);
    std::uint16_t position = static_cast<std::uint16_t>(free);
    if (!m_host.RunStartSingle(conditions, *sample, position)) {
        // Cancelling still gives a chosen file back: Release sets its degas mark, saves it and
        // lets it go, and does nothing when no file is held.
        sample->Release();
        return;
    }
    // The dialog's choice is checked again: a position may have become busy
    // while it was open, or none was free to preselect (12).
    const int p = position;
    if (!sample->HasDocument())
        return;   // no file chosen: nothing to degas
    if (p < 0 || p >= kPositions || m_samples.GetSample(p) || m_config->IsPortBusy(p)) {
        sample->Release();
        CUserMessage::ShowErrorId(degastext::kNoFreePosition);
        return;
    }
    m_host.OpenStatusWindow();
    // The slot takes ownership in the next line and leaves the local pointer empty, so the plain
    // pointer is kept for the steps that follow.
    CDegasSample* held = sample.get();
    m_samples.SetSample(p, std::move(sample));
    held->ApplyConditions(&conditions);
    CCommOperation* operation = m_instrument.GetOperation();
    // The log is fetched only after ApplyConditions, which opens the sample again; a log taken
    // earlier would belong to the document let go.
    if (operation)
        operation->SetDegasLogTarget(p, p, held->GetSampleLog());
    AddLog(*held, degastext::kStarted, p);
    SetPositionTexts(p);

    std::array<std::uint8_t, degasmsg::kStartSize> message{};
    std::vector<CStr> warnings;
    degasmsg::WriteStartEntry(message, 0, p, conditions, false, warnings);
    PostRampWarnings(warnings, true);
    m_config->SetPortBusy(p);
    if (operation)
        operation->SendDegasStart(message.data());
    BeginResume(p);
    // Saved once the slot is filled, so that a restart from here on finds this run.
    SaveSection();
}

void CDegasSystem::OnStartDegasPositions()
{
    if (FindFreePosition() < 0 || !m_config) {
        CUserMessage::ShowErrorId(degastext::kNoFreePosition);
        return;
    }
    CDegasSystemHost::SampleSlots slots;
    std::array<std::uint16_t, kPositions> chosen{};
    if (!m_host.RunStartPositions(slots, chosen))
        return;
    m_host.OpenStatusWindow();
    std::array<std::uint8_t, degasmsg::kStartSize> message{};
    std::vector<CStr> warnings;
    std::vector<int> notReopened;
    std::vector<int> started;
    // Counts the entries written, apart from the position j, so the message is filled without
    // gaps: starting positions 2 and 5 writes entry 0 for position 2 and entry 1 for position 5.
    int n = 0;
    CCommOperation* operation = m_instrument.GetOperation();
    for (int j = 0; j < kPositions; ++j) {
        auto& slot = slots[static_cast<std::size_t>(j)];
        if (!slot || !slot->HasDocument() || !chosen[static_cast<std::size_t>(j)])
            continue;
        // A position that became busy since the dialog offered it keeps
        // what it runs.
        if (m_samples.GetSample(j) || m_config->IsPortBusy(j)) {
            slot->Release();
            continue;
        }
        slot->ApplyConditions(nullptr);
        // A sample that could not be opened again has no conditions to
        // send: the position is not started, and the user is told.
        if (!slot->HasDocument() || !slot->GetDegasCond()) {
            // Stored as the number the user sees, so position 0 is listed as 1.
            notReopened.push_back(j + 1);
            continue;
        }
        CDegasSample* held = slot.get();
        m_samples.SetSample(j, std::move(slot));
        if (operation)
            operation->SetDegasLogTarget(j, j, held->GetSampleLog());
        AddLog(*held, degastext::kStarted, j);
        SetPositionTexts(j);
        degasmsg::WriteStartEntry(message, n, j, *held->GetDegasCond(), true, warnings);
        ++n;
        started.push_back(j);
        m_config->SetPortBusy(j);
    }
    PostRampWarnings(warnings, false);
    if (!notReopened.empty()) {
        std::u16string list;
        for (const int p : notReopened)
            list += (list.empty() ? u"" : u", ") + CStr::FromUtf8(std::to_string(p)).Str();
        CFormat text = FormatFromResource(degastext::kNotReopened);
        text % CStr(list);
        CUserMessage::ShowError(text.Str());
    }
    // One message starts all the positions together, so it goes out only after the loop; with no
    // entry written, nothing is sent.
    if (n > 0) {
        if (operation)
            operation->SendDegasStart(message.data());
        for (const int j : started)
            BeginResume(j);
    }
    SaveSection();
}

void CDegasSystem::OnStartEvacuation()
{
    if (!m_config)
        return;
    bool allBusy = true;
    for (int p = 0; p < kPositions; ++p)
        allBusy = allBusy && m_config->IsPortBusy(p);
    if (allBusy) {
        CUserMessage::ShowErrorId(degastext::kAllBusy);
        return;
    }
    degasmsg::SEvacuation settings;
    if (!m_host.RunStartEvacuation(settings))
        return;
    m_host.OpenStatusWindow();
    std::vector<int> positions;
    for (int p = 0; p < kPositions; ++p) {
        // The busy marks are read again after the dialog: a ticked position that became busy
        // meanwhile is left out and keeps its run.
        if (m_config->IsPortBusy(p) || !settings.ticked[static_cast<std::size_t>(p)])
            continue;
        positions.push_back(p);
        m_config->SetPortBusy(p);
    }
    if (!positions.empty()) {
        const auto message = degasmsg::BuildEvacuation(settings, positions);
        if (CCommOperation* operation = m_instrument.GetOperation())
            operation->SendDegasEvacuation(message.data());
        for (const int p : positions)
            BeginResume(p);
    }
    SaveSection();
}

// Records the end of a run but leaves the sample in its slot: the file is let go only when the
// position reports idle. The status is set before AddLog because AddLog saves the file.
void CDegasSystem::RecordDegasEnd(int p, bool complete)
{
    if (CDegasSample* sample = m_samples.GetSample(p)) {
        sample->SetStatus(CPrendaluxSampleGas::kStatusDegassed);
        // Kept until the idle report, which picks its closing text by it: state 2 without a cancel
        // stores 1 and is told as complete, state 1 stores 0 and is told as stopped.
        m_samples.SetEndFlag(p, complete ? 1 : 0);
        AddLog(*sample, complete ? degastext::kEnded : degastext::kStopped, p);
    }
    // The acknowledgement goes out even when no sample is held, as after an evacuation.
    if (CCommOperation* operation = m_instrument.GetOperation()) {
        operation->SendDegasAcknowledge(p);
        operation->ClearDegasLogTarget(p);
    }
}

void CDegasSystem::OnDegasPortStatus(int p, std::uint8_t state, const CStr& text)
{
    (void)text;
    if (p < 0 || p >= kPositions || !m_config)
        return;
    // Attaching replays the channel's status image; before the analyzer's
    // first status that image is all zeros, which would read as "every
    // position idle" and finish every run a restart just took up.
    CCommOperation* channel = m_instrument.GetOperation();
    if (!channel || !channel->HasStatus())
        return;
    if (state == kStateSkipped || state == kStateEnded) {
        // The analyzer ends a cancelled run with the state of a finished
        // one: a run the user cancelled is logged and told as stopped.
        RecordDegasEnd(p, state == kStateEnded && !channel->WasDegasCancelled(p));
        return;
    }
    if (state == kStateIdle) {
        if (CDegasSample* sample = m_samples.GetSample(p)) {
            // The end flag and the file name are read first, since Finish lets the document go and
            // SetSample resets the flag.
            CFormat end = FormatFromResource(m_samples.GetEndFlag(p) ? degastext::kEndComplete
                                                                      : degastext::kEndStopped);
            end % sample->GetFileSpec().GetFileName();
            CFormat notice = FormatFromResource(degastext::kPositionFree);
            notice % m_config->GetTitle() % (p + 1) % end.Str();
            CUserMessage::PostNotice(notice.Str());
            sample->Finish();
            m_samples.SetSample(p, nullptr);
        }
        // Saved after the slot is emptied; a section still holding the sample would make a restart
        // open the finished file again as degassing.
        SaveSection();
        // Only a run this system counted is taken off the restart entry: a
        // mark set by someone else (a calibration, a test) is not ours.
        if (m_counted[static_cast<std::size_t>(p)]) {
            m_counted[static_cast<std::size_t>(p)] = false;
            m_host.EndRestartResume();
        }
        // Unlike the restart entry, the busy mark is cleared whoever set it, because the analyzer
        // itself reports the position idle.
        if (m_config->IsPortBusy(p))
            m_config->ClearPortBusy(p);
        if (CCommOperation* operation = m_instrument.GetOperation())
            operation->SetDegasPortTexts(p, CStr(), CStr());
        return;
    }
    // Any other state means the position is at work, so it is marked busy even if the run was not
    // started here. The texts are sent only for a held sample, as there is no file to name
    // otherwise.
    m_config->SetPortBusy(p);
    if (m_samples.GetSample(p))
        SetPositionTexts(p);
}
