#include "accounts/ServiceAccessCode.h"

#include "datafiles/CCredentialStore.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/PasswordHash.h"

namespace {

constexpr int kTextCodeLost = 44400;

} // namespace

bool CheckServiceAccessCode(const CStr& typed)
{
    CCredentialStore& store = GetCredentialStore();
    // A store that is there but refused holds a code nobody can read: none
    // is taken (the store has said why).
    if (store.IsUnusable())
        return false;
    std::string stored = store.GetString(CCredentialStore::kPrivateSection, CCredentialStore::kServiceCodeKey);
    if (stored.empty() && CCredentialStore::WasGuardSet(CCredentialStore::kServiceCodeKey)) {
        // A code an administrator set is not silently back to the default
        // once the file lost it.
        CUserMessage::ShowError((FormatFromResource(kTextCodeLost) % CStr::FromUtf8(store.GetPath())).Str());
        return false;
    }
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
    if (!GetCredentialStore().WriteString(CCredentialStore::kPrivateSection, CCredentialStore::kServiceCodeKey,
                                          os::HashPassword(code.ToUtf8())))
        return false;
    CCredentialStore::NoteGuardSet(CCredentialStore::kServiceCodeKey);
    return true;
}
