// Failures while writing a data file: a full disk, a write that fails in the
// middle of a session, a streamed segment whose header is not its own. Each
// is reported, fails its operation and the commit after it, and leaves the
// file as it was.

#include "datafiles/CSubsetFile.h"

#include "TestParts.h"
#include "platform/os/WriteFaults.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

using namespace datafile;
using test::CBytesPart;

namespace {

class WriteFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::TakeMessages();
        // A file with two sections and a streamed segment.
        auto file = Open(2);
        CBytesPart a(nullptr, 302, std::string(100, 'a'));
        CBytesPart b(nullptr, 303, std::string(3000, 'b'));
        ASSERT_TRUE(file->WriteSubset(a));
        ASSERT_TRUE(file->WriteSubset(b));
        auto writer = file->OpenWriteSegment(&m_owner, 0);
        ASSERT_TRUE(writer->Write("stream", 6).IsOk());
        writer.reset();
        file->Commit();
        ASSERT_FALSE(file->HasFailedWrite());
        m_before = test::ReadFileBytes(m_dir.File("f.SMP"));
    }
    void TearDown() override
    {
        os::ClearWriteFaults();
        test::TakeMessages();
    }
    std::unique_ptr<CSubsetFile> Open(int kind)
    {
        const CFileSpec path(CStr::FromUtf8(m_dir.File("f.SMP")));
        m_manager.Register(&m_owner, 0, path.GetFullPath(), 4);
        return std::make_unique<CSubsetFile>(&m_manager, path, SHubKey(0, path.GetFullPath()), kind);
    }
    // The file opens again with its sections and segment as first written.
    void ExpectAsBefore()
    {
        auto file = Open(1);
        ASSERT_TRUE(file->IsLoaded());
        CBytesPart a(nullptr, 302), b(nullptr, 303);
        ASSERT_TRUE(file->ReadSubset(a, false));
        ASSERT_TRUE(file->ReadSubset(b, false));
        EXPECT_EQ(a.m_payload, std::string(100, 'a'));
        EXPECT_EQ(b.m_payload, std::string(3000, 'b'));
        auto reader = file->OpenReadSegment(&m_owner, 2000, true);
        std::string text(reader->GetSize(), '\0');
        ASSERT_TRUE(reader->Read(text.data(), static_cast<std::uint32_t>(text.size())).IsOk());
        EXPECT_EQ(text, "stream");
    }

    test::TempDir m_dir;
    test::CTestManager m_manager;
    CBytesPart m_owner{nullptr, 300};
    std::string m_before;
};

TEST_F(WriteFailureTest, FullDiskFailsEveryWriteAndLeavesTheFileAsItWas)
{
    auto file = Open(4);
    ASSERT_TRUE(file->IsLoaded());
    auto writer = file->OpenWriteSegment(&m_owner, 0); // placed before the disk fills
    ASSERT_TRUE(writer->GetStatus().IsOk());
    os::SWriteFaultPlan full;
    full.failAt = 1;
    full.failFromThenOn = true;
    full.mask = static_cast<unsigned>(os::EFileOp::kGrow);
    full.partial = true;
    os::SetWriteFaultPlan(full);

    // Each write needs more room than the file has (a torn write before it
    // may have left some at the end, which a later write may use).
    CBytesPart grown(nullptr, 302, std::string(20000, 'g'));
    EXPECT_FALSE(file->WriteSubset(grown));
    EXPECT_EQ(file->GetLastError(), ENOSPC);
    EXPECT_FALSE(writer->Write(std::string(40000, 's').data(), 40000).IsOk());
    CBytesPart added(nullptr, 304, std::string(90000, 'n'));
    EXPECT_FALSE(file->WriteSubset(added));
    EXPECT_FALSE(file->Commit());
    EXPECT_GE(test::TakeMessages().size(), 3u); // each failure reported
    writer.reset();
    file.reset();
    os::ClearWriteFaults();
    ExpectAsBefore();
}

