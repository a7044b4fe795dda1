#pragma once
// CKVTabField: a hidden field at the start (2140) or end (2141) of a view's
// tab order. Tabbing onto it hands the focus to the previous or next view
// of the frame. Never active, so the focus search never picks it.

#include "forms/CKVField.h"

class CKVBaseView;
class CKVFrameInterface;

class CKVTabField : public CKVField {
public:
    // Creates its (invisible) control in the view's window.
    CKVTabField(CKVBaseView* view, CKVFrameInterface* frameInterface, unsigned controlId);
    bool Attach(CKVBaseView* view) override;
    bool IsActive() const override { return false; }
    void OnControlFocusIn() override;
    void OnControlFocusOut() override {}

private:
    CKVFrameInterface* m_frameInterface;
};
