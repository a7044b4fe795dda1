/*
 * Exercises the manager that lets several parts share one open file. Files are first written to a
 * temporary folder without the manager, then opened through it with CBytesPart objects as holders.
 * A part's m_answer decides whether it lets a newcomer in, and the checks follow the holder count,
 * the list of open files and the last error from there. Later tests cover the default file that
 * fills in missing sections, and folder listings with their attribute cache.
 */
#include "datafiles/CFileManager.h"

#include "TestParts.h"
#include "datafiles/CSubsetFile.h"
#include "platform/os/DataRoot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using test::CBytesPart;

namespace {

class CFileManagerTest : public ::testing::Test {
protected:
    // Messages left by an earlier test are taken away first, so a check that none arrived sees
    // only this test's own.
    void SetUp() override { test::TakeMessages(); }
    void TearDown() override { test::TakeMessages(); }
    CFileSpec Path(const char* name) const { return CFileSpec(CStr::FromUtf8(m_dir.File(name))); }

    // A committed file holding the given sections.
    void MakeFile(const char* name, const std::vector<std::pair<std::uint16_t, std::string>>& sections,
                  const CStr& group = CStr())
    {
        // The file is built without a manager and goes out of scope on return, so it is no holder
        // when a test opens it through m_manager. The assertions leave only this helper, and need
        // it to return void.
        CSubsetFile file(nullptr, Path(name), SHubKey(), 2);
        ASSERT_TRUE(file.IsLoaded());
        for (const auto& [id, payload] : sections) {
            CBytesPart part(nullptr, id, payload);
            ASSERT_TRUE(file.WriteSubset(part));
        }
        if (!group.IsEmpty())
            file.SetAttribute(0, group);
        file.Commit();
    }

