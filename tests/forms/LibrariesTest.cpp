// Libraries of folders: their files (read back, hand-edited, damaged), the
// libraries made and registered at start, the folders dropped when they
// are gone, the places a file dialog offers from them, a library listed as
// all its folders, and the dialog that manages one library.

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/ReportRows.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CFileSelector.h"
#include "forms/CLibraryFoldersDlg.h"
#include "forms/SFileSelectParams.h"
#include "forms/WindowsLibraries.h"
#include "foundation/CFormat.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Files.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "FormTestView.h"
#include "support/FakeMessagePresenter.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include <QFileDialog>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>

namespace {

CStr Folder(const test::TempDir& dir, const std::string& name)
{
    std::filesystem::create_directories(dir.File(name));
    return CStr::FromUtf8(dir.File(name) + "/");
}

void ClearLibrarySettings()
{
    os::CIniFile& ini = os::GetSettingsFile();
    for (const std::string& section : ini.GetSections())
        ini.DeleteSection(section);
}

// A file subsystem whose library folder (directory kind 9) is a folder of
// the test's own, so that each test registers its own libraries.
class Libraries : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ClearLibrarySettings();
        s_files = std::make_unique<CFileSubsystem>(u"5135"_s);
        s_files->InitDirectoryKinds();
    }
    static void TearDownTestSuite()
    {
        s_files.reset();
        ClearLibrarySettings();
    }
    void SetUp() override
    {
        SetFileSubsystem(s_files.get());
        m_libraryFolder = Folder(m_dir, "Libraries");
        s_files->GetSelectorInfo(9).SetFolder(m_libraryFolder);
    }
    void TearDown() override { SetFileSubsystem(nullptr); }

    CFileSpec LibraryPath(std::int32_t index) const { return CFileSpec(m_libraryFolder + LibraryFileName(index)); }
    static CStr KindFolder(int directoryKind) { return s_files->GetSelectorInfo(directoryKind).GetBrowseFolder(); }

    test::TempDir m_dir{"porosa-libraries"};
    CStr m_libraryFolder;
    static std::unique_ptr<CFileSubsystem> s_files;
};

std::unique_ptr<CFileSubsystem> Libraries::s_files;

} // namespace

TEST_F(Libraries, AFileReadsBackAndAHandEditedOneReadsOrSaysWhyNot)
{
    const CFileSpec path(CStr::FromUtf8(m_dir.File("Methods.library-ms")));
    const SLibraryContent written{{u"/lab/methods/"_s, u"/mnt/share/methods/"_s}, u"/mnt/share/methods/"_s};
    CStr why;
    ASSERT_TRUE(WriteLibraryFile(path, written, why)) << why.ToUtf8();
    SLibraryContent read;
    ASSERT_TRUE(ReadLibraryFile(path, read, why)) << why.ToUtf8();
    EXPECT_EQ(read, written);
    // Replaced through a temporary file that does not stay behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 2) << "Libraries/ and the file";

    struct SCase {
        const char* text;
        bool reads;
        std::vector<CStr> folders;
        CStr save;
        CStr why;
    } cases[] = {
        // Comments, blank lines, CRLF, a byte-order mark, a missing slash and
        // a repeated folder are what an editor leaves: they read.
        {"\xEF\xBB\xBF; mine\r\n\r\n[library]\r\nFolder=/a\r\n  folder=/b/  \r\nFolder=/a/\r\n# end",
         true,
         {u"/a/"_s, u"/b/"_s},
         u"/a/"_s,
         CStr()},
        {"[Library]\nFolder=/a/\nDefaultSaveFolder=/b/\n", true, {u"/a/"_s}, u"/a/"_s, CStr()},
        {"[Library]\n", true, {}, CStr(), CStr()},
        {"", false, {}, CStr(), CStr(45108)},
        {"<?xml version=\"1.0\"?>\n<libraryDescription/>\n", false, {}, CStr(), CStr(45108)},
        {"[Library]\nFolder=/a/\nFoldr=/b/\n", false, {}, CStr(), FormatFromResource(45109) % 3},
        {"[Library]\n\nFolder=data/\n", false, {}, CStr(), FormatFromResource(45110) % 3},
        {"[Library]\nDefaultSaveFolder=\n", false, {}, CStr(), FormatFromResource(45110) % 2},
        {"\x01\x02\xff\xfe[Library]", false, {}, CStr(), CStr(45108)},
    };
    for (const SCase& c : cases) {
        ASSERT_TRUE(test::WriteFileBytes(path.GetNarrowPath(), c.text));
        why = CStr();
        EXPECT_EQ(ReadLibraryFile(path, read, why), c.reads) << c.text;
        EXPECT_EQ(IsWindowsLibraryFile(path), c.reads) << c.text;
        if (c.reads) {
            EXPECT_EQ(read.folders, c.folders) << c.text;
            EXPECT_EQ(read.GetDefaultSaveFolder(), c.save) << c.text;
        } else {
            EXPECT_EQ(why, c.why) << c.text;
        }
    }
    // Only a file with the library extension that exists is a library.
    EXPECT_FALSE(IsWindowsLibraryFile(CFileSpec(CStr::FromUtf8(m_dir.File("missing.library-ms")))));
    test::WriteFileBytes(m_dir.File("Methods.txt"), "[Library]\nFolder=/a/\n");
    EXPECT_FALSE(IsWindowsLibraryFile(CFileSpec(CStr::FromUtf8(m_dir.File("Methods.txt")))));
}

