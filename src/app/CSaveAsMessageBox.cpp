/*
 * Puts the message and title into the save prompt once its window exists; the comma expression
 * registers the templates before the base class is given the template number.
 */
#include "app/CSaveAsMessageBox.h"

#include "app/OptionDialogTemplates.h"

CSaveAsMessageBox::CSaveAsMessageBox(ui::IWindow* parent, const CStr& message, const CStr& caption)
    : CKVFormDialog(parent, (RegisterOptionDialogTemplates(), kTemplate), caption), m_message(message)
{
}

bool CSaveAsMessageBox::OnInitDialog()
{
    const bool ok = CKVFormDialog::OnInitDialog();
    if (ui::IWindow* w = GetWnd()) {
        if (ui::IControl* text = w->FindControl(kTextId))
            text->SetText(m_message);
        if (!GetCaption().IsEmpty())
            w->SetTitle(GetCaption());
    }
    return ok;
}
