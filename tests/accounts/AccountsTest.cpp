// Accounts: the role decision over group membership, file access, the
// authentication log's size rule, the credentials file and the service
// access code.
#include "accounts/AuthLog.h"
#include "accounts/CAccountInfo.h"
#include "datafiles/CCredentialStore.h"
#include "accounts/ServiceAccessCode.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "platform/os/PasswordHash.h"
#include "support/FakeMessagePresenter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

class Accounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(m_dir.Path());
        os::ResetSettingsFiles(); // this root's: what a test notes there stays with it
        os::SetPasswordHashIterations(1000);
    }
    void TearDown() override
    {
        ClearOptionKey(CAccountInfo::kSecureAccountSwitch);
        GetAccountInfo().SetMembershipQuery(nullptr);
        os::SetPasswordHashIterations(os::kPasswordHashIterations);
        os::SetDataRootOverride(m_previousRoot);
        os::ResetSettingsFiles();
    }
    test::TempDir m_dir{"porosa-accounts"};
    std::string m_previousRoot;
};

// Members as "group:user" pairs.
CAccountInfo::MembershipQuery Members(std::set<std::string> pairs)
{
    return
        [pairs](const CStr& group, const CStr& user) { return pairs.count(group.ToUtf8() + ":" + user.ToUtf8()) != 0; };
}

TEST_F(Accounts, StatusAndRoleFollowTheConfirmationGroups)
{
    struct SCase {
        std::set<std::string> members;
        std::int32_t status;
        std::int32_t role;
        int text; // status text, or role text when the status is 3
    };
    const SCase cases[] = {
        {{"dev:ann", "ana:ann"}, CAccountInfo::kBothGroups, CAccountInfo::kUndecided, 3693},
        {{}, CAccountInfo::kNoGroup, CAccountInfo::kUndecided, 3694},
        {{"dev:ann", "ana:svc"}, CAccountInfo::kApplicationInGroup, CAccountInfo::kUndecided, 3709},
        {{"ana:ann", "dev:svc"}, CAccountInfo::kApplicationInGroup, CAccountInfo::kUndecided, 3709},
        {{"dev:ann"}, CAccountInfo::kNoProblem, CAccountInfo::kDeveloper, 3721},
        {{"ana:ann"}, CAccountInfo::kNoProblem, CAccountInfo::kAnalyst, 3722},
    };
    for (const SCase& c : cases) {
        CAccountInfo account;
        account.SetMembershipQuery(Members(c.members));
        account.SetAccount(u"ann"_s, u"lab"_s, u"svc"_s, u"lab"_s, u"dev"_s, u"ana"_s, u"/repo"_s);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(account.GetStatus(), c.status);
        EXPECT_EQ(account.GetRole(), c.role);
        if (c.status == CAccountInfo::kNoProblem) {
            EXPECT_TRUE(account.GetStatusText().IsEmpty());
            EXPECT_EQ(account.GetAccountRoleText(), (FormatFromResource(c.text) % u"ann"_s).Str());
        } else {
            const CStr who = c.status == CAccountInfo::kApplicationInGroup ? u"svc"_s : u"ann"_s;
            EXPECT_EQ(account.GetStatusText(), (FormatFromResource(c.text) % who).Str());
        }
        EXPECT_TRUE(account.IsDailyCheckRunning());
    }
}

TEST_F(Accounts, FileAccessFollowsTheRoleOnlyInSecureAccountMode)
{
    CAccountInfo analyst;
    analyst.SetMembershipQuery(Members({"ana:ann"}));
    analyst.SetAccount(u"ann"_s, u""_s, u"svc"_s, u""_s, u"dev"_s, u"ana"_s, u""_s);
    CAccountInfo developer;
    developer.SetMembershipQuery(Members({"dev:ann"}));
    developer.SetAccount(u"ann"_s, u""_s, u"svc"_s, u""_s, u"dev"_s, u"ana"_s, u""_s);

    EXPECT_TRUE(analyst.HasFullFileAccess());
    SetOptionKey(CAccountInfo::kSecureAccountSwitch);
    EXPECT_FALSE(analyst.HasFullFileAccess());
    EXPECT_TRUE(developer.HasFullFileAccess());
    EXPECT_TRUE(analyst.MayOpenDocumentKind(300));
    EXPECT_FALSE(analyst.MayOpenDocumentKind(338));
    EXPECT_TRUE(developer.MayOpenDocumentKind(338));
    // Not decided: the user name alone, or text 3723 without one.
    CAccountInfo undecided;
    EXPECT_EQ(undecided.GetAccountRoleText(), (FormatFromResource(3723) % CStr()).Str());
}