TEST_F(Libraries, StartMakesTheMissingLibrariesRegistersThemAndNamesADamagedOne)
{
    test::CFakeMessagePresenter presenter;
    // A hand-damaged methods library and a good library of a kind the
    // program does not take (the penetrometer's).
    const std::string damaged = "[Library]\nFolder=/lab/methods/\nFolder: /mnt/methods/\n";
    ASSERT_TRUE(test::WriteFileBytes(LibraryPath(3).GetNarrowPath(), damaged));
    ASSERT_TRUE(test::WriteFileBytes(LibraryPath(6).GetNarrowPath(), "[Library]\nFolder=" + m_dir.Path() + "/\n"));

    const std::vector<std::int32_t> taken = {0, 1, 2, 3, 4, 5, 8};
    SetUpLibraries(taken, true);
    RegisterLibraries(taken, true);
    RegisterLibraries({}, false); // the same library folder: ignored

    // Each missing library was made with its kind's folder; the damaged one
    // is left as the user wrote it and is no library.
    const struct {
        std::int32_t index;
        int directoryKind;
    } made[] = {{0, 7}, {1, 7}, {2, 7}, {4, 7}, {5, 1}, {8, 7}};
    for (const auto& m : made) {
        SCOPED_TRACE(m.index);
        SLibraryContent content;
        CStr why;
        ASSERT_TRUE(ReadLibraryFile(LibraryPath(m.index), content, why)) << why.ToUtf8();
        EXPECT_EQ(content.folders, std::vector<CStr>{KindFolder(m.directoryKind)});
        EXPECT_EQ(content.GetDefaultSaveFolder(), KindFolder(m.directoryKind));
        EXPECT_TRUE(HasLibrary(m.index));
        EXPECT_TRUE(HasWindowsLibrary(m.index));
        EXPECT_EQ(GetLibraryPathForKind(m.index), LibraryPath(m.index).GetFullPath());
        EXPECT_EQ(GetLibrarySelectorInfo(m.index).GetLibraryPath(), LibraryPath(m.index).GetFullPath());
    }
    EXPECT_EQ(test::ReadFileBytes(LibraryPath(3).GetNarrowPath()), damaged);
    for (std::int32_t index : {3, 6, 7, 11}) {
        EXPECT_FALSE(HasLibrary(index)) << index;
        EXPECT_TRUE(GetLibraryPathForKind(index).IsEmpty()) << index;
    }
    EXPECT_FALSE(os::FileExists(LibraryPath(7).GetNarrowPath())) << "only the taken libraries are made";
    EXPECT_TRUE(AnyLibraryAvailable());
    EXPECT_EQ(LibraryIndexOfName(u"sample information"_s), 5);
    EXPECT_EQ(LibraryIndexOfName(u"Sample"_s), kNoLibraryIndex);

    // One notice names the damaged file, why, and the folder used instead.
    ASSERT_EQ(presenter.notices.size(), 1u);
    EXPECT_EQ(presenter.notices[0], FormatFromResource(45107) % LibraryPath(3).GetFullPath() %
                                        (FormatFromResource(45109) % 3) % KindFolder(2));

    // A library is the selection settings' path; only a library path lists
    // its folders.
    CFileSelectorInfo settings = GetLibrarySelectorInfo(5);
    settings.SetFolder(u"/elsewhere/"_s);
    EXPECT_EQ(settings.GetBrowseFolder(), LibraryPath(5).GetFullPath()) << "a library's settings keep the library";
}

