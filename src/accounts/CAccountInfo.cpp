/*
 * Decides from the membership of two groups whether the logged-in user is a developer or an
 * analyst, and answers questions about access from that role. SetAccount stores the names, asks
 * IsGroupMember about them and leaves a status or a role behind, which the text and access queries
 * then read. Membership comes from an installed query or else from the local group database. The
 * two prompt functions hand over to one process-wide prompt object; a confirmed user passes the
 * role on to the file subsystem, so SetAccount has to run before it.
 */
#include "accounts/CAccountInfo.h"

#include "accounts/LocalPassword.h"

#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

constexpr int kTextPromptNotAvailable = 39409;

// Not owned: whoever installs the prompt keeps it alive until another one or null is set.
IAccountPrompt* g_prompt = nullptr;

CStr Fed(int textNumber, const CStr& value)
{
    return (FormatFromResource(textNumber) % value).Str();
}

// getgrnam_r and getpwnam_r with a buffer that grows until the entry fits.
template <typename TEntry, typename TLookup>
bool LookUp(TLookup lookup, const std::string& name, TEntry& entry, std::vector<char>& buffer)
{
    // ERANGE means the buffer was too small. The sizes tried run from 4096, doubling, to 524288 on
    // the eighth attempt; after that the name counts as not found. The texts in the entry point
    // into the buffer, so the caller keeps both for as long as it reads the entry.
    buffer.assign(4096, '\0');
    for (int attempt = 0; attempt < 8; ++attempt) {
        TEntry* result = nullptr;
        const int rc = lookup(name.c_str(), &entry, buffer.data(), buffer.size(), &result);
        if (rc == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // An unknown name also returns 0, but with a null result, so both are checked.
        return rc == 0 && result != nullptr;
    }
    return false;
}

} // namespace

bool IsLocalGroupMember(const CStr& group, const CStr& user)
{
    if (group.IsEmpty() || user.IsEmpty())
        return false;
    const std::string groupName = group.ToUtf8();
    const std::string userName = user.ToUtf8();
    struct group entry {};
    std::vector<char> buffer;
    if (!LookUp(getgrnam_r, groupName, entry, buffer))
        return false;
    for (char** member = entry.gr_mem; member && *member; ++member)
        if (userName == *member)
            return true;
    // The user's primary group has no member list entry for the user.
    struct passwd account {};
    std::vector<char> accountBuffer;
    return LookUp(getpwnam_r, userName, account, accountBuffer) && account.pw_gid == entry.gr_gid;
}

CAccountInfo::CAccountInfo()
{
    m_daily.SetHandler(this);
}

CAccountInfo::~CAccountInfo()
{
    // The timer calls back into this object, so it is stopped and loses its handler before the
    // members go.
    m_daily.Stop();
    m_daily.SetHandler(nullptr);
}

void CAccountInfo::SetMembershipQuery(MembershipQuery query)
{
    m_query = std::move(query);
}

bool CAccountInfo::IsGroupMember(const CStr& group, const CStr& user) const
{
    // Empty names are refused here, so an installed query is not asked about them and an unset
    // group has no members.
    if (group.IsEmpty() || user.IsEmpty())
        return false;
    return m_query ? m_query(group, user) : IsLocalGroupMember(group, user);
}

void CAccountInfo::SetAccount(const CStr& loggedInUser, const CStr& loggedInDomain, const CStr& applicationUser,
                              const CStr& applicationDomain, const CStr& developerGroup, const CStr& analystGroup,
                              const CStr& repositoryFolder)
{
    m_loggedInUser = loggedInUser;
    m_loggedInDomain = loggedInDomain;
    m_applicationUser = applicationUser;
    m_applicationDomain = applicationDomain;
    m_developerGroup = developerGroup;
    m_analystGroup = analystGroup;
    m_repositoryFolder = repositoryFolder;

    const bool developer = IsGroupMember(m_developerGroup, m_loggedInUser);
    const bool analyst = IsGroupMember(m_analystGroup, m_loggedInUser);
    // Either group counts for the application account. An empty application user is in neither and
    // so does not stand in the way of a role.
    const bool applicationInGroup =
        IsGroupMember(m_developerGroup, m_applicationUser) || IsGroupMember(m_analystGroup, m_applicationUser);
    // The order matters: the application account is looked at only for a user in exactly one
    // group. If both groups have the same name, each member of it is in both and ends at
    // kBothGroups.
    if (developer && analyst)
        m_status = kBothGroups;
    else if (!developer && !analyst)
        m_status = kNoGroup;
    else if (applicationInGroup)
        m_status = kApplicationInGroup;
    else
        m_role = developer ? kDeveloper : kAnalyst;
    m_daily.Start(kDailyCheckMs);
}

CStr CAccountInfo::GetStatusText() const
{
    switch (m_status) {
    case kBothGroups:
        return Fed(kTextBothGroups, m_loggedInUser);
    case kNoGroup:
        return Fed(kTextNoGroup, m_loggedInUser);
    case kApplicationInGroup:
        return Fed(kTextApplicationInGroup, m_applicationUser);
    default:
        return CStr();
    }
}

CStr CAccountInfo::GetAccountRoleText() const
{
    if (m_role == kDeveloper)
        return Fed(kTextDeveloperRole, m_loggedInUser);
    if (m_role == kAnalyst)
        return Fed(kTextAnalystRole, m_loggedInUser);
    return m_loggedInUser.IsEmpty() ? Fed(kTextUndecidedRole, m_loggedInUser) : m_loggedInUser;
}

bool CAccountInfo::HasFullFileAccess() const
{
    // With the switch off the role is not looked at, so an undecided one has full access too.
    return !IsOptionKeySet(kSecureAccountSwitch) || m_role == kDeveloper;
}

CStr CAccountInfo::GetSignedInUserText() const
{
    // The empty name is caught first, so the role text is asked for only when there is a user to
    // name.
    return m_loggedInUser.IsEmpty() ? GetProcessUserName() : GetAccountRoleText();
}

bool CAccountInfo::MayOpenDocumentKind(std::uint16_t documentKind) const
{
    return m_role == kDeveloper || documentKind == kSampleDocumentKind;
}

void CAccountInfo::ApplyAccountToFileSubsystem() const
{
    // Without a file subsystem nothing is kept for later; one that appears afterwards gets the
    // flag only from another call.
    if (CFileSubsystem* files = GetFileSubsystem())
        files->SetFullAccess(m_role == kDeveloper);
}

void CAccountInfo::OnTimeOut()
{
    // The timer is not restarted: the next SetAccount starts it again.
}

CAccountInfo& GetAccountInfo()
{
    static CAccountInfo account;
    return account;
}

void SetAccountPrompt(IAccountPrompt* prompt)
{
    g_prompt = prompt;
}

bool ConfirmLoggedInUser(const CStr& user, const CStr& domain, ui::IWindow* parentWindow)
{
    if (!g_prompt) {
        CUserMessage::ShowErrorId(kTextPromptNotAvailable);
        return false;
    }
    if (!g_prompt->ConfirmUser(user, domain, parentWindow))
        return false;
    // Reached only after a confirmation; a refusal leaves the subsystem's flag as it was.
    GetAccountInfo().ApplyAccountToFileSubsystem();
    return true;
}

bool PromptForCredentials(CStr& user, CStr& password, CStr& domain, ui::IWindow* parentWindow)
{
    // Without a prompt the three texts stay as the caller passed them.
    if (!g_prompt) {
        CUserMessage::ShowErrorId(kTextPromptNotAvailable);
        return false;
    }
    return g_prompt->PromptForCredentials(user, password, domain, parentWindow);
}
