/*
 * Shows a modeless window naming the ports still marked in a boolean set and tells a listener how
 * it ends. Open creates the object and Init stores the set and the listener before the window is
 * made, then writes the text; RemovePorts clears entries and either rewrites the text or accepts
 * and closes. The listener is not owned and may be null.
 */
#include "conditions_ui/CClosparPrompt.h"

#include "conditions_ui/ConditionsEditorSupport.h"
#include "foundation/CFormat.h"

#include <algorithm>

CClosparPrompt::CClosparPrompt() : CKVFormDialog(nullptr, condforms::kSealPrompt) {}

CClosparPrompt* CClosparPrompt::Open(ui::IWindow* parent, IClosparPrompt* listener, const CStr& caption,
                                     const PortSet& ports)
{
    RegisterConditionsEditorTemplates();
    auto* prompt = new CClosparPrompt();
    if (!prompt->Init(parent, listener, caption, ports)) {
        // Without a window the dialog's own deletion never comes, so the object is freed here.
        delete prompt;
        return nullptr;
    }
    return prompt;
}

CClosparPrompt* CClosparPrompt::Init(ui::IWindow* parent, IClosparPrompt* listener, const CStr& caption,
                                     const PortSet& ports)
{
    m_listener = listener;
    m_ports = ports;
    if (!CreateModeless(parent))
        return nullptr;
    WriteText();
    SetTitle(caption);
    return this;
}

CStr CClosparPrompt::MakePromptText(const PortSet& ports)
{
    CStr text(8299);
    if (ports.size() == 1) {
        text.Append(CStr(8300));
        return text;
    }
    const auto marked = std::count(ports.begin(), ports.end(), true);
    // For {true, false, true} two ports are marked, so text 8302 is appended and the list becomes
    // "1, 3", which then fills the joined text used as the format.
    text.Append(CStr(marked == 1 ? 8301 : 8302));
    CStr list;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (!ports[i])
            continue;
        list.Append(CStr(CFormat(list.IsEmpty() ? "%d" : ", %d") % static_cast<int>(i + 1)));
    }
    return CFormat(text) % list;
}

void CClosparPrompt::WriteText()
{
    m_text = MakePromptText(m_ports);
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(kTextId))
            c->SetText(m_text);
}

void CClosparPrompt::RemovePorts(const PortSet& ports)
{
    const bool anyGiven = std::find(ports.begin(), ports.end(), true) != ports.end();
    // The shorter of the two sets bounds the loop, so surplus entries in either are ignored.
    for (std::size_t i = 0; i < ports.size() && i < m_ports.size(); ++i)
        if (ports[i])
            m_ports[i] = false;
    // The whole remaining set decides, not only the ports just cleared; an
    // empty given set accepts at once.
    if (anyGiven && std::find(m_ports.begin(), m_ports.end(), true) != m_ports.end()) {
        WriteText();
        return;
    }
    CanAccept();
    DestroyWindow();
}

bool CClosparPrompt::CanAccept()
{
    if (m_listener)
        m_listener->OnPromptAccepted(m_ports);
    return true;
}

bool CClosparPrompt::CanCancel()
{
    if (m_listener)
        m_listener->OnPromptCancelled();
    return false;
}
