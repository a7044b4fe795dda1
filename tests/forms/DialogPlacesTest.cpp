// The library registry and the places the file dialog lists beside its
// folders (its sidebar), with a file subsystem whose folders exist.

#include "support/QtTestApp.h"
#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CFileSelector.h"
#include "forms/WindowsLibraries.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/os/CIniFile.h"
#include "support/TempDir.h"

#include <QFileDialog>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

void ClearSettings()
{
    os::CIniFile& ini = os::GetSettingsFile();
    for (const std::string& section : ini.GetSections())
        ini.DeleteSection(section);
}

// One file subsystem for the suite: setting up its folders takes a while.
class DialogPlaces : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ClearSettings();
        s_files = std::make_unique<CFileSubsystem>(u"5135"_s);
        s_files->InitDirectoryKinds();
    }
    static void TearDownTestSuite()
    {
        s_files.reset();
        ClearSettings();
    }
    void SetUp() override { SetFileSubsystem(s_files.get()); }
    void TearDown() override
    {
        ClearOptionKey(8);
        SetSecureDataRoot(CStr());
        SetFileSubsystem(nullptr);
    }
    static CStr KindFolder(int kind) { return s_files->GetSelectorInfo(kind).GetBrowseFolder(); }

    static std::unique_ptr<CFileSubsystem> s_files;
};

std::unique_ptr<CFileSubsystem> DialogPlaces::s_files;

SDialogPlace Folder(const CStr& folder) { return SDialogPlace{folder, false}; }
const SDialogPlace kComputer{CStr(), true};

} // namespace

TEST_F(DialogPlaces, LibraryRegistryHoldsTheLibraryFilesAndTakesOnlyTheListedIndexes)
{
    EXPECT_EQ(LibraryIndexOfName(u"Sample Information"_s), kNoLibraryIndex) << "nothing registered yet";

    // Library files of three taken indexes and of one the application does
    // not take; 9 and 10 have none.
    const CStr libraryFolder = KindFolder(9);
    std::filesystem::create_directories(libraryFolder.ToUtf8());
    for (const char* name : {"Penetrometer", "Sample Information", "Sample Tube", "Adsorptive Properties"})
        ASSERT_TRUE(test::WriteFileBytes(libraryFolder.ToUtf8() + name + ".library-ms",
                                         "[Library]\nFolder=" + KindFolder(1).ToUtf8() + "\n"));

    RegisterLibraries({0, 1, 2, 3, 4, 5, 8}, true);
    RegisterLibraries({}, false); // once per process: ignored

    struct SCase {
        const char16_t* name;
        std::int32_t index;
    } cases[] = {
        {u"sample information", 5},
        {u"SAMPLE TUBE", 8},
        {u"Adsorptive Properties", 0},
        {u"Penetrometer", 6},
        {u"SPC Reports", kNoLibraryIndex},
        {u"Sample Cup Properties", kNoLibraryIndex},
        {u"Sample Information.library-ms", kNoLibraryIndex},
        {u"Sample", kNoLibraryIndex},
        {u"", kNoLibraryIndex},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(LibraryIndexOfName(CStr(c.name)), c.index) << CStr(c.name).ToUtf8();

    // A taken index with its file is in use; index 6 is not taken, however
    // good its file.
    EXPECT_TRUE(HasLibrary(5));
    EXPECT_EQ(GetLibraryPathForKind(5), libraryFolder + u"Sample Information.library-ms"_s);
    for (std::int32_t index : {6, 9, 11}) {
        EXPECT_FALSE(HasLibrary(index)) << index;
        EXPECT_TRUE(GetLibraryPathForKind(index).IsEmpty()) << index;
    }
    EXPECT_TRUE(IsWindowsLibraryFile(CFileSpec(libraryFolder + u"Penetrometer.library-ms"_s)));
    for (const char* name : {"Penetrometer", "Sample Information", "Sample Tube", "Adsorptive Properties"})
        std::filesystem::remove(libraryFolder.ToUtf8() + name + ".library-ms");
    EXPECT_EQ(LibraryFileName(5), u"Sample Information.library-ms"_s);
    EXPECT_TRUE(LibraryFileName(11).IsEmpty());
}

TEST_F(DialogPlaces, EarlierPlacesAreTheKindsFoldersOnceEach)
{
    // Kind 10 (reports) shares the sample folder by default: listed once.
    ASSERT_EQ(KindFolder(10), KindFolder(1));
    std::filesystem::create_directories(KindFolder(7).ToUtf8());
    const std::vector<SDialogPlace> expected = {Folder(KindFolder(1)), Folder(KindFolder(7))};
    EXPECT_EQ(GetPlacesEarlier(), expected);

    // Without libraries in use they lead the later places, which are the
    // sidebar of the file dialog, and nothing else is.
    const std::vector<SDialogPlace> later = GetPlacesLater(5);
    ASSERT_GE(later.size(), expected.size());
    EXPECT_EQ(std::vector<SDialogPlace>(later.begin(), later.begin() + 2), expected);
    test::EnsureQtApp();
    SFileSelectParams params(3);
    CFileSelector sel(params, CFileSpec(KindFolder(1) + u"x.SMP"_s));
    std::unique_ptr<QFileDialog> dlg(static_cast<QFileDialog*>(sel.CreateToolkitDialog()));
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->sidebarUrls().size(), static_cast<qsizetype>(later.size()));
    for (std::size_t i = 0; i < later.size(); ++i) {
        const QUrl url = dlg->sidebarUrls()[static_cast<qsizetype>(i)];
        if (later[i].computer)
            EXPECT_EQ(url, QUrl(QStringLiteral("file:"))) << i;
        else
            EXPECT_EQ(url.toLocalFile().toStdString() + "/", later[i].folder.ToUtf8()) << i;
    }
}

