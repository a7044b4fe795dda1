/*
 * Turns the ports ticked in a modeless prompt into a bit mask and passes it to the wizard as a
 * command. The constructor copies the port values and samples into a port list, then builds the
 * command object over that list, and last the prompt, which uses both. Permission is asked once to
 * preset the ticks and again when the command runs, because the analysis can move on while the
 * prompt is open.
 */
#include "analysis_ui/CPortCommandPromptWindow.h"

#include "analysis/CGasAnalysisSamplesData.h"
#include "forms/CWizardHeader.h"
#include "foundation/CFormat.h"
#include "sample/CGasAdsSample.h"

// The prompt's commands, run by the wizard on the ports the user ticked.
class CPortCommandPromptWindow::CCommands : public CAnalysisStateInterface {
public:
    CCommands(CAnalysisWizard& wizard, CAnalysisPortList& ports) : m_wizard(wizard), m_ports(ports) {}
    void RunCommand0() override { Run(0); }
    void RunCommand1() override { Run(1); }
    void RunCommand2() override { Run(2); }
    void RunCommand3() override { Run(3); }
    // A port the command is allowed on is ticked to begin with.
    int GetInitialChoice(int mode, int port) override { return m_wizard.IsPortCommandAllowed(mode, port) ? 1 : 0; }
    bool AsksPerPortForStart() override { return true; }
    bool AsksPerPortForSuspend() override { return m_wizard.CanCommandSinglePorts(); }
    bool AsksPerPortForCancel() override { return true; }

private:
    void Run(int command)
    {
        // Bit p stands for port p: ports 0 and 2 chosen and allowed give 1 + 4 = 5. The loop stops
        // at 32 ports because the mask has 32 bits and a longer shift is undefined.
        std::uint32_t mask = 0;
        for (int p = 0; p < m_ports.GetPortCount() && p < 32; ++p) {
            // A single question stands for the selected port alone.
            const bool chosen = m_ports.IsSinglePortMode() ? p == m_ports.GetSelectedPort() : m_ports.IsPortFlagSet(p);
            if (chosen && m_wizard.IsPortCommandAllowed(command, p))
                mask |= 1u << p;
        }
        // The wizard is called even with a mask of 0, when no chosen port is allowed the command.
        m_wizard.RunPortCommand(command, mask);
    }
    CAnalysisWizard& m_wizard;
    CAnalysisPortList& m_ports;
};

// A port's sample as the prompt logs to it: the sample log and the unit's
// event log.
class CPortCommandPromptWindow::CPortSample : public CAnalysisPortSample {
public:
    CPortSample(std::shared_ptr<CGasAdsSample> sample, CInstrumentEventLog* eventLog)
        : m_sample(std::move(sample)), m_eventLog(eventLog)
    {
    }
    CStr GetFilePath() const override { return m_sample->GetFileSpec().GetFullPath(); }
    bool AddLogEntry(const CTimeStamp& stamp, const CStr& text) override
    {
        m_sample->AddLogEntry(stamp, text);
        // The unit's event log is optional and not owned here, while the sample is kept alive by
        // the shared pointer.
        if (m_eventLog)
            m_eventLog->LogInstrumentEvent(stamp, text);
        return true;
    }

private:
    std::shared_ptr<CGasAdsSample> m_sample;
    CInstrumentEventLog* m_eventLog;
};

int CPortCommandPromptWindow::QuestionText(int mode)
{
    switch (mode) {
    case 1: return 2180;
    case 2: return 2181;
    case 3: return 2179;
    default: return 2178;
    }
}

CPortCommandPromptWindow::CPortCommandPromptWindow(CAnalysisWizard& wizard, int mode, const CStr& title)
{
    const std::shared_ptr<CGasAnalysisSamplesData>& samples = wizard.GetSamplesData();
    // Without samples the count is 0, so the loop below does not run and the null pointer is not
    // followed.
    const int count = samples ? static_cast<int>(samples->GetPortCount()) : 0;
    m_ports = std::make_shared<CAnalysisPortList>(count);
    const CAnalysisState* state = wizard.GetAnalysisState();
    for (int p = 0; p < count; ++p) {
        m_ports->SetPortValue(p, state ? state->GetPortValue(p) : 0);
        if (auto sample = samples->GetGasSample(static_cast<std::uint32_t>(p))) {
            // Ports without a sample add no entry, so an index into m_samples is not a port
            // number.
            m_samples.push_back(std::make_shared<CPortSample>(sample, wizard.GetEventLog()));
            m_ports->SetSample(p, m_samples.back());
        }
    }
    // A standard analysis runs one sample: the prompt is a question about it.
    if (wizard.GetKind() == 0)
        m_ports->SetSinglePortMode(true, wizard.GetChosenPort());
    // The commands hold a reference to the list, and the prompt gets a plain pointer to the
    // commands, so this object must own both while the prompt exists.
    m_commands = std::make_unique<CCommands>(wizard, *m_ports);
    const CStr text = (FormatFromResource(QuestionText(mode)) % title).Str();
    m_owner = CAnalysisStatePromptBase::MakeStatePrompt(nullptr, mode, text, nullptr, m_commands.get(), m_ports);
}

CPortCommandPromptWindow::~CPortCommandPromptWindow()
{
    // The prompt goes first, while the commands and ports it was given still exist.
    m_owner.reset();
}

CAnalysisStatePromptBase* CPortCommandPromptWindow::GetPrompt() const
{
    return m_owner ? dynamic_cast<CAnalysisStatePromptBase*>(m_owner->GetDialog()) : nullptr;
}

std::unique_ptr<IPortCommandPrompt> CPortCommandPromptWindow::Make(CAnalysisWizard& wizard, int mode,
                                                                 const CStr& title)
{
    return std::make_unique<CPortCommandPromptWindow>(wizard, mode, title);
}
