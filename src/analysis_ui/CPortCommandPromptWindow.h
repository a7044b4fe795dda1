#pragma once
// CPortCommandPromptWindow: the running analysis's per-port command prompt
// on screen, the form framework's CAnalysisStatePromptBase (modeless).
// Mode 0 (stop, text 2178), 1 (suspend, 2180), 2 (resume, 2181) and 3
// (cancel, 2179), each titled with the unit's title. A standard analysis
// (one port) asks a single question (template 1132); an analysis of several
// ports offers a check box per port (template 1261), enabled where the
// command is allowed and ticked to begin with. OK runs the command on the
// ticked ports through the wizard and writes the action to each port's
// sample log and the unit's event log; Cancel runs nothing. The wizard owns
// it; the running state's end closes it.

#include "analysis/CAnalysisWizard.h"

#include <memory>
#include <vector>

class CAnalysisPortList;
class CAnalysisStatePromptBase;
class CModelessOwner;

class CPortCommandPromptWindow : public IPortCommandPrompt {
public:
    CPortCommandPromptWindow(CAnalysisWizard& wizard, int mode, const CStr& title);
    ~CPortCommandPromptWindow() override;

    // The open prompt, or null once it has closed.
    CAnalysisStatePromptBase* GetPrompt() const;
    // The ports as the prompt shows them (values and ticks).
    const std::shared_ptr<CAnalysisPortList>& GetPorts() const { return m_ports; }

    static std::unique_ptr<IPortCommandPrompt> Make(CAnalysisWizard& wizard, int mode, const CStr& title);
    // The text of a mode's question (2178, 2180, 2181, 2179).
    static int QuestionText(int mode);

private:
    class CCommands;
    class CPortSample;
    std::unique_ptr<CCommands> m_commands;
    std::shared_ptr<CAnalysisPortList> m_ports;
    std::vector<std::shared_ptr<CPortSample>> m_samples;
    std::unique_ptr<CModelessOwner> m_owner;
};
