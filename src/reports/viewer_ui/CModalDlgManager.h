#pragma once
// The property dialog a window shows modally on its own behalf. While such
// a dialog runs, the program keeps serving its events, so the window (and
// the report it shows) may be destroyed under it, e.g. by a report made
// again. The window's destruction then ends the dialog with result 3: its
// settings are not written back into records that may be gone, and the
// command that opened it returns without touching the window.

class CKVFormDialog;

class CModalDlgManager {
public:
    // The dialog result of a dialog ended by its window's destruction.
    static constexpr int kResultWindowGone = 3;

    // Registers a dialog for as long as the scope lives (a null manager
    // registers nothing). Put it around the dialog's modal run.
    class CScope {
    public:
        CScope(CModalDlgManager* manager, CKVFormDialog& dialog);
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;
        // Whether the window was destroyed while the dialog ran.
        bool IsWindowGone() const { return m_gone; }

    private:
        friend class CModalDlgManager;
        CModalDlgManager* m_manager;
        CKVFormDialog& m_dialog;
        bool m_gone = false;
    };

    CModalDlgManager() = default;
    CModalDlgManager(const CModalDlgManager&) = delete;
    CModalDlgManager& operator=(const CModalDlgManager&) = delete;
    // Ends a dialog still shown with result 3.
    virtual ~CModalDlgManager();

    bool IsDialogShown() const { return m_scope != nullptr; }

private:
    CScope* m_scope = nullptr;
};
