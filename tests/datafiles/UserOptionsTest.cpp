/*
 * Runs CFileSubsystem's user options against the settings file and the credential store, and
 * checks getters, stored text, option keys and menu marks. A typical test stores some values,
 * builds a subsystem, calls LoadOptions and sends command ids through OnOptionCommand, while a
 * CFakeUi installed with SetUi answers the password prompt. The files, the option keys and the
 * Shared... values outlive a subsystem, so the fixture clears files and keys around the tests. A
 * subsystem also saves when it is destroyed, so some live in an inner scope that ends before the
 * files are read.
 */
#include "datafiles/CCredentialStore.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/os/CIniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

os::CIniFile& UserIni()
{
    return os::GetSettingsFile();
}

// The credential store's file, where the user restriction lives.
os::CIniFile& StoreIni()
{
    static std::unique_ptr<os::CIniFile> file;
    if (!file || file->Path() != GetCredentialStore().GetPath())
        file = std::make_unique<os::CIniFile>(GetCredentialStore().GetPath());
    // Without the reload the kept object could answer from text it read before a subsystem rewrote
    // the file.
    file->Reload();
    return *file;
}

// Empties the settings file section by section but drops just "private" from the credential store,
// so whatever else the store's file holds stays.
void ClearUserSettings()
{
    for (const std::string& section : UserIni().GetSections())
        UserIni().DeleteSection(section);
    StoreIni().DeleteSection("private");
}

// The fallback text keeps an absent key apart from a stored "0", which is what a lifted
// restriction leaves behind.
std::string Restriction()
{
    return StoreIni().GetString("private", "RestrictUser", "<missing>");
}

std::string Private(const std::string& key)
{
    return UserIni().GetString("private", key, "<missing>");
}

class CFakeUi : public CFileSubsystemUi {
public:
    void AddMenuObserver(int eventKind, int id, std::function<bool(int)> handler) override
    {
        observers.push_back({eventKind, id});
        handlers[id] = std::move(handler);
    }
    void SetMenuCheck(int commandId, bool checked) override { checks[commandId] = checked; }
    void UpdateRestrictedMenus(bool restricted) override { restrictedMenus = restricted ? 1 : 0; }
    bool RunOptionsPassword(int mode) override
    {
        passwordModes.push_back(mode);
        return passwordAccepted;
    }
    void RunBalanceOptions() override { ++balanceRuns; }
    void RunSelectiveAdsSignalOptions() override { ++signalRuns; }

    std::vector<std::pair<int, int>> observers;
    std::map<int, std::function<bool(int)>> handlers;
    std::map<int, bool> checks;
    // Stays -1 until UpdateRestrictedMenus is called, then holds 0 or 1.
    int restrictedMenus = -1;
    std::vector<int> passwordModes;
    bool passwordAccepted = true;
    int balanceRuns = 0;
    int signalRuns = 0;
};

class UserOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearUserSettings();
        for (int n : {8, 27, 28})
            ClearOptionKey(n);
        // The subsystem class gets a bare pointer to a fixture member, so TearDown has to take it
        // back before the fixture goes.
        CFileSubsystem::SetUi(&ui);
    }
    void TearDown() override
    {
        CFileSubsystem::SetUi(nullptr);
        // Subsystems local to the test body have been destroyed by now, so this also removes what
        // they saved at their end.
        ClearUserSettings();
        for (int n : {27, 28})
            ClearOptionKey(n);
    }
    CFakeUi ui;
};