TEST_F(Libraries, AnOversizedLibraryFileIsNotReadButSetAsideWithANotice)
{
    // A gigabyte in the library folder (sparse: it takes no disk) used to be
    // read whole at every start, which failed the allocation and the start.
    test::CFakeMessagePresenter presenter;
    const std::string path = LibraryPath(4).GetNarrowPath();
    ASSERT_TRUE(test::WriteFileBytes(path, "[Library]\nFolder=" + m_dir.Path() + "/\n"));
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
    SLibraryContent content;
    CStr why;
    EXPECT_FALSE(ReadLibraryFile(LibraryPath(4), content, why));
    EXPECT_EQ(why.ToUtf8(), "it is 1024 MiB long, more than the 1 MiB a library file may hold");
    // A file of blank lines up to the cap still reads; one byte more does not.
    std::string padded = "[Library]\nFolder=" + m_dir.Path() + "/\n";
    padded.resize(static_cast<std::size_t>(kMaxLibraryFileBytes), '\n');
    ASSERT_TRUE(test::WriteFileBytes(path, padded));
    EXPECT_TRUE(ReadLibraryFile(LibraryPath(4), content, why)) << why.ToUtf8();
    ASSERT_TRUE(test::WriteFileBytes(path, padded + "\n"));
    EXPECT_FALSE(ReadLibraryFile(LibraryPath(4), content, why));

    const std::vector<std::int32_t> taken = {4};
    SetUpLibraries(taken, true);
    RegisterLibraries(taken, true);
    EXPECT_FALSE(HasLibrary(4));
    EXPECT_FALSE(os::FileExists(path)) << "the oversized file stays in the way of every start";
    EXPECT_EQ(os::FileSize(path + ".damaged"), static_cast<std::int64_t>(kMaxLibraryFileBytes) + 1);
    ASSERT_EQ(presenter.notices.size(), 1u);
    EXPECT_EQ(presenter.notices[0], FormatFromResource(45116) % LibraryPath(4).GetFullPath() % why %
                                        CStr::FromUtf8(path + ".damaged") % KindFolder(7));
    // The next start makes it anew.
    SetUpLibraries(taken, true);
    EXPECT_TRUE(ReadLibraryFile(LibraryPath(4), content, why)) << why.ToUtf8();
}

TEST_F(Libraries, AFolderThatIsGoneLeavesTheLibraryAndTheDefaultMovesOn)
{
    test::TempDir folders("porosa-library-folders");
    const CStr a = Folder(folders, "a"), b = Folder(folders, "b"), c = Folder(folders, "c");
    const CFileSpec path = LibraryPath(5);
    CStr why;
    ASSERT_TRUE(WriteLibraryFile(path, SLibraryContent{{a, b, c}, b}, why));
    std::filesystem::remove(b.ToUtf8());

    std::vector<CFileSpec> listed;
    EXPECT_EQ(ListLibraryFolders(path, listed), 0);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].GetFolder(), a);
    EXPECT_EQ(listed[1].GetFolder(), c);
    SLibraryContent kept;
    ASSERT_TRUE(ReadLibraryFile(path, kept, why));
    EXPECT_EQ(kept.folders, (std::vector<CStr>{a, c}));
    EXPECT_EQ(kept.GetDefaultSaveFolder(), a);

    EXPECT_EQ(ListLibraryFolders(CFileSpec(a + u"x.library-ms"_s), listed), 1);
    EXPECT_TRUE(listed.empty());
}

