#pragma once
// The dialog that edits one pass/fail check of the summary report: the
// tested value (one radio button per summary value), the relative pressure
// of a total-pore-volume value, and the optional maximum and minimum with
// the texts printed when they are violated. The limits follow the tested
// value's format: choosing another value resets both to that format's
// default. The dialog edits a copy and gives it back only on OK.

#include "forms/CKVFormDialog.h"
#include "reports/isotherm/CSummaryPassFail.h"

class CKVRadioField;
class CKVField;

class CSummaryPassFailEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 5263;
    // Control ids: values 0 to 30 are 11501 to 11531.
    static constexpr unsigned kFirstValue = 11501, kLastValue = 11531;
    static constexpr unsigned kAdsorptionPressure = 11570, kDesorptionPressure = 11572;
    static constexpr unsigned kMaximumOn = 11556, kMinimumOn = 11557;
    static constexpr unsigned kMaximum = 11558, kMinimum = 11559;
    static constexpr unsigned kMaximumText = 11560, kMinimumText = 11561;

    // check: the check edited; ownerModified (may be null): set when the
    // user changed a field and accepted; index: the check's position 0 to 3
    // (shown in the caption).
    CSummaryPassFailEditor(ui::IWindow* parent, CSummaryPassFail& check, int templateId = kTemplate, int index = 0,
                           bool* ownerModified = nullptr);

    bool InitializeFields() override;
    bool CanAccept() override;
    // The limits take the format of the newly tested value with its default.
    void OnValueChanged();

    const CSummaryPassFail& GetEdited() const { return m_edit; }

private:
    int OnValueClicked(zEvent* event);

    CSummaryPassFail& m_check;
    CSummaryPassFail m_edit;
    bool* m_ownerModified;
    CKVRadioField* m_value = nullptr;
    CKVField* m_maximum = nullptr;
    CKVField* m_minimum = nullptr;
};

// Registers the dialog's template (once; a second call does nothing).
void RegisterSummaryPassFailTemplate();
