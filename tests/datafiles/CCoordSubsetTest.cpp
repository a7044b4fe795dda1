#include "datafiles/CCoordSubset.h"

#include "TestParts.h"
#include "datafiles/CAttributeCache.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "foundation/BinaryIO.h"
#include "platform/os/DataRoot.h"
#include "platform/os/WriteFaults.h"
#include "support/FileOpOrder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using test::CBytesPart;

namespace {

// A section holding one text; a root may own one child section.
class CTextSection : public CCoordSubset {
public:
    CTextSection(CFileManager* manager, const CFileSpec& path, std::int32_t access, std::uint16_t type,
                 std::uint16_t childType = 0)
        : CCoordSubset(manager, path, access, 0), m_type(type)
    {
        if (childType != 0)
            m_child = std::make_unique<CTextSection>(this, childType);
        InitFromFile();
    }
    CTextSection(CCoordSubset* parent, std::uint16_t type) : CCoordSubset(parent), m_type(type) { InitFromFile(); }
    // Detached: no parent, no file.
    CTextSection(CFileManager* manager, std::uint16_t type) : CCoordSubset(manager), m_type(type) {}

    std::uint16_t GetSubsetType() const override { return m_type; }
    void SetDefaults() override { m_text = "defaults"; }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(1 + 4 + m_text.size()); }
    bool ReadBody(std::istream& is) override
    {
        const auto n = bin::Read<std::uint32_t>(is);
        if (!is || std::int64_t(n) > bin::BytesLeft(is))
            return false;
        m_text.assign(n, '\0');
        return bin::ReadBytes(is, m_text.data(), n);
    }
    bool WriteBody(std::ostream& os) const override
    {
        if (m_failWrite)
            return false;
        bin::Write(os, static_cast<std::uint32_t>(m_text.size()));
        bin::WriteBytes(os, m_text.data(), m_text.size());
        return static_cast<bool>(os);
    }
    bool Load(CSubsetFile* file) override
    {
        bool ok = CCoordSubset::Load(file);
        if (m_child)
            ok = m_child->Load(file) && ok;
        return ok;
    }
    bool Save(CSubsetFile* file) override
    {
        bool ok = CCoordSubset::Save(file);
        if (m_child)
            ok = ok && m_child->Save(file);
        if (ok && !GetParent())
            CommitRoot(file, u"Text"_s);
        return ok;
    }

    CTextSection* Child() { return m_child.get(); }

    std::uint16_t m_type;
    std::string m_text = "defaults";
    bool m_failWrite = false;

private:
    std::unique_ptr<CTextSection> m_child;
};

class CCoordSubsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::TakeMessages();
        ClearSubsetFactories();
        ClearSubsetOptionsRegistry();
        SetDocumentHost(&m_host);
        // Sample (300) with its conditions (302), method (338), conditions
        // alone (302), tube (1021), options (580).
        Register(300, 3, 302);
        Register(338, 4, 302);
        Register(302, 2);
        Register(1021, 1);
        Register(580, 0);
    }
    void TearDown() override
    {
        SetDocumentHost(nullptr);
        ClearSubsetFactories();
        ClearSubsetOptionsRegistry();
        test::TakeMessages();
    }
    void Register(std::uint16_t kind, std::int32_t priority, std::uint16_t childType = 0)
    {
        RegisterSubsetFactory(
            kind,
            [kind, childType](const CFileSpec& path, std::int32_t access) -> std::unique_ptr<CCoordSubset> {
                return std::make_unique<CTextSection>(GetDocumentFileManager(), path, access, kind, childType);
            },
            priority);
    }
    CFileSpec Path(const char* name) const { return CFileSpec(CStr::FromUtf8(m_dir.File(name))); }

    void MakeFile(const char* name, const std::vector<std::pair<std::uint16_t, std::string>>& sections,
                  const CStr& group = CStr())
    {
        CSubsetFile file(nullptr, Path(name), SHubKey(), 2);
        ASSERT_TRUE(file.IsLoaded());
        for (const auto& [id, text] : sections) {
            CTextSection part(static_cast<CFileManager*>(nullptr), Path(name), 0, id);
            part.m_text = text;
            ASSERT_TRUE(file.WriteSubset(part));
        }
        if (!group.IsEmpty())
            file.SetAttribute(0, group);
        file.Commit();
    }
    // The text of one section of a file on disk; empty when it lacks it.
    std::string ReadText(const char* name, std::uint16_t id)
    {
        CSubsetFile file(nullptr, Path(name), SHubKey(), 3);
        if (!file.IsLoaded() || !file.HasSubset(id))
            return {};
        CTextSection part(static_cast<CFileManager*>(nullptr), Path(name), 0, id);
        return file.ReadSubsetDirect(part) ? part.m_text : std::string();
    }
    int CountFiles() const
    {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_dir.Path()))
            ++n;
        return n;
    }
    std::unique_ptr<CTextSection> Create(std::uint16_t kind, const char* name, std::int32_t access)
    {
        auto doc = CreateDocumentForKind(kind, Path(name), access, 1);
        return std::unique_ptr<CTextSection>(static_cast<CTextSection*>(doc.release()));
    }

    // Inside the data root, as the program's documents are: their folder
    // keeps its attribute cache in its database.
    test::TempDir m_dir{"porosa-test", os::GetDataRoot()};
    CFileManager m_manager{u"5135"_s, false};
    CPlainDocumentHost m_host{&m_manager};
};

