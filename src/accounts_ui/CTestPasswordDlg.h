#pragma once
// CTestPasswordDlg: the small password dialog of two uses.
//
// Service mode (template 1104): one password field (1014, at most 32
// characters); OK is accepted only for the service access code in force
// (CheckServiceAccessCode); anything else shows 1980, empties the field and
// gives it the focus.
//
// Web mode (template 1100, caption 3152): user name (1013, at most 60) and
// password (1014, at most 32) of the results service; OK signs in
// (CWebAccount::SignIn with the unit's serial and token) and is accepted
// only when the service accepted them, else 3153 is shown and the dialog
// stays open.
//
// The typed password is wiped from the dialog's members when it closes.

#include "forms/CKVFormDialog.h"
#include "foundation/CStr.h"

class CKVTextEditField;

class CTestPasswordDlg : public CMessageFormDlg {
public:
    static constexpr int kWebTemplate = 1100;
    static constexpr int kServiceTemplate = 1104;
    static constexpr unsigned kUserNameId = 1013;
    static constexpr unsigned kPasswordId = 1014;
    static constexpr int kMaxUserName = 60;
    static constexpr int kMaxPassword = 32;
    enum : int { kTextWebCaption = 3152, kTextWrongCode = 1980, kTextSignInRefused = 3153 };

    // Service mode: the caption is the given text; the message is kept, not shown.
    CTestPasswordDlg(ui::IWindow* parent, const CStr& caption, const CStr& message);
    // Web mode, for the unit of that serial number and token.
    CTestPasswordDlg(ui::IWindow* parent, const CStr& serial, const CStr& token, bool webMode);
    ~CTestPasswordDlg() override;

    bool IsWebMode() const { return m_userField != nullptr; }
    bool OnInitDialog() override;
    bool CanAccept() override;

private:
    CStr m_message;
    CStr m_userName;
    CStr m_password;
    CStr m_token;
    CKVTextEditField* m_userField = nullptr;
    CKVTextEditField* m_passwordField = nullptr;
    CStr m_caption;
};

// Overwrites a typed secret's characters, then empties it.
void WipeSecret(CStr& secret);

// Registers templates 1100 and 1104 (once).
void RegisterPasswordTemplates();

// True at once with option switch 4 or 5; otherwise the service-mode
// dialog, true when it closed with OK.
bool RequestServicePassword(ui::IWindow* parent, const CStr& caption, const CStr& message);

// The results service sign-in of an instrument start, tried once per run:
// a second call answers false without asking. With the user name and
// password stored in the credentials file, it signs in without a dialog;
// otherwise the web-mode dialog asks, true when it closed with OK.
bool WebSignIn(ui::IWindow* parent, const CStr& serial, const CStr& token);
// A new program run in the same process may sign in again.
void ResetWebSignIn();
