#include "datafiles/CAttributeCache.h"
#include "datafiles/CSubsetFile.h"

#include "TestParts.h"
#include "foundation/ResourceTexts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using test::CBytesPart;

namespace {

// A file manager that hands out one cache for the test folder.
class CCacheManager : public test::CTestManager {
public:
    CAttributeCache* GetCache(const CFileSpec& path) override
    {
        return m_cache && m_cache->IsForFolder(path) ? m_cache : nullptr;
    }
    CAttributeCache* m_cache = nullptr;
};

class CAttributeCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::TakeMessages();
        CAttributeCache::SetManyFilesQuestion(nullptr);
        m_folder = CFileSpec(CStr::FromUtf8(m_dir.Path() + "/"));
        m_template = MakeDataFile("template.SMP", u"Porosa", u"first");
    }
    void TearDown() override
    {
        CAttributeCache::SetManyFilesQuestion(nullptr);
        CAttributeCache::SetRefreshHooks({});
    }

    CFileSpec Path(const std::string& name) const { return CFileSpec(CStr::FromUtf8(m_dir.File(name))); }

    // Writes a committed data file with attributes 0, 4 and 5; its bytes.
    std::string MakeDataFile(const std::string& name, const char16_t* group, const char16_t* description,
                             const std::string& content = "x")
    {
        {
            CSubsetFile file(&m_manager, Path(name), SHubKey(), 2);
            CBytesPart part(nullptr, 302, content);
            file.WriteSubset(part);
            file.SetAttribute(0, CStr(group));
            file.SetAttribute(4, CStr(description));
            file.SetAttribute(5, u"never listed"_s);
            file.Commit();
        }
        return test::ReadFileBytes(m_dir.File(name));
    }

    // Moves the folder's own time on, as creating or deleting files would
    // after a second has passed.
    void TouchFolder(int seconds)
    {
        const std::int64_t now = m_folder.GetFolderWriteTime() + seconds;
        timeval times[2] = {{static_cast<time_t>(now), 0}, {static_cast<time_t>(now), 0}};
        ::utimes(m_dir.Path().c_str(), times);
    }

    // Sets the file's time ten seconds back: an entry taken now is then
    // beyond the file system's time step and the database answers for it
    // (an entry taken right after a write is checked against the file).
    void Settle(const std::string& name)
    {
        const std::string file = m_dir.File(name);
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::seconds(10));
    }

    std::vector<SFileAttributeRow> List(CAttributeCache& cache)
    {
        std::vector<SFileAttributeRow> rows;
        EXPECT_EQ(cache.ListFolder(rows, {SFileGroupEntry(0, u"")}, {}), 0);
        return rows;
    }

    test::TempDir m_dir;
    CFileSpec m_folder;
    CCacheManager m_manager;
    std::string m_template;
};

TEST_F(CAttributeCacheTest, NamesAreStoredVerbatimAndAttributeFiveIsNeverDelivered)
{
    const std::string names[] = {"it's.SMP", "a*b.SMP", "quote\"d.SMP", "x'; DROP TABLE Attributes; --.SMP"};
    for (const auto& n : names)
        ASSERT_TRUE(test::WriteFileBytes(m_dir.File(n), m_template));
    {
        CAttributeCache cache(&m_manager, m_folder, {});
        ASSERT_TRUE(cache.IsUsable());
        const auto rows = List(cache);
        ASSERT_EQ(rows.size(), 5u);
    }
    // A fresh cache reads everything back from the database.
    CAttributeCache cache(&m_manager, m_folder, {});
    ASSERT_TRUE(cache.IsUsable());
    for (const auto& n : names) {
        SCOPED_TRACE(n);
        CFileSpec path = m_folder;
        path.SetFileName(CStr::FromUtf8(n));
        EXPECT_EQ(cache.GetAttribute(path, 4), u"first"_s);
        EXPECT_TRUE(cache.GetAttribute(path, 5).IsEmpty());
        std::vector<SFileGroupEntry> group;
        cache.GetAttributeGroup(path, group);
        EXPECT_EQ(group.size(), 2u);
        EXPECT_GT(cache.GetLastWriteTime(path), 0);
        ASSERT_NE(cache.GetEntries().find(CStr::FromUtf8(n)), cache.GetEntries().end());
    }

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_dir.File("ZULDIR.DB3").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Attributes WHERE FileName = 'it''s.SMP'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 3); // ids 0, 4, 5 stored under the name as it stands
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(CAttributeCacheTest, CorruptDatabaseIsRebuilt)
{
    ASSERT_TRUE(test::WriteFileBytes(m_dir.File("ZULDIR.DB3"), std::string(4096, '\x5A')));
    CAttributeCache cache(&m_manager, m_folder, {});
    ASSERT_TRUE(cache.IsUsable());
    const auto rows = List(cache);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].fileName, u"template.SMP"_s);
    EXPECT_EQ(rows[0].description, u"first"_s);
    EXPECT_EQ(test::ReadFileBytes(m_dir.File("ZULDIR.DB3")).substr(0, 15), "SQLite format 3");
}

