/*
 * Plugs the account code into parts of the program that reach it only through hooks and registered
 * objects. InstallAccounts sets the document frames' questions and the results sign-in in every
 * case, and for a windowed program the prompts, the page opener and the menu callbacks too.
 * UninstallAccounts sets the same hooks back to empty ones, so a hook added to one function needs
 * its counterpart in the other. The two objects below are registered by address and therefore have
 * static storage.
 */
#include "accounts_ui/ProgramAccounts.h"

#include "accounts/CAccountInfo.h"
#include "datafiles/CCredentialStore.h"
#include "accounts/CUploadResults.h"
#include "accounts/CWebAccount.h"
#include "accounts_ui/CAccountPromptDlg.h"
#include "accounts_ui/CServiceCodeDlg.h"
#include "accounts_ui/CTestPasswordDlg.h"
#include "app/CDefaults.h"
#include "app/CDocFrame.h"
#include "instrument/CInstConfigBase.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/zMenu.h"
#include "platform/ui/MainWindow.h"

namespace {

CResultsUploadSignIn g_signIn;
CProgramAccountPrompt g_accountPrompt;
// The owner of the accounts' menu commands on the program menu.
int g_menuOwner = 0;

} // namespace

bool CResultsUploadSignIn::AcceptUnit(int, const CInstConfigBase& config)
{
    // Looked up under the unit's own section name, so two units can hold different tokens. It is
    // read before the branch because both the first sign-in and the later check need it.
    const CStr token = CStr::FromUtf8(
        GetCredentialStore().GetString(config.GetSectionName().ToUtf8(), CCredentialStore::kTokenKey));
    CWebAccount& account = GetWebAccount();
    if (!account.IsSignedIn())
        return WebSignIn(nullptr, config.GetSerial(), token);
    return account.CheckSignIn(config.GetSerial(), token);
}

void InstallAccounts(bool windowed)
{
    // The document frames ask the account (secure-account mode only).
    CDocFrame::SAccountHooks hooks;
    // The hooks ask GetAccountInfo() at each call and capture nothing, so they need no
    // reinstalling when the account's answers change.
    hooks.isAnalyst = []() { return GetAccountInfo().IsAnalystAccount(); };
    hooks.mayWriteKind = [](std::uint16_t kind) { return GetAccountInfo().MayOpenDocumentKind(kind); };
    hooks.roleText = []() { return GetAccountInfo().GetAccountRoleText(); };
    CDocFrame::SetAccountHooks(std::move(hooks));
    SetResultsUploadSignIn(&g_signIn);
    if (!windowed)
        return;
    // The secure-account confirmation before an analysis starts.
    SetAccountPrompt(&g_accountPrompt);
    // Service mode (command 1097) asks for the access code.
    CDefaults::SetServicePasswordCheck(
        [](const CStr& appName, const CStr& scope) { return RequestServicePassword(nullptr, appName, scope); });
    CUploadResults::SetResultsPageOpener([](const CStr& address) { return ui::OpenShellTarget(address); });
    // Change service access code...: in service mode only.
    zMenu& menu = GetProgramMenu();
    // The address of g_menuOwner identifies these callbacks when they are removed; its value is
    // not used.
    menu.AddCallback(
        evCommand, &g_menuOwner,
        [](zEvent*) {
            // Tested again here because the item's enabled state is refreshed only when the menu
            // opens.
            if (IsServiceMode())
                ChangeServiceAccessCode(nullptr);
            return 1;
        },
        CDefaults::kCmdChangeServiceCode);
    menu.AddCallback(evMenuOpening, &g_menuOwner, [](zEvent*) {
        GetProgramMenu().EnableItem(CDefaults::kCmdChangeServiceCode, IsServiceMode());
        return 0; // others still see the menu opening
    });
}

void UninstallAccounts()
{
    // There is no windowed argument here: the hooks that only a windowed program sets are reset in
    // either case.
    CDocFrame::SetAccountHooks({});
    SetResultsUploadSignIn(nullptr);
    SetAccountPrompt(nullptr);
    CDefaults::SetServicePasswordCheck({});
    CUploadResults::SetResultsPageOpener({});
    // Owner, event and command must match those given to AddCallback.
    GetProgramMenu().RemoveObserverOf(&g_menuOwner, evCommand, CDefaults::kCmdChangeServiceCode);
    GetProgramMenu().RemoveObserverOf(&g_menuOwner, evMenuOpening);
}