    // m_dir is declared before m_manager so that it is destroyed after it: the manager can let go
    // of its files while the folder still exists.
    test::TempDir m_dir;
    CFileManager m_manager{u"5135"_s, true};
};

TEST_F(CFileManagerTest, TwoPartsShareOneOpenFile)
{
    MakeFile("a.SMP", {{300, "sample"}});
    CBytesPart a(&m_manager, 300);
    CBytesPart b(&m_manager, 302);

    CSubsetFile* fa = m_manager.OpenFileForWrite(&a, Path("a.SMP"), 3, false);
    ASSERT_NE(fa, nullptr);
    // The same holder asking again does not count twice.
    EXPECT_EQ(m_manager.OpenFileForWrite(&a, Path("a.SMP"), 3, false), fa);
    CSubsetFile* fb = m_manager.OpenFileForWrite(&b, Path("a.SMP"), 3, false);
    EXPECT_EQ(fb, fa);
    EXPECT_EQ(fa->GetHolderCount(), 2);
    EXPECT_EQ(m_manager.GetOpenFileCount(), 1u);

    m_manager.ReleaseFile(&a, fa);
    EXPECT_EQ(m_manager.FindOpenFile(Path("a.SMP")), fb);
    EXPECT_EQ(fb->GetHolderCount(), 1);
    m_manager.ReleaseFile(&a, fb); // no longer registered: changes nothing
    EXPECT_EQ(fb->GetHolderCount(), 1);
    // b is the last holder, so its release closes the file and the lookup finds nothing.
    m_manager.ReleaseAllFiles(&b);
    EXPECT_EQ(m_manager.FindOpenFile(Path("a.SMP")), nullptr);
}

TEST_F(CFileManagerTest, RegistrationAnswersDecideTheOpen)
{
    // holderAnswer is what the part already holding the file replies; access is what the newcomer
    // asks for. A refusal must leave the holder count at 1 and set the error.
    struct SCase {
        int holderAnswer;
        std::int32_t access;
        bool opens;
        int error;
    };
    const SCase cases[] = {
        {2, 3, true, 0},     // not concerned
        {1, 4, true, 0},     // accepted
        {0, 4, false, 1000}, // refused
        {1, 0, false, 1000}, // access 0 is never registered
    };
    MakeFile("a.SMP", {{300, "sample"}});
    for (const auto& c : cases) {
        // A manager for each row keeps holds and errors from carrying over; it is declared before
        // the parts and so outlives them.
        CFileManager manager(u"5135"_s, true);
        CBytesPart holder(&manager, 300);
        CBytesPart newcomer(&manager, 300);
        CSubsetFile* file = manager.OpenFileForWrite(&holder, Path("a.SMP"), 3, false);
        ASSERT_NE(file, nullptr);
        holder.m_answer = c.holderAnswer;
        CSubsetFile* shared = manager.OpenFileForWrite(&newcomer, Path("a.SMP"), c.access, false);
        EXPECT_EQ(shared != nullptr, c.opens) << c.holderAnswer << " " << c.access;
        EXPECT_EQ(file->GetHolderCount(), c.opens ? 2 : 1);
        if (!c.opens) {
            EXPECT_EQ(manager.GetLastError(), c.error);
        }
    }
}

// An open file is found by the file its path names: "a.SMP" held by a
// window that lets nobody else in does not hold "A.SMP", another file on
// this platform, which opens beside it; the same file asked for through
// "./" or a symbolic link to its folder is the held one (refused while its
// holder refuses, shared with one holder count when it accepts).
TEST_F(CFileManagerTest, OpenFilesAreFoundByTheFileTheirPathNames)
{
    MakeFile("a.SMP", {{300, "lower"}});
    MakeFile("A.SMP", {{300, "upper"}});
    // The link points at the folder itself, so "link/a.SMP" and "a.SMP" name one file by two
    // paths.
    ASSERT_EQ(::symlink(m_dir.Path().c_str(), m_dir.File("link").c_str()), 0);
    CBytesPart holder(&m_manager, 300);
    CSubsetFile* held = m_manager.OpenFileForWrite(&holder, Path("a.SMP"), 4, false);
    ASSERT_NE(held, nullptr);
    // From here the holder refuses, so opening "A.SMP" can succeed only if it is not taken for the
    // held file.
    holder.m_answer = 0;

    CBytesPart other(&m_manager, 300);
    CSubsetFile* upper = m_manager.OpenFileForWrite(&other, Path("A.SMP"), 4, false);
    ASSERT_NE(upper, nullptr) << m_manager.GetLastError();
    EXPECT_NE(upper, held);
    EXPECT_EQ(m_manager.GetOpenFileCount(), 2u);
    EXPECT_EQ(m_manager.FindOpenFile(Path("A.SMP")), upper);
    m_manager.ReleaseFile(&other, upper);

    for (const char* spelling : {"./a.SMP", "link/a.SMP"}) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(m_manager.FindOpenFile(Path(spelling)), held);
        holder.m_answer = 0;
        EXPECT_EQ(m_manager.OpenFileForWrite(&other, Path(spelling), 4, false), nullptr);
        EXPECT_EQ(m_manager.GetLastError(), 1000);
        // Only the answer changes between the two opens, so it alone turns the refusal into a
        // shared file. The release below brings the count back to 1 for the next spelling.
        holder.m_answer = 1;
        EXPECT_EQ(m_manager.OpenFileForWrite(&other, Path(spelling), 4, false), held);
        EXPECT_EQ(held->GetHolderCount(), 2);
        m_manager.ReleaseFile(&other, held);
        EXPECT_EQ(held->GetHolderCount(), 1);
    }
    EXPECT_EQ(m_manager.GetOpenFileCount(), 1u);
}

TEST_F(CFileManagerTest, RefusedReRegistrationEndsTheOldHoldOnce)
{
    MakeFile("a.SMP", {{300, "sample"}});
    CBytesPart holder(&m_manager, 300);
    CBytesPart other(&m_manager, 300);
    CSubsetFile* file = m_manager.OpenFileForWrite(&holder, Path("a.SMP"), 3, false);
    ASSERT_EQ(m_manager.OpenFileForWrite(&other, Path("a.SMP"), 3, false), file);
    // other already holds the file with access 3, so the count is 2. Asking for access 4 puts the
    // question to the holder again, and its refusal costs other the hold it had: the count drops
    // to 1.
    holder.m_answer = 0;
    EXPECT_EQ(m_manager.OpenFileForWrite(&other, Path("a.SMP"), 4, false), nullptr);
    EXPECT_EQ(m_manager.GetLastError(), 1000);
    EXPECT_EQ(file->GetHolderCount(), 1);
    // Its hold is gone already: letting go of everything leaves the file to its holder.
    m_manager.ReleaseAllFiles(&other);
    ASSERT_EQ(m_manager.FindOpenFile(Path("a.SMP")), file);
    // A second drop for the same hold would take the count to 0 and close the file under its
    // holder.
    EXPECT_EQ(file->GetHolderCount(), 1);
}