TEST_F(CAttributeCacheTest, ManyChangedFilesAskOnce)
{
    for (int i = 0; i < 149; ++i)
        ASSERT_TRUE(test::WriteFileBytes(m_dir.File("f" + std::to_string(1000 + i) + ".SMP"), m_template));

    // Through the message channel: asked once; the log is not open, so the
    // question is declined and the scan stops after 101 files.
    CAttributeCache cache(&m_manager, m_folder, {});
    EXPECT_EQ(List(cache).size(), 101u);
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, EMessageKind(4));
    EXPECT_EQ(messages[0].text, CStr(FindResourceText(1395)).Trim());

    // The next listing reads the files left over, without asking.
    EXPECT_EQ(List(cache).size(), 150u);
    EXPECT_TRUE(test::TakeMessages().empty());

    // A fresh folder scan answered Yes reads everything in one go.
    ASSERT_TRUE(test::WriteFileBytes(m_dir.File("ZULDIR.DB3"), std::string()));
    ::unlink(m_dir.File("ZULDIR.DB3").c_str());
    int asked = 0;
    CAttributeCache::SetManyFilesQuestion([&]() {
        ++asked;
        return true;
    });
    CAttributeCache fresh(&m_manager, m_folder, {});
    EXPECT_EQ(List(fresh).size(), 150u);
    EXPECT_EQ(asked, 1);
}

// A long refresh answered Yes shows busy until it ends and lets the window
// events run every 100 files; a listing those events ask for gets the rows
// known so far, what they write to the cache does not cut the refresh off
// its database, and every entry still reaches the database.
TEST_F(CAttributeCacheTest, ALongRefreshShowsBusyAndLetsEventsRun)
{
    for (int i = 0; i < 249; ++i)
        ASSERT_TRUE(test::WriteFileBytes(m_dir.File("f" + std::to_string(1000 + i) + ".SMP"), m_template));
    CAttributeCache::SetManyFilesQuestion([] { return true; });
    CAttributeCache cache(&m_manager, m_folder, {});
    std::vector<std::string> seen;
    CAttributeCache::SRefreshHooks hooks;
    hooks.busyBegin = [&] { seen.push_back("busy"); };
    hooks.busyEnd = [&] { seen.push_back("done"); };
    hooks.runPendingEvents = [&] {
        // A save meanwhile writes to the database (its entry marked stale
        // until the listing reads it again).
        if (seen.empty())
            cache.MarkStale(Path("template.SMP"));
        std::vector<SFileAttributeRow> meanwhile;
        EXPECT_EQ(cache.ListFolder(meanwhile, {SFileGroupEntry(0, u"")}, {}), 0);
        seen.push_back("events " + std::to_string(meanwhile.size()));
    };
    CAttributeCache::SetRefreshHooks(hooks);
    EXPECT_EQ(List(cache).size(), 250u);
    EXPECT_EQ(seen, (std::vector<std::string>{"events 99", "busy", "events 199", "done"}));

    // What the refresh stored is there for the next process, read unasked.
    CAttributeCache::SetRefreshHooks({});
    int asked = 0;
    CAttributeCache::SetManyFilesQuestion([&] {
        ++asked;
        return false;
    });
    CAttributeCache later(&m_manager, m_folder, {});
    EXPECT_EQ(List(later).size(), 250u);
    EXPECT_EQ(asked, 0);
}

