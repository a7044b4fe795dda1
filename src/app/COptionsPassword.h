#pragma once
// COptionsPassword: the password that guards the user-type (presentation)
// options. Mode 0 sets it (template 1146), mode 1 verifies it (template
// 1147); the caller runs the dialog and reads IsAccepted afterwards.
//
// The data root's credential store ("OptionPresentationPassword" in section
// "private" of credentials.INI, where the user restriction lives too; an
// older settings file's value moves there) holds only a salted hash of the
// password. A plain value written by an
// older program is still accepted once and is replaced by its hash the
// first time it is read. A missing key verifies nothing, not even an empty
// password: deleting the key must not open the options. An empty value
// means that no password was set (an older program stored it so, and
// setting an empty password stores it so): only an empty text passes, the
// value is never replaced by a hash, and each pass is noted in the log.

#include "forms/CKVFormDialog.h"
#include "foundation/CStr.h"

class COptionsPassword : public CMessageFormDlg {
public:
    static constexpr int kSetTemplate = 1146;
    static constexpr int kVerifyTemplate = 1147;
    static constexpr unsigned kPasswordId = 1021;
    static constexpr int kMaxLength = 32;
    static constexpr int kTextWrongPassword = 1980;

    COptionsPassword(ui::IWindow* owner, int mode);

    bool IsAccepted() const { return m_accepted; }
    int GetMode() const { return m_mode; }

    // The settings side, without a window.
    // Whether the text is the stored password (upgrading a plain value).
    static bool VerifyStoredPassword(const CStr& typed);
    // Stores the hash of the text as the password.
    static bool StorePassword(const CStr& typed);

    bool OnInitDialog() override;
    bool CanAccept() override;
    void OnCancel() override;

private:
    int m_mode;
    bool m_accepted = false;
    CStr m_typed;
};

// Runs the dialog over the owner (null: no owner); true when accepted. The
// file subsystem's password question (mode 1 before a restricted user
// changes the user type, mode 0 when restricting the user).
bool RunOptionsPasswordDialog(int mode, ui::IWindow* owner = nullptr);
