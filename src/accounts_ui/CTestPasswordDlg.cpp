/*
 * Runs the password dialog for service mode and for signing in to the results service.
 * RequestServicePassword and WebSignIn first look for a way to answer without a dialog (an option
 * switch, stored credentials) and otherwise run CTestPasswordDlg, whose constructor fixes the
 * mode. The check takes place in CanAccept, while the dialog is still open, so a true result from
 * RunModal means that the entry was accepted. g_webSignInFirstCall carries state between calls and
 * limits WebSignIn to one try until ResetWebSignIn.
 */
#include "accounts_ui/CTestPasswordDlg.h"

#include "datafiles/CCredentialStore.h"
#include "accounts/CWebAccount.h"
#include "accounts/ServiceAccessCode.h"
#include "forms/CKVEditField.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/ControlOptions.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"

namespace {

enum : int {
    kTextServicePrompt = 39403,
    kTextAccessCodeLabel = 39404,
    kTextUserNameLabel = 39405,
    kTextPasswordLabel = 39406,
    kTextServiceCaption = 39407,
};
enum : unsigned { kPromptId = 1011, kUserLabelId = 1012, kPasswordLabelId = 1015 };
constexpr int kServiceNoPassword1 = 4;
constexpr int kServiceNoPassword2 = 5;

// True until WebSignIn is first called; ResetWebSignIn sets it again.
bool g_webSignInFirstCall = true;

} // namespace

void WipeSecret(CStr& secret)
{
    std::u16string& units = const_cast<std::u16string&>(secret.Str());
    // The characters are overwritten in place, through the cast, before the text is replaced;
    // assigning an empty text alone would not promise to erase them.
    std::fill(units.begin(), units.end(), u'\0');
    secret = CStr();
}

void RegisterPasswordTemplates()
{
    // The two templates are registered as a pair, so the work is skipped only if both are found.
    if (ui::FindDialogTemplate(CTestPasswordDlg::kServiceTemplate) &&
        ui::FindDialogTemplate(CTestPasswordDlg::kWebTemplate))
        return;
    ui::CTemplateBuilder service(CTestPasswordDlg::kServiceTemplate, kTextServiceCaption);
    service.Static(kPromptId, kTextServicePrompt);
    service.Static(kPasswordLabelId, kTextAccessCodeLabel).Edit(CTestPasswordDlg::kPasswordId);
    service.Ok().Cancel().Register();

    ui::CTemplateBuilder web(CTestPasswordDlg::kWebTemplate, CTestPasswordDlg::kTextWebCaption);
    web.Static(kUserLabelId, kTextUserNameLabel).Edit(CTestPasswordDlg::kUserNameId);
    web.Static(kPasswordLabelId, kTextPasswordLabel).Edit(CTestPasswordDlg::kPasswordId);
    web.Ok().Cancel().Register();
}

CTestPasswordDlg::CTestPasswordDlg(ui::IWindow* parent, const CStr& caption, const CStr& message)
    : CMessageFormDlg(parent, (RegisterPasswordTemplates(), kServiceTemplate)), m_message(message), m_caption(caption)
{
    // Style 32: any printable character, empty allowed.
    m_passwordField = new CKVTextEditField(kPasswordId, &m_password, kMaxPassword, 0, 0, 0x20);
    AddField(m_passwordField);
}

// The unnamed bool only selects this overload, as the other three parameters have the same types
// in both constructors. The serial number is kept in m_message for the sign-in. Creating
// m_userField is what makes IsWebMode true, so service mode must leave it null.
CTestPasswordDlg::CTestPasswordDlg(ui::IWindow* parent, const CStr& serial, const CStr& token, bool)
    : CMessageFormDlg(parent, (RegisterPasswordTemplates(), kWebTemplate)), m_message(serial), m_token(token),
      m_caption(CStr(kTextWebCaption))
{
    m_userField = new CKVTextEditField(kUserNameId, &m_userName, kMaxUserName, 0, 0, 0x20);
    AddField(m_userField);
    m_passwordField = new CKVTextEditField(kPasswordId, &m_password, kMaxPassword, 0, 0, 0x20);
    AddField(m_passwordField);
}

CTestPasswordDlg::~CTestPasswordDlg()
{
    WipeSecret(m_password);
    WipeSecret(m_token);
}

bool CTestPasswordDlg::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    if (ui::IWindow* w = GetWnd()) {
        // An empty caption leaves the title that came with the template.
        if (!m_caption.IsEmpty())
            w->SetTitle(m_caption);
        ui::SetPasswordEcho(w->FindControl(kPasswordId));
    }
    return ok;
}

bool CTestPasswordDlg::CanAccept()
{
    ui::IWindow* w = GetWnd();
    ui::IControl* field = w ? w->FindControl(kPasswordId) : nullptr;
    // Read straight from the control, so the check below uses what is on screen at the moment of
    // OK.
    if (field)
        m_password = field->GetText();
    if (IsWebMode()) {
        if (ui::IControl* user = w ? w->FindControl(kUserNameId) : nullptr)
            m_userName = user->GetText();
        if (GetWebAccount().SignIn(m_userName, m_password, m_message, m_token))
            return true;
        // Unlike a wrong service code, a refused sign-in leaves both fields filled, so the user
        // can correct one of them and press OK again.
        CUserMessage::ShowErrorId(kTextSignInRefused, ui::NativeWidget(w));
        return false;
    }
    if (CheckServiceAccessCode(m_password))
        return true;
    CUserMessage::ShowErrorId(kTextWrongCode, ui::NativeWidget(w));
    // The member and the control each hold the wrong code, so both are emptied before the next
    // try.
    WipeSecret(m_password);
    if (field) {
        field->SetText(CStr());
        field->SetFocus();
    }
    return false;
}

bool RequestServicePassword(ui::IWindow* parent, const CStr& caption, const CStr& message)
{
    if (IsOptionKeySet(kServiceNoPassword1) || IsOptionKeySet(kServiceNoPassword2))
        return true;
    CTestPasswordDlg dialog(parent, caption, message);
    return dialog.RunModal();
}

bool WebSignIn(ui::IWindow* parent, const CStr& serial, const CStr& token)
{
    if (!g_webSignInFirstCall)
        return false;
    // Cleared before anything is tried, so a refused sign-in or a cancelled dialog also uses up
    // the single try.
    g_webSignInFirstCall = false;
    CCredentialStore& store = GetCredentialStore();
    CStr login = CStr::FromUtf8(store.GetString(CCredentialStore::kPrivateSection, CCredentialStore::kWebLoginKey));
    CStr password = CStr::FromUtf8(
        store.GetString(CCredentialStore::kPrivateSection, CCredentialStore::kWebPasswordKey));
    // Both values are needed: a stored user name without a password leads to the dialog. When both
    // are present their result is final, and a refusal does not bring up the dialog.
    if (!login.IsEmpty() && !password.IsEmpty()) {
        const bool signedIn = GetWebAccount().SignIn(login, password, serial, token);
        WipeSecret(password);
        return signedIn;
    }
    // The last argument is essential: without it the service-mode constructor would be chosen,
    // with the serial number as caption and the token as message.
    CTestPasswordDlg dialog(parent, serial, token, true);
    return dialog.RunModal();
}

void ResetWebSignIn()
{
    g_webSignInFirstCall = true;
}
