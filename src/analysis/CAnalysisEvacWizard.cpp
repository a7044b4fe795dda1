/*
 * Carries one evacuation of an analysis port through three states: idle, set up and evacuating.
 * Start takes a port, StartEvacuation sends the request over the unit's channel, and the
 * analyzer's report in OnPortRunState leads to Close, which returns the wizard to idle. Start,
 * ChoosePort, StartEvacuation and Close each save the record, from which the constructor takes up
 * a running evacuation again. The port's in-use mark in the unit's configuration and the restart
 * entry are held alongside the state, and Close gives both back.
 */
#include "analysis/CAnalysisEvacWizard.h"

#include "analysis/AnalysisSampleParts.h"

#include "datafiles/CCoordSubset.h"
#include "datafiles/CRecordSection.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/Hub.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "link/CCommOperation.h"
#include "link/OperationRecord.h"
#include "link/WireBytes.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"

#include <utility>

namespace {
// A local static is built at first use, so the hooks can be set or called at any point of program
// start. Until they are set they are empty, which is why the callers test them.
SAnalysisRestartHooks& RestartHooks()
{
    static SAnalysisRestartHooks hooks;
    return hooks;
}
EvacConfirmationRunner& ConfirmationRunner()
{
    static EvacConfirmationRunner runner;
    return runner;
}
} // namespace

void SetEvacConfirmationRunner(EvacConfirmationRunner runner)
{
    ConfirmationRunner() = std::move(runner);
}

void SetAnalysisRestartHooks(SAnalysisRestartHooks hooks)
{
    RestartHooks() = std::move(hooks);
}

void BeginAnalysisRestartEntry()
{
    if (RestartHooks().begin)
        RestartHooks().begin();
}

void EndAnalysisRestartEntry()
{
    if (RestartHooks().end)
        RestartHooks().end();
}

// The section's callbacks capture this, so the wizard must stay at its address while the section
// exists. The record is restored before Attach, so state, port and m_awaitingStatus are settled
// when the wizard joins the channel.
CAnalysisEvacWizard::CAnalysisEvacWizard(int slot, CInstrument* instrument, CInstrumentEventLog* log)
    : CCommOperationNotify(instrument ? instrument->GetOperation() : nullptr),
      m_slot(slot),
      m_instrument(instrument),
      m_log(log),
      m_section(std::make_unique<CRecordSection>(CRecordSection::SOwner{
          [this] { return GetSectionType(); }, 1, true, {}, [this] { return GetRecordSize(); },
          [this](std::istream& is) { return ReadRecord(is); },
          [this](std::ostream& os) { return WriteRecord(os); }}))
{
    ResumeAfterRestart();
    Attach();
}

// Copies the evacuation settings of the default sample. Without a sample or its analysis
// conditions the members keep the values they have.
void CAnalysisEvacWizard::SetDefaults()
{
    CGasAdsSample* sample = GetDefaultGasAdsSample();
    const CGasAdsAnalysisCond* conditions = sample ? AnalysisConditionsOf(*sample) : nullptr;
    if (!conditions)
        return;
    const CGasAdsAnalysisPrep& prep = conditions->preparation;
    preparation = prep.evacuationMode;
    rate.SetValue(prep.evacuationRate);
    pressure.SetValue(prep.evacuationPressure);
    vacuumSet = prep.vacuumSetPoint;
    backfillGas = conditions->backfill.gasName;
}

void CAnalysisEvacWizard::ResumeAfterRestart()
{
    SetDefaults();
    CInstConfig5130* config = Config();
    const std::string path = config ? config->GetConfigDataFileSpec() : std::string();
    if (path.empty())
        return;
    bool read = false;
    if (os::FileExists(path)) {
        // ReadSubset ends up in ReadRecord, which overwrites the defaults, the state and the port.
        CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), 1);
        read = file.IsLoaded() && file.HasSubset(GetSectionType()) && file.ReadSubset(*m_section, false);
    }
    // An evacuation that ran when the program ended goes on while the
    // analyzer still has a state for its port: the port stays taken, and
    // the end the analyzer reports is acknowledged (message 14) and logged
    // as ever. A channel without any status yet decides at its first.
    const bool noStatusYet = !GetChannel() || !GetChannel()->HasStatus();
    // Only a running evacuation is resumed; a record saved while set up falls through to idle. The
    // stored port is checked against the unit as it is now: port 4 on a unit with 3 ports fails 4
    // < 3 and is dropped.
    if (read && m_state == kEvacuating && config && GetPort() >= 0 && GetPort() < config->GetNumPorts() &&
        (noStatusYet || AnalyzerHoldsPort())) {
        config->SetPortInUse(GetPort());
        m_awaitingStatus = noStatusYet;
        BeginAnalysisRestartEntry();
        // Tells Close that there is a restart entry to end.
        m_counted = true;
        return;
    }
    // A section that could not be read may have been read in part: the
    // defaults again, whole.
    if (!read)
        SetDefaults();
    // Idle from here on, and the section says so: one the file lacked
    // (a fresh data file, a unit just added) is written with the defaults
    // it was made with, so the unit's file holds every evacuation slot.
    // A file that is there but cannot be read is left as it is (Save
    // writes only into a file it could load).
    m_state = kIdle;
    // Close is not used here: this wizard has neither marked a port nor begun a restart entry yet,
    // so there is nothing to give back.
    m_port = kNoPort;
    Save();
}