TEST_F(CAttributeCacheTest, ListingFollowsTheFolder)
{
    MakeDataFile("other.SMP", u"Other", u"second");
    ASSERT_TRUE(test::WriteFileBytes(m_dir.File("A.SMP"), m_template));
    ASSERT_TRUE(test::WriteFileBytes(m_dir.File("a.SMP"), m_template));
    ASSERT_TRUE(test::WriteFileBytes(m_dir.File("notdata.SMP"), "hello"));
    CAttributeCache cache(&m_manager, m_folder, {SFileGroupEntry(0, u"Porosa")});

    std::vector<SFileAttributeRow> rows;
    ASSERT_EQ(cache.ListFolder(rows, {}, {}), 0);
    // Porosa files by the file groups; "A.SMP" and "a.SMP" are two files
    // on this system and give two rows.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].fileName, u"A.SMP"_s);
    EXPECT_EQ(rows[1].fileName, u"a.SMP"_s);
    EXPECT_EQ(rows[2].fileName, u"template.SMP"_s);
    ASSERT_EQ(cache.ListFolder(rows, {SFileGroupEntry(0, u"Other")}, {SFileGroupEntry(0, u"Porosa")}), 0);
    ASSERT_EQ(rows.size(), 1u); // the exclusion list wins over the file groups
    EXPECT_EQ(rows[0].groupName, u"Other"_s);

    // A removed file leaves the rows after the next load.
    ::unlink(m_dir.File("other.SMP").c_str());
    TouchFolder(5);
    ASSERT_EQ(cache.ListFolder(rows, {SFileGroupEntry(0, u"Other")}, {}), 0);
    EXPECT_EQ(rows.size(), 3u);
    for (const auto& row : rows)
        EXPECT_NE(row.fileName, u"other.SMP"_s);

    // A missing folder is result 1.
    CFileSpec gone(CStr::FromUtf8(m_dir.File("gone/")));
    CAttributeCache missing(&m_manager, gone, {});
    EXPECT_FALSE(missing.IsUsable());
    EXPECT_EQ(missing.ListFolder(rows, {}, {}), 1);
}

// A file deleted or moved away while the folder's own time stays what the
// last load saw (both within one second) leaves the listing, its attributes
// and the database; for both stores, whether listed or asked for first.
TEST_F(CAttributeCacheTest, AFileGoneWithinTheSecondOfTheListingIsDropped)
{
    struct SCase {
        const char* what;
        CAttributeCache::EStore store;
        bool moved;
        bool askedFirst; // its attributes asked for before the next listing
    };
    const SCase cases[] = {
        {"deleted, database, listed", CAttributeCache::EStore::kDatabase, false, false},
        {"deleted, database, asked", CAttributeCache::EStore::kDatabase, false, true},
        {"moved away, database, listed", CAttributeCache::EStore::kDatabase, true, false},
        {"deleted, memory, listed", CAttributeCache::EStore::kMemory, false, false},
        {"moved away, memory, asked", CAttributeCache::EStore::kMemory, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDataFile("leaving.SMP", u"Porosa", u"leaves");
        CAttributeCache cache(&m_manager, m_folder, {}, c.store);
        ASSERT_EQ(List(cache).size(), 2u);
        const CFileSpec path = Path("leaving.SMP");
        ASSERT_EQ(cache.GetAttribute(path, 4), u"leaves"_s);

        const std::int64_t folderTime = m_folder.GetFolderWriteTime();
        if (c.moved) {
            std::filesystem::create_directories(m_dir.File("elsewhere"));
            std::filesystem::rename(m_dir.File("leaving.SMP"), m_dir.File("elsewhere/leaving.SMP"));
        } else {
            ::unlink(m_dir.File("leaving.SMP").c_str());
        }
        timeval times[2] = {{static_cast<time_t>(folderTime), 0}, {static_cast<time_t>(folderTime), 0}};
        ::utimes(m_dir.Path().c_str(), times);

        auto expectNoAttributes = [&]() {
            std::vector<SFileGroupEntry> group;
            EXPECT_TRUE(cache.GetAttributeGroup(path, group).empty());
            EXPECT_EQ(cache.GetLastWriteTime(path), 0);
        };
        if (c.askedFirst)
            expectNoAttributes();
        const auto rows = List(cache);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].fileName, u"template.SMP"_s);
        expectNoAttributes();
        EXPECT_EQ(cache.GetEntries().count(u"leaving.SMP"_s), 0u);
        if (c.store == CAttributeCache::EStore::kDatabase) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(m_dir.File("ZULDIR.DB3").c_str(), &db), SQLITE_OK);
            sqlite3_stmt* stmt = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Attributes WHERE FileName = 'leaving.SMP'", -1,
                                         &stmt, nullptr),
                      SQLITE_OK);
            ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
            EXPECT_EQ(sqlite3_column_int(stmt, 0), 0);
            sqlite3_finalize(stmt);
            sqlite3_close(db);
        }
        std::filesystem::remove_all(m_dir.File("elsewhere"));
    }
}

