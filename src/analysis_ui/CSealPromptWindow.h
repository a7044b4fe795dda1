#pragma once
// CSealPromptWindow: the running analysis's seal prompt on screen, the
// conditions' modeless CClosparPrompt (template 1132) titled with the
// unit's title. OK (or the last waiting port leaving by a stop) hands the
// ports still waiting to the analysis; Cancel keeps the prompt open and
// the ports waiting, and the analysis opens its stop prompt, in which the
// user stops the ports that cannot be sealed. The wizard owns it, so it
// stays while the analysis window is closed.

#include "analysis/CAnalysisWizard.h"
#include "conditions_ui/CClosparPrompt.h"

#include <functional>
#include <memory>

class CModelessOwner;

class CSealPromptWindow : public ISealPrompt, public IClosparPrompt {
public:
    CSealPromptWindow(std::uint32_t portMask, int portCount, const CStr& title,
                      std::function<void(std::uint32_t)> accepted, std::function<void()> declined = {});
    ~CSealPromptWindow() override;

    void RemovePorts(std::uint32_t portMask) override;
    void OnPromptAccepted(const PortSet& ports) override;
    // Cancel leaves the prompt open and the ports waiting; the analysis
    // offers to stop them.
    void OnPromptCancelled() override;
    // The open prompt, or null once it has closed.
    CClosparPrompt* GetPrompt() const;

    static std::unique_ptr<ISealPrompt> Make(std::uint32_t portMask, int portCount, const CStr& title,
                                             std::function<void(std::uint32_t)> accepted,
                                             std::function<void()> declined);

private:
    int m_portCount;
    std::function<void(std::uint32_t)> m_accepted;
    std::function<void()> m_declined;
    std::unique_ptr<CModelessOwner> m_owner;
};