TEST_F(Libraries, TheFileDialogOffersTheLibrarysFoldersFirstAndTheFileManagerListsThemAll)
{
    test::TempDir extra("porosa-library-extra");
    const CStr shared = Folder(extra, "shared");
    const std::vector<std::int32_t> taken = {0, 1, 2, 3, 4, 5, 8};
    SetUpLibraries(taken, true);
    RegisterLibraries(taken, true);
    CStr why;
    std::filesystem::create_directories(KindFolder(1).ToUtf8());
    std::filesystem::create_directories(KindFolder(7).ToUtf8());
    ASSERT_TRUE(WriteLibraryFile(LibraryPath(5), SLibraryContent{{KindFolder(1), shared}, shared}, why));

    // The sample library's folders lead, then the kinds' folders, each once.
    const std::vector<SDialogPlace> places = GetPlacesLater(5);
    ASSERT_GE(places.size(), 4u);
    EXPECT_EQ(places[0].folder, KindFolder(1));
    EXPECT_EQ(places[1].folder, shared);
    EXPECT_EQ(places[2].folder, KindFolder(7));
    EXPECT_TRUE(places.back().computer);
    // Without a library of its own a dialog still offers every library's folders.
    const std::vector<SDialogPlace> plain = GetPlacesLater();
    EXPECT_NE(std::find(plain.begin(), plain.end(), SDialogPlace{shared, false}), plain.end());
    EXPECT_EQ(plain[0].folder, KindFolder(1));

    // A sample dialog shows them as its sidebar; a save dialog starts in the
    // default save folder of a library of several folders, an open dialog
    // where the kind's settings left it.
    test::EnsureQtApp();
    for (const int type : {1, 2}) {
        SFileSelectParams params(type);
        CFileSelector sel(params, CFileSpec(u"x.SMP"_s), &s_files->GetSelectorInfo(1));
        std::unique_ptr<QFileDialog> dlg(static_cast<QFileDialog*>(sel.CreateToolkitDialog()));
        ASSERT_NE(dlg, nullptr);
        ASSERT_GE(dlg->sidebarUrls().size(), 2);
        EXPECT_EQ(dlg->sidebarUrls()[1].toLocalFile().toStdString() + "/", shared.ToUtf8());
        EXPECT_EQ(sel.GetFolder(), type == 2 ? shared : KindFolder(1)) << type;
    }

    // The file manager lists a library path as its folders: a library
    // whose folders are all gone lists nothing (where a plain folder of that
    // name would be listed as one).
    CFileManager manager(u"5135"_s, true);
    std::vector<SFileAttributeRow> rows;
    EXPECT_EQ(manager.ListFileAttributes(LibraryPath(5), rows, {}, {}), 0);
    ASSERT_TRUE(WriteLibraryFile(LibraryPath(5), SLibraryContent{{shared + u"gone/"_s}, CStr()}, why));
    EXPECT_EQ(manager.ListFileAttributes(LibraryPath(5), rows, {}, {}), 1);
}

// A file combo whose folder is a library refills when any of the library's
// folders changes, not only the first, and not while none did.
TEST_F(Libraries, AFileComboOnALibraryWatchesEachOfItsFolders)
{
    test::TempDir folders("porosa-library-combo");
    const CStr a = Folder(folders, "a"), b = Folder(folders, "b");
    CStr why;
    ASSERT_TRUE(WriteLibraryFile(LibraryPath(5), SLibraryContent{{a, b}, a}, why));
    CFileSelectorInfo selector(u"TestLibraryCombo"_s, CStr(), u"*.SMP"_s, 0, 0);
    selector.GetPath().SetPath(LibraryPath(5).GetFullPath());
    int listings = 0;
    CFileSelectComboField::SetRowLister([&](const CFileSpec&, std::vector<SFileAttributeRow>&) {
        ++listings;
        return 0;
    });
    test::EnsureQtApp();
    {
        CStr bound;
        test::CFormTestView view;
        auto* combo = new CFileSelectComboField(301, &selector, &bound, u"*.SMP"_s, 0, CStr());
        view.AddField(combo);
        ui::CTemplateBuilder layout(9302, 0, u"Files"_s);
        layout.Add(ui::EControlKind::ComboBox, 301);
        layout.Ok().Cancel();
        ASSERT_TRUE(view.Open(layout.Get()));
        view.InitializeFields();
        combo->Refill(false);
        const int settled = listings;
        combo->Refill(false);
        EXPECT_EQ(listings, settled) << "no folder changed";
        const auto later = std::filesystem::last_write_time(b.ToUtf8()) + std::chrono::seconds(5);
        std::filesystem::last_write_time(b.ToUtf8(), later);
        combo->Refill(false);
        EXPECT_EQ(listings, settled + 1) << "the library's second folder changed";
    }
    CFileSelectComboField::SetRowLister(nullptr);
}

