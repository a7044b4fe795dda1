/*
 * Checks how a CFileSelectorInfo turns the Directory entry of its settings section into a folder,
 * and what it writes back. Most tests plant a value through Ini() or a setter, then compare the
 * folder, the stored text and the messages raised. The settings file, option key 8, the secure
 * data root and the pending messages outlive a single test, so the fixture resets them before and
 * after. The real data root is used, and folders are created below it.
 */
#include "datafiles/CFileSelectorInfo.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "support/TempDir.h"
#include "TestParts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

os::CIniFile& Ini()
{
    return os::GetSettingsFile();
}

CStr Root()
{
    return CStr::FromUtf8(os::GetDataRoot() + "/");
}

class SelectorInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loading writes the section back, so an entry left by an earlier test would be read in
        // place of the constructor's defaults.
        Ini().DeleteSection("TestDirectoryInfo");
        ClearOptionKey(8);
        SetSecureDataRoot(CStr());
        test::TakeMessages();
    }
    void TearDown() override
    {
        Ini().DeleteSection("TestDirectoryInfo");
        ClearOptionKey(8);
        SetSecureDataRoot(CStr());
        test::TakeMessages();
    }
};

TEST_F(SelectorInfoTest, LoadsDefaultsAndReadsBackWhatItSaved)
{
    CFileSelectorInfo info(u"TestDirectoryInfo"_s, u"testdata"_s, u"*.SMP"_s, 0, 1944);
    info.LoadSettings();
    // No "Directory": the data root followed by the sub-folder (made on first use).
    EXPECT_EQ(info.GetFolder(), Root() + u"testdata/");
    EXPECT_EQ(info.GetPattern(), u"*.SMP"_s);
    EXPECT_TRUE(test::TakeMessages().empty());
    // Loading wrote the section back, the folder relative to the data root.
    EXPECT_EQ(Ini().GetString("TestDirectoryInfo", "Directory"), "testdata/");

    info.SetStatus(-1);
    info.SetSortColumn(3);
    info.SetSortAscending(1);
    info.SaveSettings();
    EXPECT_EQ(Ini().GetString("TestDirectoryInfo", "Status"), "4294967295"); // unsigned decimal

    // A second object of the same section starts from the constructor arguments, so the values
    // checked below must have come through the settings file.
    CFileSelectorInfo again(u"TestDirectoryInfo"_s, u"testdata"_s, u"*.SMP"_s, 0, 1944);
    again.LoadSettings();
    // -1 went out as 4294967295, which is 2^32 - 1, and has to wrap back to -1 instead of being
    // clamped.
    EXPECT_EQ(again.GetStatus(), -1);
    EXPECT_EQ(again.GetSortColumn(), 3);
    EXPECT_EQ(again.GetSortAscending(), 1);
}

// The settings name folders of the data root relative to it, so a copied
// root uses its own; an absolute folder of another data root of this
// program (settings copied from it before) is taken as this root's own; a
// folder elsewhere stays the user's choice.
TEST_F(SelectorInfoTest, ACopiedDataRootNamesItsOwnFolders)
{
    test::TempDir original("porosa-original");
    test::TempDir outside("porosa-outside");
    // The settings file and the data folders make original look like a data root. The folder
    // outside has neither, so a path to it is kept as it is.
    ASSERT_TRUE(test::WriteFileBytes(original.File("porosa.INI"), "[private]\nUnits=1\n"));
    for (const char* folder : {"/data", "/data/deeper"})
        std::filesystem::create_directories(original.Path() + folder);
    // The default sub-folder is data, so a mapped data/deeper/ cannot be mistaken for the
    // fallback. It has to exist here, because a missing stored folder is replaced by the default
    // with a message.
    std::filesystem::create_directories(os::GetDataRoot() + "/data/deeper");
    struct SCase {
        const char* name;
        std::string stored;
        CStr folder;
        std::string savedAs;
    };
    const SCase cases[] = {
        {"relative", "data/deeper/", Root() + u"data/deeper/", "data/deeper/"},
        {"the root itself", "./", Root(), "./"},
        {"absolute inside this root", os::GetDataRoot() + "/data/", Root() + u"data/", "data/"},
        {"another root's folder", original.Path() + "/data/deeper/", Root() + u"data/deeper/", "data/deeper/"},
        {"another root itself", original.Path() + "/", Root(), "./"},
        {"a folder of the user's", outside.Path() + "/", CStr::FromUtf8(outside.Path() + "/"), outside.Path() + "/"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ini().WriteString("TestDirectoryInfo", "Directory", c.stored);
        CFileSelectorInfo info(u"TestDirectoryInfo"_s, u"data"_s, u"*.SMP"_s, 0, 1944);
        info.LoadSettings();
        EXPECT_EQ(info.GetFolder(), c.folder);
        EXPECT_EQ(Ini().GetString("TestDirectoryInfo", "Directory"), c.savedAs);
        EXPECT_TRUE(test::TakeMessages().empty());
    }
}

TEST_F(SelectorInfoTest, MissingOrForbiddenFoldersFallBackAfterAMessage)
{
    test::TempDir outside;
    std::filesystem::create_directories(os::GetDataRoot() + "/fallback");
    struct SCase {
        const char* name;
        bool secure;
        std::string stored;
        CStr expected;
        bool message;
    };
    // Stored folders may lack the closing slash, but are returned with one. The last path begins
    // with the root's text, yet two steps up from fallback end in the root's parent, so comparing
    // the unresolved text would wrongly accept it.
    const SCase cases[] = {
        {"missing folder", false, "/nonexistent-porosa/abc", Root() + u"fallback/", true},
        {"elsewhere, normal mode", false, outside.Path(), CStr::FromUtf8(outside.Path() + "/"), false},
        {"elsewhere, secure mode", true, outside.Path(), Root() + u"fallback/", true},
        {"inside, secure mode", true, os::GetDataRoot() + "/fallback", Root() + u"fallback/", false},
        // Sharing the root's text as a prefix is not being inside it.
        {"sibling with the root as prefix", true, os::GetDataRoot() + "-sibling", Root() + u"fallback/", true},
        {"dot-dot out of the root", true, os::GetDataRoot() + "/fallback/../..", Root() + u"fallback/", true},
    };
    // Without this folder the sibling case would fall back for being missing and prove nothing
    // about the prefix check.
    std::filesystem::create_directories(os::GetDataRoot() + "-sibling");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.secure)
            SetOptionKey(8);
        else
            ClearOptionKey(8);
        Ini().WriteString("TestDirectoryInfo", "Directory", c.stored);
        CFileSelectorInfo info(u"TestDirectoryInfo"_s, u"fallback"_s, u"*.*"_s, 0, 0);
        info.LoadSettings();
        EXPECT_EQ(info.GetFolder(), c.expected);
        const auto messages = test::TakeMessages();
        EXPECT_EQ(!messages.empty(), c.message);
        // A failed EXPECT does not stop the test, so front() is guarded against an empty list.
        // Missing and forbidden folders share one message text.
        if (c.message && !messages.empty()) {
            EXPECT_NE(messages.front().text.Find(u"does not exist"_s), -1); // text 1566
        }
    }
    // The sibling lies beside the data root, outside the temporary folder, so it is removed by
    // hand.
    std::filesystem::remove(os::GetDataRoot() + "-sibling");
}