TEST_F(UserOptionsTest, LoadsStoredValuesWithTheirRules)
{
    struct SCase {
        std::map<std::string, std::string> stored;
        int userType;
        bool restricted;
        bool degas;
        bool shield;
        bool editView;
        int exportDest;
        int reportDest;
    };
    // Shows how odd text is read. UserType "2" gives 0 and RestrictUser "5" restricts;
    // WarnIfNoShield "7" stays on; ExportDest "7" becomes 0 although an absent one becomes 2;
    // ReportDest "-1" becomes 0; AlwaysOpenEditView "x" is off and "3" is on.
    const SCase cases[] = {
        {{}, 0, false, true, true, false, 2, 0},                                  // all defaults
        {{{"UserType", "2"}, {"RestrictUser", "5"}}, 0, true, true, true, false, 2, 0},
        {{{"UserType", "1"}, {"ShowDegasConditions", "0"}, {"WarnIfNoShield", "7"}}, 1, false, false, true, false, 2, 0},
        {{{"ExportDest", "7"}, {"ReportDest", "2"}, {"AlwaysOpenEditView", "x"}}, 0, false, true, true, false, 0, 2},
        {{{"ReportDest", "-1"}, {"AlwaysOpenEditView", "3"}}, 0, false, true, true, true, 2, 0},
    };
    for (const SCase& c : cases) {
        // The subsystem of the round before may have saved keys that this round needs absent.
        ClearUserSettings();
        for (const auto& [key, value] : c.stored)
            UserIni().WriteString("private", key, value);
        CFileSubsystem subsystem(u"5135"_s);
        subsystem.LoadOptions();
        SCOPED_TRACE(c.stored.size());
        EXPECT_EQ(subsystem.GetUserType(), c.userType);
        EXPECT_EQ(subsystem.IsRestricted(), c.restricted);
        EXPECT_EQ(subsystem.IsShowDegasConditions(), c.degas);
        EXPECT_EQ(subsystem.IsWarnIfNoShield(), c.shield);
        EXPECT_EQ(subsystem.IsAlwaysOpenEditView(), c.editView);
        // These two values are not held by the subsystem, so the last round also proves that
        // loading resets them: the 0 left by ExportDest "7" must turn back into 2.
        EXPECT_EQ(SharedExportDest(), c.exportDest);
        EXPECT_EQ(SharedReportDest(), c.reportDest);
        // An older settings file's restriction moved to the credential store.
        EXPECT_EQ(Private("RestrictUser"), "<missing>");
        // The text moves as it stands: "5" arrives in the store as "5", not as "1".
        EXPECT_EQ(Restriction(), c.stored.count("RestrictUser") ? c.stored.at("RestrictUser") : "<missing>");
    }

    // Once the credential store holds the restriction, the settings file the
    // user may edit cannot lift it.
    ClearUserSettings();
    StoreIni().WriteString("private", "RestrictUser", "1");
    UserIni().WriteString("private", "RestrictUser", "0");
    CFileSubsystem subsystem(u"5135"_s);
    subsystem.LoadOptions();
    EXPECT_TRUE(subsystem.IsRestricted());
    EXPECT_EQ(Private("RestrictUser"), "<missing>");
    subsystem.SaveOptions();
    EXPECT_EQ(Private("RestrictUser"), "<missing>") << "saving the options writes no restriction there";
    EXPECT_EQ(Restriction(), "1");
}

// Sets the store aside, puts four kinds of loss in its place one after another and expects a new
// subsystem to stay restricted each time, then brings the store back and lifts the restriction by
// command.
TEST_F(UserOptionsTest, ARestrictionIsNotLiftedByItsStoreBeingDeletedOrReplaced)
{
    // Restricted once (an older settings file's value, moved to the store).
    UserIni().WriteString("private", "RestrictUser", "1");
    {
        CFileSubsystem subsystem(u"5135"_s);
        subsystem.LoadOptions();
        ASSERT_TRUE(subsystem.IsRestricted());
    }
    const std::string path = GetCredentialStore().GetPath();
    const std::string kept = path + ".kept";
    // Moved, not copied, so the path is empty and the "deleted" case has nothing left to do. The
    // kept file returns after the loop.
    std::filesystem::rename(path, kept);
    const struct {
        const char* how;
        void (*make)(const std::string&);
    } losses[] = {
        {"deleted", [](const std::string&) {}},
        {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"a link", [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); }},
        {"a file without the key", [](const std::string& p) { std::ofstream(p) << "[private]\n"; }},
    };
    for (const auto& loss : losses) {
        SCOPED_TRACE(loss.how);
        loss.make(path);
        CFileSubsystem subsystem(u"5135"_s);
        subsystem.LoadOptions();
        EXPECT_TRUE(subsystem.IsRestricted());
        // Fits the four cases: std::filesystem::remove deletes a link and not its target, takes an
        // empty directory, and just returns false when nothing is there.
        std::filesystem::remove(path);
    }
    std::filesystem::rename(kept, path);

    // Lifted on purpose (Standard User with the presentation password), it
    // stays lifted; and a store refused where nothing was ever set is not
    // taken as "no restriction" either.
    {
        CFileSubsystem subsystem(u"5135"_s);
        subsystem.LoadOptions();
        ui.passwordAccepted = true;
        subsystem.OnOptionCommand(1094);
        EXPECT_FALSE(subsystem.IsRestricted());
    }
    CFileSubsystem lifted(u"5135"_s);
    lifted.LoadOptions();
    EXPECT_FALSE(lifted.IsRestricted());
    ClearUserSettings();
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    CFileSubsystem refused(u"5135"_s);
    refused.LoadOptions();
    EXPECT_TRUE(refused.IsRestricted());
    std::filesystem::remove(path);
}