TEST_F(Libraries, TheManagementDialogAddsRemovesAndChoosesTheDefaultSaveFolder)
{
    test::EnsureQtApp();
    test::CFakeMessagePresenter presenter;
    test::TempDir folders("porosa-library-manage");
    const CStr a = Folder(folders, "a"), b = Folder(folders, "b"), c = Folder(folders, "c");
    const CFileSpec path = LibraryPath(3);
    CStr why;
    ASSERT_TRUE(WriteLibraryFile(path, SLibraryContent{{a, b}, a}, why));

    std::deque<CStr> picks = {c, a};
    CFileSelector::SetDialogRunner([&](CFileSelector&, std::vector<CStr>& chosen) {
        if (picks.empty())
            return CFileSelector::kCancelled;
        chosen.push_back(picks.front());
        picks.pop_front();
        return CFileSelector::kChosen;
    });
    {
        CLibraryFoldersDlg dialog(nullptr, path);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = dialog.GetWnd();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->GetTitle(), CStr(45100));
            w->FindControl(CLibraryFoldersDlg::kAdd)->Click();     // c
            w->FindControl(CLibraryFoldersDlg::kAdd)->Click();     // a again: refused
            w->FindControl(CLibraryFoldersDlg::kDefault)->Click(); // c chosen after adding
            dialog.OnRemove();                                     // drops the chosen c
            EXPECT_EQ(dialog.GetContent().GetDefaultSaveFolder(), a) << "the default moved to the first";
            w->FindControl(CLibraryFoldersDlg::kDefault)->Click(); // b, chosen in c's place
            w->FindControl(CLibraryFoldersDlg::kAdd)->Click();     // nothing picked
            EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/library_folders.png"));
            w->FindControl(ui::kIdOk)->Click();
        });
        EXPECT_TRUE(dialog.RunModal());
        EXPECT_EQ(dialog.GetResult(), 0);
    }
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, FormatFromResource(45112) % a);
    SLibraryContent saved;
    ASSERT_TRUE(ReadLibraryFile(path, saved, why));
    EXPECT_EQ(saved, (SLibraryContent{{a, b}, b}));

    // The last folder cannot be removed; a library that cannot be replaced
    // keeps the dialog open and says why.
    ASSERT_TRUE(WriteLibraryFile(path, SLibraryContent{{a}, a}, why));
    {
        CLibraryFoldersDlg dialog(nullptr, path);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = dialog.GetWnd();
            ASSERT_NE(w, nullptr);
            dialog.OnRemove();
            EXPECT_EQ(dialog.GetContent().folders.size(), 1u);
            EXPECT_FALSE(w->FindControl(CLibraryFoldersDlg::kRemove)->IsEnabled());
            dialog.OnSetDefault();
            std::filesystem::remove(path.GetNarrowPath());
            std::filesystem::create_directories(path.GetNarrowPath() + "/x");
            w->FindControl(ui::kIdOk)->Click();
            // Still open a moment later: the user may cancel.
            QTimer::singleShot(0, [w]() {
                EXPECT_TRUE(w->IsVisible()) << "OK closed a dialog whose library was not saved";
                w->FindControl(ui::kIdCancel)->Click();
            });
        });
        EXPECT_FALSE(dialog.RunModal());
        EXPECT_EQ(dialog.GetResult(), 2);
    }
    ASSERT_EQ(presenter.boxes.size(), 2u);
    EXPECT_EQ(presenter.boxes[1].text.Find(FormatFromResource(45106) % path.GetFullPath() % CStr()), 0);
    EXPECT_EQ(ManageLibrary(nullptr, path), 1) << "a folder in its place is no library";
    CFileSelector::SetDialogRunner({});
}