TEST_F(SelectorInfoTest, SecureAccountFolderIsAnAllowedRootAndTheDataRoot)
{
    test::TempDir secure;
    // This value counts only while key 8 is set: once the key is cleared below, DataRootFolder()
    // returns the ordinary root although the value is still in place.
    SetSecureDataRoot(CStr::FromUtf8(secure.Path()));
    SetOptionKey(8);
    EXPECT_EQ(DataRootFolder(), CStr::FromUtf8(secure.Path() + "/"));
    EXPECT_TRUE(IsInsideAllowedRoots(CFileSpec(CStr::FromUtf8(secure.Path() + "/a/b.SMP"))));
    EXPECT_TRUE(IsInsideAllowedRoots(CFileSpec(Root() + u"x/y.SMP")));
    EXPECT_FALSE(IsInsideAllowedRoots(CFileSpec(u"/tmp/elsewhere/y.SMP"_s)));
    // Clearing the key also lifts the restriction, so the /tmp path refused above is accepted
    // below.
    ClearOptionKey(8);
    EXPECT_EQ(DataRootFolder(), Root());
    EXPECT_TRUE(IsInsideAllowedRoots(CFileSpec(u"/tmp/elsewhere/y.SMP"_s)));
}

TEST_F(SelectorInfoTest, SetFolderIgnoresTheEmptySettingsAndLibraryFiles)
{
    test::TempDir dir;
    // The empty settings keep their folder and write nothing.
    CFileSelectorInfo empty = EmptySelectorInfo();
    empty.SetFolder(CStr::FromUtf8(dir.Path()));
    EXPECT_TRUE(empty.IsSameAs(EmptySelectorInfo()));

    const std::string library = dir.File("Samples.library-ms");
    ASSERT_TRUE(test::WriteFileBytes(library, "<libraryDescription/>"));
    CFileSelectorInfo info(u"TestDirectoryInfo"_s, u"data"_s, u"*.SMP"_s, 0, 1944);
    info.SetLibraryPath(CStr::FromUtf8(dir.File("missing.library-ms"))); // no such file: ignored
    EXPECT_TRUE(info.GetLibraryPath().IsEmpty());
    info.SetLibraryPath(CStr::FromUtf8(library));
    EXPECT_EQ(info.GetLibraryPath(), CStr::FromUtf8(library));
    EXPECT_EQ(info.GetBrowseFolder(), CStr::FromUtf8(library));
    info.SetFolder(CStr::FromUtf8(dir.Path()));
    EXPECT_EQ(info.GetLibraryPath(), CStr::FromUtf8(library));
    // This holds only because SetUp removed the section and LoadSettings(), which would write the
    // entry, is not called on info.
    EXPECT_FALSE(Ini().HasKey("TestDirectoryInfo", "Directory"));

    CFileSelectorInfo plain(u"TestDirectoryInfo"_s, u"data"_s, u"*.SMP"_s, 0, 1944);
    // Without a library file the folder is stored at once, with no SaveSettings() call, and in
    // full because it lies outside the data root.
    plain.SetFolder(CStr::FromUtf8(dir.Path()));
    EXPECT_EQ(plain.GetBrowseFolder(), CStr::FromUtf8(dir.Path() + "/"));
    EXPECT_EQ(Ini().GetString("TestDirectoryInfo", "Directory"), dir.Path() + "/");
}

} // namespace