TEST_F(CFileManagerTest, ReadOnlyOpenFileIsSharedOnlyWithReaders)
{
    struct SCase {
        std::int32_t access;
        bool shared;
    };
    // Accesses 4 and 9 are not served by a file opened read-only; 3, 8 and 512 are, even through
    // OpenFileForWrite.
    const SCase cases[] = {{3, true}, {8, true}, {512, true}, {4, false}, {9, false}};
    MakeFile("a.SMP", {{300, "sample"}});
    CBytesPart reader(&m_manager, 300);
    CSubsetFile* file = m_manager.OpenFile(&reader, Path("a.SMP"), 3, false, CFileManager::kOpenReadOnly);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->IsReadOnly());
    for (const auto& c : cases) {
        CBytesPart asker(&m_manager, 300);
        // Cleared in each round, so that a 13 comes from this open and not from an earlier row.
        m_manager.SetLastError(0);
        CSubsetFile* got = m_manager.OpenFileForWrite(&asker, Path("a.SMP"), c.access, false);
        EXPECT_EQ(got != nullptr, c.shared) << c.access;
        if (!c.shared) {
            EXPECT_EQ(m_manager.GetLastError(), 13) << c.access;
            // A refused asker must leave no trace: neither a registration under the file's key nor
            // a raised holder count.
            EXPECT_FALSE(m_manager.IsRegistered(&asker, SHubKey(0, Path("a.SMP").GetFullPath())));
            EXPECT_EQ(file->GetHolderCount(), 1);
        } else {
            m_manager.ReleaseFile(&asker, got);
        }
    }
}

TEST_F(CFileManagerTest, WriteProtectedFileOpensOnlyForReading)
{
    // The read-only mark binds the super-user too, so this runs as root.
    MakeFile("ro.SMP", {{300, "sample"}});
    ASSERT_EQ(::chmod(m_dir.File("ro.SMP").c_str(), 0444), 0);
    CBytesPart part(&m_manager, 300);
    // The system lets the super-user write to a file of mode 0444, so under root the refusal has
    // to come from the mode bits and not from a failed open.
    EXPECT_EQ(m_manager.OpenFileForWrite(&part, Path("ro.SMP"), 4, false), nullptr);
    EXPECT_EQ(m_manager.GetLastError(), 13);
    CSubsetFile* file = m_manager.OpenFile(&part, Path("ro.SMP"), 3, false, CFileManager::kOpenReadOnly);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsReadOnly());
}

TEST_F(CFileManagerTest, QuickLookAndMissingFiles)
{
    MakeFile("a.SMP", {{300, "sample"}});
    // 512 without a requester: read-only, nobody registered.
    CSubsetFile* look = m_manager.OpenFile(nullptr, Path("a.SMP"), 512, true, CFileManager::kOpenWrite);
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->IsReadOnly());
    EXPECT_EQ(m_manager.GetRegistrationCount(), 0u);
    // The quick look has no holder, so releasing it by its pointer, with no part named, is what
    // closes it.
    m_manager.ReleaseFile(nullptr, look);
    EXPECT_EQ(m_manager.GetOpenFileCount(), 0u);

    // A missing file in an existing folder is prepared and shared.
    CBytesPart a(&m_manager, 300);
    CBytesPart b(&m_manager, 300);
    CSubsetFile* fresh = m_manager.OpenFileForWrite(&a, Path("new.SMP"), 4, false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(m_manager.OpenFileForWrite(&b, Path("new.SMP"), 3, false), fresh);
    EXPECT_EQ(fresh->GetHolderCount(), 2);

    // A missing folder fails with the file's error.
    CBytesPart c(&m_manager, 300);
    EXPECT_EQ(m_manager.OpenFileForWrite(&c, Path("no/such.SMP"), 4, false), nullptr);
    EXPECT_NE(m_manager.GetLastError(), 0);
    EXPECT_FALSE(m_manager.IsRegistered(&c, SHubKey(0, Path("no/such.SMP").GetFullPath())));
}

TEST_F(CFileManagerTest, GroupNames)
{
    EXPECT_EQ(m_manager.GetFileGroupName(300), u"5135"_s); // falls back to kind 0
    m_manager.AddGroupName(300, u"Other"_s);
    // After these calls kind 300 knows two names; "5135" was added after "Other" yet is returned,
    // since it is the manager's own.
    m_manager.AddGroupName(300, u"5135"_s); // the system's own name goes first
    m_manager.AddGroupName(300, u"Other"_s);
    EXPECT_EQ(m_manager.GetFileGroupName(300), u"5135"_s);
    m_manager.AddGroupName(302, u"Other"_s);
    EXPECT_EQ(m_manager.GetFileGroupName(302), u"Other"_s);
    EXPECT_TRUE(m_manager.IsKnownGroup(u"Other"_s));
    EXPECT_FALSE(m_manager.IsKnownGroup(u"Unknown"_s));
    EXPECT_FALSE(m_manager.IsDataReductionGroup(0));

    CFileManager empty(CStr(), true);
    EXPECT_TRUE(empty.GetFileGroupName(7).IsEmpty());
}