TEST_F(CAttributeCacheTest, CommitStoresTheAttributesAndSettersWriteThrough)
{
    CAttributeCache cache(&m_manager, m_folder, {});
    m_manager.m_cache = &cache;
    {
        CSubsetFile file(&m_manager, Path("committed.SMP"), SHubKey(), 2);
        CBytesPart part(nullptr, 302, "x");
        ASSERT_TRUE(file.WriteSubset(part));
        file.SetAttribute(4, u"stored on commit"_s);
        file.SetNumberAttribute(8);
        EXPECT_TRUE(file.Commit());
    }
    m_manager.m_cache = nullptr;
    const CFileSpec path = Path("committed.SMP");
    EXPECT_EQ(cache.GetAttribute(path, 4), u"stored on commit"_s);
    EXPECT_EQ(cache.GetAttribute(path, 3), u"8"_s);
    EXPECT_EQ(cache.GetLastWriteTime(path), path.GetLastWriteTime());

    Settle("committed.SMP");
    ASSERT_TRUE(cache.SetAttribute(path, 4, u"changed"_s));
    CAttributeCache again(&m_manager, m_folder, {});
    EXPECT_EQ(again.GetAttribute(path, 4), u"changed"_s);

    // Files that exist only in memory are answered by the new-file source.
    CAttributeCache::SetNewFileAttributeSource([](const CFileSpec&, std::uint16_t id) {
        return id == 4 ? u"unsaved"_s : CStr();
    });
    EXPECT_EQ(again.GetAttribute(Path("new.SMP"), 4), u"unsaved"_s);
    CAttributeCache::SetNewFileAttributeSource(nullptr);
    EXPECT_TRUE(again.GetAttribute(Path("new.SMP"), 4).IsEmpty());
}

