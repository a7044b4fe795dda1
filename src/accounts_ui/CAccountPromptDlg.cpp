/*
 * Asks for an account's password in a modal dialog and has CheckAccountPassword judge it.
 * CProgramAccountPrompt drives the exchange: ConfirmUser wraps PromptForCredentials, which builds
 * a new CAccountPromptDlg for each attempt, runs it, takes the password out and checks it. The
 * dialog itself only collects the text, so closing it with OK does not yet mean that the password
 * was right.
 */
#include "accounts_ui/CAccountPromptDlg.h"

#include "accounts/LocalPassword.h"
#include "accounts_ui/CTestPasswordDlg.h"
#include "forms/CKVEditField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/ControlOptions.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"

namespace {

enum : int { kTextAccountPasswordLabel = 39406 };
enum : unsigned { kAccountPasswordLabelId = 1015 };

void RegisterAccountPromptTemplate()
{
    if (ui::FindDialogTemplate(CAccountPromptDlg::kTemplate))
        return;
    ui::CTemplateBuilder prompt(CAccountPromptDlg::kTemplate, CAccountPromptDlg::kTextCaption);
    prompt.Static(CAccountPromptDlg::kPromptId, CAccountPromptDlg::kTextPrompt);
    prompt.Static(kAccountPasswordLabelId, kTextAccountPasswordLabel).Edit(CAccountPromptDlg::kPasswordId);
    prompt.Ok().Cancel().Register();
}

// The account a confirmation is for: the logged-in user, else the account
// this program runs under.
CStr AccountToConfirm(const CStr& user)
{
    return user.IsEmpty() ? GetProcessUserName() : user;
}

} // namespace

// The comma expression registers the template before the base class is given its number; the order
// matters because the base is constructed ahead of all members.
CAccountPromptDlg::CAccountPromptDlg(ui::IWindow* parent, const CStr& user)
    : CMessageFormDlg(parent, (RegisterAccountPromptTemplate(), kTemplate)), m_user(user)
{
    // Style 32: any printable character, empty allowed (refused by the check).
    m_passwordField = new CKVTextEditField(kPasswordId, &m_password, kMaxPassword, 0, 0, 0x20);
    AddField(m_passwordField);
}

CAccountPromptDlg::~CAccountPromptDlg()
{
    WipeSecret(m_password);
}

bool CAccountPromptDlg::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    if (ui::IWindow* w = GetWnd()) {
        // The template holds the prompt as a bare format text; the account name can be filled in
        // only now that the control exists.
        if (ui::IControl* prompt = w->FindControl(kPromptId))
            prompt->SetText(FormatFromResource(kTextPrompt) % m_user);
        ui::SetPasswordEcho(w->FindControl(kPasswordId));
    }
    return ok;
}

bool CAccountPromptDlg::CanAccept()
{
    ui::IWindow* w = GetWnd();
    if (ui::IControl* field = w ? w->FindControl(kPasswordId) : nullptr) {
        CStr typed = field->GetText();
        // The old content is overwritten before the assignment, which by itself would not promise
        // to erase it.
        WipeSecret(m_password);
        m_password = typed;
        WipeSecret(typed);
        // The control is emptied too, so that the password does not stay in the window after it
        // has been read.
        field->SetText(CStr());
    }
    return true;
}

CStr CAccountPromptDlg::TakePassword()
{
    // The member is wiped once copied, so a second call returns an empty text. The caller has to
    // wipe what it receives.
    CStr password = m_password;
    WipeSecret(m_password);
    return password;
}

bool CProgramAccountPrompt::ConfirmUser(const CStr& user, const CStr& domain, ui::IWindow* parentWindow)
{
    CStr name = AccountToConfirm(user);
    CStr password;
    CStr domainCopy = domain;
    // Name, password and domain are local copies because the prompt writes to its arguments; only
    // the yes or no leaves this function.
    const bool confirmed = PromptForCredentials(name, password, domainCopy, parentWindow);
    WipeSecret(password);
    return confirmed;
}

bool CProgramAccountPrompt::PromptForCredentials(CStr& user, CStr& password, CStr&, ui::IWindow* parentWindow)
{
    const CStr name = AccountToConfirm(user);
    // Without a logged-in user or a known process account there is nothing to check against, so no
    // dialog is shown.
    if (name.IsEmpty()) {
        CUserMessage::ShowErrorId(CAccountPromptDlg::kTextGivenUp);
        return false;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        CAccountPromptDlg dialog(parentWindow, name);
        // Cancel returns at once and, like every other failure, leaves the caller's user and
        // password unchanged.
        if (!dialog.RunModal())
            return false;
        CStr typed = dialog.TakePassword();
        if (CheckAccountPassword(name, typed)) {
            // The confirmed name is handed back because the caller may have passed an empty user,
            // replaced above by the process account.
            user = name;
            password = typed;
            WipeSecret(typed);
            return true;
        }
        WipeSecret(typed);
        // This message follows every wrong password, the fifth included, which is then followed by
        // the one for giving up.
        CUserMessage::ShowError(FormatFromResource(CAccountPromptDlg::kTextWrongPassword) % name);
    }
    CUserMessage::ShowErrorId(CAccountPromptDlg::kTextGivenUp);
    return false;
}
