/*
 * Passes the wizard's account calls on to the accounts library, fetching the account, credential
 * store or web account anew each time.
 */
#include "app/model/CAnalysisAccountHooks.h"

#include "accounts/CAccountInfo.h"
#include "datafiles/CCredentialStore.h"
#include "accounts/CWebAccount.h"
#include "sample/CGasAdsSample.h"

bool CAnalysisAccountHooks::ConfirmLoggedInUser()
{
    // The account of this run; the prompt finds its own parent window.
    const CAccountInfo& account = GetAccountInfo();
    // Without the leading :: the name would find this member, which takes no arguments, and fail
    // to compile.
    return ::ConfirmLoggedInUser(account.GetLoggedInUser(), account.GetLoggedInDomain(), nullptr);
}

CStr CAnalysisAccountHooks::SignedInUserText()
{
    return GetAccountInfo().GetSignedInUserText();
}

bool CAnalysisAccountHooks::StartUpload(std::shared_ptr<CGasAdsSample> sample, const CStr& unitSection)
{
    if (!sample)
        return false;
    // Read at every start, so a token stored since the last upload is used.
    const CStr token =
        CStr::FromUtf8(GetCredentialStore().GetString(unitSection.ToUtf8(), CCredentialStore::kTokenKey));
    return GetWebAccount().StartUpload(std::move(sample), token);
}