// These options have three states: absent, 0 and 1. Loading leaves an absent one absent, and a
// command turns absent into 1, then 1 into 0.
TEST_F(UserOptionsTest, OptionalOptionsStayAbsentUntilTheirCommand)
{
    UserIni().WriteString("private", "ShowAsphaltOption", "0");
    SetOptionKey(28); // set elsewhere: a stored 0 must not clear it
    {
        CFileSubsystem subsystem(u"5135"_s);
        subsystem.LoadOptions();
        EXPECT_FALSE(subsystem.GetShowCupProperties().has_value());
        EXPECT_FALSE(IsOptionKeySet(27));
        ASSERT_TRUE(subsystem.GetShowAsphaltOption().has_value());
        EXPECT_EQ(*subsystem.GetShowAsphaltOption(), 0);
        EXPECT_TRUE(IsOptionKeySet(28));

        // An absent option's mark is not touched when the menu opens, so a true put here survives,
        // while the stored 0 of the other option shows as unmarked.
        ui.checks[CFileSubsystem::kCmdShowCupProperties] = true; // whatever mark it had
        subsystem.OnMenuOpening();
        EXPECT_TRUE(ui.checks[CFileSubsystem::kCmdShowCupProperties]);
        EXPECT_FALSE(ui.checks[CFileSubsystem::kCmdShowAsphaltOption]);
    }
    EXPECT_EQ(Private("ShowCupProperties"), "<missing>"); // not written at exit

    CFileSubsystem subsystem(u"5135"_s);
    subsystem.LoadOptions();
    EXPECT_TRUE(subsystem.OnOptionCommand(CFileSubsystem::kCmdShowCupProperties));
    EXPECT_EQ(*subsystem.GetShowCupProperties(), 1);
    EXPECT_EQ(Private("ShowCupProperties"), "1");
    EXPECT_TRUE(IsOptionKeySet(27));
    EXPECT_TRUE(ui.checks[CFileSubsystem::kCmdShowCupProperties]);
    // Turning the option off by command does clear its key, unlike the 0 loaded for key 28 above.
    subsystem.OnOptionCommand(CFileSubsystem::kCmdShowCupProperties);
    EXPECT_FALSE(IsOptionKeySet(27));
    EXPECT_EQ(Private("ShowCupProperties"), "0");
}