// A run state other than 0 in the port's counters means the analyzer still has something for it.
// The status image counts only once a status has arrived: ResumeAfterRestart tests that first, and
// OnStatusComplete runs on an arrival.
bool CAnalysisEvacWizard::AnalyzerHoldsPort() const
{
    const CCommOperation* channel = GetChannel();
    return channel && GetPort() >= 0 && channel->GetStatusImage()[oprec::Counters(GetPort()) + oprec::kCRunState] != 0;
}

void CAnalysisEvacWizard::OnStatusComplete()
{
    // The first status after a restart: the analyzer knows nothing of the
    // port's evacuation (it was restarted too): the wizard lets the port go.
    if (!m_awaitingStatus || m_state != kEvacuating)
        return;
    // Cleared first, so this decision is made once and later statuses leave the evacuation to
    // OnPortRunState.
    m_awaitingStatus = false;
    if (!AnalyzerHoldsPort()) {
        Close();
        if (m_ended)
            m_ended();
    }
}

CAnalysisEvacWizard::~CAnalysisEvacWizard()
{
    // The member is emptied before the calls, so a ConfirmationGone coming back from them finds
    // nothing to clear. Close is not called here: a running evacuation stays recorded as running,
    // and the next start can resume it.
    if (IEvacConfirmation* open = std::exchange(m_confirmation, nullptr)) {
        open->OnWizardGone();
        open->EndConfirmation();
    }
    Detach();
}

std::shared_ptr<CInstConfig5130> CAnalysisEvacWizard::GetConfig() const
{
    return m_instrument ? m_instrument->GetConfig() : nullptr;
}

// The plain pointer does not keep the configuration alive; it is meant for use within one call.
CInstConfig5130* CAnalysisEvacWizard::Config() const
{
    return m_instrument ? m_instrument->GetConfig().get() : nullptr;
}

// Ports count from 0 inside and from 1 in texts, so port 0 is logged as 1. Call it before Close,
// which resets the port.
void CAnalysisEvacWizard::Log(int text)
{
    if (!m_log)
        return;
    CTimeStamp t;
    t.SetFromTime64(os::GetClock().NowUnix());
    m_log->LogInstrumentEvent(t, (FormatFromResource(text) % (GetPort() + 1)).Str());
}

// Takes the lowest free port: with 0 and 1 in use on a unit of three, p stops at 2. The port is
// marked at once, so other windows see it as taken during the set-up. The state is not tested
// here; callers start an idle wizard only, as a second call would take a second port.
bool CAnalysisEvacWizard::Start()
{
    constexpr int kGasInlets = 6;
    CInstConfig5130* config = Config();
    if (!config)
        return false;
    for (int p = 0; p < config->GetNumPorts(); ++p)
        if (!config->IsPortInUse(p)) {
            m_port = static_cast<std::uint8_t>(p);
            config->SetPortInUse(p);
            // A backfill gas no inlet carries (the default's nitrogen on a
            // unit without it) would make Start refuse with nothing the
            // user can change here: the first named inlet is taken.
            if (!config->IsKnownGas(backfillGas))
                for (int inlet = 0; inlet < kGasInlets; ++inlet)
                    if (!config->GetGasPortName(inlet).IsEmpty()) {
                        // If no inlet has a name, the gas stays as it was and StartEvacuation
                        // refuses it.
                        backfillGas = config->GetGasPortName(inlet);
                        break;
                    }
            m_state = kSetUp;
            m_hold = false;
            Save();
            return true;
        }
    CUserMessage::ShowErrorId(kTextNoFreePort);
    return false;
}