TEST_F(Accounts, TheLocalGroupsAnswerForUnknownNames)
{
    EXPECT_FALSE(IsLocalGroupMember(u"no-such-group-porosa"_s, u"root"_s));
    EXPECT_FALSE(IsLocalGroupMember(u"root"_s, u""_s));
    // root's primary group is root.
    EXPECT_TRUE(IsLocalGroupMember(u"root"_s, u"root"_s));
}

TEST_F(Accounts, ConfirmingAUserIsRefusedVisiblyWithoutAPrompt)
{
    test::CFakeMessagePresenter presenter;
    EXPECT_FALSE(ConfirmLoggedInUser(u"ann"_s, u"lab"_s, nullptr));
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, CStr(39409));
}

TEST_F(Accounts, TheAuthenticationLogStartsAnewFrom50001Bytes)
{
    const std::string path = GetAuthLogPath();
    for (const std::int64_t size : {std::int64_t{50000}, std::int64_t{50001}}) {
        ASSERT_TRUE(os::WriteFileAtomic(path, std::string(static_cast<std::size_t>(size), 'x')));
        ASSERT_TRUE(WriteAuthLog(u"check failed"_s));
        std::string bytes;
        ASSERT_TRUE(os::ReadWholeFile(path, bytes));
        const std::string entry = size == 50000 ? bytes.substr(50000) : bytes;
        SCOPED_TRACE(size);
        EXPECT_EQ(bytes.size() == 50000 + entry.size(), size == 50000);
        // "Www Mmm dd hh:mm:ss yyyy\n", two blanks, the message.
        ASSERT_EQ(entry.size(), 25u + 2u + 12u);
        EXPECT_EQ(entry[24], '\n');
        EXPECT_EQ(entry.substr(25), "  check failed");
    }
}

