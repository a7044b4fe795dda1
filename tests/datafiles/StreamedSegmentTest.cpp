/*
 * Checks streamed segments of a CSubsetFile on real files in a temporary directory: opening,
 * appending, reading back, use through stream buffers and copying to another file. The usual path
 * is to open a write segment for a registered owner, append to it, drop the handle so that another
 * writer can open, and read through a fresh handle or look at the directory entry. Failures come
 * back as a status code on the handle or from the call, so the tests compare codes.
 */
#include "datafiles/CSeqFileSegment.h"
#include "datafiles/CSubsetFile.h"

#include "TestParts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <istream>
#include <ostream>

using namespace datafile;
using test::CBytesPart;
using test::CTestManager;

namespace {

class StreamedSegmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::TakeMessages();
        m_file = Open("seg.SMP", 2);
    }
    // Opens a file and registers m_owner under its full path, since segments open only for a
    // registered holder. The key given to the file and the one used in Register must agree. The
    // tests pass kind 2 for a file they write and 1 for one that cannot be written.
    std::unique_ptr<CSubsetFile> Open(const char* name, int kind)
    {
        const CFileSpec path(CStr::FromUtf8(m_dir.File(name)));
        auto file = std::make_unique<CSubsetFile>(&m_manager, path, SHubKey(0, path.GetFullPath()), kind);
        m_manager.Register(&m_owner, 0, path.GetFullPath(), 4);
        return file;
    }
    // Returns the whole payload. GetSize leaves out the 18-byte segment header, so the string
    // holds data only.
    std::string Read(CSubsetFile& file, std::uint16_t id)
    {
        auto r = file.OpenReadSegment(&m_owner, id, true);
        std::string out(r->GetSize(), '\0');
        if (!out.empty())
            r->Read(out.data(), static_cast<std::uint32_t>(out.size()));
        return out;
    }

    // Members are destroyed in reverse order: the file closes first, while its manager, its owner
    // and the directory on disk still exist.
    test::TempDir m_dir;
    CTestManager m_manager;
    CBytesPart m_owner{nullptr, 300};
    std::unique_ptr<CSubsetFile> m_file;
};

TEST(SSegmentStatus, KindAndCodeBits)
{
    SSegmentStatus s;
    // The upper half is filled to show that Set changes only the lower 16 bits.
    s.word = 0xABCD0000u;
    s.Set(1, 5);
    EXPECT_FALSE(s.IsOk());
    EXPECT_EQ(s.GetCode(), 5);
    EXPECT_EQ(s.word & 0xFFFF0000u, 0xABCD0000u);
    // Changing the kind also drops the old code 5.
    s.SetKind(5);
    EXPECT_TRUE(s.IsOk());
    EXPECT_EQ(s.GetCode(), 0);
    // The code is a signed 12-bit number: 4095 has all twelve bits set and reads back as -1. A
    // status of kind 4 is still ok, whatever its code.
    s.Set(4, 4095);
    EXPECT_TRUE(s.IsOk());
    EXPECT_EQ(s.GetCode(), -1);
}

TEST_F(StreamedSegmentTest, OpeningWriteSegments)
{
    // The second argument counts from 2000: 1100 gives id 3100, and 0 gives 2000 in the tests
    // below.
    auto w = m_file->OpenWriteSegment(&m_owner, 1100);
    ASSERT_TRUE(w->GetStatus().IsOk());
    EXPECT_EQ(w->GetId(), 3100);
    const SDirectoryEntry e = m_file->GetDirectory()->FindEntry(3100);
    EXPECT_EQ(e.length, 18u);
    // Entry 3100 is left out of the sum, as the segment's own header would otherwise move the end
    // past its start.
    EXPECT_EQ(e.offset, m_file->GetDirectory()->EndOfDataExcept(32 + 18 + 14508, 3100));
    const std::string bytes = test::ReadFileBytes(m_dir.File("seg.SMP"));
    // Starts at 1, so that the 0 expected below can only come from the file. The length is the
    // last 4 bytes of the 18-byte header, at offset 14.
    std::uint32_t length = 1;
    std::memcpy(&length, bytes.data() + e.offset + 14, 4);
    EXPECT_EQ(length, 0u); // the segment header carries length 0

    auto second = m_file->OpenWriteSegment(&m_owner, 0);
    EXPECT_EQ(second->GetStatus().GetCode(), SSegmentStatus::kWriterOpen);

    ASSERT_TRUE(w->Write("0123456789", 10).IsOk());
    // The directory counts the header, 18 + 10 = 28, while GetSize counts the 10 data bytes alone.
    EXPECT_EQ(m_file->GetDirectory()->EntryLength(3100), 28u);
    EXPECT_EQ(w->GetSize(), 10u);
    w.reset(); // closing the handle frees the file for another writer

    auto unregistered = m_file->OpenWriteSegment(nullptr, 0);
    EXPECT_EQ(unregistered->GetStatus().GetCode(), SSegmentStatus::kNotRegistered);
    auto noEntry = m_file->OpenReadSegment(&m_owner, 2500, true);
    EXPECT_EQ(noEntry->GetStatus().GetCode(), SSegmentStatus::kNoEntry);
    CBytesPart stranger(nullptr, 1);
    EXPECT_EQ(m_file->OpenReadSegment(&stranger, 3100, true)->GetStatus().GetCode(), SSegmentStatus::kNotRegistered);
}

