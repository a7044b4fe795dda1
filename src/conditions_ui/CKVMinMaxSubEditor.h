#pragma once
// CKVMinMaxSubEditor<T>: keeps a minimum field and a maximum field of one
// form in order. While the minimum plus the gap lies above the maximum, the
// field being edited shows error kind 5 (its own error text); the checks
// never change a value. Each check compares the edited field's text with the
// other field's stored value, runs on the field's committed value (event 4)
// and on every valid keystroke (event 12), and only sets or clears kind 5: a
// field holding another error keeps it. A text that does not parse (empty,
// not a number) is not compared. Two process-wide guard flags stop a check
// from running again while a field it touches notifies.

#include "forms/CKVBaseView.h"

template <typename T>
class CKVNumericEditField;

template <typename T>
class CKVMinMaxSubEditor : public CSubEditor {
public:
    // gap in the fields' base units.
    CKVMinMaxSubEditor(CKVBaseView* view, CKVNumericEditField<T>* minimum, CKVNumericEditField<T>* maximum, T gap);
    ~CKVMinMaxSubEditor() override;

    // Runs the minimum check.
    void Refresh() override;

    int CheckMinimum();
    int CheckMaximum();

    CKVNumericEditField<T>* GetMinimumField() const { return m_minimum; }
    CKVNumericEditField<T>* GetMaximumField() const { return m_maximum; }

private:
    CKVNumericEditField<T>* m_minimum;
    CKVNumericEditField<T>* m_maximum;
    T m_gap;
};

extern template class CKVMinMaxSubEditor<double>;
