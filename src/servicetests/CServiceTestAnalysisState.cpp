/*
 * Runs one script test on port 0: it loads the sample, lets its CScrAnlMon base deal with the
 * analyzer, and supplies what that base asks for, such as the compiled script, prompts and storage
 * for data blocks. Start or Resume begins the run, OnFirstStart records its start, and OnFinished
 * completes the sample and then either posts the next scheduled test or offers the buttons and a
 * report. The sample belongs to the wizard's samples data and may be absent, so it is looked up
 * and checked when needed. m_commandsLive, m_suspended and m_finished together decide which run
 * commands are open.
 */
#include "servicetests/CServiceTestAnalysisState.h"

#include "analysisscripts/CScrAnlStep.h"
#include "analysisscripts/CScrScript5130.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/InstLog.h"
#include "link/CScrCommTransport.h"
#include "platform/os/Clock.h"
#include "reports/binding/SampleReportRun.h"
#include "sample/CScrSample.h"
#include "scripttest/CScrWndStatus.h"
#include "servicetests/CServiceTestSamplesData.h"

namespace {

constexpr int kRunNameLength = 35;
constexpr std::uint16_t kPortRunning = 1;
constexpr std::uint16_t kPortEnded = 5;

// A unit without a script channel: nothing is sent and no script runs.
// Every analyzer unit of the program has its analysis-script channel (the
// instrument makes it with its link), so this only stands in for a unit
// assembled without an instrument (the program builds none), whose run
// would send nothing and wait.
class CNoScriptChannel : public IScrMonTransport {
public:
    void SendScript(std::vector<std::uint8_t>, std::int32_t) override {}
    void SendRequest(std::uint16_t, std::uint16_t) override {}
    void SendAcknowledge() override {}
    void SendPromptValue(float) override {}
    void SendAbort() override {}
    void SendStopAndSaveLog() override {}
    void SendRunCommand(std::uint8_t) override {}
    // State 0 makes CServiceTestAnalysisState::Resume return false at once.
    std::int32_t GetScriptState() const override { return 0; }
    std::uint16_t GetStepIndex() const override { return 0; }
    void Attach(CScrAnlMon&, EScrMonPart) override {}
    void Detach(CScrAnlMon&, EScrMonPart) override {}
};

// Whole seconds for the start and end times; the division drops the fraction, so 1999 ms gives 1.
std::int64_t NowSeconds()
{
    return os::GetClock().NowMs() / 1000;
}

} // namespace

// A given transport wins and is only borrowed, so it must outlive the holder. Otherwise the holder
// makes and owns one, over the unit's channel if there is one.
SServiceTestChannelHolder::SServiceTestChannelHolder(CScrCommTransport* channel, IScrMonTransport* given)
{
    if (given) {
        used = given;
        return;
    }
    if (channel)
        own = std::make_unique<CScrMonChannel>(*channel);
    else
        own = std::make_unique<CNoScriptChannel>();
    used = own.get();
}

SServiceTestChannelHolder::~SServiceTestChannelHolder() = default;

// Bases are constructed in the order the class declares them, whatever the order here.
// SServiceTestChannelHolder has to come before CScrAnlMon, whose constructor takes the transport
// from Get(); destruction in reverse then keeps an owned transport alive until the monitor is
// gone.
CServiceTestAnalysisState::CServiceTestAnalysisState(CServiceTestWizard& wizard, IScrMonTransport* transport)
    : SServiceTestChannelHolder(wizard.GetUnit().transport, transport),
      CServiceTestStateBase(wizard),
      CScrAnlMon(SServiceTestChannelHolder::Get(), this, wizard.GetSamples()->GetFlavour())
{
}

// Covers a state destroyed without Stop. After a Stop both calls find nothing left to do.
CServiceTestAnalysisState::~CServiceTestAnalysisState()
{
    SetHeader(nullptr);
    CloseDisplays();
}

// The header is given a plain pointer to this state, so a null header must be set before the state
// goes away. The old header is released before the new one is told, and setting the same header
// again does nothing.
void CServiceTestAnalysisState::SetHeader(IServiceTestHeader* header)
{
    if (m_header == header)
        return;
    if (m_header)
        m_header->ShowRunCommands(nullptr);
    m_header = header;
    if (m_header)
        m_header->ShowRunCommands(this);
}

std::shared_ptr<CScrSample> CServiceTestAnalysisState::GetSample() const
{
    return m_wizard.GetSamples()->GetScrSample();
}

