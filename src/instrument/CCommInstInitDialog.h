#pragma once
// CCommInstInitDialog: the modeless progress dialog of an analyzer's start-up:
// the analyzer's name in its title (text 1997), the boot block and
// application versions (controls 1016 and 1032) and the status line (1044).
// Its button gives the start-up up. InstallInitProgressDialog makes it the
// start-up objects' progress view.

#include "forms/CKVFormDialog.h"
#include "instrument/CCommInstInitBase.h"

class CCommInstInitDialog : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1105;

    CCommInstInitDialog(CCommInstInitBase* owner, ui::IWindow* parent);
    // The button: the owner abandons the start-up; the dialog closes.
    bool CanCancel() override;
    static void RegisterTemplate();

private:
    CCommInstInitBase* m_owner;
};

// Lets every start-up object show this dialog (the window layer calls it).
void InstallInitProgressDialog(ui::IWindow* parent);