TEST_F(CAttributeCacheTest, AnEntryOlderThanItsFileIsAnsweredFromTheFile)
{
    // An earlier session cached the file; the file was written since (by a
    // save whose cache update failed, or by another program).
    const CFileSpec path = Path("moved.SMP");
    MakeDataFile("moved.SMP", u"Porosa", u"cached");
    {
        CAttributeCache cache(&m_manager, m_folder, {});
        std::vector<SFileAttributeRow> rows;
        ASSERT_EQ(cache.ListFolder(rows, {}, {}), 0);
        ASSERT_EQ(cache.GetAttribute(path, 4), u"cached"_s);
    }
    MakeDataFile("moved.SMP", u"Porosa", u"on the disk");
    const auto written = std::filesystem::last_write_time(m_dir.File("moved.SMP"));
    std::filesystem::last_write_time(m_dir.File("moved.SMP"), written + std::chrono::seconds(5));
    CAttributeCache cache(&m_manager, m_folder, {});
    EXPECT_EQ(cache.GetAttribute(path, 4), u"on the disk"_s);
    std::vector<SFileGroupEntry> group;
    cache.GetAttributeGroup(path, group);
    EXPECT_TRUE(std::any_of(group.begin(), group.end(),
                            [](const SFileGroupEntry& a) { return a.id == 4 && a.text == u"on the disk"_s; }));
    EXPECT_EQ(cache.GetLastWriteTime(path), path.GetLastWriteTime());

    // A stale mark holds until an update succeeds, also when the database,
    // read again, holds an entry of the same second as the file.
    std::vector<SFileAttributeRow> rows;
    ASSERT_EQ(cache.ListFolder(rows, {}, {}), 0); // stores "on the disk" at the file's time
    const auto stored = std::filesystem::last_write_time(m_dir.File("moved.SMP"));
    MakeDataFile("moved.SMP", u"Porosa", u"saved, cache not updated");
    std::filesystem::last_write_time(m_dir.File("moved.SMP"), stored);
    cache.MarkStale(path);
    EXPECT_TRUE(cache.IsStale(path));
    TouchFolder(3); // the next read loads the database again
    EXPECT_EQ(cache.GetAttribute(path, 4), u"saved, cache not updated"_s);
    rows = List(cache); // a listing reads the file again
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [](const SFileAttributeRow& r) { return r.fileName == u"moved.SMP"_s; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->description, u"saved, cache not updated"_s);
    EXPECT_FALSE(cache.IsStale(path)); // and stored it
    cache.MarkStale(path);
    Settle("moved.SMP");
    CFAttrGroup group4;
    group4.SetAttribute(4, u"stored"_s);
    ASSERT_TRUE(cache.StoreFile(path, group4, path.GetLastWriteTime()));
    EXPECT_FALSE(cache.IsStale(path));
    EXPECT_EQ(cache.GetAttribute(path, 4), u"stored"_s);
}

// A file the cache never saw (copied into a listed folder from elsewhere, or
// in a folder kept in memory that was not listed yet) answers from the file,
// not with empty attributes: a single path's group decides what may be done
// with it.
TEST_F(CAttributeCacheTest, AFileWithoutAnEntryIsAnsweredFromTheFile)
{
    for (const CAttributeCache::EStore store : {CAttributeCache::EStore::kDatabase, CAttributeCache::EStore::kMemory}) {
        SCOPED_TRACE(store == CAttributeCache::EStore::kMemory ? "kept in memory" : "database");
        CAttributeCache cache(&m_manager, m_folder, {}, store);
        std::vector<SFileAttributeRow> rows;
        if (store == CAttributeCache::EStore::kDatabase)
            ASSERT_EQ(cache.ListFolder(rows, {}, {}), 0);
        const std::string name = store == CAttributeCache::EStore::kMemory ? "memory.SMP" : "copied.SMP";
        MakeDataFile(name, u"Porosa", u"brought in");
        const CFileSpec path = Path(name);
        EXPECT_EQ(cache.GetAttribute(path, 0), u"Porosa"_s);
        EXPECT_EQ(cache.GetAttribute(path, 4), u"brought in"_s);
        EXPECT_EQ(cache.GetLastWriteTime(path), path.GetLastWriteTime());
        EXPECT_EQ(cache.GetAttribute(Path("absent.SMP"), 4), CStr()) << "no file, no attributes";
    }
}