// The text must take the sample's full path as its one argument. A single time stamp serves both
// the sample's log and the unit's log, so the two entries match.
void CServiceTestAnalysisState::LogEvent(int textNumber, CScrSample& sample)
{
    const CStr text = (FormatFromResource(textNumber) % sample.GetFileSpec().GetFullPath()).Str();
    const CTimeStamp now;
    sample.AddLogEntry(now, text);
    if (m_wizard.GetUnit().log)
        m_wizard.GetUnit().log->LogText(NInstLog::kCategoryService, now, text, 0);
}

void CServiceTestAnalysisState::Start()
{
    m_finished = false;
    const auto& samples = m_wizard.GetSamples();
    samples->ReleaseAllSamples();
    samples->ReloadAllSamples(accessvalue::kAnalysis);
    std::shared_ptr<CScrSample> sample = GetSample();
    if (!sample)
        return;
    LogEvent(servicetest::kTextRunStarted, *sample);
    // EndForLostUnit ignores a run that has not started, so the flag goes up before the monitor
    // starts.
    m_started = true;
    NameRun(*sample);
    CScrAnlMon::Start();
    // The run's conditions are the unit's script options: the report items'
    // show-if tests ("Has degas ports", ...) read them from the sample.
    if (const auto& config = m_wizard.GetUnit().config)
        sample->GetScrCollectedData()->GetRunConditions() = config->GetScriptOptions();
    // Run conditions and status are set before the save so that the file holds both; the wizard's
    // record is saved last.
    sample->SetStatus(servicetest::kStatusRunning);
    sample->SaveAs(CFileSpec());
    m_wizard.SetButtonsForState(CServiceTestWizard::kStateRun);
    m_wizard.SaveRecord();
}

// The status receives a pointer to the script inside the sample, so it may be used only while that
// sample stays loaded.
void CServiceTestAnalysisState::NameRun(CScrSample& sample)
{
    const CStr name = sample.GetFileSpec().GetCompactPath(kRunNameLength);
    if (CScrCommTransport* channel = m_wizard.GetUnit().transport)
        channel->SetScriptName(name, 0);
    if (CScrWndStatus* status = m_wizard.GetUnit().status)
        status->OnScript(name, &sample.GetConditions()->GetScript());
}

// Takes up a script the analyzer still reports as active. State 0, a sample that does not load or
// a refusal by the monitor returns false before any run flag changes.
bool CServiceTestAnalysisState::Resume()
{
    if (GetTransport().GetScriptState() == 0)
        return false;
    const auto& samples = m_wizard.GetSamples();
    samples->ReleaseAllSamples();
    samples->ReloadAllSamples(accessvalue::kAnalysis);
    std::shared_ptr<CScrSample> sample = GetSample();
    if (!sample || !CScrAnlMon::Resume())
        return false;
    m_started = true;
    m_finished = false;
    m_commandsLive = true;
    // A fresh run sets the step count in CompileScript; a resumed one takes it from the reloaded
    // script here.
    if (CScrCommTransport* channel = m_wizard.GetUnit().transport)
        channel->SetStepCount(sample->GetConditions()->GetScript().GetStepCount());
    NameRun(*sample);
    return true;
}

// Records that the unit was lost during a run. Only a scheduled run is ended here, with end time,
// complete status and port 0 set to ended; a run of another kind gets the log entry and the notice
// but stays unfinished. Nothing happens without a sample, before the start or after the end, so a
// second call for a scheduled run posts no second notice.
void CServiceTestAnalysisState::EndForLostUnit(const CStr& unitTitle, const CStr& cause)
{
    std::shared_ptr<CScrSample> sample = GetSample();
    if (!sample || !m_started || m_finished)
        return;
    const CStr logged = cause.IsEmpty()
                            ? (FormatFromResource(servicetest::kTextLostLogged) % unitTitle).Str()
                            : (FormatFromResource(servicetest::kTextLostCauseLogged) % unitTitle % cause).Str();
    sample->AddLogEntry(CTimeStamp(), logged);
    const bool scheduled = m_wizard.GetKind() == EServiceTestKind::ScheduledDiagnostics;
    if (scheduled) {
        sample->GetScrCollectedData()->SetEndTime(NowSeconds());
        sample->SetStatus(servicetest::kStatusComplete);
        SetPortValue(0, kPortEnded);
        m_finished = true;
        m_commandsLive = false;
    }
    sample->SaveAs(CFileSpec());
    const CStr path = sample->GetFileSpec().GetFullPath();
    // The running test has already left the scheduled list: if three were scheduled and the unit
    // is lost during the first, the notice says 2.
    const CStr notice = scheduled ? (FormatFromResource(servicetest::kTextLostScheduled) % unitTitle % path %
                                     static_cast<int>(m_wizard.CountTestsLeft()))
                                        .Str()
                                  : (FormatFromResource(servicetest::kTextLostRun) % unitTitle % path).Str();
    CUserMessage::PostNotice(notice, 1);
}