TEST_F(CCoordSubsetTest, NewDocumentTakesItsSectionsFromTheKindsDefaultFile)
{
    MakeFile("default.SMP", {{300, "default sample"}, {302, "default conditions"}});
    m_manager.SetDefaultFilePath(Path("default.SMP"), 300);
    m_manager.AddGroupName(300, u"5160"_s);

    auto doc = Create(300, "new.SMP", 4);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->IsAttached());
    EXPECT_EQ(doc->m_text, "default sample");
    EXPECT_EQ(doc->Child()->m_text, "default conditions");
    EXPECT_EQ(doc->GetAccessState(), 4);
    EXPECT_TRUE(doc->IsEditable());
    EXPECT_EQ(doc->GetSubsetFile()->GetAttribute(8), u"5160"_s); // stamped with its group

    // Saved in place it becomes a file of its own with the root attributes.
    doc->m_text = "mine";
    ASSERT_TRUE(doc->SaveAs(CFileSpec()));
    EXPECT_EQ(ReadText("new.SMP", 300), "mine");
    EXPECT_EQ(ReadText("new.SMP", 302), "default conditions");
    EXPECT_EQ(doc->GetFileGroupName(), u"5160"_s);
    EXPECT_EQ(doc->GetSubsetFile()->GetAttribute(1), u"V01.00"_s);
    EXPECT_EQ(doc->GetSubsetFile()->GetAttribute(2), u"Text"_s);
}

TEST_F(CCoordSubsetTest, SectionMissingFromBothFilesKeepsItsDefaults)
{
    MakeFile("default.SMP", {{300, "default sample"}});
    MakeFile("own.SMP", {{300, "own sample"}});
    m_manager.SetDefaultFilePath(Path("default.SMP"), 300);
    auto doc = Create(300, "own.SMP", 4);
    ASSERT_TRUE(doc && doc->IsAttached());
    EXPECT_EQ(doc->m_text, "own sample");
    EXPECT_EQ(doc->Child()->m_text, "defaults");
    EXPECT_FALSE(doc->Child()->GetLastResult());
}

TEST_F(CCoordSubsetTest, OpenDocumentChoosesTheKindByPriority)
{
    struct SCase {
        std::vector<std::uint16_t> sections;
        int expected; // -1: no document
    };
    const SCase cases[] = {
        {{300, 302}, 300},  // sample over analysis conditions
        {{300, 338}, 338},  // method over sample
        {{302}, 302},       // conditions alone
        {{302, 1021}, 302}, // the higher of the other priorities
        {{580}, 580},       // priority 0 counts
        {{1021, 580}, 1021},
        {{999}, -1},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "f" + std::to_string(n++) + ".DAT";
        std::vector<std::pair<std::uint16_t, std::string>> sections;
        for (const auto id : c.sections)
            sections.emplace_back(id, "x");
        MakeFile(name.c_str(), sections);
        auto doc = OpenDocument(Path(name.c_str()), 3, 0);
        if (c.expected < 0) {
            EXPECT_FALSE(doc) << name;
            continue;
        }
        ASSERT_TRUE(doc) << name;
        EXPECT_EQ(doc->GetSubsetType(), c.expected) << name;
    }
    EXPECT_FALSE(OpenDocument(Path("missing.DAT"), 3, 0));
}

