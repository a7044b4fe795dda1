#pragma once
// CServiceCodeDlg: Options > Change service access code..., offered in
// service mode only. Asks for the code in force and the new code twice;
// OK stores the new code's salted hash in the credentials file
// (SetServiceAccessCode). A wrong current code shows 1980; a new code
// shorter than kMinCode characters or two new codes that differ are
// refused with a message, and the dialog stays. The change is noted in the
// program log (never the code). Every typed code is wiped
// from the dialog's members when it closes.

#include "forms/CKVFormDialog.h"
#include "foundation/CStr.h"

class CServiceCodeDlg : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 41776;
    static constexpr unsigned kCurrentId = 1014;
    static constexpr unsigned kNewId = 1016;
    static constexpr unsigned kRepeatId = 1017;
    static constexpr int kMaxCode = 32;
    static constexpr int kMinCode = 6;
    enum : int { kTextWrongCode = 1980, kTextTooShort = 41773, kTextDiffer = 41774, kTextChanged = 41775 };

    explicit CServiceCodeDlg(ui::IWindow* parent);
    ~CServiceCodeDlg() override;

    bool OnInitDialog() override;
    bool CanAccept() override;

private:
    CStr m_current;
    CStr m_new;
    CStr m_repeat;
};

// Runs the dialog; true when a new code was stored.
bool ChangeServiceAccessCode(ui::IWindow* parent);