// Resume is open only while the run is suspended and the other commands only while it is not, so a
// suspended run must be resumed before it can be stopped by command.
bool CServiceTestAnalysisState::IsCommandEnabled(ERunCommand command) const
{
    if (!m_commandsLive || m_finished)
        return false;
    return command == ERunCommand::Resume ? m_suspended : !m_suspended;
}

// Returns true only when the command was sent. Without a view there is nobody to ask, and the
// command goes out unconfirmed.
bool CServiceTestAnalysisState::RunCommand(ERunCommand command)
{
    if (!IsCommandEnabled(command))
        return false;
    std::shared_ptr<CScrSample> sample = GetSample();
    const CStr path = sample ? sample->GetFileSpec().GetFullPath() : CStr();
    // The texts for Stop are the defaults; Suspend and Resume replace both.
    int ask = servicetest::kTextAskStop;
    int logged = servicetest::kTextStopLogged;
    if (command == ERunCommand::Suspend) {
        ask = servicetest::kTextAskSuspend;
        logged = servicetest::kTextSuspendLogged;
    } else if (command == ERunCommand::Resume) {
        ask = servicetest::kTextAskResume;
        logged = servicetest::kTextResumeLogged;
    }
    IServiceTestView* view = m_wizard.GetView();
    if (view && !view->ConfirmCommand((FormatFromResource(ask) % path).Str()))
        return false;
    // The run may have ended while the question was open.
    if (!IsCommandEnabled(command))
        return false;
    if (sample)
        LogEvent(logged, *sample);
    // The enum value itself is sent, so renumbering ERunCommand would change what the analyzer
    // receives.
    GetTransport().SendRunCommand(static_cast<std::uint8_t>(command));
    // Until the analyzer reports its pause flag the commands follow what
    // was asked; a stopped script takes no further command.
    if (command == ERunCommand::Stop)
        m_commandsLive = false;
    else
        m_suspended = command == ERunCommand::Suspend;
    m_wizard.SetButtonsForState(CServiceTestWizard::kStateRun);
    return true;
}

// A report that matches what RunCommand already assumed changes nothing and spares a button
// update; one that differs replaces the assumption.
void CServiceTestAnalysisState::OnPauseChanged(bool paused)
{
    if (paused == m_suspended)
        return;
    m_suspended = paused;
    m_wizard.SetButtonsForState(CServiceTestWizard::kStateRun);
}

// Ends the state's part in the window, not the script: no command or abort is sent to the
// analyzer.
void CServiceTestAnalysisState::Stop()
{
    SetHeader(nullptr);
    CloseDisplays();
}

void CServiceTestAnalysisState::CloseDisplays()
{
    if (m_closing) {
        // The callback is taken out of the member before it runs, so a call that comes back here
        // finds none and cannot run it twice. The explicit null is needed because a moved-from
        // callable is not sure to be empty.
        auto closing = std::move(m_closing);
        m_closing = nullptr;
        closing();
    }
}

CStr CServiceTestAnalysisState::GetTitle() const
{
    const auto& config = m_wizard.GetUnit().config;
    return config ? config->GetTitle() : CStr();
}

CStr CServiceTestAnalysisState::GetPromptText(std::uint16_t, std::uint16_t b) const
{
    std::shared_ptr<CScrSample> sample = GetSample();
    return sample ? sample->GetConditions()->GetScript().GetPromptText(b) : CStr();
}

CStr CServiceTestAnalysisState::GetDataPromptText(std::uint16_t step, std::uint16_t value) const
{
    // The value is the channel the step stores it in; the step names it.
    std::shared_ptr<CScrSample> sample = GetSample();
    return sample ? sample->GetConditions()->GetScript().GetChannelText(step, value) : CStr();
}