// A streamed segment holds up to 40,100,000 bytes: the write that takes it
// past them is still recorded, and it and every later write fail with code 8.
TEST_F(StreamedSegmentTest, AWritePastTheLargestSizeIsRecordedAndFails)
{
    auto w = m_file->OpenWriteSegment(&m_owner, 0);
    ASSERT_TRUE(w->GetStatus().IsOk());
    const std::string chunk(1000000, 'x');
    // Forty chunks of 1,000,000 and one of 100,000 reach 40,100,000 exactly, and every one of
    // these writes must succeed.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(w->Write(chunk.data(), static_cast<std::uint32_t>(chunk.size())).IsOk()) << i;
    ASSERT_TRUE(w->Write(chunk.data(), 100000).IsOk()) << "exactly the largest size";
    EXPECT_EQ(w->GetSize(), 40100000u);
    const SSegmentStatus past = w->Write("y", 1);
    EXPECT_FALSE(past.IsOk());
    EXPECT_EQ(past.GetCode(), SSegmentStatus::kTooLarge);
    EXPECT_EQ(SSegmentStatus::kTooLarge, 8);
    EXPECT_EQ(w->GetSize(), 40100001u) << "the byte is recorded";
    EXPECT_EQ(m_file->GetDirectory()->EntryLength(w->GetId()), 18u + 40100001u);
}

TEST_F(StreamedSegmentTest, NoFreeIdWhenAllAreUsed)
{
    CDirectory* dir = m_file->GetDirectory();
    // Only directory entries are made, with no data behind them; the ids in use are what leaves no
    // room.
    for (int id = kFirstStreamedId; id <= kLastStreamedId; ++id)
        dir->SetEntry(static_cast<std::uint16_t>(id), 40, 18);
    EXPECT_EQ(m_file->OpenWriteSegment(&m_owner, 0)->GetStatus().GetCode(), SSegmentStatus::kNoFreeId);
}

TEST_F(StreamedSegmentTest, ReadsToTheEndOfTheSegment)
{
    auto w = m_file->OpenWriteSegment(&m_owner, 0);
    const std::string data(1000, 'd');
    ASSERT_TRUE(w->Write(data.data(), 1000).IsOk());
    w.reset();

    std::vector<char> buf(4096);
    auto r = m_file->OpenReadSegment(&m_owner, 2000, true);
    std::uint32_t got = 0;
    // With a place for the count, a read that gets fewer bytes than asked still succeeds: 1000 of
    // 4096. Only the next one, which gets nothing, is a short read. Without it, as further down,
    // asking for 1001 of 1000 fails at once.
    EXPECT_TRUE(r->Read(buf.data(), 4096, &got).IsOk());
    EXPECT_EQ(got, 1000u);
    EXPECT_EQ(r->Read(buf.data(), 4096, &got).GetCode(), SSegmentStatus::kShortRead);
    EXPECT_EQ(got, 0u);

    auto exact = m_file->OpenReadSegment(&m_owner, 2000, true);
    EXPECT_TRUE(exact->Read(buf.data(), 1000).IsOk());
    auto over = m_file->OpenReadSegment(&m_owner, 2000, true);
    EXPECT_EQ(over->Read(buf.data(), 1001).GetCode(), SSegmentStatus::kShortRead);

    // Closing the file detaches what is still open on it.
    auto open = m_file->OpenReadSegment(&m_owner, 2000, true);
    m_file.reset();
    EXPECT_EQ(open->GetStatus().GetCode(), SSegmentStatus::kDetached);
    EXPECT_FALSE(open->GetStatus().IsOk());
}

