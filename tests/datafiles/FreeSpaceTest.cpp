// The free space of a data file and what a commit tells its caller: a free
// block never covers live data (an empty streamed segment between two freed
// rooms included), the free-space check catches a list that does, and a
// commit whose FREE markers could not be written is a commit that succeeded
// and says so.

#include "datafiles/CSubsetFile.h"

#include "TestParts.h"
#include "platform/os/WriteFaults.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

using namespace datafile;
using test::CBytesPart;

namespace {

class FreeSpaceTest : public ::testing::Test {
protected:
    void SetUp() override { test::TakeMessages(); }
    void TearDown() override
    {
        os::ClearWriteFaults();
        test::TakeMessages();
    }
    std::unique_ptr<CSubsetFile> Open(int kind)
    {
        const CFileSpec path(CStr::FromUtf8(m_dir.File("free.SMP")));
        m_manager.Register(&m_owner, 0, path.GetFullPath(), 4);
        return std::make_unique<CSubsetFile>(&m_manager, path, SHubKey(0, path.GetFullPath()), kind);
    }
    // A streamed segment holding the bytes (none: an empty segment, its
    // 18-byte header alone); its id.
    std::uint16_t AddStream(CSubsetFile& file, const std::string& bytes)
    {
        auto writer = file.OpenWriteSegment(&m_owner, 0);
        EXPECT_TRUE(writer->GetStatus().IsOk());
        if (!bytes.empty()) {
            EXPECT_TRUE(writer->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())).IsOk());
        }
        return writer->GetId();
    }
    static bool Covers(const SFreeBlock& b, std::uint64_t from, std::uint64_t to)
    {
        return b.offset < to && from < std::uint64_t(b.offset) + b.size;
    }

    test::TempDir m_dir;
    test::CTestManager m_manager;
    CBytesPart m_owner{nullptr, 300};
};

TEST_F(FreeSpaceTest, FreeingTheNeighboursOfAnEmptyStreamNeverCoversIt)
{
    // Streams placed one after another at the end of the data: the empty
    // one lies between the rooms of its neighbours. Each removal is followed
    // by a commit (the directory without the stream is written, its room
    // freed); sections written in between move the directory around.
    struct SCase {
        const char* name;
        std::vector<int> removals; // 0: the stream before the empty one, 1: the one after it
    };
    const SCase cases[] = {{"before, then after", {0, 1}}, {"after, then before", {1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_dir.File("free.SMP"));
        auto file = Open(2);
        CBytesPart a(nullptr, 302, std::string(3000, 'a'));
        ASSERT_TRUE(file->WriteSubset(a));
        std::uint16_t neighbours[2] = {};
        neighbours[0] = AddStream(*file, std::string(5000, 'x'));
        const std::uint16_t empty = AddStream(*file, {});
        neighbours[1] = AddStream(*file, std::string(7000, 'y'));
        ASSERT_TRUE(file->Commit());
        const SDirectoryEntry e = file->GetDirectory()->FindEntry(empty);
        ASSERT_EQ(e.length, kSegmentHeaderSize);
        const std::uint64_t from = e.offset;
        const std::uint64_t to = from + kSegmentHeaderSize;
        // The layout the fault needs: each neighbour's room touches the empty stream.
        const SDirectoryEntry before = file->GetDirectory()->FindEntry(neighbours[0]);
        const SDirectoryEntry after = file->GetDirectory()->FindEntry(neighbours[1]);
        ASSERT_EQ(std::uint64_t(before.offset) + before.length, from);
        ASSERT_EQ(std::uint64_t(after.offset), to);

        for (const int which : c.removals) {
            file->RemoveSubset(neighbours[which]);
            const SCommitResult result = file->Commit();
            EXPECT_TRUE(result.committed);
            std::string why;
            EXPECT_TRUE(file->CheckFreeSpace(&why)) << why;
            for (const auto& b : file->GetDirectory()->GetFreeList().GetBlocks())
                EXPECT_FALSE(Covers(b, from, to)) << "free block at " << b.offset << " size " << b.size;
        }
        // Both neighbours' rooms are free and touch the stream on either side.
        const auto& blocks = file->GetDirectory()->GetFreeList().GetBlocks();
        EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(),
                                [&](const SFreeBlock& b) { return std::uint64_t(b.offset) + b.size == from; }));
        EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](const SFreeBlock& b) { return b.offset == to; }));

        // A large section now gets the free room, and the stream stays whole.
        CBytesPart big(nullptr, 303, std::string(11000, 'b'));
        ASSERT_TRUE(file->WriteSubset(big));
        ASSERT_TRUE(file->Commit());
        file.reset();
        auto again = Open(1);
        ASSERT_TRUE(again->IsLoaded());
        auto reader = again->OpenReadSegment(&m_owner, empty, true);
        EXPECT_TRUE(reader->GetStatus().IsOk());
        EXPECT_EQ(reader->GetSize(), 0u);
        EXPECT_TRUE(test::TakeMessages().empty());
    }
}

