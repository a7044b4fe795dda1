#pragma once
// CKVStaticField: a static text (label) of a form; never active, so the
// focus search never picks it.

#include "forms/CKVField.h"
#include "platform/ui/UiTypes.h"

class CKVStaticField : public CKVField {
public:
    explicit CKVStaticField(unsigned controlId);
    CKVStaticField(CKVBaseView* owner, unsigned controlId);
    // Creates the static control in the owner's window (which must exist).
    CKVStaticField(CKVBaseView* owner, const ui::SRect& rect, int style, unsigned controlId,
                   const CStr& text = CStr());

    bool Attach(CKVBaseView* view) override;
    bool IsActive() const override { return false; }
};
