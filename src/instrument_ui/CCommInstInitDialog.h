#pragma once
// CCommInstInitDialog: the modeless progress dialog of an analyzer's start-up:
// the analyzer's name in its title (text 1997), the boot block and
// application versions (controls 1016 and 1032) and the status line (1044).
// Its Cancel button gives the start-up up. The analyzer's row shows the
// unit's address (502) with the set-address (500) and board-report (501)
// buttons, which a simulated unit has disabled. InstallInitProgressDialog
// makes it the start-up objects' progress view.
//
// The dialog holds its start-up object only through the object's weak
// handle: the start-up can end while the dialog, or a dialog opened from
// its buttons, is still open, and a button pressed then does nothing.

#include "forms/CKVFormDialog.h"
#include "instrument/CCommInstInitBase.h"

#include <memory>

class CCommInstInitDialog : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1105;
    static constexpr int kAddressLabel = 503;
    static constexpr int kSetAddressText = 2380;
    static constexpr int kBoardReportText = 2381;

    CCommInstInitDialog(CCommInstInitBase* owner, ui::IWindow* parent);
    bool OnInitDialog() override;
    // Cancel: the owner (while it lives) abandons the start-up; the dialog closes.
    bool CanCancel() override;
    static void RegisterTemplate();

    // The two buttons' work. Each runs later from the event loop, outside
    // the button's own click (the progress dialog may go meanwhile), with
    // the dialogs parented to the main window; an owner or exchange that is
    // gone by then means nothing is done.
    static void PostSetAddress(std::weak_ptr<CCommInstInitBase*> owner, ui::IWindow* parent);
    static void PostBoardReport(std::weak_ptr<CCommInstInitBase*> owner, ui::IWindow* parent);

private:
    std::weak_ptr<CCommInstInitBase*> m_owner;
    CCommInstInitBase::SDialogBinding m_binding;
};

// Lets every start-up object show this dialog (program start calls it;
// nothing without a window system).
void InstallInitProgressDialog(ui::IWindow* parent);