TEST_F(FreeSpaceTest, TheCheckFindsAFreeBlockOverLiveData)
{
    auto file = Open(2);
    CBytesPart a(nullptr, 302, std::string(100, 'a'));
    ASSERT_TRUE(file->WriteSubset(a));
    const std::uint16_t stream = AddStream(*file, {});
    ASSERT_TRUE(file->Commit());
    ASSERT_TRUE(file->CheckFreeSpace());
    const SDirectoryEntry section = file->GetDirectory()->FindEntry(302);
    const SDirectoryEntry segment = file->GetDirectory()->FindEntry(stream);
    const std::uint32_t directory = file->GetHeader().directoryOffset;

    // Hand-made free lists, each with one block too many.
    struct SCase {
        const char* what; // in the check's answer
        SFreeBlock block;
    };
    const SCase cases[] = {
        {"the file header", {0, 1}},
        {"section 302", {section.offset + section.length + kSegmentHeaderSize - 1, 1}}, // its last byte
        {"streamed segment 2000", {segment.offset, 1}},
        {"the directory", {directory + 10, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDirectory* dir = file->GetDirectory();
        const CDirectoryData sound = dir->GetData();
        dir->GetFreeList().AddBlock(c.block.offset, c.block.size);
        std::string why;
        EXPECT_FALSE(file->CheckFreeSpace(&why));
        EXPECT_NE(why.find(c.what), std::string::npos) << why;
        dir->RestoreData(sound);
        EXPECT_TRUE(file->CheckFreeSpace());
    }
    // A block that ends where live data begins is sound.
    file->GetDirectory()->GetFreeList().AddBlock(section.offset - 5, 5);
    EXPECT_TRUE(file->CheckFreeSpace());

#ifndef NDEBUG
    // A build with assertions checks at every commit: the commit answers
    // not committed, the log has one line, the block is dropped.
    file->GetDirectory()->GetFreeList().AddBlock(segment.offset + 4, 30);
    EXPECT_FALSE(file->Commit().committed);
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, EMessageKind::LogOnly);
    EXPECT_GE(messages[0].text.Find(u"overlapped live data"_s), 0);
    EXPECT_GE(messages[0].text.Find(u"streamed segment 2000"_s), 0);
    EXPECT_TRUE(file->CheckFreeSpace());
    EXPECT_TRUE(file->Commit().committed);
#endif
}

TEST_F(FreeSpaceTest, AFailedFreeMarkerLeavesTheCommitDoneAndSaysSo)
{
    auto file = Open(2);
    CBytesPart a(nullptr, 302, std::string(100, 'a'));
    CBytesPart b(nullptr, 303, std::string(200, 'b'));
    ASSERT_TRUE(file->WriteSubset(a));
    ASSERT_TRUE(file->WriteSubset(b));
    ASSERT_TRUE(file->Commit());

    // The commit writes the attributes (section, directory, flush, header,
    // flush) and then marks the rooms the switch freed: the old attribute
    // section and the old directory. The first marker write fails.
    file->RemoveSubset(303);
    file->SetAttribute(4, u"after"_s);
    os::SWriteFaultPlan plan;
    plan.failAt = 6;
    os::SetWriteFaultPlan(plan);
    os::RecordFileOps(true);
    const SCommitResult result = file->Commit();
    const auto ops = os::TakeRecordedFileOps();
    os::RecordFileOps(false);
    os::ClearWriteFaults();
    // The order of the durable steps: the new section and directory, flushed,
    // then the header that switches to them, flushed, and only then the
    // markers in the rooms that became dead.
    std::vector<std::string> calls;
    for (const auto& op : ops)
        calls.push_back(op.call);
    ASSERT_GE(calls.size(), 7u);
    calls.resize(7);
    const std::vector<std::string> order{"pwrite", "pwrite", "fdatasync", "pwrite", "fdatasync", "pwrite", "pwrite"};
    EXPECT_EQ(calls, order);

    // What the caller hears: committed, with free space left unmarked.
    EXPECT_TRUE(result.committed);
    EXPECT_TRUE(static_cast<bool>(result));
    EXPECT_TRUE(result.freeSpaceUnmarked);
    EXPECT_FALSE(result.cacheStale);
    EXPECT_FALSE(file->HasFailedWrite());
    // What the log sees: one line naming the file and the error, nothing shown.
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, EMessageKind::LogOnly);
    EXPECT_GE(messages[0].text.Find(u"could not be marked as free"_s), 0);
    EXPECT_GE(messages[0].text.Find(file->GetFileSpec().GetFullPath()), 0);
    EXPECT_GE(messages[0].text.Find(CStr::FromUtf8("error " + std::to_string(EIO))), 0);
    EXPECT_TRUE(file->CheckFreeSpace());

    // The next commit is clean, and the file holds the committed state.
    const SCommitResult next = file->Commit();
    EXPECT_TRUE(next.committed);
    EXPECT_FALSE(next.freeSpaceUnmarked);
    file.reset();
    auto again = Open(1);
    ASSERT_TRUE(again->IsLoaded());
    EXPECT_EQ(again->GetAttribute(4), u"after"_s);
    EXPECT_FALSE(again->HasSubset(303));
    EXPECT_TRUE(again->CheckFreeSpace());
    EXPECT_TRUE(test::TakeMessages().empty());
}