// Asks the script step for a window of its own, after closing any earlier one. False means that
// there is no sample or that the step made no window.
bool CServiceTestAnalysisState::CreateDataPrompt(std::uint16_t step, std::uint16_t)
{
    CloseOwnDataPrompt();
    std::shared_ptr<CScrSample> sample = GetSample();
    if (!sample)
        return false;
    SScrRunArgs args;
    args.caption = GetTitle();
    // The flag is turned round: a reply with abort set reaches AnswerDataPrompt as false.
    args.answer = [this](const SScrPromptReply& reply) { AnswerDataPrompt(!reply.abort, reply.value); };
    args.description = sample->GetInfo()->GetDescription();
    args.describe = [this](const CStr& text) {
        // Looked up again because the sample may have been released since the prompt opened.
        std::shared_ptr<CScrSample> run = GetSample();
        if (!run)
            return;
        // The run shares the file with the analysis, which saves only what
        // it records: the information part is written here.
        run->GetInfo()->SetDescription(text);
        // The commit follows only a successful save, and only for a sample without a parent.
        CSubsetFile* file = run->GetSubsetFile();
        if (file && run->GetInfo()->Save(file) && !run->GetParent())
            file->Commit();
    };
    // Under the main window, as the default prompts.
    m_stepPrompt = sample->GetConditions()->GetScript().CreateStepModeless(step, nullptr, args);
    return m_stepPrompt != nullptr;
}

void CServiceTestAnalysisState::CloseOwnDataPrompt()
{
    // Dropped before it closes: a window closing may call back here.
    std::shared_ptr<IScrModeless> prompt = std::move(m_stepPrompt);
    if (prompt && prompt->IsOpen())
        prompt->Close();
}

// Compiles the sample's script into buffer and reports its number of steps. Without a sample both
// outputs stay untouched; on overflow they are filled all the same, so the caller must go by the
// result and not by the buffer.
bool CServiceTestAnalysisState::CompileScript(std::vector<std::uint8_t>& buffer, std::int32_t& steps)
{
    std::shared_ptr<CScrSample> sample = GetSample();
    if (!sample)
        return false;
    CScrConditionsScript& script = sample->GetConditions()->GetScript();
    SScrCompileContext context;
    // Without a configuration the context keeps its default unit number and port count.
    if (const auto& config = m_wizard.GetUnit().config) {
        context.unitNumber = config->GetUnitNumber();
        context.portCount = config->GetNumPorts();
    }
    CScrScript5130 compiled(CScrScript5130::kScriptCapacity);
    // The preparing pass gets the same context and has to run before the compile.
    script.PrepareCompile(&context);
    script.Compile(compiled, &context);
    buffer = compiled.DetachBuffer();
    steps = script.GetStepCount();
    if (CScrCommTransport* channel = m_wizard.GetUnit().transport) {
        channel->SetStepCount(steps);
        // The analyzer's log names a step by its index; its log lines show
        // the step's title.
        std::vector<CStr> titles;
        // The position in the list is the step's index, so each step needs an entry, even with an
        // empty title. The count must not be negative, since the cast would turn it into a huge
        // one.
        for (std::size_t i = 0; i < static_cast<std::size_t>(steps); ++i)
            titles.push_back(script.GetStepTitle(i));
        channel->NameScriptSteps(titles);
    }
    // Read after DetachBuffer, so detaching must leave the overflow flag alone.
    return !compiled.IsOverflow();
}

// Stamps the start time, marks port 0 as running and opens the run commands, with the run taken as
// not suspended. Resume opens the commands itself and leaves the recorded start time alone.
void CServiceTestAnalysisState::OnFirstStart()
{
    std::shared_ptr<CScrSample> sample = GetSample();
    if (!sample)
        return;
    CScrCollectedData* data = sample->GetScrCollectedData();
    data->SetStartTime(NowSeconds());
    SetPortValue(0, kPortRunning);
    m_commandsLive = true;
    m_suspended = false;
    // Where the data came from: the unit's number and serial.
    const auto& config = m_wizard.GetUnit().config;
    if (config)
        data->SetDescription(
            (FormatFromResource(servicetest::kTextDataSource) % config->GetUnitNumber() % config->GetSerial()).Str());
}

// Blocks are appended to the loaded sample's data in the order they arrive; one that comes while
// no sample is loaded is dropped.
void CServiceTestAnalysisState::TakeDataBlock(const std::uint8_t* block, std::size_t size, std::uint16_t)
{
    if (std::shared_ptr<CScrSample> sample = GetSample())
        sample->GetScrCollectedData()->AddDataBlock(block, size);
}