// A save whose cache update failed, or a process that died before it, leaves
// the database with the entry of the previous save. Within the same second
// the whole-second time cannot tell them apart; a later process must still
// answer from the file: the entry's change marker (full-resolution time,
// size, inode) no longer matches, and an entry marked stale is gone from the
// database as well.
TEST_F(CAttributeCacheTest, ALaterProcessSeesAFileWrittenAgainWithinTheCachedSecond)
{
    const CFileSpec path = Path("same.SMP");
    auto setTime = [&](long nanoseconds) {
        const timespec times[2] = {{1'700'000'000, nanoseconds}, {1'700'000'000, nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, m_dir.File("same.SMP").c_str(), times, 0), 0);
    };
    enum EWrite { kInPlace, kLarger, kReplaced };
    const struct {
        const char* name;
        EWrite write;
        long nanoseconds; // the cached file's is 1000
        bool markStale;   // as a commit whose cache update failed does
    } cases[] = {
        {"written in place later within the second", kInPlace, 2000, false},
        {"the same time, another size", kLarger, 1000, false},
        {"the same time and size, another file put in its place", kReplaced, 1000, false},
        {"the same time, size and file, marked stale", kInPlace, 1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case from a folder of its own making.
        std::filesystem::remove(m_dir.File("same.SMP"));
        std::filesystem::remove(m_dir.File("ZULDIR.DB3"));
        MakeDataFile("same.SMP", u"Porosa", u"cached");
        setTime(1000);
        CAttributeCache cache(&m_manager, m_folder, {});
        List(cache);
        ASSERT_EQ(cache.GetAttribute(path, 4), u"cached"_s);
        if (c.write == kReplaced) {
            MakeDataFile("other.SMP", u"Porosa", u"saved");
            std::filesystem::rename(m_dir.File("other.SMP"), m_dir.File("same.SMP"));
        } else {
            MakeDataFile("same.SMP", u"Porosa", u"saved", c.write == kLarger ? std::string(100000, 'y') : "x");
        }
        setTime(c.nanoseconds);
        if (c.markStale)
            cache.MarkStale(path);
        TouchFolder(1);
        CAttributeCache later(&m_manager, m_folder, {});
        EXPECT_EQ(later.GetAttribute(path, 4), u"saved"_s);
        const auto rows = List(later);
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [](const SFileAttributeRow& r) { return r.fileName == u"same.SMP"_s; });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->description, u"saved"_s);
    }
    // An unchanged file is still answered from the database: an attribute
    // set only there comes back.
    CAttributeCache cache(&m_manager, m_folder, {});
    ASSERT_TRUE(cache.SetAttribute(path, 9, u"only in the cache"_s));
    CAttributeCache again(&m_manager, m_folder, {});
    EXPECT_EQ(again.GetAttribute(path, 9), u"only in the cache"_s);
}