// The open file deleted, replaced by a folder or by another file after it
// was written (it has no name any more): a save is refused and says so once
// (named by the path and the cause), instead of going to the open file
// nobody finds under any name; a second save says it again. What now stands
// at the path is not touched. (A file moved away keeps its writes: they are
// found under its new name.)
TEST_F(WriteFailureTest, AFileNoLongerAtItsPathRefusesEveryWriteAndSaysSoOncePerSave)
{
    const std::string path = m_dir.File("f.SMP");
    const struct {
        const char* name;
        int code;
    } cases[] = {{"deleted", ENOENT}, {"a folder", EISDIR}, {"another file", ESTALE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFileBytes(path, m_before);
        auto file = Open(4);
        ASSERT_TRUE(file->IsLoaded());
        ASSERT_EQ(file->GoneCode(), 0);
        std::filesystem::remove(path);
        if (c.code == EISDIR)
            std::filesystem::create_directory(path);
        if (c.code == ESTALE)
            test::WriteFileBytes(path, "someone else's");
        EXPECT_EQ(file->GoneCode(), c.code);
        for (int save = 0; save < 2; ++save) {
            CBytesPart a(nullptr, 302, std::string(100, 'x'));
            CBytesPart b(nullptr, 303, std::string(10, 'y'));
            EXPECT_FALSE(file->WriteSubset(a));
            EXPECT_FALSE(file->WriteSubset(b));
            EXPECT_EQ(file->GetLastError(), c.code);
            EXPECT_FALSE(file->Commit());
            const auto messages = test::TakeMessages();
            ASSERT_EQ(messages.size(), 1u) << "save " << save;
            EXPECT_EQ(messages[0].kind, EMessageKind::Error);
            EXPECT_NE(messages[0].text.ToUtf8().find(path), std::string::npos) << messages[0].text.ToUtf8();
            EXPECT_NE(messages[0].text.ToUtf8().find(std::to_string(c.code)), std::string::npos);
        }
        file.reset();
        if (c.code == ESTALE)
            EXPECT_EQ(test::ReadFileBytes(path), "someone else's");
        std::filesystem::remove_all(path);
    }
}

TEST_F(WriteFailureTest, CommitFailsAfterAnyFailedWriteEvenWhenItsCallerIgnoredIt)
{
    auto file = Open(4);
    os::SWriteFaultPlan plan;
    plan.failAt = 1;
    os::SetWriteFaultPlan(plan);
    CBytesPart a(nullptr, 302, std::string(100, 'x'));
    file->WriteSubset(a); // result not looked at
    os::ClearWriteFaults();
    EXPECT_TRUE(file->HasFailedWrite());
    EXPECT_FALSE(file->Commit());
    EXPECT_TRUE(file->HasFailedWrite());
    EXPECT_TRUE(file->WriteSubset(a)); // the file stays usable
    file->Commit();
    EXPECT_FALSE(file->HasFailedWrite());
    CBytesPart back(nullptr, 302);
    ASSERT_TRUE(file->ReadSubset(back, false));
    EXPECT_EQ(back.m_payload, std::string(100, 'x'));
}

TEST_F(WriteFailureTest, AFailedHeaderWriteStopsWritingUntilTheFileIsOpenedAgain)
{
    auto file = Open(4);
    // Section write, directory write, flush, then the header write fails.
    os::SWriteFaultPlan plan;
    plan.failAt = 4;
    os::SetWriteFaultPlan(plan);
    CBytesPart a(nullptr, 302, std::string(100, 'x'));
    EXPECT_FALSE(file->WriteSubset(a));
    os::ClearWriteFaults();
    EXPECT_FALSE(file->WriteSubset(a));
    EXPECT_EQ(file->GetLastError(), EIO);
    file.reset();
    ExpectAsBefore();
    auto again = Open(4);
    EXPECT_TRUE(again->WriteSubset(a));
}

TEST_F(WriteFailureTest, ASegmentWhoseHeaderIsNotItsOwnIsNoData)
{
    auto file = Open(1);
    const SDirectoryEntry e = file->GetDirectory()->FindEntry(2000);
    file.reset();
    struct SCase {
        std::size_t at; // byte of the segment header changed
        const char* what;
    };
    for (const SCase c : {SCase{12, "id"}, SCase{14, "length"}}) {
        SCOPED_TRACE(c.what);
        std::string bytes = m_before;
        bytes[e.offset + c.at] ^= 0x5A;
        ASSERT_TRUE(test::WriteFileBytes(m_dir.File("f.SMP"), bytes));
        auto damaged = Open(1);
        ASSERT_TRUE(damaged->IsLoaded());
        EXPECT_EQ(damaged->OpenReadSegment(&m_owner, 2000, true)->GetStatus().GetCode(), SSegmentStatus::kStreamFailed);
    }
}

} // namespace
