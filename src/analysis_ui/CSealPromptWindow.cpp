/*
 * Shows the analysis's seal question in a CClosparPrompt and passes the user's answer back through
 * two callbacks. Ports cross between the analysis's 32-bit mask and the prompt's PortSet in both
 * directions, bit p standing for element p. The prompt reports to this object, so the destructor
 * empties both callbacks before it closes the prompt.
 */
#include "analysis_ui/CSealPromptWindow.h"

namespace {

PortSet ToPortSet(std::uint32_t mask, int count)
{
    PortSet ports(static_cast<std::size_t>(count > 0 ? count : 0), false);
    // A mask of 5 with a count of 3 gives true, false, true. The loop ends at 32 because shifting
    // a 32-bit value by 32 or more is undefined; further ports stay false.
    for (int p = 0; p < count && p < 32; ++p)
        ports[static_cast<std::size_t>(p)] = (mask & (1u << p)) != 0;
    return ports;
}

} // namespace

CSealPromptWindow::CSealPromptWindow(std::uint32_t portMask, int portCount, const CStr& title,
                                     std::function<void(std::uint32_t)> accepted, std::function<void()> declined)
    : m_portCount(portCount), m_accepted(std::move(accepted)), m_declined(std::move(declined))
{
    m_owner = std::make_unique<CModelessOwner>(
        CClosparPrompt::Open(nullptr, this, title, ToPortSet(portMask, portCount)));
}

CSealPromptWindow::~CSealPromptWindow()
{
    // Closing the prompt from here tells nobody: the analysis has ended.
    m_accepted = nullptr;
    m_declined = nullptr;
    m_owner.reset();
}

CClosparPrompt* CSealPromptWindow::GetPrompt() const
{
    return m_owner ? static_cast<CClosparPrompt*>(m_owner->GetDialog()) : nullptr;
}

void CSealPromptWindow::RemovePorts(std::uint32_t portMask)
{
    if (CClosparPrompt* prompt = GetPrompt())
        prompt->RemovePorts(ToPortSet(portMask, m_portCount));
}

void CSealPromptWindow::OnPromptAccepted(const PortSet& ports)
{
    std::uint32_t mask = 0;
    for (std::size_t p = 0; p < ports.size() && p < 32; ++p)
        if (ports[p])
            mask |= 1u << p;
    if (m_accepted)
        m_accepted(mask);
}

void CSealPromptWindow::OnPromptCancelled()
{
    // The constructor lets declined default to an empty function, and calling an empty
    // std::function throws.
    if (m_declined)
        m_declined();
}

std::unique_ptr<ISealPrompt> CSealPromptWindow::Make(std::uint32_t portMask, int portCount, const CStr& title,
                                                     std::function<void(std::uint32_t)> accepted,
                                                     std::function<void()> declined)
{
    return std::make_unique<CSealPromptWindow>(portMask, portCount, title, std::move(accepted), std::move(declined));
}