// What a file that gives no document is told as: a file the disk would not
// let be read is a fault of the file system; one that was read but is no
// sound data file, or holds no kind registered here, is not a file of its
// kind (the caller says so instead of blaming the disk).
TEST_F(CCoordSubsetTest, AFileWithoutADocumentSaysWhetherTheDiskOrTheContentFailed)
{
    Register(300, 4);
    MakeFile("good.SMP", {{300, "sample"}});
    const std::string good = test::ReadFileBytes(m_dir.File("good.SMP"));
    ASSERT_TRUE(test::WriteFileBytes(m_dir.File("cut.SMP"), good.substr(0, good.size() / 2)));
    std::string noHeader = good;
    noHeader.replace(0, 4, "text");
    ASSERT_TRUE(test::WriteFileBytes(m_dir.File("noheader.SMP"), noHeader));
    ASSERT_TRUE(test::WriteFileBytes(m_dir.File("short.SMP"), "text"));
    MakeFile("other.SMP", {{999, "no kind registered"}});
    // A read the disk refuses: the process's own memory read at address 0
    // fails with EIO, which also binds the super-user.
    std::filesystem::create_symlink("/proc/self/mem", m_dir.File("ioerror.SMP"));
    std::filesystem::create_directory(m_dir.File("folder.SMP"));

    struct SCase {
        const char* name;
        EOpenFailure expected;
    };
    const SCase cases[] = {
        {"good.SMP", EOpenFailure::kNone},
        {"cut.SMP", EOpenFailure::kNotOfItsKind},
        {"noheader.SMP", EOpenFailure::kNotOfItsKind},
        {"short.SMP", EOpenFailure::kNotOfItsKind},
        {"other.SMP", EOpenFailure::kNotOfItsKind},
        {"ioerror.SMP", EOpenFailure::kFileSystem},
        {"folder.SMP", EOpenFailure::kFileSystem},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SOpenedDocument opened = OpenDocumentOrCause(Path(c.name), 3, 0);
        EXPECT_EQ(opened.failure, c.expected);
        EXPECT_EQ(opened.document != nullptr, c.expected == EOpenFailure::kNone);
    }
    test::TakeMessages();
}

TEST_F(CCoordSubsetTest, DocumentWithoutAFileTellsWhy)
{
    test::TakeMessages();
    auto doc = Create(300, "no/such.SMP", 4);
    ASSERT_TRUE(doc); // the caller decides what to do with it
    EXPECT_FALSE(doc->IsAttached());
    EXPECT_EQ(doc->GetSubsetFile(), nullptr);
    EXPECT_EQ(doc->GetOwnSubsetOptions(), nullptr);
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.Find(doc->GetFileSpec().GetFullPath()), -1);
}

TEST_F(CCoordSubsetTest, FirstFactoryRegistrationWins)
{
    RegisterSubsetFactory(300, nullptr, 1);
    EXPECT_EQ(GetSubsetFactories().at(300).priority, 3);
    EXPECT_FALSE(CreateDocumentForKind(4242, Path("x.DAT"), 4, 0));
}

TEST_F(CCoordSubsetTest, OneEditorAtATimeAndReadersGetItsUnsavedData)
{
    MakeFile("a.SMP", {{300, "saved"}, {302, "saved conditions"}});
    auto editor = Create(300, "a.SMP", 4);
    ASSERT_TRUE(editor && editor->IsAttached());

    // A second editor is refused and reports why.
    test::TakeMessages();
    auto second = Create(300, "a.SMP", 4);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->IsAttached());
    EXPECT_EQ(m_manager.GetLastError(), 1000);
    EXPECT_FALSE(second->SaveAs(CFileSpec()));
    EXPECT_FALSE(test::TakeMessages().empty());

    // A reader shares the file and reads the editor's current data.
    editor->m_text = "unsaved";
    editor->Child()->m_text = "unsaved conditions";
    auto reader = Create(300, "a.SMP", 3);
    ASSERT_TRUE(reader && reader->IsAttached());
    EXPECT_EQ(editor->GetSubsetFile(), reader->GetSubsetFile());
    EXPECT_EQ(reader->GetSubsetFile()->GetHolderCount(), 2);
    EXPECT_EQ(reader->m_text, "unsaved");
    EXPECT_EQ(reader->Child()->m_text, "unsaved conditions");
    EXPECT_FALSE(reader->IsEditable());
    EXPECT_FALSE(reader->SaveAs(CFileSpec())); // readers never save in place

    reader.reset();
    editor.reset();
    EXPECT_EQ(m_manager.GetOpenFileCount(), 0u);
}

