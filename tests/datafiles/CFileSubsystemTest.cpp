/*
 * Tests the way from a file kind to its table entry and folder role, the lifetime of what a
 * CFileSubsystem holds, and the idle queues. Small test classes plug into it: a report list counts
 * its clearing, a document source hands out default documents one at a time, and a work step
 * records that it ran. Where the effect of destruction is checked, the subsystem lives in an inner
 * block and the result variable outside it. InitDirectoryKinds() comes before the folder lookups,
 * while the other subsystem tests do without it.
 */
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CFileTypeData.h"
#include "datafiles/CInteruptQueue.h"
#include "datafiles/CReportListBase.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Empties the whole file and not one section, because the folder roles are spread over several,
// such as SampleDirectoryInfo and ScriptDirectoryInfo.
void ClearSettings()
{
    os::CIniFile& ini = os::GetSettingsFile();
    for (const std::string& section : ini.GetSections())
        ini.DeleteSection(section);
}

// ---------------------------------------------------------------- file-type table

TEST(FileTypeTable, LooksUpByPatternAndLibraryNumber)
{
    struct SCase {
        const char16_t* pattern;
        int kind;
    };
    const SCase byPattern[] = {
        {u"*.smp", 1},       // case does not matter
        {u"*.TXT", 28},      // the first of the two "*.TXT" rows
        {u"*.XLS", 30},
        {u"x.SVT-067", 23},
        {u"*.NOPE", 0},      // no row: the first entry
        {u"", 0},
    };
    for (const SCase& c : byPattern)
        EXPECT_EQ(FindFileTypeDataByPattern(CStr(c.pattern)).kind, c.kind) << CStr(c.pattern).ToUtf8();

    struct SLibrary {
        int number;
        int kind;
    };
    // Library numbers and kinds are separate numberings: library 5 is kind 1, while library 0 is
    // kind 5. Mixing them up gives a valid but wrong entry, with no error to show it.
    const SLibrary byLibrary[] = {{5, 1}, {0, 5}, {3, 2}, {10, 16}, {11, 0}, {12, 0}};
    for (const SLibrary& c : byLibrary) {
        const SFileTypeEntry& entry = FindFileTypeData(c.number);
        EXPECT_EQ(entry.kind, c.kind) << c.number;
    }
    // 11 means "no library": the first entry, not "*.KBW" (kind 3, library 11).
    EXPECT_TRUE(FindFileTypeData(11).pattern.IsEmpty());
    EXPECT_EQ(CFileTypeData::GetTable().size(), 64u);
}

// ---------------------------------------------------------------- the subsystem

class FileSubsystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearSettings();
        // Key 8 restricts which folders are accepted, so one left set by another test could change
        // the folder a role ends up with.
        for (int n : {8, 27, 28})
            ClearOptionKey(n);
    }
    void TearDown() override { ClearSettings(); }
};

TEST_F(FileSubsystemTest, MapsFileKindsToTheirFolderRoles)
{
    CFileSubsystem subsystem(u"5135"_s);
    subsystem.InitDirectoryKinds();
    EXPECT_TRUE(subsystem.IsStarted());

    struct SCase {
        int fileKind;
        const char16_t* section; // null: the empty settings
        const char16_t* pattern;
    };
    // The pattern returned belongs to the role and not to the kind asked for, so "*.PDF" yields
    // "*.REP". Kinds 28 and 57 share the pattern "*.TXT" but lead to different sections; a detour
    // through the pattern lookup would turn 57 into 28.
    const SCase cases[] = {
        {1, u"SampleDirectoryInfo", u"*.SMP"},
        {27, u"StartDirectoryInfo", u"*.REP"},       // "*.PDF" lives with the reports
        {28, u"StartDirectoryInfo", u"*.REP"},
        {57, u"MassSpecDirectoryInfo", u""},         // the other "*.TXT"
        {24, u"ScriptDirectoryInfo", u"*.SVT"},
        {44, u"ParamDirectoryInfo", u"*.*"},
        {7, u"SPCDirectoryInfo", u"*.SPC"},
        {3, nullptr, u"*.*"},                        // "*.KBW" has no role
        {99, nullptr, u"*.*"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.fileKind);
        const CFileSelectorInfo& info = subsystem.GetSelectorInfoForFileKind(c.fileKind);
        if (c.section) {
            EXPECT_EQ(info.GetSection(), CStr(c.section));
        } else {
            EXPECT_TRUE(info.IsSameAs(EmptySelectorInfo()));
        }
        EXPECT_EQ(info.GetPattern(), CStr(c.pattern));
    }
    // By library number: 5 is the sample library, 11 none at all.
    EXPECT_EQ(subsystem.GetSelectorInfoForKind(5).GetSection(), u"SampleDirectoryInfo"_s);
    EXPECT_TRUE(subsystem.GetSelectorInfoForKind(11).IsSameAs(EmptySelectorInfo()));
    EXPECT_FALSE(subsystem.HasDirectoryKind(0));
    EXPECT_TRUE(subsystem.HasDirectoryKind(21));
    EXPECT_EQ(subsystem.GetIdleQueue()->GetOwner(), 4);

    // The sample role's folder was made below the data root.
    const std::string dataFolder = os::GetDataRoot() + "/data";
    EXPECT_TRUE(os::DirectoryExists(dataFolder));
    EXPECT_EQ(subsystem.GetFolderForKind(5), CStr::FromUtf8(dataFolder + "/"));
}