TEST_F(CFileManagerTest, MissingSectionIsReadFromTheDefaultFile)
{
    MakeFile("default.SMP", {{300, "default sample"}, {302, "default conditions"}});
    MakeFile("own.SMP", {{300, "own sample"}});
    m_manager.SetDefaultFilePath(Path("default.SMP"), 300);
    ASSERT_NE(m_manager.GetCurrentDefaultFile(), nullptr);
    EXPECT_TRUE(m_manager.IsDefaultFile(Path("default.SMP")));
    EXPECT_EQ(m_manager.GetDefaultFileKind(Path("default.SMP")), 300);

    CBytesPart holder(&m_manager, 300);
    CSubsetFile* own = m_manager.OpenFileForWrite(&holder, Path("own.SMP"), 4, true);
    ASSERT_NE(own, nullptr);
    // own.SMP has section 300 only. Section 300 comes from it although the default has one too,
    // 302 comes from the default, and 305 is in neither, so that read fails.
    CBytesPart sample(&m_manager, 300);
    CBytesPart conditions(&m_manager, 302);
    CBytesPart missing(&m_manager, 305);
    EXPECT_TRUE(own->ReadSubset(sample, true));
    EXPECT_EQ(sample.m_payload, "own sample");
    EXPECT_TRUE(own->ReadSubset(conditions, true));
    EXPECT_EQ(conditions.m_payload, "default conditions");
    EXPECT_FALSE(own->ReadSubset(missing, true));

    // Reloading replaces the default file's hold; the old one closes.
    m_manager.ReloadDefaultFile(300);
    // The two are own.SMP and default.SMP. The manager keeps the default open itself, so it is the
    // one left once the holder lets go.
    EXPECT_EQ(m_manager.GetOpenFileCount(), 2u);
    m_manager.ReleaseFile(&holder, own);
    EXPECT_EQ(m_manager.GetOpenFileCount(), 1u);
}

// The library callbacks below capture nothing and read the folder list from here, so the test can
// change it between calls.
std::vector<CFileSpec> g_libraryFolders;

TEST_F(CFileManagerTest, ListsFoldersAndLibrariesThroughTheirCaches)
{
    std::filesystem::create_directory(m_dir.File("a"));
    std::filesystem::create_directory(m_dir.File("b"));
    MakeFile("a/one.SMP", {{300, "x"}}, u"5135"_s);
    MakeFile("a/two.SMP", {{300, "x"}}, u"5135"_s);
    MakeFile("b/three.SMP", {{300, "x"}}, u"5135"_s);
    // The entry ties the group name "5135" in attribute 0 to number 2, the number IsFileInGroup is
    // asked for below.
    m_manager.SetCacheFileGroups({SFileGroupEntry(0, u"5135"_s, 2)});

    std::vector<SFileAttributeRow> rows;
    EXPECT_EQ(m_manager.ListFileAttributes(Path("a/"), rows, {}, {}), 0);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows)
        EXPECT_EQ(row.folder, Path("a/").GetFolder());
    EXPECT_TRUE(m_manager.IsFileInGroup(Path("a/one.SMP"), 2));
    EXPECT_FALSE(m_manager.IsFileInGroup(Path("a/one.SMP"), 3));
    EXPECT_FALSE(m_manager.IsFileInGroup(Path("a/none.SMP"), 2));

    // A library lists each of its folders in turn, keeping what it has.
    g_libraryFolders = {Path("a/"), Path("b/")};
    CFileManager::SetLibraryFunctions(
        [](const CFileSpec& path) { return path.GetExtension().CompareNoCase(u".library-ms"_s) == 0; },
        [](const CFileSpec&, std::vector<CFileSpec>& folders) {
            folders = g_libraryFolders;
            return true;
        });
    // One row is put in beforehand: 1 kept, 2 from a and 1 from b make 4. A plain folder listing
    // replaces the rows instead, as the next test shows when 2 shrink to 1.
    rows.assign(1, SFileAttributeRow());
    EXPECT_EQ(m_manager.ListFileAttributes(Path("docs.library-ms"), rows, {}, {}), 0);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.back().folder, Path("b/").GetFolder());
    g_libraryFolders.clear();
    EXPECT_EQ(m_manager.ListFileAttributes(Path("docs.library-ms"), rows, {}, {}), 1);
    // The functions are set for the class and not for one manager, so they would stay in force for
    // later tests if not taken out.
    CFileManager::SetLibraryFunctions(nullptr, nullptr);

    EXPECT_EQ(m_manager.ListFileAttributes(Path("missing/"), rows, {}, {}), 1);
}

