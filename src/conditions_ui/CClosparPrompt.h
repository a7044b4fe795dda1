#pragma once
// CClosparPrompt: the modeless prompt the analysis shows while analysis
// ports wait for the user to seal their sample tubes. It names the waiting
// ports (control 2017), follows the analysis as ports stop waiting
// (RemovePorts) and tells its listener when the user accepts it, when no
// port is left (accepted with the remaining, empty, set) or when the user
// cancels (the prompt stays open; the listener decides what follows).
//
// The port set has one entry per analyzer port (entry i is port i + 1);
// true marks a waiting port. The prompt keeps its own copy.

#include "forms/CKVFormDialog.h"

#include <vector>

using PortSet = std::vector<bool>;

class IClosparPrompt {
public:
    virtual ~IClosparPrompt() = default;
    virtual void OnPromptAccepted(const PortSet& ports) = 0;
    virtual void OnPromptCancelled() = 0;
};

class CClosparPrompt : public CKVFormDialog {
public:
    static constexpr unsigned kTextId = 2017;

    CClosparPrompt();
    // Opens the prompt modeless under the parent (the dialog deletes itself
    // once its window is gone); null when it could not be created.
    static CClosparPrompt* Open(ui::IWindow* parent, IClosparPrompt* listener, const CStr& caption,
                                const PortSet& ports);
    CClosparPrompt* Init(ui::IWindow* parent, IClosparPrompt* listener, const CStr& caption, const PortSet& ports);

    // Ports that stopped waiting. When no marked port remains in the whole
    // set, or the given set marks no port, the prompt accepts and closes.
    void RemovePorts(const PortSet& ports);

    bool CanAccept() override;
    bool CanCancel() override;

    const PortSet& GetPorts() const { return m_ports; }
    const CStr& GetPromptText() const { return m_text; }
    // The prompt of a port set (texts 8299 to 8302 with the port list).
    static CStr MakePromptText(const PortSet& ports);

private:
    void WriteText();

    IClosparPrompt* m_listener = nullptr;
    PortSet m_ports;
    CStr m_text;
};