class CTestReportList : public CReportListBase {
public:
    explicit CTestReportList(int* cleared) : m_cleared(cleared) {}
    void Clear() override
    {
        // Counts a clearing only while the list is marked as owner of its items, so a Clear()
        // without that mark leaves the count alone.
        if (OwnsItems())
            ++*m_cleared;
    }

private:
    int* m_cleared;
};

TEST_F(FileSubsystemTest, KeepsTheFirstReportListAndClearsListsAtExit)
{
    // Declared outside the block because the kept list still writes to it while the subsystem is
    // being destroyed.
    int cleared = 0;
    {
        CFileSubsystem subsystem(u"5135"_s);
        auto first = std::make_unique<CTestReportList>(&cleared);
        // Taken before std::move empties the pointer, so that the kept list can be recognised
        // below.
        CReportListBase* kept = first.get();
        subsystem.RegisterReportList(300, std::move(first));
        // A second list under the same number does not replace the first, and its own end must not
        // add to the count.
        subsystem.RegisterReportList(300, std::make_unique<CTestReportList>(&cleared));
        EXPECT_EQ(subsystem.FindReportList(300), kept);
        EXPECT_EQ(subsystem.FindReportList(580), nullptr);
    }
    EXPECT_EQ(cleared, 1); // only the kept list, told it owns its items
}

TEST_F(FileSubsystemTest, FindsFileGroupsByName)
{
    CFileSubsystem subsystem(u"5135"_s);
    // The groups go straight into the manager's cache, so the lookup works on known names. An
    // unknown name answers 0 and is not an error.
    subsystem.GetFileManager()->SetCacheFileGroups({{0, u"Gas Adsorption"_s, 1}, {0, u"Scripts"_s, 2}});
    EXPECT_EQ(subsystem.FindGroupOfName(u"Scripts"_s), 2);
    EXPECT_EQ(subsystem.FindGroupOfName(u"Unknown"_s), 0);
}

// A default document with its own subset type.
class CDefaultPart : public CCoordSubset {
public:
    CDefaultPart(CFileManager* manager, const CFileSpec& path, std::int32_t access, std::uint16_t type)
        : CCoordSubset(manager, path, access, 0), m_type(type)
    {
        // Called from this constructor because virtual calls reach the overrides below only after
        // the base part is built; m_type is set by then too.
        InitFromFile();
    }
    std::uint16_t GetSubsetType() const override { return m_type; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }
    // CommitRoot() runs only if the base class saved successfully, and a failure of either one is
    // reported as a failed save.
    bool Save(CSubsetFile* file) override { return CCoordSubset::Save(file) && CommitRoot(file, u"Test"_s); }

private:
    std::uint16_t m_type;
};

class CTestApplication : public CDefaultDocumentSource {
public:
    std::unique_ptr<CCoordSubset> CreateDefaultSample(CFileManager* manager, const CFileSpec& path,
                                                      std::int32_t access) override
    {
        // A null sample makes CreateDefaultDocuments() fail as a whole.
        if (!offerSample)
            return nullptr;
        return std::make_unique<CDefaultPart>(manager, path, access, 300);
    }
    // Called until it returns null. With one extra path the first call gives that document and
    // moves next to 1, and the second finds 1 >= 1 and ends the sequence.
    std::unique_ptr<CCoordSubset> CreateNextDefaultDocument(CFileManager* manager, const CFileSpec&,
                                                            std::int32_t access) override
    {
        if (next >= extraPaths.size())
            return nullptr;
        // The path is read before next++ moves the index, so path and type come from the same
        // position. extraTypes therefore needs an entry for every path.
        const CFileSpec path(CStr::FromUtf8(extraPaths[next]));
        return std::make_unique<CDefaultPart>(manager, path, access, extraTypes[next++]);
    }
    bool offerSample = true;
    std::vector<std::string> extraPaths;
    std::vector<std::uint16_t> extraTypes;
    std::size_t next = 0;
};