TEST_F(UserOptionsTest, UserTypeCommandsFollowThePasswordRules)
{
    struct SCase {
        const char* name;
        bool restricted;
        int userType;
        int command;
        bool accepted;
        int expectType;
        bool expectRestricted;
        // Prompt modes in the order asked: 0 to restrict a free user, 1 for a change while
        // restricted, empty when no password is needed.
        std::vector<int> passwordModes;
        bool writes;
    };
    // 1093 on an already restricted user asks nothing, so accepted = false does not matter and the
    // type still goes from 1 to 0. 1092 with the password flips the type but keeps the
    // restriction; 1094 ends it.
    const SCase cases[] = {
        {"toggle, free", false, 0, 1092, true, 1, false, {}, true},
        {"toggle, restricted, refused", true, 0, 1092, false, 0, true, {1}, false},
        {"toggle, restricted, accepted", true, 0, 1092, true, 1, true, {1}, true},
        {"restrict, free, set", false, 1, 1093, true, 0, true, {0}, true},
        {"restrict, free, cancelled", false, 1, 1093, false, 1, false, {0}, false},
        {"restrict, already", true, 1, 1093, false, 0, true, {}, true},
        {"standard, restricted", true, 1, 1094, true, 0, false, {1}, true},
        {"advanced, restricted, refused", true, 0, 1095, false, 0, true, {1}, false},
        {"advanced, free", false, 0, 1095, true, 1, false, {}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearUserSettings();
        // Both values go into the settings file; LoadOptions moves the restriction to the store,
        // so deleting the section below does not lift it.
        UserIni().WriteString("private", "RestrictUser", c.restricted ? "1" : "0");
        UserIni().WriteString("private", "UserType", std::to_string(c.userType));
        CFileSubsystem subsystem(u"5135"_s);
        subsystem.LoadOptions();
        UserIni().DeleteSection("private"); // to see what the command writes
        ui.passwordModes.clear();
        ui.passwordAccepted = c.accepted;
        // True means that the id was recognised, even where the password was refused; an unknown
        // id such as 4711 gives false.
        EXPECT_TRUE(subsystem.OnOptionCommand(c.command));
        EXPECT_EQ(subsystem.GetUserType(), c.expectType);
        EXPECT_EQ(subsystem.IsRestricted(), c.expectRestricted);
        EXPECT_EQ(ui.passwordModes, c.passwordModes);
        if (c.writes) {
            EXPECT_EQ(Private("UserType"), std::to_string(c.expectType));
            EXPECT_EQ(Restriction(), c.expectRestricted ? "1" : "0");
            EXPECT_EQ(Private("RestrictUser"), "<missing>");
        } else {
            EXPECT_EQ(Private("UserType"), "<missing>");
        }
        UserIni().DeleteSection("private");
    }
}

TEST_F(UserOptionsTest, SimpleTogglesWriteAtOnce)
{
    CFileSubsystem subsystem(u"5135"_s);
    subsystem.LoadOptions();

    UserIni().WriteString("private", "ShowSplash", "3");
    subsystem.OnOptionCommand(CFileSubsystem::kCmdShowSplash);
    EXPECT_EQ(Private("ShowSplash"), "1");
    EXPECT_TRUE(IsSplashShown());
    subsystem.OnOptionCommand(CFileSubsystem::kCmdShowSplash);
    EXPECT_EQ(Private("ShowSplash"), "0");

    subsystem.OnOptionCommand(CFileSubsystem::kCmdShowDegasConditions);
    EXPECT_FALSE(subsystem.IsShowDegasConditions());
    EXPECT_EQ(Private("ShowDegasConditions"), "0");
    EXPECT_FALSE(ui.checks[CFileSubsystem::kCmdShowDegasConditions]);

    subsystem.OnOptionCommand(CFileSubsystem::kCmdAlwaysOpenEditView);
    EXPECT_TRUE(subsystem.IsAlwaysOpenEditView());
    EXPECT_EQ(Private("AlwaysOpenEditView"), "1");

    subsystem.OnOptionCommand(CFileSubsystem::kCmdBalanceOptions);
    subsystem.OnOptionCommand(CFileSubsystem::kCmdSelectiveAdsSignal);
    EXPECT_EQ(ui.balanceRuns, 1);
    EXPECT_EQ(ui.signalRuns, 1);
    EXPECT_FALSE(subsystem.OnOptionCommand(4711));
}

TEST_F(UserOptionsTest, RegistersObserversAndSavesEverythingAtExit)
{
    {
        // Ends with the inner scope, which saves the options without a call to SaveOptions.
        CFileSubsystem subsystem(u"5135"_s);
        subsystem.InitDirectoryKinds();
        subsystem.RegisterCommands();
        // Compared in order: menu opening as kind 8 with id 0, then twelve commands of kind 9,
        // with 1096 registered before 1094.
        const std::vector<std::pair<int, int>> expected = {
            {8, 0},    {9, 1092}, {9, 1093}, {9, 1096}, {9, 1094}, {9, 1095}, {9, 1183},
            {9, 1184}, {9, 1102}, {9, 1103}, {9, 1104}, {9, 1105}, {9, 1106}};
        EXPECT_EQ(ui.observers, expected);
        EXPECT_FALSE(ui.handlers[0](0)); // the menu opening is left to others too
        EXPECT_EQ(ui.restrictedMenus, 0);
        EXPECT_TRUE(ui.checks[CFileSubsystem::kCmdStandardUser]);
        EXPECT_TRUE(ui.handlers[1184](1184));
        SharedListDest() = 1;
        subsystem.GetSelectorInfo(1).SetSortAscending(1);
    }
    EXPECT_EQ(Private("WarnIfNoShield"), "0");
    EXPECT_EQ(Private("ListDest"), "1");
    EXPECT_EQ(Private("ExportDest"), "2");
    EXPECT_EQ(UserIni().GetString("SampleDirectoryInfo", "SortAscending"), "1");
    EXPECT_TRUE(UserIni().HasKey("SPCDirectoryInfo", "Directory"));

    CFileSubsystem again(u"5135"_s);
    again.InitDirectoryKinds();
    EXPECT_EQ(again.GetSelectorInfo(1).GetSortAscending(), 1);
    EXPECT_EQ(SharedListDest(), 1);
    // The shared value outlives the subsystems and ClearUserSettings does not reset it, so it is
    // put back by hand.
    SharedListDest() = 0;
}

} // namespace