TEST_F(DialogPlaces, LaterPlacesOfferTheComputerOnlyOutsideSecureAccountMode)
{
    // After the kinds' folders (the earlier places).
    const std::vector<SDialogPlace> earlier = GetPlacesEarlier();
    const auto after = [&](std::vector<SDialogPlace> rest) {
        std::vector<SDialogPlace> all = earlier;
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    const std::vector<SDialogPlace> normal = after({Folder(ProgramFolder()), kComputer});
    EXPECT_EQ(GetPlacesLater(), normal);

    // Secure-account mode: the secure data folder instead of the computer;
    // a secure folder that does not exist is not offered.
    test::TempDir secure("porosa-secure");
    SetOptionKey(8);
    SetSecureDataRoot(CStr::FromUtf8(secure.File("missing")));
    const std::vector<SDialogPlace> noSecureFolder = after({Folder(ProgramFolder())});
    EXPECT_EQ(GetPlacesLater(), noSecureFolder);
    SetSecureDataRoot(CStr::FromUtf8(secure.File("")));
    const std::vector<SDialogPlace> withSecureFolder = after(
        {Folder(ProgramFolder()), Folder(CStr::FromUtf8(secure.File("")))});
    EXPECT_EQ(GetPlacesLater(), withSecureFolder);

    // The dialog takes them as its sidebar.
    test::EnsureQtApp();
    std::unique_ptr<QFileDialog> dlg = std::make_unique<QFileDialog>();
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    AddPlacesLater(dlg.get());
    ASSERT_EQ(dlg->sidebarUrls().size(), static_cast<qsizetype>(withSecureFolder.size()));
    EXPECT_FALSE(dlg->sidebarUrls().contains(QUrl(QStringLiteral("file:"))));
    ClearOptionKey(8);
    AddPlacesLater(dlg.get());
    ASSERT_EQ(dlg->sidebarUrls().size(), static_cast<qsizetype>(normal.size()));
    EXPECT_EQ(dlg->sidebarUrls().back(), QUrl(QStringLiteral("file:")));
}