TEST_F(CCoordSubsetTest, HubAnswersOfAPart)
{
    MakeFile("a.SMP", {{300, "saved"}});
    CTextSection doc(&m_manager, Path("a.SMP"), 4, 300);
    ASSERT_TRUE(doc.IsAttached());
    const SHubKey fileKey = doc.GetFileKey();
    const SHubKey ownKey = doc.GetKey();
    EXPECT_EQ(ownKey.id, 300);

    struct SCase {
        SHubKey key;
        std::int32_t cls, type, flags;
        int expected;
    };
    const SCase cases[] = {
        {fileKey, 0, 3, 0, 1},  // a reader is welcome
        {fileKey, 0, 4, 0, 0},  // a second editor is not
        {fileKey, 0, 9, 0, 2},  // other holders are not our concern
        {fileKey, 3, 0, 0, 2},  // nor other requests on the file
        {ownKey, 1, 1, 0, 0},   // a data request that takes no data
        {ownKey, 5, 0, 0, 2},
        {SHubKey(302, fileKey.name), 1, 1, 1, 2},
    };
    for (const auto& c : cases) {
        CBaseRequest request(c.cls, c.type, c.flags);
        EXPECT_EQ(doc.OnHubRequest(c.key, request), c.expected) << c.key.id << "/" << c.cls << "/" << c.type;
    }
    doc.m_text = "current";
    CDataRequest data;
    ASSERT_EQ(doc.OnHubRequest(ownKey, data), 1);
    CTextSection copy(&m_manager, 300);
    ASSERT_TRUE(copy.Read(data.GetStream()));
    EXPECT_EQ(copy.m_text, "current");

    // A detached part is concerned by nothing.
    CBaseRequest reg(0, 4, 0);
    EXPECT_EQ(copy.OnHubRequest(fileKey, reg), 2);
}

TEST_F(CCoordSubsetTest, SaveInPlaceNeedsAnEditingAccess)
{
    struct SCase {
        std::int32_t access;
        bool saves;
    };
    const SCase cases[] = {{3, false}, {4, true}, {8, false}, {9, true}};
    MakeFile("a.SMP", {{300, "saved"}});
    for (const auto& c : cases) {
        CTextSection doc(&m_manager, Path("a.SMP"), c.access, 300);
        ASSERT_TRUE(doc.IsAttached()) << c.access;
        doc.m_text = "changed " + std::to_string(c.access);
        EXPECT_EQ(doc.SaveAs(CFileSpec()), c.saves) << c.access;
        EXPECT_EQ(doc.SaveAs(Path("a.SMP")), c.saves) << c.access;
    }
    EXPECT_EQ(ReadText("a.SMP", 300), "changed 9");
}