TEST_F(FreeSpaceTest, AMarkerFailingInASectionWriteFailsNeitherTheWriteNorTheCommit)
{
    auto file = Open(2);
    CBytesPart a(nullptr, 302, std::string(100, 'a'));
    ASSERT_TRUE(file->WriteSubset(a));
    ASSERT_TRUE(file->Commit());
    // Rewriting the section: section, directory, flush, header, flush, then
    // the markers of its old room and of the old directory.
    a.m_payload = std::string(100, 'A');
    os::SWriteFaultPlan plan;
    plan.failAt = 6;
    os::SetWriteFaultPlan(plan);
    EXPECT_TRUE(file->WriteSubset(a));
    os::ClearWriteFaults();
    EXPECT_FALSE(file->HasFailedWrite());
    EXPECT_EQ(test::TakeMessages().size(), 1u);
    const SCommitResult result = file->Commit();
    EXPECT_TRUE(result.committed);
    EXPECT_TRUE(result.freeSpaceUnmarked); // told at the next commit
    EXPECT_TRUE(test::TakeMessages().empty());
    CBytesPart back(nullptr, 302);
    ASSERT_TRUE(file->ReadSubset(back, false));
    EXPECT_EQ(back.m_payload, std::string(100, 'A'));
}

// A script-test sample file keeps its recorded blocks as sections 2000 to
// 3099: a stream opened on it takes an id from 3100 on, whatever start index
// its caller gives, and growing it never meets the sections or the free
// space. (A stream given id 2001 there was measured as a section, 18 bytes
// longer than it is, and the free space handed out room over it.)
TEST_F(FreeSpaceTest, StreamsOfAFileWithSectionsBelow3100TakeIdsFrom3100)
{
    auto file = Open(2);
    ASSERT_TRUE(file->IsLoaded());
    file->SetFirstStreamedId(kScriptTestFirstStreamedId);
    CBytesPart block(nullptr, 2000, "");
    ASSERT_TRUE(file->WriteSubset(block));
    EXPECT_EQ(file->OpenWriteSegmentWithId(2001, &m_owner)->GetStatus().GetCode(), SSegmentStatus::kNoFreeId)
        << "2001 is a section id in this file";
    const std::uint16_t id = AddStream(*file, "abc");
    EXPECT_GE(id, kScriptTestFirstStreamedId);
    std::string why;
    EXPECT_TRUE(file->CheckFreeSpace(&why)) << why;
    ASSERT_TRUE(file->Commit());
    file.reset();

    auto again = Open(1);
    ASSERT_TRUE(again->IsLoaded()) << again->GetLastError();
    EXPECT_TRUE(again->CheckFreeSpace(&why)) << why;
}

} // namespace
