/*
 * Binds a field object to a label control, either one already in the form's window or one that the
 * third constructor creates there when the owner has a window; Attach binds just this single
 * control.
 */
#include "forms/CKVStaticField.h"

#include "forms/CKVBaseView.h"

CKVStaticField::CKVStaticField(unsigned controlId) : CKVField(controlId) {}

CKVStaticField::CKVStaticField(CKVBaseView* owner, unsigned controlId) : CKVField(controlId)
{
    m_owner = owner;
}

CKVStaticField::CKVStaticField(CKVBaseView* owner, const ui::SRect& rect, int style, unsigned controlId,
                               const CStr& text)
    : CKVField(controlId)
{
    m_owner = owner;
    if (owner && owner->GetWnd())
        owner->GetWnd()->CreateControl(ui::EControlKind::Static, controlId, text, rect);
}

bool CKVStaticField::Attach(CKVBaseView* view)
{
    return AttachSingle(view);
}