// Moves the set-up to another port. The wizard's own port is accepted although it is marked in
// use, since the mark is its own; a refused port changes nothing.
bool CAnalysisEvacWizard::ChoosePort(int port)
{
    CInstConfig5130* config = Config();
    if (m_state != kSetUp || !config || port < 0 || port >= config->GetNumPorts() ||
        (port != GetPort() && config->IsPortInUse(port)))
        return false;
    // Clearing comes before setting: when the same port is chosen again, the other order would
    // leave it unmarked.
    if (GetPort() >= 0)
        config->ClearPortInUse(GetPort());
    m_port = static_cast<std::uint8_t>(port);
    config->SetPortInUse(port);
    Save();
    return true;
}

// Lays out the request: three 4-byte floats at offsets 0, 4 and 8, then single bytes for port, gas
// inlet and mode. Bytes not set here stay 0. The settings are doubles and lose precision in the
// conversion to float.
std::vector<std::uint8_t> CAnalysisEvacWizard::BuildRequest() const
{
    std::vector<std::uint8_t> b(kRequestSize, 0);
    wire::Put<float>(b.data(), 0, static_cast<float>(rate.GetValue()));
    wire::Put<float>(b.data(), 4, static_cast<float>(pressure.GetValue()));
    wire::Put<float>(b.data(), 8, static_cast<float>(vacuumSet.GetValue()));
    // Sent counting from 0, unlike the port number in the texts.
    b[12] = m_port;
    const CInstConfig5130* config = Config();
    b[13] = config && !backfillGas.IsEmpty() ? static_cast<std::uint8_t>(config->FindGasPort(backfillGas)) : 0;
    // Any mode other than 0 goes out as 1.
    b[14] = preparation != 0 ? 1 : 0;
    return b;
}

// All refusals come before the log entry and the send, so a false return leaves the wizard set up
// and the analyzer untouched.
bool CAnalysisEvacWizard::StartEvacuation()
{
    CInstConfig5130* config = Config();
    CCommOperation* channel = GetChannel();
    if (m_state != kSetUp || !config || !channel || GetPort() < 0)
        return false;
    // An unknown backfill gas would go out as inlet 0, the first inlet.
    if (!config->IsKnownGas(backfillGas)) {
        CUserMessage::ShowErrorId(6592);
        return false;
    }
    Log(kTextStarted);
    const std::vector<std::uint8_t> block = BuildRequest();
    channel->SendEvacuation(block.data());
    m_state = kEvacuating;
    m_hold = false;
    m_aborted = false;
    m_statusText.Empty();
    m_sawRunning = false;
    m_awaitingStatus = false;
    // Keeps begin and end of the restart entry in pairs: one entry at most for each wizard, ended
    // in Close.
    if (!m_counted) {
        BeginAnalysisRestartEntry();
        m_counted = true;
    }
    Save();
    return true;
}

// Only sends the request. The state stays evacuating until the analyzer reports the end, so the
// port remains taken meanwhile.
void CAnalysisEvacWizard::Command(ECommand command)
{
    CCommOperation* channel = GetChannel();
    if (m_state != kEvacuating || !channel)
        return;
    switch (command) {
    case kStop:
        channel->SendAbortPort(GetPort());
        // Nothing is logged yet: the flag makes OnPortRunState log the end as stopped.
        m_aborted = true;
        break;
    case kHold:
        channel->SendSuspendPort(GetPort());
        Log(kTextHeld);
        break;
    case kContinue:
        channel->SendResumePort(GetPort());
        Log(kTextContinued);
        break;
    case kCancel:
        channel->SendStopPort(GetPort());
        Log(kTextCancelled);
        break;
    }
}

int CAnalysisEvacWizard::QuestionText(ECommand command)
{
    switch (command) {
    case kStop: return kTextAskStop;
    case kHold: return kTextAskHold;
    case kContinue: return kTextAskContinue;
    case kCancel: return kTextAskCancel;
    }
    return kTextAskStop;
}

// One question at a time: an open one is ended before the next is asked. With a runner installed
// the call returns without an answer, and the runner has to deliver it through OnAnswer; otherwise
// the message box waits for it here.
void CAnalysisEvacWizard::AskCommand(ECommand command)
{
    if (m_confirmation)
        m_confirmation->EndConfirmation();
    if (m_state != kEvacuating)
        return;
    const CStr message = (FormatFromResource(QuestionText(command)) % (GetPort() + 1)).Str();
    if (const EvacConfirmationRunner& runner = ConfirmationRunner()) {
        runner(*this, message, command);
        return;
    }
    CUserMessage ask;
    ask.AskOkCancel(message);
    OnAnswer(!ask.IsCancel(), command);
}

void CAnalysisEvacWizard::OnAnswer(bool accepted, ECommand command)
{
    // The evacuation may have ended while the question was open, so the state is tested again.
    if (accepted && m_state == kEvacuating)
        Command(command);
    if (m_confirmation)
        m_confirmation->EndConfirmation();
}