TEST_F(StreamedSegmentTest, StreamBufferWritesOnceAndSeeksWhenReading)
{
    auto w = m_file->OpenWriteSegment(&m_owner, 0);
    {
        // Although 100 is asked for, the buffer holds 1024 bytes, so the first 1000 characters
        // stay in memory and the directory shows the bare header.
        CSeqSegmentStreambuff buf(w, 100);
        std::ostream os(&buf);
        os << std::string(1000, 'x');
        EXPECT_EQ(m_file->GetDirectory()->EntryLength(2000), 18u); // held in the 1024-byte buffer
        EXPECT_EQ(static_cast<std::streamoff>(os.tellp()), 1000);
        os.seekp(0);
        EXPECT_TRUE(os.fail()); // an appended segment cannot be rewound
        // The failed seek leaves the stream in a fail state, in which the next output would be
        // dropped.
        os.clear();
        os << std::string(100, 'y');
    }
    // Destroying the buffer at the end of the block wrote out what it still held: 1000 + 100
    // characters.
    EXPECT_EQ(m_file->GetDirectory()->EntryLength(2000), 18u + 1100u);
    w.reset();

    auto r = m_file->OpenReadSegment(&m_owner, 2000, true);
    CSeqSegmentStreambuff rbuf(r, 10);
    std::istream is(&rbuf);
    // Positions 995 to 999 hold the last five x and 1000 to 1004 the first five y, which leaves
    // the read position at 1005.
    is.seekg(995);
    std::string s(10, '\0');
    is.read(s.data(), 10);
    EXPECT_EQ(s, "xxxxxyyyyy");
    EXPECT_EQ(static_cast<std::streamoff>(is.tellg()), 1005);
    is.seekg(-3, std::ios::end);
    EXPECT_EQ(is.get(), 'y');
    is.seekg(0);
    EXPECT_EQ(is.get(), 'x');
    // The segment ends at 1100, so this seek must fail.
    is.seekg(5000);
    EXPECT_TRUE(is.fail());
}

TEST_F(StreamedSegmentTest, FixedSectionsPushTheWriteSegmentForward)
{
    auto w = m_file->OpenWriteSegment(&m_owner, 0);
    const std::string data(3000, 's');
    ASSERT_TRUE(w->Write(data.data(), 3000).IsOk());
    // Each new section needs room in front of the open segment, which has to move back. The single
    // byte written after each one shows that the open handle follows the move.
    for (int i = 0; i < 5; ++i) {
        CBytesPart part(nullptr, static_cast<std::uint16_t>(400 + i), std::string(70000, char('a' + i)));
        ASSERT_TRUE(m_file->WriteSubset(part));
        ASSERT_TRUE(w->Write("t", 1).IsOk());
    }
    w.reset();
    // Nothing overlaps: every section and the segment read back intact.
    const SDirectoryEntry seg = m_file->GetDirectory()->FindEntry(2000);
    for (int i = 0; i < 5; ++i) {
        const SDirectoryEntry e = m_file->GetDirectory()->FindEntry(static_cast<std::uint16_t>(400 + i));
        // Summed in 64 bits so that a large offset cannot wrap and pass the check by mistake.
        EXPECT_LE(std::uint64_t(e.offset) + 18 + e.length, seg.offset);
        CBytesPart back(nullptr, static_cast<std::uint16_t>(400 + i));
        ASSERT_TRUE(m_file->ReadSubset(back, false));
        EXPECT_EQ(back.m_payload, std::string(70000, char('a' + i)));
    }
    EXPECT_EQ(Read(*m_file, 2000), data + "ttttt");
}

TEST_F(StreamedSegmentTest, CopyKeepsIdsAndReportsFailures)
{
    auto w = m_file->OpenWriteSegment(&m_owner, 1100); // 3100, as script-test data are
    ASSERT_TRUE(w->Write("first", 5).IsOk());
    // Only one writer may be open per file, so the first handle goes before the next segment is
    // opened.
    w.reset();
    w = m_file->OpenWriteSegment(&m_owner, 0);
    ASSERT_TRUE(w->Write("second", 6).IsOk());
    w.reset();
    auto target = Open("copy.SMP", 2);
    ASSERT_TRUE(m_file->CopyStreamedSegments(&m_owner, target.get()));
    EXPECT_EQ(target->ListSubsetIds(), (std::set<std::uint16_t>{2000, 3100}));
    EXPECT_EQ(Read(*target, 3100), "first");
    EXPECT_EQ(Read(*target, 2000), "second");

    // The destination already holds 2000: that copy fails with 1009.
    auto occupied = Open("occupied.SMP", 2);
    auto other = occupied->OpenWriteSegment(&m_owner, 0);
    // Opening and closing without a write still leaves entry 2000 with its header, which is enough
    // to block the copy.
    other.reset();
    EXPECT_FALSE(m_file->CopyStreamedSegments(&m_owner, occupied.get()));
    // The error is kept by the source file, on which the copy was called, not by the destination.
    EXPECT_EQ(m_file->GetLastError(), kErrCopySegments);

    // A destination that cannot be written fails too.
    auto readOnly = Open("copy.SMP", 1);
    EXPECT_FALSE(m_file->CopyStreamedSegments(&m_owner, readOnly.get()));
    EXPECT_FALSE(m_file->CopyStreamedSegments(nullptr, target.get()));
}

} // namespace
