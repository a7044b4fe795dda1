#pragma once
// CGraphAxisSubEditor: the fields that edit one CGraphAxisOptions inside a
// report type's options editor: the automatic box (firstId), the minimum
// (firstId + 2, label firstId + 1 when the form has it) and the maximum
// (firstId + 3, unit label firstId + 4 when the form has it). Both ends
// are enabled only while the automatic box is clear. Unless the axis
// quantity is shown in scientific notation, a minimum above the maximum
// marks the field being edited with field error 5 (the form cannot be
// accepted); scientific quantities are not tied.

#include "forms/CKVBaseView.h"

class CGraphAxisOptions;
class CKVCheckField;
template <typename T>
class CKVNumericEditField;

class CGraphAxisSubEditor : public CSubEditor {
public:
    CGraphAxisSubEditor(CKVBaseView* view, CGraphAxisOptions* options, unsigned firstId);

    CKVCheckField* GetAutomaticField() const { return m_automatic; }
    CKVNumericEditField<double>* GetMinimumField() const { return m_minimum; }
    CKVNumericEditField<double>* GetMaximumField() const { return m_maximum; }
    // Whether minimum and maximum are tied (not for scientific notation).
    bool IsTied() const { return m_tied; }
    // Checks the pair after an edit of one of them; false: error 5 shown.
    bool CheckOrder(CKVNumericEditField<double>* edited);

private:
    CGraphAxisOptions* m_options;
    CKVCheckField* m_automatic = nullptr;
    CKVNumericEditField<double>* m_minimum = nullptr;
    CKVNumericEditField<double>* m_maximum = nullptr;
    bool m_tied = true;
};