void CAnalysisEvacWizard::OpenConfirmation(IEvacConfirmation* confirmation)
{
    // The same confirmation may register twice without being ended by it.
    if (m_confirmation && m_confirmation != confirmation)
        m_confirmation->EndConfirmation();
    m_confirmation = confirmation;
}

void CAnalysisEvacWizard::ConfirmationGone(IEvacConfirmation* confirmation)
{
    // A replaced confirmation may report late; the comparison keeps it from clearing its
    // successor.
    if (m_confirmation == confirmation)
        m_confirmation = nullptr;
}

void CAnalysisEvacWizard::OnPortRunState(int port, std::int8_t kind, bool held)
{
    if (m_state != kEvacuating || port != GetPort())
        return;
    m_hold = held;
    // Kinds 2 and 3 end the evacuation; any other report only updates the hold flag.
    if (kind != 2 && kind != 3)
        return;
    if (CCommOperation* channel = GetChannel())
        channel->SendDataComplete(port);
    // Kind 2 is logged as done, but as stopped after a kStop command; kind 3 is always logged as
    // stopped. This must precede Close, as the text needs the port.
    Log(kind == 3 || m_aborted ? kTextStopped : kTextDone);
    Close();
    // Called last, so the listener finds the wizard idle and the port free.
    if (m_ended)
        m_ended();
}

void CAnalysisEvacWizard::OnPortStatusText(int port, const CStr& text)
{
    if (m_state == kEvacuating && port == GetPort())
        m_statusText = text;
}

// Ends a set-up as well as an evacuation, and sends nothing to the analyzer.
void CAnalysisEvacWizard::Close()
{
    // A question still open asks about an evacuation that is over.
    if (m_confirmation)
        m_confirmation->EndConfirmation();
    if (m_counted) {
        m_counted = false;
        EndAnalysisRestartEntry();
    }
    // The mark is cleared while m_port still names the port.
    if (CInstConfig5130* config = Config(); config && GetPort() >= 0)
        config->ClearPortInUse(GetPort());
    m_port = kNoPort;
    m_state = kIdle;
    m_statusText.Empty();
    // Saved as idle, so the next start does not resume this evacuation.
    Save();
}

// State 2, preparation 2, three doubles 24, the gas name and the port 1: a name taking 10 bytes
// gives 39. It must change together with WriteRecord.
std::uint32_t CAnalysisEvacWizard::GetRecordSize() const
{
    return 2 + 2 + 24 + backfillGas.GetStreamSize() + 1;
}

// The order and widths must match ReadRecord. The hold and abort flags are not stored.
bool CAnalysisEvacWizard::WriteRecord(std::ostream& os) const
{
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(m_state));
    bin::Write<std::uint16_t>(os, preparation);
    bin::Write<double>(os, rate.GetValue());
    bin::Write<double>(os, pressure.GetValue());
    bin::Write<double>(os, vacuumSet.GetValue());
    backfillGas.Write(os);
    bin::Write<std::uint8_t>(os, m_port);
    return static_cast<bool>(os);
}

bool CAnalysisEvacWizard::ReadRecord(std::istream& is)
{
    std::uint16_t state = 0;
    std::uint16_t prep = 0;
    std::uint8_t port = kNoPort;
    double values[3] = {};
    CStr gas;
    if (!bin::ReadInto(is, state) || !bin::ReadInto(is, prep) || !bin::ReadInto(is, values[0]) ||
        !bin::ReadInto(is, values[1]) || !bin::ReadInto(is, values[2]))
        return false;
    gas.Read(is);
    if (!bin::ReadInto(is, port))
        return false;
    // Taken only from a whole record: a cut one leaves the defaults.
    preparation = prep;
    rate.SetValue(values[0]);
    pressure.SetValue(values[1]);
    vacuumSet.SetValue(values[2]);
    backfillGas = gas;
    // State and port are taken as stored; ResumeAfterRestart checks them before use.
    m_state = state;
    m_port = port;
    return true;
}

void CAnalysisEvacWizard::Save()
{
    CInstConfig5130* config = Config();
    const std::string path = config ? config->GetConfigDataFileSpec() : std::string();
    if (path.empty())
        return;
    // A path that is not empty implies a configuration, so config is not null here.
    os::CreateDirectories(config->GetHardwareFolder());
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), 2);
    // Commit is reached only when the file loaded and the section was written. A failure is not
    // reported to the caller, and the wizard goes on with its state in memory.
    if (file.IsLoaded() && file.WriteSubset(*m_section)) {
        file.Commit();
        file.Flush();
    }
}
