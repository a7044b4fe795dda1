#include "accounts/ServiceAccessCode.h"

#include "datafiles/CCredentialStore.h"
#include "platform/os/PasswordHash.h"

bool CheckServiceAccessCode(const CStr& typed)
{
    CCredentialStore& store = GetCredentialStore();
    std::string stored = store.GetString(CCredentialStore::kPrivateSection, CCredentialStore::kServiceCodeKey);
    if (stored.empty()) {
        // The built-in code, now written down as a hash. Should the file not
        // be writable the built-in code still holds for this check.
        stored = os::HashPassword(kDefaultServiceAccessCode);
        store.WriteString(CCredentialStore::kPrivateSection, CCredentialStore::kServiceCodeKey, stored);
    }
    // A value that is no hash (typed into the file by hand) is never taken
    // as the code itself: the code would then sit in the file in the clear.
    return os::VerifyPasswordHash(typed.ToUtf8(), stored);
}

bool SetServiceAccessCode(const CStr& code)
{
    if (code.IsEmpty())
        return false;
    return GetCredentialStore().WriteString(CCredentialStore::kPrivateSection, CCredentialStore::kServiceCodeKey,
                                            os::HashPassword(code.ToUtf8()));
}