TEST_F(FileSubsystemTest, CreatesAndRegistersTheDefaultDocuments)
{
    test::TempDir dir;
    CFileSubsystem subsystem(u"5135"_s);
    CTestApplication app;
    app.extraPaths = {dir.File("second.MTH")};
    app.extraTypes = {338};
    ASSERT_TRUE(subsystem.CreateDefaultDocuments(app));

    const CFileSpec samplePath = CFileSubsystem::GetDefaultSamplePath();
    EXPECT_TRUE(samplePath.FileExists()); // saved because it did not exist
    CCoordSubset* main = subsystem.GetDefaultDocument(0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetSubsetType(), 300);
    // Type 0 and unknown types give the main document even with others registered.
    EXPECT_EQ(subsystem.GetDefaultDocument(338)->GetSubsetType(), 338);
    EXPECT_EQ(subsystem.GetDefaultDocument(999), main);
    EXPECT_EQ(subsystem.FindDefaultDocumentType(samplePath), 300);
    EXPECT_EQ(subsystem.FindDefaultDocumentType(CFileSpec(CStr::FromUtf8(dir.File("second.MTH")))), 338);
    EXPECT_TRUE(subsystem.GetFileManager()->IsDefaultFile(samplePath));
    // The sample has a fixed place outside dir. Left behind, it would exist before the next run,
    // and the check that it gets saved would prove nothing.
    os::RemoveFile(samplePath.NativePath());
}

TEST_F(FileSubsystemTest, NoDefaultSampleMeansFailureAndNothingRegistered)
{
    CFileSubsystem subsystem(u"5135"_s);
    CTestApplication app;
    app.offerSample = false;
    EXPECT_FALSE(subsystem.CreateDefaultDocuments(app));
    // With no main document there is nothing to fall back on, so even type 0 gives null.
    EXPECT_EQ(subsystem.GetDefaultDocument(0), nullptr);
    EXPECT_TRUE(subsystem.GetFileManager()->GetDefaultFilePaths().empty());
}

TEST_F(FileSubsystemTest, ADefaultDocumentThatCannotBeWrittenFailsTheStart)
{
    CFileSubsystem subsystem(u"5135"_s);
    CTestApplication app;
    app.extraPaths = {"/nonexistent-porosa-folder/x/second.MTH"};
    app.extraTypes = {338};
    EXPECT_FALSE(subsystem.CreateDefaultDocuments(app));
    // The sample before it stays registered; the failing one is gone.
    ASSERT_NE(subsystem.GetDefaultDocument(0), nullptr);
    // Type 338 falls back to the main document, which shows that the failed one is not registered.
    // The null check before it matters, since two nulls would compare equal as well.
    EXPECT_EQ(subsystem.GetDefaultDocument(338), subsystem.GetDefaultDocument(0));
    os::RemoveFile(CFileSubsystem::GetDefaultSamplePath().NativePath());
}

// A piece of work of one step that records its number and deletes itself.
class CRecordingStep : public CInteruptFunc {
public:
    CRecordingStep(std::vector<int>& ran, int number) : m_ran(ran), m_number(number) {}
    // Returning null ends the work. The number is recorded before the delete, as no member may be
    // touched after it, and the object has to come from new.
    CInteruptFunc* Step() override
    {
        m_ran.push_back(m_number);
        delete this;
        return nullptr;
    }

private:
    std::vector<int>& m_ran;
    int m_number;
};

TEST(IdleQueue, RunsOneStepPerQueueAndGrowsInsteadOfRefusing)
{
    CInteruptQueue a(2);
    CInteruptQueue b(4);
    std::vector<int> ran;
    for (int i = 0; i < 12; ++i)
        a.Post(new CRecordingStep(ran, i));
    EXPECT_EQ(a.GetQueuedCount(), 12u);
    b.Post(new CRecordingStep(ran, 100));
    // One round takes the oldest step of each queue, 0 from a and 100 from b, and leaves eleven
    // steps in a.
    EXPECT_TRUE(RunIdleInteruptQueues());
    EXPECT_EQ(ran, (std::vector<int>{0, 100}));
    // A round takes one step per queue, so without this flush the eleven steps left in a would
    // keep HasIdleWork() true after the next round.
    a.Flush();
    EXPECT_TRUE(HasIdleWork()); // b's finished slot still waits for its head to move on
    EXPECT_TRUE(RunIdleInteruptQueues());
    EXPECT_FALSE(HasIdleWork());
}

TEST(IdleQueue, TheFileSubsystemOwnsThreeQueuesAndDeletesThemFirst)
{
    std::vector<int> ran;
    {
        CFileSubsystem subsystem(u"5135"_s);
        ASSERT_NE(subsystem.GetIdleQueue(), nullptr);
        EXPECT_EQ(subsystem.GetIdleQueue()->GetOwner(), 4);
        subsystem.GetIdleQueue()->Post(new CRecordingStep(ran, 1));
        EXPECT_TRUE(HasIdleWork());
    }
    // The question is put to no particular queue, so the answer is false only if the destroyed
    // subsystem's queue and its pending step no longer count.
    EXPECT_FALSE(HasIdleWork());
    EXPECT_TRUE(ran.empty()); // cancelled, never run
}

} // namespace