// On a file system that keeps whole seconds (ext3, ext4 with small inodes,
// FAT, some shares) a commit in place within the second of the cached entry
// leaves the file with the same time, size and inode: its change marker is
// the one cached. An entry taken within the file system's time step of the
// file's last write therefore proves nothing, and a later process reads the
// file. Here the commit is made by changing the attribute's bytes in place,
// and the times are set to whole seconds as such a file system keeps them.
TEST_F(CAttributeCacheTest, AnEntryTakenWithinTheFileSystemsTimeStepIsCheckedAgainstTheFile)
{
    const CFileSpec path = Path("second.SMP");
    const std::string file = m_dir.File("second.SMP");
    auto setSecond = [&](time_t second) {
        const timespec times[2] = {{second, 0}, {second, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    const struct {
        const char* name;
        int secondsBefore;     // the file's whole-second time before the entry is taken
        const char16_t* later; // what a later process answers
    } cases[] = {
        {"written within the second the entry was taken", 0, u"stored"},
        // Only a time set back by hand keeps the marker of a file written
        // after it was cached: the database answers, and its answer is the
        // old one. That is how this case sees that the file was not read.
        {"written seconds before the entry was taken", 10, u"cached"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        std::filesystem::remove(m_dir.File("ZULDIR.DB3"));
        MakeDataFile("second.SMP", u"Porosa", u"cached");
        const time_t second = ::time(nullptr) - c.secondsBefore;
        setSecond(second);
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        {
            CAttributeCache cache(&m_manager, m_folder, {});
            List(cache);
            ASSERT_EQ(cache.GetAttribute(path, 4), u"cached"_s);
        }
        // The commit in place: the same size, the same file, the same second.
        std::string bytes = test::ReadFileBytes(file);
        const std::string from("c\0a\0c\0h\0e\0d\0", 12);
        const std::string to("s\0t\0o\0r\0e\0d\0", 12);
        const auto at = bytes.find(from);
        ASSERT_NE(at, std::string::npos);
        {
            std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
            out.seekp(static_cast<std::streamoff>(at));
            out.write(to.data(), static_cast<std::streamsize>(to.size()));
            ASSERT_TRUE(out.good());
        }
        setSecond(second);
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_ino, before.st_ino);
        CAttributeCache later(&m_manager, m_folder, {});
        EXPECT_EQ(later.GetAttribute(path, 4), CStr(c.later));
    }
}

} // namespace

namespace {

// A process that holds a read transaction on the folder's database (any
// process that may read the folder can) until it is let go; or, writing,
// the exclusive lock a writer takes to commit, which keeps readers out.
struct SCacheReader {
    pid_t pid = -1;
    int release = -1;
    bool holding = false;

    explicit SCacheReader(const std::string& database, bool writing = false)
    {
        int ready[2];
        int go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            ::alarm(60);
            sqlite3* db = nullptr;
            sqlite3_stmt* stmt = nullptr;
            const bool reading = writing
                                     ? sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
                                               SQLITE_OK &&
                                           sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK
                                     : sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
                                               SQLITE_OK &&
                                           sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
                                           sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Attributes", -1, &stmt,
                                                              nullptr) == SQLITE_OK &&
                                           sqlite3_step(stmt) == SQLITE_ROW;
            const char ok = reading ? 1 : 0;
            (void)!::write(ready[1], &ok, 1);
            char byte = 0;
            (void)!::read(go[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        release = go[1];
        char ok = 0;
        holding = ::read(ready[0], &ok, 1) == 1 && ok == 1;
        ::close(ready[0]);
    }
    void Release()
    {
        if (pid <= 0)
            return;
        ::close(release);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~SCacheReader() { Release(); }
};

std::string StoredDescription(const std::string& database, const std::string& fileName)
{
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = "SELECT Value FROM Attributes WHERE AttributeID = 4 AND FileName = '" + fileName + "'";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

} // namespace

// Another process reading the folder's database (a read transaction held
// on) stalls no save: the save's update of the cache gives up at once, the
// save itself succeeds with its entry marked stale (its attributes read
// from the file meanwhile), and the entry reaches the database later, here
// at the next listing once the reader has let go. The database was waited
// for up to 50 s before, on the user-interface thread.
TEST_F(CAttributeCacheTest, AReaderOfTheDatabaseStallsNoSaveAndTheEntryIsStoredLater)
{
    CAttributeCache cache(&m_manager, m_folder, {});
    ASSERT_TRUE(cache.IsUsable());
    List(cache);
    const std::string database = m_dir.File("ZULDIR.DB3");
    SCacheReader reader(database);
    ASSERT_TRUE(reader.holding);
    m_manager.m_cache = &cache;
    const auto began = std::chrono::steady_clock::now();
    for (int save = 0; save < 3; ++save) {
        CSubsetFile file(&m_manager, Path("saved.SMP"), SHubKey(), 2);
        CBytesPart part(nullptr, 302, "x" + std::to_string(save));
        ASSERT_TRUE(file.WriteSubset(part));
        file.SetAttribute(4, CStr::FromUtf8("saved " + std::to_string(save)));
        const SCommitResult result = file.Commit();
        EXPECT_TRUE(result.committed);
        EXPECT_TRUE(result.cacheStale) << "the busy database took the entry";
    }
    m_manager.m_cache = nullptr;
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2)) << "the saves waited for the reader";
    EXPECT_EQ(cache.GetAttribute(Path("saved.SMP"), 4), u"saved 2"_s) << "the stale entry is read from the file";
    const auto said = test::TakeMessages();
    ASSERT_EQ(said.size(), 1u) << "a busy database is said once";
    EXPECT_GE(said[0].text.Find(CStr::FromUtf8(database)), 0) << said[0].text.ToUtf8();
    reader.Release();
    EXPECT_EQ(StoredDescription(database, "saved.SMP"), "");
    List(cache);
    EXPECT_EQ(StoredDescription(database, "saved.SMP"), "saved 2");
    EXPECT_FALSE(cache.IsStale(Path("saved.SMP")));
}

// A listing while another process commits to the database (its exclusive
// lock keeps readers out) answers with what was known and reads the
// database again at the next listing.
TEST_F(CAttributeCacheTest, AListingWhileAnotherProcessCommitsKeepsWhatWasKnown)
{
    CAttributeCache cache(&m_manager, m_folder, {});
    ASSERT_EQ(List(cache).size(), 1u);
    SCacheReader writer(m_dir.File("ZULDIR.DB3"), true);
    ASSERT_TRUE(writer.holding);
    // The folder changed since the last listing: the database is read again.
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, m_dir.Path().c_str(), times, 0), 0);
    EXPECT_EQ(List(cache).size(), 1u);
    writer.Release();
    EXPECT_EQ(List(cache).size(), 1u);
}

// A pipe (FIFO) under the database's name or a name SQLite keeps beside it
// hung the program where it opened the cache (at its start in the data
// root, at New Sample in the samples folder): the cache is not opened then,
// the folder is listed from memory, the log says why, and the pipe is left.
TEST_F(CAttributeCacheTest, APipeUnderTheDatabasesNamesHangsNothing)
{
    {
        CAttributeCache cache(&m_manager, m_folder, {});
        ASSERT_EQ(List(cache).size(), 1u);
    }
    for (const char* suffix : {"-journal", "", "-wal"}) {
        SCOPED_TRACE(suffix);
        const std::string pipe = m_dir.File(std::string("ZULDIR.DB3") + suffix);
        const std::string aside = m_dir.File("aside.DB3");
        if (*suffix == '\0')
            ASSERT_EQ(::rename(pipe.c_str(), aside.c_str()), 0);
        else
            ::unlink(pipe.c_str()); // the journal an earlier opening left empty
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        // In a process of its own, which an opening that waits cannot hang.
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(20);
            test::TakeMessages();
            CAttributeCache cache(&m_manager, m_folder, {});
            std::vector<SFileAttributeRow> rows;
            const bool listed = cache.IsUsable() && cache.ListFolder(rows, {SFileGroupEntry(0, u"")}, {}) == 0 &&
                                rows.size() == 1 && cache.GetAttribute(Path("template.SMP"), 4) == u"first"_s;
            const auto messages = test::TakeMessages();
            const bool said = messages.size() == 1 && messages[0].text.Find(CStr::FromUtf8(pipe)) >= 0;
            ::_exit(listed && cache.IsKeptInMemory() && said ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "the opening hung on the pipe (signal " << WTERMSIG(status) << ")";
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
        struct stat st {};
        ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        ::unlink(pipe.c_str());
        if (*suffix == '\0')
            ASSERT_EQ(::rename(aside.c_str(), pipe.c_str()), 0);
    }
    // A pipe put there while the cache lives: its next opening refuses it.
    const std::string pipe = m_dir.File("ZULDIR.DB3-journal");
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(20);
        CAttributeCache cache(&m_manager, m_folder, {});
        std::vector<SFileAttributeRow> rows;
        const bool before = cache.ListFolder(rows, {SFileGroupEntry(0, u"")}, {}) == 0 && !cache.IsKeptInMemory();
        ::unlink(pipe.c_str());
        const bool made = ::mkfifo(pipe.c_str(), 0600) == 0;
        TouchFolder(5);
        const bool after = cache.ListFolder(rows, {SFileGroupEntry(0, u"")}, {}) == 0 && rows.size() == 1 &&
                           cache.GetAttribute(Path("template.SMP"), 4) == u"first"_s && cache.IsKeptInMemory();
        ::_exit(before && made && after ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the opening hung on the pipe (signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    ::unlink(pipe.c_str());
}
