#include "app/COptionsPassword.h"

#include "app/OptionDialogTemplates.h"
#include "datafiles/CCredentialStore.h"
#include "forms/CKVEditField.h"
#include "foundation/CUserMessage.h"
#include "platform/os/CIniFile.h"
#include "platform/os/PasswordHash.h"
#include "platform/ui/ControlOptions.h"

namespace {

constexpr const char* kPasswordSection = CCredentialStore::kPrivateSection;
constexpr const char* kKey = CCredentialStore::kPresentationPasswordKey;
// Longest stored value read (a hash is far shorter).
constexpr std::size_t kMaxStored = 199;
constexpr int kTextNoPasswordSet = 38479;

} // namespace

COptionsPassword::COptionsPassword(ui::IWindow* owner, int mode)
    : CMessageFormDlg(owner, (RegisterOptionDialogTemplates(), mode == 0 ? kSetTemplate : kVerifyTemplate)),
      m_mode(mode == 0 ? 0 : 1)
{
    AddField(new CKVTextEditField(kPasswordId, &m_typed, kMaxLength));
}

bool COptionsPassword::VerifyStoredPassword(const CStr& typed)
{
    // Kept with the secrets; an older settings file's value moves there.
    MoveSettingToCredentialStore(kKey);
    CCredentialStore& settings = GetCredentialStore();
    if (!settings.HasKey(kPasswordSection, kKey))
        return false;
    std::string stored = settings.GetString(kPasswordSection, kKey);
    if (stored.size() > kMaxStored)
        stored.resize(kMaxStored);
    if (os::HasPasswordHashPrefix(stored))
        return os::VerifyPasswordHash(typed.ToUtf8(), stored);
    if (stored.empty()) {
        // No password was set: only an empty text passes, as it always
        // did, and the value stays empty rather than turning into a hash
        // that reads like a chosen secret. The log says the options are
        // unguarded, so it does not pass unnoticed.
        if (!typed.IsEmpty())
            return false;
        CUserMessage::LogText(CStr(kTextNoPasswordSet));
        return true;
    }
    // A plain value of an older settings file: answer this once, and keep
    // only its hash from now on.
    const bool match = typed.ToUtf8() == stored;
    settings.WriteString(kPasswordSection, kKey, os::HashPassword(stored));
    return match;
}

bool COptionsPassword::StorePassword(const CStr& typed)
{
    // An empty password is no secret: it is stored as the empty value, so
    // the file keeps saying that no password is set.
    CCredentialStore& store = GetCredentialStore();
    if (typed.IsEmpty())
        return store.WriteString(kPasswordSection, kKey, std::string());
    // Moved first, so that no older value is left in the settings file.
    MoveSettingToCredentialStore(kKey);
    return store.WriteString(kPasswordSection, kKey, os::HashPassword(typed.ToUtf8()));
}

bool COptionsPassword::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    if (ui::IWindow* w = GetWnd())
        ui::SetPasswordEcho(w->FindControl(kPasswordId));
    return ok;
}

bool COptionsPassword::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    if (m_mode == 1) {
        if (!VerifyStoredPassword(m_typed)) {
            CUserMessage::ShowErrorId(kTextWrongPassword);
            m_accepted = false;
            return false;
        }
    } else if (!StorePassword(m_typed)) {
        m_accepted = false;
        return false;
    }
    m_accepted = true;
    return true;
}

void COptionsPassword::OnCancel()
{
    m_accepted = false;
    CMessageFormDlg::OnCancel();
}

bool RunOptionsPasswordDialog(int mode, ui::IWindow* owner)
{
    COptionsPassword dialog(owner, mode);
    return dialog.RunModal() && dialog.IsAccepted();
}
