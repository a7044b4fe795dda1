#pragma once
// CAccountInfo: the account of the person at the keyboard and what it may
// do. In secure-account mode (option switch 8) the person is a developer
// (full file access) or an analyst (sample files only), decided from the
// membership of two confirmation groups; the application account (the
// run-as account) must belong to neither. With the switch off, which this
// program never sets itself, every query answers as for full access.
//
// Group membership is asked through a query that tests may replace; the
// program's own answers from the local groups of this computer (the C
// library's group database: a member list entry equal to the user name, or
// the user's primary group), compared code unit by code unit. A failed
// query or an unknown group answers false.
//
// What the secure-account start needs of the operating system beyond this
// (logon under a stored account, relaunch, password renewal) is not built.
// ConfirmLoggedInUser and PromptForCredentials go through IAccountPrompt:
// the windowed program installs its prompt (the password checked by the
// operating system, LocalPassword.h); without one both refuse with a
// message.

#include "foundation/CStr.h"
#include "link/CTimeOneShot.h"

#include <cstdint>
#include <functional>

namespace ui {
class IWindow;
}

class CAccountInfo : public CTimeOneShotEvH {
public:
    enum EStatus : std::int32_t { kBothGroups = 0, kNoGroup = 1, kApplicationInGroup = 2, kNoProblem = 3 };
    enum ERole : std::int32_t { kAnalyst = 0, kDeveloper = 1, kUndecided = 2 };
    static constexpr std::int32_t kSecureAccountSwitch = 8;
    static constexpr std::uint16_t kSampleDocumentKind = 300;
    // The daily account check: one day in milliseconds.
    static constexpr std::uint32_t kDailyCheckMs = 86400000u;

    enum : int {
        kTextBothGroups = 3693,
        kTextNoGroup = 3694,
        kTextApplicationInGroup = 3709,
        kTextDeveloperRole = 3721,
        kTextAnalystRole = 3722,
        kTextUndecidedRole = 3723,
    };

    // Whether the user is a member of the group.
    using MembershipQuery = std::function<bool(const CStr& group, const CStr& user)>;

    CAccountInfo();
    ~CAccountInfo() override;
    CAccountInfo(const CAccountInfo&) = delete;
    CAccountInfo& operator=(const CAccountInfo&) = delete;

    // Null restores the local groups of this computer.
    void SetMembershipQuery(MembershipQuery query);
    bool IsGroupMember(const CStr& group, const CStr& user) const;

    // Stores the seven texts and decides status and role: in both groups
    // status 0, in neither status 1; in exactly one, status 2 when the
    // application account is in either group, else role developer or
    // analyst by the group. A status that is set leaves the role as it was.
    // (Re)starts the daily timer.
    void SetAccount(const CStr& loggedInUser, const CStr& loggedInDomain, const CStr& applicationUser,
                    const CStr& applicationDomain, const CStr& developerGroup, const CStr& analystGroup,
                    const CStr& repositoryFolder);

    // Status 0: 3693 with the logged-in user; 1: 3694 with it; 2: 3709 with
    // the application user; 3: empty.
    CStr GetStatusText() const;
    // 3721 (developer) or 3722 (analyst) with the logged-in user; role not
    // decided: 3723 with it when it is empty, else the user name itself.
    CStr GetAccountRoleText() const;
    // Who runs an analysis, as its collected data records it: the role text
    // with the logged-in user; with none logged in, the account the program
    // runs under (the one the account prompt confirms).
    CStr GetSignedInUserText() const;

    bool IsDeveloperAccount() const { return m_role == kDeveloper; }
    bool IsAnalystAccount() const { return m_role == kAnalyst; }
    // True when secure-account mode is off or the role is developer.
    bool HasFullFileAccess() const;
    // Developer, or the sample document (type 300).
    bool MayOpenDocumentKind(std::uint16_t documentKind) const;
    // Gives the file subsystem its full-access flag (developer or not).
    void ApplyAccountToFileSubsystem() const;

    std::int32_t GetStatus() const { return m_status; }
    std::int32_t GetRole() const { return m_role; }
    const CStr& GetLoggedInUser() const { return m_loggedInUser; }
    const CStr& GetLoggedInDomain() const { return m_loggedInDomain; }
    const CStr& GetApplicationUser() const { return m_applicationUser; }
    const CStr& GetRepositoryFolder() const { return m_repositoryFolder; }
    bool IsDailyCheckRunning() const { return m_daily.IsActive(); }

    // The daily check renews the stored account's password; there is no
    // stored account in this program, so it only notes that it ran.
    void OnTimeOut() override;

private:
    MembershipQuery m_query;
    CStr m_loggedInUser;
    CStr m_loggedInDomain;
    CStr m_applicationUser;
    CStr m_applicationDomain;
    CStr m_developerGroup;
    CStr m_analystGroup;
    CStr m_repositoryFolder;
    std::int32_t m_status = kNoProblem;
    std::int32_t m_role = kUndecided;
    CTimeOneShot m_daily;
};

// The process-wide account.
CAccountInfo& GetAccountInfo();

// Members of a local group of this computer (the C library's group
// database); false for an unknown group or user.
bool IsLocalGroupMember(const CStr& group, const CStr& user);

// The identity check of a person before an analysis starts and the
// credentials prompt: what the operating system's logon would answer.
class IAccountPrompt {
public:
    virtual ~IAccountPrompt() = default;
    virtual bool ConfirmUser(const CStr& user, const CStr& domain, ui::IWindow* parentWindow) = 0;
    virtual bool PromptForCredentials(CStr& user, CStr& password, CStr& domain, ui::IWindow* parentWindow) = 0;
};
// Null (the default) refuses both with message 39409.
void SetAccountPrompt(IAccountPrompt* prompt);

// Asks the person to confirm who they are (the analysis asks it before an
// analysis starts in secure-account mode); false stops the start. On success
// the account's file access goes to the file subsystem.
bool ConfirmLoggedInUser(const CStr& user, const CStr& domain, ui::IWindow* parentWindow);
// The credentials prompt: user and domain in and out, the password out
// (wiped by the caller after use).
bool PromptForCredentials(CStr& user, CStr& password, CStr& domain, ui::IWindow* parentWindow);
