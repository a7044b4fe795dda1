#pragma once
// CDialogEnd: ends a modal dialog window on its OK (result OK) and Cancel
// (result Cancel, also Escape and the title bar's close); a dialog window
// without such a listener ignores OK.

#include "platform/ui/IWindow.h"
#include "platform/ui/UiTypes.h"

class CDialogEnd : public ui::IWindowListener {
public:
    explicit CDialogEnd(ui::IWindow& window) : m_window(window) { window.SetListener(this); }
    ~CDialogEnd() override
    {
        if (m_window.Exists())
            m_window.SetListener(nullptr);
    }
    CDialogEnd(const CDialogEnd&) = delete;
    CDialogEnd& operator=(const CDialogEnd&) = delete;
    void OnWindowOk() override { m_window.EndModal(static_cast<int>(ui::kIdOk)); }
    void OnWindowCancel() override { m_window.EndModal(static_cast<int>(ui::kIdCancel)); }

private:
    ui::IWindow& m_window;
};
