#pragma once
// CServiceTestAnalysisState: step 2 of a service-test wizard. It is the
// script analysis monitor of the sample in position 0: at Start it reloads
// the sample, logs the start (2528) in the sample log and the unit's
// instrument log, names the run on the script channel, compiles and sends
// the script, and marks the sample running (status 2). Every recorded
// block goes into the sample's collected data, which is saved as the
// monitor asks. At the end of the run it stamps the end time, logs 2529,
// marks the sample complete (status 1) and either offers the buttons to
// run again, choose another sample or close, or, for scheduled
// diagnostics, starts the wizard again on the next scheduled test.
//
// Buttons while the page is shown: 0 RunAgain (status back to 8, its
// collected data cleared, the same file runs again), 1 ChooseAnother, 2
// RequestAbort (asks first; message 9 and the samples marked aborted, so
// a scheduled sequence stops), 3 Finish.
//
// Run commands of the window's header (the wizard hands the header over),
// each asked first and logged in the
// sample's log and the unit's instrument log: Stop (script message 6: the
// analyzer ends the script, what it recorded is kept and the run ends as
// finished), Suspend (7) and Resume (8). Stop and Suspend are offered while
// the script runs and is not suspended, Resume while it is suspended (as
// the analyzer reports it); none before the script started, after an abort
// or a stop, or once the run ended.
//
// At the end of a run (not of a scheduled one) the sample's reports go to
// the wizard's report destination when its report switch is set.
//
// After a program restart the state is made from the wizard's saved record
// and Resume takes the run up while the analyzer still runs the script.

#include "analysisscripts/CScrAnlStep.h"
#include "scripttest/CScrAnlMon.h"
#include "scripttest/CScrMonChannel.h"
#include "servicetests/CServiceTestWizard.h"

#include <functional>
#include <memory>

class CScrSample;

// The monitor's channel, made before the monitor and gone after it.
struct SServiceTestChannelHolder {
    SServiceTestChannelHolder(CScrCommTransport* channel, IScrMonTransport* given);
    ~SServiceTestChannelHolder();
    IScrMonTransport& Get() const { return *used; }
    std::unique_ptr<IScrMonTransport> own;
    IScrMonTransport* used = nullptr;
};

class CServiceTestAnalysisState : private SServiceTestChannelHolder,
                                  public CServiceTestStateBase,
                                  public CScrAnlMon,
                                  public IScrMonPorts {
public:
    // The transport adapter may be given (tests replay a channel); without
    // one the unit's script channel is used.
    explicit CServiceTestAnalysisState(CServiceTestWizard& wizard, IScrMonTransport* transport = nullptr);
    ~CServiceTestAnalysisState() override;

    void Start() override;
    void Stop() override;
    void OnButton(int n) override;
    bool IsFinished() const { return m_finished; }
    std::shared_ptr<CScrSample> GetSample() const;

    void RunAgain();
    void ChooseAnother();
    void RequestAbort();
    void Finish();
    // After a restart: true when the analyzer still runs the script and the
    // sample could be opened again (nothing is sent).
    bool Resume();
    // The unit goes because its analyzer stopped answering while the script
    // runs: the sample's log names the unit and the cause (when the link
    // told one) and the sample is saved with what was recorded. A run of
    // scheduled diagnostics is not taken up when the unit returns, so it
    // ends here (end time, run complete) instead of staying "running"; the
    // others stay running for the restart to take up or collect. The user
    // is told which test broke off and, for a sequence, how many tests did
    // not run. Nothing happens before the script started or after its end.
    void EndForLostUnit(const CStr& unitTitle, const CStr& cause);

    // The header's run commands, numbered as their script messages.
    enum class ERunCommand : std::uint8_t { Stop = 6, Suspend = 7, Resume = 8 };
    bool IsCommandEnabled(ERunCommand command) const;
    // Asks (the window's question), logs and sends; false when the command
    // is not offered now or the user declined.
    bool RunCommand(ERunCommand command);
    bool IsSuspended() const { return m_suspended; }
    // The window's header offers the run commands while the state exists
    // (null: no header); leaving the state takes them off it.
    void SetHeader(IServiceTestHeader* header);
    IServiceTestHeader* GetHeader() const { return m_header; }

    // Observers of the run's sample (the result page's live views) are told
    // when the sample is about to go.
    void SetSampleClosing(std::function<void()> closing) { m_closing = std::move(closing); }

    // ---- the monitor's derived state
    CStr GetTitle() const override;
    CStr GetPromptText(std::uint16_t a, std::uint16_t b) const override;
    bool CompileScript(std::vector<std::uint8_t>& buffer, std::int32_t& steps) override;
    void OnFirstStart() override;
    void TakeDataBlock(const std::uint8_t* block, std::size_t size, std::uint16_t taken) override;
    void OnFinished() override;
    CStr GetDataPromptText(std::uint16_t step, std::uint16_t value) const override;
    // A step with a run-time window of its own (the valve selection) asks
    // through it: the operator's choice goes to the analyzer, and the
    // sample's description takes the chosen valve's name and is saved.
    bool CreateDataPrompt(std::uint16_t step, std::uint16_t value) override;
    void CloseOwnDataPrompt() override;
    void OnPauseChanged(bool paused) override;

    // ---- the ports (position 0 only)
    std::uint32_t GetPortCount() const override { return 1; }
    bool HasSample(std::uint32_t port) const override;
    std::uint16_t GetPortValue(std::uint32_t port) const override;
    void SetPortValue(std::uint32_t port, std::uint16_t value) override;
    bool SaveSample(std::uint32_t port) override;

private:
    void LogEvent(int textNumber, CScrSample& sample);
    void CloseDisplays();
    void NameRun(CScrSample& sample);
    void SendReport(const CScrSample& sample);

    bool m_finished = false;
    bool m_started = false;
    // The run commands are offered between the script's start and its end
    // (or an abort or stop); m_suspended follows the analyzer's pause flag.
    bool m_commandsLive = false;
    bool m_suspended = false;
    std::function<void()> m_closing;
    std::shared_ptr<IScrModeless> m_stepPrompt;
    IServiceTestHeader* m_header = nullptr;
};
