#pragma once
// CAccountPromptDlg: the program's account prompt. In secure-account mode
// an analysis starts only after the person at the keyboard has typed the
// password of the account shown (the logged-in user, else the account this
// program runs under); the operating system checks it (CheckAccountPassword).
//
// Template 47000: the prompt naming the account (1011), the password field
// (1014, at most 256 characters, shown as dots), OK and Cancel. A wrong
// password says so and asks again, five attempts at most; Cancel ends the
// confirmation at once. The typed password is wiped after each check.

#include "accounts/CAccountInfo.h"
#include "forms/CKVFormDialog.h"
#include "foundation/CStr.h"

class CKVTextEditField;

class CAccountPromptDlg : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 47000;
    static constexpr unsigned kPromptId = 1011;
    static constexpr unsigned kPasswordId = 1014;
    static constexpr int kMaxPassword = 256;
    enum : int { kTextPrompt = 47000, kTextWrongPassword = 47001, kTextGivenUp = 47002, kTextCaption = 47003 };

    CAccountPromptDlg(ui::IWindow* parent, const CStr& user);
    ~CAccountPromptDlg() override;
    bool OnInitDialog() override;
    bool CanAccept() override;
    // The typed password, handed over once (the dialog keeps no copy).
    CStr TakePassword();

private:
    CStr m_user;
    CStr m_password;
    CKVTextEditField* m_passwordField = nullptr;
};

// The account prompt the program installs (SetAccountPrompt).
class CProgramAccountPrompt : public IAccountPrompt {
public:
    static constexpr int kAttempts = 5;
    bool ConfirmUser(const CStr& user, const CStr& domain, ui::IWindow* parentWindow) override;
    // User in and out (the account confirmed), password out; the domain is
    // not used by this platform's check and is left as it is.
    bool PromptForCredentials(CStr& user, CStr& password, CStr& domain, ui::IWindow* parentWindow) override;
};