TEST_F(CCoordSubsetTest, SaveAsOntoAnExistingFileReplacesItOnlyWhenComplete)
{
    MakeFile("target.SMP", {{300, "old sample"}, {305, "old extra"}});
    const std::string before = test::ReadFileBytes(m_dir.File("target.SMP"));
    MakeFile("own.SMP", {{300, "mine"}, {302, "my conditions"}});
    auto doc = Create(300, "own.SMP", 4);
    ASSERT_TRUE(doc && doc->IsAttached());
    const int files = CountFiles();

    // A section that cannot be written: the target stays as it was.
    doc->Child()->m_failWrite = true;
    EXPECT_FALSE(doc->SaveAs(Path("target.SMP")));
    EXPECT_EQ(test::ReadFileBytes(m_dir.File("target.SMP")), before);
    EXPECT_EQ(CountFiles(), files); // no temporary file left behind
    EXPECT_TRUE(doc->GetFileSpec().IsSamePathAs(Path("own.SMP")));
    test::TakeMessages();

    // Nor is a new file kept half-written.
    EXPECT_FALSE(doc->SaveAs(Path("fresh.SMP")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("fresh.SMP")));
    EXPECT_TRUE(doc->GetFileSpec().IsSamePathAs(Path("own.SMP")));
    test::TakeMessages();

    // Written whole, the document replaces the target and moves to it.
    doc->Child()->m_failWrite = false;
    ASSERT_TRUE(doc->SaveAs(Path("target.SMP")));
    EXPECT_EQ(CountFiles(), files);
    EXPECT_TRUE(doc->GetFileSpec().IsSamePathAs(Path("target.SMP")));
    EXPECT_EQ(doc->GetAccessState(), 4);
    EXPECT_EQ(m_manager.FindOpenFile(Path("own.SMP")), nullptr);
    EXPECT_EQ(ReadText("target.SMP", 300), "mine");
    EXPECT_EQ(ReadText("target.SMP", 302), "my conditions");
    EXPECT_EQ(ReadText("target.SMP", 305), ""); // the old content does not survive
    EXPECT_EQ(ReadText("own.SMP", 300), "mine");

    // The moved document keeps working on its new file.
    doc->m_text = "again";
    ASSERT_TRUE(doc->SaveAs(CFileSpec()));
    EXPECT_EQ(ReadText("target.SMP", 300), "again");
    auto reader = Create(300, "target.SMP", 3);
    ASSERT_TRUE(reader && reader->IsAttached());
    doc->m_text = "live";
    EXPECT_TRUE(reader->LoadFrom(CFileSpec(), 3));
    EXPECT_EQ(reader->m_text, "live"); // found under the new key
}

TEST_F(CCoordSubsetTest, SaveAsFailingAtAnyFileOperationLeavesTheTargetWhole)
{
    MakeFile("own.SMP", {{300, "mine"}, {302, "my conditions"}});
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        const char* target = existing ? "target.SMP" : "fresh.SMP";
        if (existing)
            MakeFile(target, {{300, "old sample"}});
        const std::string before = existing ? test::ReadFileBytes(m_dir.File(target)) : std::string();
        auto doc = Create(300, "own.SMP", 4);
        ASSERT_TRUE(doc && doc->IsAttached());
        const int files = CountFiles();
        // A successful save counts its file operations; the target is then put back.
        os::ClearWriteFaults();
        ASSERT_TRUE(doc->Child()->SaveAs(Path(target))); // a child writes a copy and stays
        const std::uint64_t operations = os::CountedFileOps();
        ASSERT_EQ(ReadText(target, 302), "my conditions");
        ASSERT_GT(operations, 6u);
        int unmarked = 0;
        for (std::uint64_t n = 1; n <= operations; ++n) {
            SCOPED_TRACE(n);
            if (existing)
                ASSERT_TRUE(test::WriteFileBytes(m_dir.File(target), before));
            else
                std::filesystem::remove(m_dir.File(target));
            os::SWriteFaultPlan plan;
            plan.failAt = n;
            plan.partial = n % 2 == 0;
            os::SetWriteFaultPlan(plan);
            const bool saved = doc->Child()->SaveAs(Path(target));
            os::ClearWriteFaults();
            const auto messages = test::TakeMessages();
            EXPECT_FALSE(messages.empty()); // reported
            if (saved) {
                // Only a FREE marker written after a switch of the copy's
                // directory fails no save: the copy is whole, the log says so.
                ASSERT_EQ(messages.size(), 1u);
                EXPECT_GE(messages[0].text.Find(u"could not be marked as free"_s), 0);
                EXPECT_EQ(ReadText(target, 302), "my conditions");
                EXPECT_EQ(CountFiles(), files + (existing ? 0 : 1));
                ++unmarked;
                continue;
            }
            // Only the flush of the folder comes after the rename.
            if (n == operations)
                EXPECT_EQ(ReadText(target, 302), "my conditions");
            else if (existing)
                EXPECT_EQ(test::ReadFileBytes(m_dir.File(target)), before);
            else
                EXPECT_FALSE(std::filesystem::exists(m_dir.File(target)));
            EXPECT_EQ(CountFiles(), files + (!existing && n == operations ? 1 : 0)); // no temporary file left
        }
        // The copy's first section and its commit each free the room of the
        // directory before them.
        EXPECT_EQ(unmarked, 2);
        EXPECT_TRUE(doc->GetFileSpec().IsSamePathAs(Path("own.SMP")));
    }
}