TEST_F(Accounts, TheCredentialsFileIsTheOwnersOnlyAndTakesSingleLines)
{
    CCredentialStore& store = GetCredentialStore();
    ASSERT_TRUE(store.WriteString("private", "WEBLogin", "ann"));
    struct stat info {};
    ASSERT_EQ(::stat(store.GetPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A loosened mode is tightened again by the next write.
    ::chmod(store.GetPath().c_str(), 0644);
    ASSERT_TRUE(store.WriteString("private", "WEBPassword", "s3cret"));
    ASSERT_EQ(::stat(store.GetPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(store.WriteString("private", "WEBLogin", "ann\n[private]\nWEBPassword=x"));
    EXPECT_EQ(store.GetString("private", "WEBLogin"), "ann");
    EXPECT_EQ(store.GetString("private", "WEBPassword"), "s3cret");
    // Nothing of it reaches the settings file.
    EXPECT_FALSE(os::GetSettingsFile().HasKey("private", "WEBPassword"));
}

// Reading narrows a loosened file too; a value with outer blanks is refused
// and said (the reader would drop them); a symbolic link in the file's
// place is neither read, followed, chmodded nor replaced, and said.
TEST_F(Accounts, TheCredentialsFileIsNarrowedOnReadingAndNeverALink)
{
    test::CFakeMessagePresenter presenter;
    CCredentialStore& store = GetCredentialStore();
    ASSERT_TRUE(store.WriteString("private", "WEBLogin", "ann"));
    const auto mode = [](const std::string& path) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0u;
    };
    ::chmod(store.GetPath().c_str(), 0644);
    EXPECT_EQ(store.GetString("private", "WEBLogin"), "ann");
    EXPECT_EQ(mode(store.GetPath()), 0600u);

    for (const char* padded : {" s3cret", "s3cret ", "\ts3cret"}) {
        presenter.boxes.clear();
        EXPECT_FALSE(store.WriteString("private", "WEBPassword", padded)) << padded;
        ASSERT_EQ(presenter.boxes.size(), 1u) << padded;
        EXPECT_NE(presenter.boxes[0].text.ToUtf8().find("WEBPassword"), std::string::npos);
        EXPECT_FALSE(store.HasKey("private", "WEBPassword"));
    }

    test::TempDir elsewhere("porosa-elsewhere");
    const std::string target = elsewhere.File("planted.INI");
    const std::string planted = "[private]\nWEBLogin=mallory\n";
    ASSERT_TRUE(test::WriteFileBytes(target, planted));
    ::chmod(target.c_str(), 0644);
    ASSERT_EQ(::unlink(store.GetPath().c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), store.GetPath().c_str()), 0);
    presenter.boxes.clear();
    EXPECT_EQ(store.GetString("private", "WEBLogin"), "");
    EXPECT_FALSE(store.HasKey("private", "WEBLogin"));
    EXPECT_FALSE(store.WriteString("private", "WEBLogin", "ann"));
    ASSERT_EQ(presenter.boxes.size(), 1u) << "said once, not at every read";
    EXPECT_NE(presenter.boxes[0].text.ToUtf8().find("symbolic link"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::lstat(store.GetPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(mode(target), 0644u);
    EXPECT_EQ(test::ReadFileBytes(target), planted);
}

// The store lives in the data root's "security" folder (made 0700), which a
// script's sandbox covers whole. A store an older program kept in the data
// root moves there as it is, by one rename, the first time it is asked for;
// a link under the older name is not moved (nor followed): it stays refused
// where it is, so a guard it held does not open.
TEST_F(Accounts, AStoreInTheDataRootMovesIntoItsOwnFolderAsItIs)
{
    test::CFakeMessagePresenter presenter;
    const std::string older = m_dir.File("credentials.INI");
    const std::string folder = m_dir.File("security");
    const std::string bytes = "[private]\r\nWEBLogin=ann\r\nWEBPassword=s3cret\r\n";
    ASSERT_TRUE(test::WriteFileBytes(older, bytes));
    ::chmod(older.c_str(), 0600);
    CCredentialStore& store = GetCredentialStore();
    EXPECT_EQ(store.GetPath(), folder + "/credentials.INI");
    EXPECT_EQ(store.GetString("private", "WEBPassword"), "s3cret");
    EXPECT_FALSE(std::filesystem::exists(older));
    EXPECT_EQ(test::ReadFileBytes(store.GetPath()), bytes);
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A store at both places: the folder's counts, the older one is left.
    ASSERT_TRUE(test::WriteFileBytes(older, "[private]\nWEBPassword=old\n"));
    EXPECT_EQ(GetCredentialStore().GetString("private", "WEBPassword"), "s3cret");
    EXPECT_TRUE(std::filesystem::exists(older));
    std::filesystem::remove(older);

    std::filesystem::remove(store.GetPath());
    test::TempDir elsewhere("porosa-elsewhere");
    const std::string target = elsewhere.File("planted.INI");
    ASSERT_TRUE(test::WriteFileBytes(target, "[private]\nWEBPassword=planted\n"));
    ASSERT_EQ(::symlink(target.c_str(), older.c_str()), 0);
    EXPECT_EQ(GetCredentialStore().GetPath(), older);
    EXPECT_TRUE(GetCredentialStore().IsUnusable());
    EXPECT_EQ(GetCredentialStore().GetString("private", "WEBPassword"), "");
    EXPECT_FALSE(std::filesystem::exists(folder + "/credentials.INI"));
}

// A "security" folder that is a link would choose where the secrets go:
// the store is then kept in the data root itself, whether or not an older
// store is there, and nothing is written through the link.
TEST_F(Accounts, ALinkedSecurityFolderIsNotWhereTheSecretsGo)
{
    test::CFakeMessagePresenter presenter;
    test::TempDir elsewhere("porosa-elsewhere");
    const std::string folder = m_dir.File("security");
    ASSERT_EQ(::symlink(elsewhere.Path().c_str(), folder.c_str()), 0);
    const std::string older = m_dir.File("credentials.INI");
    EXPECT_EQ(CCredentialStore::StorePathIn(m_dir.Path()), older);
    CCredentialStore& store = GetCredentialStore();
    EXPECT_EQ(store.GetPath(), older);
    EXPECT_TRUE(store.WriteString("private", "WEBPassword", "s3cret"));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
    EXPECT_EQ(GetCredentialStore().GetString("private", "WEBPassword"), "s3cret");
    // With an older store present the answer is the same.
    EXPECT_EQ(CCredentialStore::StorePathIn(m_dir.Path()), older);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
}

// Where the file system has no rename that never replaces (some network
// file systems refuse the flag), the store moves in by a second name and
// the first one's removal: it is never left in neither place nor kept in
// the data root.
TEST_F(Accounts, AStoreMovesIntoItsFolderAlsoWithoutARenameThatNeverReplaces)
{
    const std::string older = m_dir.File("credentials.INI");
    const std::string bytes = "[private]\r\nWEBPassword=s3cret\r\n";
    ASSERT_TRUE(test::WriteFileBytes(older, bytes));
    const pid_t child = ::fork();
    if (child == 0) {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(100);
        ::_exit(CCredentialStore::StorePathIn(m_dir.Path()) == m_dir.File("security/credentials.INI") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 100)
        GTEST_SKIP() << "no seccomp filter here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the store's path is not the folder's";
    EXPECT_EQ(test::ReadFileBytes(m_dir.File("security/credentials.INI")), bytes);
    EXPECT_FALSE(std::filesystem::exists(older));
}

TEST_F(Accounts, TheServiceAccessCodeIsKeptAsAHashAndCanBeChanged)
{
    EXPECT_FALSE(CheckServiceAccessCode(u"pqv.ta"_s));
    EXPECT_TRUE(CheckServiceAccessCode(u"pqv.tam"_s));
    const std::string stored = GetCredentialStore().GetString("private", "ServiceAccessCode");
    EXPECT_TRUE(os::IsPasswordHash(stored));
    EXPECT_EQ(stored.find("pqv"), std::string::npos);
    ASSERT_TRUE(SetServiceAccessCode(u"n3w-code"_s));
    EXPECT_FALSE(CheckServiceAccessCode(u"pqv.tam"_s));
    EXPECT_TRUE(CheckServiceAccessCode(u"n3w-code"_s));
    // A code typed into the file in the clear is not taken.
    ASSERT_TRUE(GetCredentialStore().WriteString("private", "ServiceAccessCode", "plain"));
    EXPECT_FALSE(CheckServiceAccessCode(u"plain"_s));
}

TEST_F(Accounts, ACodeOnceSetIsNotBackToTheDefaultWhenItsFileIsLostOrRefused)
{
    test::CFakeMessagePresenter presenter;
    const std::string path = GetCredentialStore().GetPath();
    // Never set: a store refused (a directory in its place) takes no code,
    // the built-in one neither; a missing store is a fresh installation.
    ASSERT_TRUE(std::filesystem::create_directory(path));
    EXPECT_FALSE(CheckServiceAccessCode(u"pqv.tam"_s));
    std::filesystem::remove(path);
    EXPECT_TRUE(CheckServiceAccessCode(u"pqv.tam"_s));

    ASSERT_TRUE(SetServiceAccessCode(u"lab-9"_s));
    // (A refused store says so once until it is usable again: the link
    // after the directory is not said anew.)
    const struct {
        const char* how;
        void (*make)(const std::string&);
        bool says;
    } losses[] = {
        {"deleted", [](const std::string&) {}, true},
        {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }, true},
        {"a link to a file without the code",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); }, false},
        {"a file without the code", [](const std::string& p) { test::WriteFileBytes(p, "[private]\n"); }, true},
    };
    const std::string kept = m_dir.File("kept.INI");
    std::filesystem::rename(path, kept);
    for (const auto& loss : losses) {
        SCOPED_TRACE(loss.how);
        loss.make(path);
        presenter.boxes.clear();
        EXPECT_FALSE(CheckServiceAccessCode(u"pqv.tam"_s));
        EXPECT_FALSE(CheckServiceAccessCode(u"lab-9"_s));
        EXPECT_EQ(!presenter.boxes.empty(), loss.says) << "the refusal says why";
        std::filesystem::remove(path);
    }
    std::filesystem::rename(kept, path);
    EXPECT_TRUE(CheckServiceAccessCode(u"lab-9"_s)) << "the file restored, the code holds again";
    // An administrator who means to return to the built-in code says so in
    // the settings file.
    std::filesystem::remove(path);
    os::GetSettingsFile().DeleteKey("private", "ServiceAccessCodeSet");
    EXPECT_TRUE(CheckServiceAccessCode(u"pqv.tam"_s));
}

} // namespace