// A folder outside the data root (the fixture's, in the temporary folder) is
// left as it was found: its attribute cache lives in memory, and listing,
// reading and a commit's update still work, in a read-only folder too. A
// folder inside the data root keeps its database as before.
TEST_F(CFileManagerTest, OnlyTheProgramsOwnFoldersGetACacheDatabase)
{
    test::TempDir own("porosa-own", os::GetDataRoot());
    struct SCase {
        const char* what;
        std::string folder;
        bool database;
    };
    const SCase cases[] = {{"foreign folder", m_dir.Path(), false}, {"folder in the data root", own.Path(), true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = [&](const std::string& name) { return CFileSpec(CStr::FromUtf8(c.folder + "/" + name)); };
        const auto makeFile = [&](const std::string& name) {
            CSubsetFile file(nullptr, path(name), SHubKey(), 2);
            CBytesPart part(nullptr, 300, "x");
            file.WriteSubset(part);
            file.SetAttribute(0, u"5135"_s);
            file.SetAttribute(4, u"first"_s);
            file.Commit();
        };
        const auto cacheFiles = [&]() {
            std::vector<std::string> found;
            // The prefix test also catches files whose name goes on after "ZULDIR.DB3", so a side
            // file next to the database counts too.
            for (const auto& e : std::filesystem::directory_iterator(c.folder))
                if (e.path().filename().string().rfind("ZULDIR.DB3", 0) == 0)
                    found.push_back(e.path().filename().string());
            return found;
        };
        makeFile("one.SMP");
        makeFile("two.SMP");
        CFileManager manager{u"5135"_s, false};
        manager.SetCacheFileGroups({SFileGroupEntry(0, u"5135"_s, 2)});
        std::vector<SFileAttributeRow> rows;
        ASSERT_EQ(manager.ListFileAttributes(path(""), rows, {}, {}), 0);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].description, u"first"_s);

        // A commit through the manager updates what the cache answers.
        CBytesPart holder(&manager, 300);
        CSubsetFile* file = manager.OpenFileForWrite(&holder, path("one.SMP"), 3, true);
        ASSERT_NE(file, nullptr);
        // The listing above cached "first"; the commit must replace it, or the old text would
        // still be answered after the release.
        file->SetAttribute(4, u"second"_s);
        ASSERT_TRUE(file->Commit());
        manager.ReleaseFile(&holder, file);
        EXPECT_EQ(manager.GetCachedAttribute(path("one.SMP"), 4), u"second"_s);

        // A file gone from the folder is no longer listed.
        ASSERT_EQ(::unlink(path("two.SMP").NativePath().c_str()), 0);
        // The folder time is moved 5 seconds on because the whole test may run within one second,
        // and an unchanged time would give the cache no sign of the change. It is set after the
        // unlink, which stamps the folder itself.
        const timeval later[2] = {{path("").GetFolderWriteTime() + 5, 0}, {path("").GetFolderWriteTime() + 5, 0}};
        ::utimes(c.folder.c_str(), later);
        ASSERT_EQ(manager.ListFileAttributes(path(""), rows, {}, {}), 0);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].description, u"second"_s);

        EXPECT_EQ(!cacheFiles().empty(), c.database) << ::testing::PrintToString(cacheFiles());
        EXPECT_TRUE(test::TakeMessages().empty());
    }

    // A read-only foreign folder lists and opens its files without a word.
    ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0555), 0);
    // A new manager has nothing in memory, so the listing has to read the read-only folder anew.
    // Only one.SMP remains there, hence one row.
    CFileManager manager{u"5135"_s, false};
    manager.SetCacheFileGroups({SFileGroupEntry(0, u"5135"_s, 2)});
    std::vector<SFileAttributeRow> rows;
    EXPECT_EQ(manager.ListFileAttributes(Path(""), rows, {}, {}), 0);
    EXPECT_EQ(rows.size(), 1u);
    CBytesPart reader(&manager, 300);
    CSubsetFile* file = manager.OpenFile(&reader, Path("one.SMP"), 3, true, CFileManager::kOpenRead);
    // This check does not return on failure, because the folder must get its write permission back
    // below whatever the open gave.
    EXPECT_NE(file, nullptr);
    if (file)
        manager.ReleaseFile(&reader, file);
    ::chmod(m_dir.Path().c_str(), 0755);
    EXPECT_TRUE(test::TakeMessages().empty());
}

} // namespace