TEST_F(CCoordSubsetTest, SaveAsFlushesTheWholeCopyBeforeItsRename)
{
    MakeFile("own.SMP", {{300, "mine"}, {302, "my conditions"}});
    MakeFile("target.SMP", {{300, "old sample"}});
    auto doc = Create(300, "own.SMP", 4);
    ASSERT_TRUE(doc && doc->IsAttached());
    // A copy (the child stays), a new file, and an existing file replaced
    // by the document, which moves there.
    struct SCase {
        const char* target;
        CCoordSubset* part;
    };
    const SCase cases[] = {{"copy.ANC", doc->Child()}, {"fresh.SMP", doc.get()}, {"target.SMP", doc.get()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto ops = test::RecordFileOps([&] { EXPECT_TRUE(c.part->SaveAs(Path(c.target))); });
        EXPECT_EQ(test::CheckFlushedBeforeRename(ops, m_dir.File(c.target)), "");
    }
    EXPECT_EQ(ReadText("target.SMP", 302), "my conditions");
}

TEST_F(CCoordSubsetTest, ASaveWhoseCacheUpdateFailsIsDoneAndReadersGoToTheFile)
{
    MakeFile("own.SMP", {{300, "mine"}});
    {
        CSubsetFile target(nullptr, Path("target.SMP"), SHubKey(), 2);
        CTextSection part(static_cast<CFileManager*>(nullptr), Path("target.SMP"), 0, 300);
        ASSERT_TRUE(target.WriteSubset(part));
        target.SetAttribute(4, u"old description"_s);
        ASSERT_TRUE(target.Commit());
    }
    CAttributeCache* cache = m_manager.GetCache(Path("target.SMP"));
    ASSERT_NE(cache, nullptr);
    std::vector<SFileAttributeRow> rows;
    ASSERT_EQ(cache->ListFolder(rows, {}, {}), 0);
    ASSERT_EQ(cache->GetAttribute(Path("target.SMP"), 4), u"old description"_s);
    auto doc = Create(300, "own.SMP", 4);
    ASSERT_TRUE(doc && doc->IsAttached());

    // Save As onto the listed file, then a save in place there: each time
    // the cache's update fails (the write seam fails it as the database
    // would). The save is done and says so; the log has the cache's line.
    struct SCase {
        const char* what;
        CFileSpec path; // empty: in place
        const char16_t* description;
    };
    const SCase cases[] = {{"save as", Path("target.SMP"), u"saved as"}, {"save", CFileSpec(), u"saved in place"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = std::filesystem::last_write_time(m_dir.File("target.SMP"));
        doc->SetDescription(c.description);
        os::SWriteFaultPlan plan;
        plan.failAt = 1;
        plan.mask = static_cast<unsigned>(os::EFileOp::kCacheUpdate);
        os::SetWriteFaultPlan(plan);
        const bool saved = doc->SaveAs(c.path);
        const std::uint64_t updates = os::CountedFileOps();
        os::ClearWriteFaults();
        EXPECT_TRUE(saved);
        EXPECT_GE(updates, 1u);
        EXPECT_TRUE(doc->GetFileSpec().IsSamePathAs(Path("target.SMP")));
        const auto messages = test::TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, EMessageKind::LogOnly);
        EXPECT_GE(messages[0].text.Find(u"ZULDIR.DB3"_s), 0);
        // Saved within the second the cache last read the file: only the
        // stale mark keeps the cache from answering with what it held.
        std::filesystem::last_write_time(m_dir.File("target.SMP"), before);
        EXPECT_TRUE(cache->IsStale(Path("target.SMP")));
        EXPECT_EQ(cache->GetAttribute(Path("target.SMP"), 4), CStr(c.description));
        // The next listing reads the file again and stores it; the mark ends.
        ASSERT_EQ(cache->ListFolder(rows, {}, {}), 0);
        EXPECT_FALSE(cache->IsStale(Path("target.SMP")));
        EXPECT_EQ(cache->GetAttribute(Path("target.SMP"), 4), CStr(c.description));
    }
}

TEST_F(CCoordSubsetTest, SaveAsOntoAFileHeldElsewhereIsRefused)
{
    MakeFile("target.SMP", {{300, "theirs"}});
    MakeFile("own.SMP", {{300, "mine"}});
    auto holder = Create(300, "target.SMP", 3);
    auto doc = Create(300, "own.SMP", 4);
    ASSERT_TRUE(holder && doc && doc->IsAttached());
    EXPECT_FALSE(doc->SaveAs(Path("target.SMP")));
    EXPECT_EQ(ReadText("target.SMP", 300), "theirs");
    EXPECT_FALSE(test::TakeMessages().empty());
}

TEST_F(CCoordSubsetTest, ChildSavedAsStandAloneFileStaysAChild)
{
    MakeFile("own.SMP", {{300, "mine"}, {302, "my conditions"}});
    auto doc = Create(300, "own.SMP", 4);
    ASSERT_TRUE(doc && doc->IsAttached());
    ASSERT_TRUE(doc->Child()->SaveAs(Path("alone.ANC")));
    EXPECT_EQ(ReadText("alone.ANC", 302), "my conditions");
    EXPECT_EQ(ReadText("alone.ANC", 300), "");
    EXPECT_EQ(doc->Child()->GetParent(), doc.get());
    EXPECT_TRUE(doc->Child()->GetFileSpec().IsSamePathAs(Path("own.SMP")));
    EXPECT_EQ(m_manager.FindOpenFile(Path("alone.ANC")), nullptr);
    CSubsetFile alone(nullptr, Path("alone.ANC"), SHubKey(), 3);
    EXPECT_EQ(alone.GetAttribute(2), u"Text"_s);
}

TEST_F(CCoordSubsetTest, LoadFromAnotherFileKeepsTheOwnGroupNames)
{
    MakeFile("own.SMP", {{300, "mine"}}, u"5135"_s);
    MakeFile("other.SMP", {{300, "theirs"}, {302, "their conditions"}}, u"Other"_s);
    auto doc = Create(300, "own.SMP", 4);
    ASSERT_TRUE(doc && doc->IsAttached());
    ASSERT_TRUE(doc->LoadFrom(Path("other.SMP"), 3));
    EXPECT_EQ(doc->m_text, "theirs");
    EXPECT_EQ(doc->GetFileGroupName(), u"5135"_s);
    EXPECT_EQ(m_manager.FindOpenFile(Path("other.SMP")), nullptr);
    EXPECT_FALSE(doc->LoadFrom(Path("missing.SMP"), 3));
    // A file that does not give the section leaves what the section held
    // (a failed read of its own file still resets it).
    MakeFile("bare.SMP", {{300, "bare"}});
    doc->Child()->m_text = "typed";
    EXPECT_FALSE(doc->Child()->LoadFrom(Path("bare.SMP"), 3));
    EXPECT_EQ(doc->Child()->m_text, "typed");
}

TEST_F(CCoordSubsetTest, PartTreeQueries)
{
    MakeFile("own.SMP", {{300, "mine"}});
    auto doc = Create(300, "own.SMP", 4);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->FindChild(302), doc->Child());
    EXPECT_EQ(doc->FindChild(999), nullptr);
    EXPECT_EQ(doc->Child()->GetRootSubset(), doc.get());
    EXPECT_EQ(doc->Child()->GetAccessState(), 4);

    struct SCase {
        std::uint16_t own, asked;
        bool accepts;
    };
    const SCase cases[] = {{300, 300, true},   {300, 338, true},   {338, 300, false}, {501, 341, true},
                           {625, 635, true},   {901, 900, true},   {1401, 1420, true}, {1420, 1401, false},
                           {302, 300, false}};
    for (const auto& c : cases) {
        CTextSection part(&m_manager, c.own);
        EXPECT_EQ(part.IsSubsetType(c.asked), c.accepts) << c.own << " " << c.asked;
    }

    CTextSection detached(&m_manager, 300);
    EXPECT_FALSE(detached.IsAttached());
    EXPECT_EQ(detached.GetAccessState(), 0);
    EXPECT_FALSE(detached.Load(nullptr));
    EXPECT_FALSE(detached.SaveAs(Path("x.SMP")));
    EXPECT_FALSE(detached.MoveToFile(Path("x.SMP"), 4));
    EXPECT_FALSE(detached.FlushFile());
}

} // namespace