// Completes the run. The flags are set first and without regard to the sample, so the commands
// close and a scheduled sequence goes on even when no sample is loaded.
void CServiceTestAnalysisState::OnFinished()
{
    m_finished = true;
    m_commandsLive = false;
    std::shared_ptr<CScrSample> sample = GetSample();
    if (sample) {
        // End time, log entry and status come before the save so that the file holds all three.
        // Port 0 is marked as ended after it, and the wizard's record follows.
        sample->GetScrCollectedData()->SetEndTime(NowSeconds());
        LogEvent(servicetest::kTextRunEnded, *sample);
        sample->SetStatus(servicetest::kStatusComplete);
        sample->SaveAs(CFileSpec());
        SetPortValue(0, kPortEnded);
    }
    if (CScrCommTransport* channel = m_wizard.GetUnit().transport)
        channel->ClearNameValue();
    m_wizard.SaveRecord();
    // CSchedDiagWizard::Start destroys the current state, which is this object, so the start is
    // posted and not called from here. The return also means that a scheduled run sends no report
    // from this method.
    if (m_wizard.GetKind() == EServiceTestKind::ScheduledDiagnostics) {
        // The next scheduled test (or the end of the sequence).
        m_wizard.PostStart();
        return;
    }
    m_wizard.SetButtonsForState(CServiceTestWizard::kStateRun);
    if (sample)
        SendReport(*sample);
}

void CServiceTestAnalysisState::SendReport(const CScrSample& sample)
{
    // The saved file is reported, as any sample file is; the sample stays
    // open for the result page.
    const CReportDest& dest = m_wizard.GetDest();
    // A report flag of 0 means that no report is wanted.
    if (dest.GetReportFlag() != 0)
        ReportSampleFile(sample.GetFileSpec(), &dest, false, EReportRunPurpose::kUnattended);
}

// Clears the collected data and sets the status back to ready, then saves, so the earlier results
// are gone from the file before key 0 is raised. Without a sample only the key is raised.
void CServiceTestAnalysisState::RunAgain()
{
    if (std::shared_ptr<CScrSample> sample = GetSample()) {
        CloseDisplays();
        sample->GetScrCollectedData()->SetDefaults();
        sample->SetStatus(servicetest::kStatusReady);
        sample->SaveAs(CFileSpec());
    }
    m_wizard.RaiseKey(0);
}

// The displays close before the samples are released, so none is left showing a sample that is
// gone. Finish keeps the same order.
void CServiceTestAnalysisState::ChooseAnother()
{
    CloseDisplays();
    m_wizard.GetSamples()->ReleaseAllSamples();
    m_wizard.RaiseKey(1);
}

// Asks the analyzer to abort but does not end the run: m_finished stays false until OnFinished
// sets it. Without a view the abort goes out unasked.
void CServiceTestAnalysisState::RequestAbort()
{
    if (m_finished)
        return;
    IServiceTestView* view = m_wizard.GetView();
    if (view && !view->ConfirmAbort(CStr(servicetest::kTextConfirmAbort)))
        return;
    if (std::shared_ptr<CScrSample> sample = GetSample())
        sample->AddLogEntry(CTimeStamp(),
                            (FormatFromResource(servicetest::kTextAbortLogged) % sample->GetFileSpec().GetFullPath()).Str());
    GetTransport().SendAbort();
    // This flag ends a scheduled sequence: the next CSchedDiagWizard::Start closes the wizard and
    // takes no further path.
    m_wizard.GetSamples()->SetAborted(true);
    m_commandsLive = false;
    m_wizard.SetButtonsForState(CServiceTestWizard::kStateRun);
}

void CServiceTestAnalysisState::Finish()
{
    CloseDisplays();
    m_wizard.GetSamples()->ReleaseAllSamples();
    m_wizard.RaiseKey(3);
}

// The numbers are those of the wizard's buttons. CSchedDiagWizard shows only button 2, which leads
// to RequestAbort.
void CServiceTestAnalysisState::OnButton(int n)
{
    switch (n) {
    case 0: RunAgain(); break;
    case 1: ChooseAnother(); break;
    case 2: RequestAbort(); break;
    case 3: Finish(); break;
    default: break;
    }
}

// A service test has its one sample on port 0; any other port reports none.
bool CServiceTestAnalysisState::HasSample(std::uint32_t port) const
{
    return port == 0 && GetSample() != nullptr;
}

std::uint16_t CServiceTestAnalysisState::GetPortValue(std::uint32_t port) const
{
    return m_wizard.GetSamples()->GetPortValue(port);
}

void CServiceTestAnalysisState::SetPortValue(std::uint32_t port, std::uint16_t value)
{
    m_wizard.GetSamples()->SetPortValue(port, value);
}

// Returns false for a port other than 0, a missing sample or a failed save. The record is then
// left as it was, so it never gets ahead of the file.
bool CServiceTestAnalysisState::SaveSample(std::uint32_t port)
{
    std::shared_ptr<CScrSample> sample = port == 0 ? GetSample() : nullptr;
    if (!sample || !sample->SaveAs(CFileSpec()))
        return false;
    // The record's monitor part then matches what the file holds, so a run
    // taken up after a restart fetches neither twice nor too little.
    m_wizard.SaveRecord();
    return true;
}
