#include "datafiles/CSubsetFile.h"
#include "datafiles/SegmentReader.h"

#include "TestParts.h"
#include "datafiles/DataFileMessages.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/ResourceTexts.h"
#include "platform/os/LockFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

using namespace datafile;
using test::CBytesPart;
using test::CTestManager;

namespace {

std::uint32_t U32(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

std::uint16_t U16(const std::string& b, std::size_t at)
{
    std::uint16_t v = 0;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

class CSubsetFileTest : public ::testing::Test {
protected:
    void SetUp() override { test::TakeMessages(); }
    CFileSpec Path(const char* name) const { return CFileSpec(CStr::FromUtf8(m_dir.File(name))); }
    std::string Bytes(const char* name) const { return test::ReadFileBytes(m_dir.File(name)); }

    // A committed file holding the given sections.
    void MakeFile(const char* name, const std::vector<std::pair<std::uint16_t, std::string>>& sections)
    {
        CSubsetFile file(&m_manager, Path(name), SHubKey(), 2);
        ASSERT_TRUE(file.IsLoaded());
        for (const auto& [id, payload] : sections) {
            CBytesPart part(nullptr, id, payload);
            ASSERT_TRUE(file.WriteSubset(part));
        }
        file.Commit();
    }

    test::TempDir m_dir;
    CTestManager m_manager;
};

TEST_F(CSubsetFileTest, NewFileHasTheDocumentedLayout)
{
    MakeFile("new.SMP", {{302, std::string(9, 'x')}});
    const std::string b = Bytes("new.SMP");
    // Nothing is written over live data: the new file's empty directory (32),
    // then section 302 (14558) and a second directory after it (14586), then
    // the attribute subset in the first directory's room (32) and a third
    // directory at the end (29112), to which the header points last.
    ASSERT_EQ(b.size(), 43638u);
    EXPECT_EQ(b.substr(0, 16), std::string("^vZUL##&&FS\0" "02" "00", 16));
    const std::size_t d = 29112;
    EXPECT_EQ(U32(b, 24), d);
    EXPECT_EQ(U32(b, 28), 14508u);
    EXPECT_EQ(b.substr(d, 10), std::string("SUBSET101\0", 10));
    EXPECT_EQ(U32(b, d + 14), 14508u);
    // Directory record: version 2, count 2, entries (302, 14558, 10) and (100, 32, 17).
    EXPECT_EQ(b[d + 18], 2);
    EXPECT_EQ(U16(b, d + 19), 2);
    EXPECT_EQ(U16(b, d + 21), 302);
    EXPECT_EQ(U32(b, d + 23), 14558u);
    EXPECT_EQ(U32(b, d + 27), 10u);
    EXPECT_EQ(U16(b, d + 31), 100);
    EXPECT_EQ(U32(b, d + 33), 32u);
    EXPECT_EQ(U32(b, d + 37), 17u);
    // Free list: the rest of the first directory's room and the second one.
    const std::size_t f = d + 18 + 14103;
    EXPECT_EQ(U16(b, f + 3), 4);
    EXPECT_EQ(U32(b, f + 13), 67u);
    EXPECT_EQ(U32(b, f + 17), 14491u);
    EXPECT_EQ(U32(b, f + 21), 14586u);
    EXPECT_EQ(U32(b, f + 25), 14526u);
    EXPECT_EQ(b.substr(14586, 6), "FREE  ");
    EXPECT_EQ(b.substr(14558, 6), "SUBSET");
    EXPECT_EQ(U16(b, 14558 + 12), 302);
    EXPECT_EQ(U32(b, 14558 + 14), 10u);
    EXPECT_EQ(U16(b, 32 + 12), 100);
    EXPECT_EQ(b.substr(32 + 18, 17), std::string("\x02\xFF\xFF\x01\x00\x00\x00\x00\xFF\x7F\xE0\x01\x00\x00\x00\x00\x00", 17));

    CSubsetFile again(&m_manager, Path("new.SMP"), SHubKey(), 1);
    ASSERT_TRUE(again.IsLoaded());
    CBytesPart part(nullptr, 302);
    ASSERT_TRUE(again.ReadSubset(part, false));
    EXPECT_EQ(part.m_payload, std::string(9, 'x'));
    EXPECT_TRUE(test::TakeMessages().empty());
}

TEST_F(CSubsetFileTest, OpeningFailuresGiveTheirCodes)
{
    MakeFile("good.SMP", {{302, "abc"}});
    const std::string good = Bytes("good.SMP");

    struct SCase {
        const char* name;
        std::string bytes;
        int error;
        bool reported;
    };
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string v03 = good;
    v03[13] = '3';
    std::string intoSegment = good;
    const std::uint32_t at302 = 14558;
    std::memcpy(intoSegment.data() + 24, &at302, 4);
    std::string pastEnd = good;
    const std::uint32_t huge = 0x7FFFFFF0;
    std::memcpy(pastEnd.data() + 28, &huge, 4);
    std::string overlapping = good;
    const std::uint32_t directoryAt = U32(good, 24);
    const std::uint32_t intoDirectory = directoryAt + 100;
    std::memcpy(overlapping.data() + directoryAt + 23, &intoDirectory, 4); // entry 302 inside the directory

    const SCase cases[] = {
        {"magic.SMP", badMagic, kErrBadHeader, false},
        {"v03.SMP", v03, kErrBadHeader, false},
        {"short.SMP", good.substr(0, 20), kErrBadHeader, false},
        {"into.SMP", intoSegment, kErrSegmentHeader, true},
        {"pastend.SMP", pastEnd, kErrSegmentHeader, true},
        {"overlap.SMP", overlapping, kErrSegmentHeader, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::WriteFileBytes(m_dir.File(c.name), c.bytes));
        CSubsetFile file(&m_manager, Path(c.name), SHubKey(), 2);
        EXPECT_FALSE(file.IsLoaded());
        EXPECT_EQ(file.GetLastError(), c.error);
        const auto messages = test::TakeMessages();
        EXPECT_EQ(messages.size(), c.reported ? 1u : 0u);
        EXPECT_EQ(Bytes(c.name), c.bytes); // nothing written
    }

    CSubsetFile missing(&m_manager, Path("missing.SMP"), SHubKey(), 1);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(missing.GetLastError(), 2);
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, EMessageKind(3));
    EXPECT_GE(messages[0].text.Find(Path("missing.SMP").GetFullPath()), 0);
}

TEST_F(CSubsetFileTest, OlderMagicAndLayoutAreReadAndKept)
{
    MakeFile("old.SMP", {{302, "abc"}});
    std::string b = Bytes("old.SMP");
    std::memcpy(b.data(), "C++ IS GOOD\0" "01", 14);
    ASSERT_TRUE(test::WriteFileBytes(m_dir.File("old.SMP"), b));
    {
        CSubsetFile file(&m_manager, Path("old.SMP"), SHubKey(), 4);
        ASSERT_TRUE(file.IsLoaded());
        CBytesPart part(nullptr, 302);
        ASSERT_TRUE(file.ReadSubset(part, false));
        EXPECT_EQ(part.m_payload, "abc");
        CBytesPart bigger(nullptr, 302, "abcdef");
        ASSERT_TRUE(file.WriteSubset(bigger));
    }
    EXPECT_EQ(Bytes("old.SMP").substr(0, 14), std::string("C++ IS GOOD\0" "01", 14));
    CSubsetFile file(&m_manager, Path("old.SMP"), SHubKey(), 1);
    ASSERT_TRUE(file.IsLoaded());
    // The old layout keeps no free space across openings.
    EXPECT_TRUE(file.GetDirectory()->GetFreeList().GetBlocks().empty());
    CBytesPart part(nullptr, 302);
    ASSERT_TRUE(file.ReadSubset(part, false));
    EXPECT_EQ(part.m_payload, "abcdef");
}

TEST_F(CSubsetFileTest, ReadOnlyFileRefusesWrites)
{
    MakeFile("ro.SMP", {{302, "abc"}});
    const std::string before = Bytes("ro.SMP");
    CSubsetFile file(&m_manager, Path("ro.SMP"), SHubKey(), 1);
    ASSERT_TRUE(file.IsReadOnly());
    CBytesPart part(nullptr, 302, "changed");
    EXPECT_FALSE(file.WriteSubset(part));
    EXPECT_EQ(file.GetLastError(), kErrReadOnly);
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.OpenWriteSegment(nullptr, 0)->GetStatus().GetCode(), SSegmentStatus::kNotWritable);
    EXPECT_TRUE(file.Reopen()); // stays read-only
    EXPECT_FALSE(file.WriteSubset(part));
    EXPECT_EQ(Bytes("ro.SMP"), before);
    EXPECT_TRUE(test::TakeMessages().empty());
}

// A write takes its locks and leaves no lock file behind, neither beside the
// data file nor in the account's own lock folder (where one would be left
// for every file ever written).
TEST_F(CSubsetFileTest, AWriteLeavesNoLockFileBehind)
{
    MakeFile("locks.SMP", {{302, "data"}});
    struct stat st {};
    ASSERT_EQ(::stat(m_dir.File("locks.SMP").c_str(), &st), 0);
    const std::string own = os::PrivateLockPathOf(st.st_dev, st.st_ino);
    ASSERT_FALSE(own.empty());
    EXPECT_FALSE(std::filesystem::exists(own)) << own;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.File("")))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"locks.SMP"});
}

TEST_F(CSubsetFileTest, AFileThatAppearedUnderAPreparedNameIsNeverEmptied)
{
    // The name was free when the file was prepared; another program then
    // wrote a file of that name. The first write must not take it over.
    CSubsetFile file(&m_manager, Path("late.SMP"), SHubKey(), 2);
    ASSERT_TRUE(file.IsLoaded());
    const std::string theirs = "another program's data";
    ASSERT_TRUE(test::WriteFileBytes(m_dir.File("late.SMP"), theirs));
    CBytesPart part(nullptr, 302, "ours");
    EXPECT_FALSE(file.WriteSubset(part));
    EXPECT_EQ(file.GetLastError(), EEXIST);
    EXPECT_EQ(Bytes("late.SMP"), theirs);
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_GE(messages[0].text.Find(Path("late.SMP").GetFullPath()), 0);

    // The object stays prepared: once the name is free again, it creates it.
    ASSERT_EQ(std::remove(m_dir.File("late.SMP").c_str()), 0);
    EXPECT_TRUE(file.IsLoaded());
    EXPECT_TRUE(file.WriteSubset(part));
    CSubsetFile again(&m_manager, Path("late.SMP"), SHubKey(), 1);
    CBytesPart back(nullptr, 302);
    ASSERT_TRUE(again.ReadSubset(back, false));
    EXPECT_EQ(back.m_payload, "ours");
}

TEST_F(CSubsetFileTest, ReopeningKeepsTheOpenedFileWhateverHappensToItsName)
{
    // A sample reopens its file after an analysis wrote to it; the file it
    // has open stays its file even when its name moved (a Save As renames a
    // temporary file) or another program put a file under the old name.
    MakeFile("kept.SMP", {{302, "abc"}});
    CSubsetFile file(&m_manager, Path("kept.SMP"), SHubKey(), 0);
    ASSERT_TRUE(file.IsLoaded());
    ASSERT_EQ(std::rename(m_dir.File("kept.SMP").c_str(), m_dir.File("moved.SMP").c_str()), 0);
    ASSERT_TRUE(test::WriteFileBytes(m_dir.File("kept.SMP"), "not a data file"));
    EXPECT_TRUE(file.Reopen());
    CBytesPart part(nullptr, 302);
    ASSERT_TRUE(file.ReadSubset(part, false));
    EXPECT_EQ(part.m_payload, "abc");
    part.m_payload = "abcd";
    EXPECT_TRUE(file.WriteSubset(part));
    EXPECT_EQ(Bytes("kept.SMP"), "not a data file");
    CSubsetFile moved(&m_manager, Path("moved.SMP"), SHubKey(), 1);
    CBytesPart back(nullptr, 302);
    ASSERT_TRUE(moved.ReadSubset(back, false));
    EXPECT_EQ(back.m_payload, "abcd");
}

// A file is at its path while its name still leads to the very file it
// has open: not once the file was deleted or moved away, nor once another
// file was renamed over its name (same folder and device, another inode),
// where a write would go to a file nobody will find again.
TEST_F(CSubsetFileTest, AFileIsAtItsPathOnlyWhileItsNameLeadsToIt)
{
    const struct {
        const char* what;
        std::function<void(const std::string& path)> change;
        bool atPath;
    } cases[] = {
        {"untouched", [](const std::string&) {}, true},
        {"deleted", [](const std::string& path) { ASSERT_EQ(std::remove(path.c_str()), 0); }, false},
        {"moved away",
         [](const std::string& path) { ASSERT_EQ(std::rename(path.c_str(), (path + ".moved").c_str()), 0); }, false},
        {"another file renamed over it",
         [](const std::string& path) {
             ASSERT_TRUE(test::WriteFileBytes(path + ".new", "another file"));
             ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
         },
         false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "here" + std::to_string(n++) + ".SMP";
        MakeFile(name.c_str(), {{302, "abc"}});
        CSubsetFile file(&m_manager, Path(name.c_str()), SHubKey(), 0);
        ASSERT_TRUE(file.IsLoaded());
        ASSERT_TRUE(file.IsAtItsPath());
        c.change(m_dir.File(name));
        EXPECT_EQ(file.IsAtItsPath(), c.atPath);
    }
    // Prepared for creation and not written yet: nothing stands against it.
    CSubsetFile prepared(&m_manager, Path("notyet.SMP"), SHubKey(), 2);
    EXPECT_TRUE(prepared.IsAtItsPath());
}

TEST_F(CSubsetFileTest, SectionsMoveSafelyAndFreeSpaceIsReused)
{
    CSubsetFile file(&m_manager, Path("move.SMP"), SHubKey(), 2);
    CBytesPart a(nullptr, 302, std::string(100, 'a'));
    CBytesPart b(nullptr, 303, std::string(50, 'b'));
    ASSERT_TRUE(file.WriteSubset(a));
    ASSERT_TRUE(file.WriteSubset(b));
    const std::uint32_t aAt = file.GetDirectory()->EntryOffset(302);
    const std::uint32_t dirBefore = file.GetHeader().directoryOffset;

    // Same size: to free room all the same, so that a crash half-way through
    // leaves the old bytes whole; the old place is freed once the directory
    // that no longer uses it is live, and the directory itself moved too.
    a.m_payload = std::string(100, 'A');
    ASSERT_TRUE(file.WriteSubset(a));
    const std::uint32_t sameSize = file.GetDirectory()->EntryOffset(302);
    EXPECT_NE(sameSize, aAt);
    EXPECT_NE(file.GetHeader().directoryOffset, dirBefore);
    EXPECT_EQ(Bytes("move.SMP").substr(aAt, 6), "FREE  ");
    const auto& blocks = file.GetDirectory()->GetFreeList().GetBlocks();
    EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](const SFreeBlock& b) {
        return b.offset <= aAt && aAt + 119 <= std::uint64_t(b.offset) + b.size;
    }));

    // One byte more: moves the same way.
    a.m_payload = std::string(101, 'A');
    ASSERT_TRUE(file.WriteSubset(a));
    const std::uint32_t moved = file.GetDirectory()->EntryOffset(302);
    EXPECT_NE(moved, sameSize);
    EXPECT_EQ(Bytes("move.SMP").substr(sameSize, 6), "FREE  ");

    // A smaller section takes the lowest free offset (first fit).
    const std::uint32_t lowest = file.GetDirectory()->GetFreeList().GetBlocks().front().offset;
    CBytesPart c(nullptr, 304, std::string(20, 'c'));
    ASSERT_TRUE(file.WriteSubset(c));
    EXPECT_EQ(file.GetDirectory()->EntryOffset(304), lowest);

    // A record that is not as long as it announces is refused; the old
    // section stays readable where it was.
    b.m_payload = std::string(60, 'B');
    b.m_extraSize = 3;
    const std::string unchanged = Bytes("move.SMP");
    EXPECT_FALSE(file.WriteSubset(b));
    EXPECT_EQ(file.GetLastError(), kErrLengthMismatch);
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    // The file, the section, the bytes written and the size announced.
    EXPECT_EQ(messages[0].text, CStr(FormatFromResource(1396) % Path("move.SMP").GetFullPath() % 303 %
                                     static_cast<std::int64_t>(61) % 64u));
    EXPECT_EQ(Bytes("move.SMP"), unchanged) << "nothing of it reaches the file";
    CBytesPart readB(nullptr, 303);
    ASSERT_TRUE(file.ReadSubset(readB, false));
    EXPECT_EQ(readB.m_payload, std::string(50, 'b'));

    // Removing a section frees its room; the directory keeps the rest.
    file.RemoveSubset(304);
    ASSERT_TRUE(file.WriteSubset(a));
    EXPECT_FALSE(file.HasSubset(304));
    EXPECT_EQ(file.ListSubsetIds(), (std::set<std::uint16_t>{302, 303}));
}

// A part whose record comes out empty, though it announced bytes and said
// the write went well: refused with the message that names the file, and
// nothing reaches the disk.
TEST_F(CSubsetFileTest, ARecordThatComesOutEmptyIsRefusedAndNamesTheFile)
{
    class CSilentPart : public CBytesPart {
    public:
        using CBytesPart::CBytesPart;
        bool Write(std::ostream&) const override { return true; }
    };
    MakeFile("silent.SMP", {{302, "abc"}});
    const std::string before = Bytes("silent.SMP");
    CSubsetFile file(&m_manager, Path("silent.SMP"), SHubKey(), 2);
    CSilentPart part(nullptr, 302, "changed");
    EXPECT_FALSE(file.WriteSubset(part));
    EXPECT_EQ(file.GetLastError(), kErrLengthMismatch);
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CStr(FormatFromResource(1399) % Path("silent.SMP").GetFullPath()));
    EXPECT_EQ(Bytes("silent.SMP"), before);
}

TEST_F(CSubsetFileTest, TheRoomASectionLeavesStaysLiveUntilTheDirectorySwitches)
{
    // 303 ends the data, then moves down into a free block: the directory
    // written next must not take the end of the data, which still holds the
    // old 303 until the header points at the new directory.
    CSubsetFile file(&m_manager, Path("leave.SMP"), SHubKey(), 2);
    CBytesPart a(nullptr, 302, std::string(40000, 'a'));
    CBytesPart b(nullptr, 303, std::string(20000, 'b'));
    ASSERT_TRUE(file.WriteSubset(a));
    ASSERT_TRUE(file.WriteSubset(b));
    const SDirectoryEntry old = file.GetDirectory()->FindEntry(303);
    ASSERT_EQ(file.GetDirectory()->EndOfData(kFileHeaderSize), old.offset + 18 + old.length);
    b.m_payload = std::string(10000, 'c');
    ASSERT_TRUE(file.WriteSubset(b));
    ASSERT_LT(file.GetDirectory()->EntryOffset(303), old.offset);
    const std::uint64_t dirAt = file.GetHeader().directoryOffset;
    EXPECT_TRUE(dirAt >= old.offset + 18 + old.length || dirAt + 18 + file.GetHeader().directoryLength <= old.offset);

    CSubsetFile again(&m_manager, Path("leave.SMP"), SHubKey(), 1);
    ASSERT_TRUE(again.IsLoaded());
    CBytesPart back(nullptr, 303);
    ASSERT_TRUE(again.ReadSubset(back, false));
    EXPECT_EQ(back.m_payload, b.m_payload);
}

TEST_F(CSubsetFileTest, FullDirectoryRefusesANewSection)
{
    CSubsetFile file(&m_manager, Path("full.SMP"), SHubKey(), 2);
    CBytesPart first(nullptr, 302, "a");
    ASSERT_TRUE(file.WriteSubset(first));
    const std::string before = Bytes("full.SMP");
    for (int i = 1; i < kDirectoryEntries; ++i)
        ASSERT_TRUE(file.GetDirectory()->SetEntry(static_cast<std::uint16_t>(1000 + i), 0, 0));
    CBytesPart extra(nullptr, 303, "b");
    EXPECT_FALSE(file.WriteSubset(extra));
    EXPECT_EQ(file.GetLastError(), ENOSPC);
    EXPECT_EQ(test::TakeMessages().size(), 1u);
    EXPECT_EQ(Bytes("full.SMP"), before);
    first.m_payload = "c"; // an existing section is still written
    EXPECT_TRUE(file.WriteSubset(first));
}

TEST_F(CSubsetFileTest, SharedReadsAskTheOtherHolders)
{
    MakeFile("shared.SMP", {{302, "disk"}});
    CFileSpec path = Path("shared.SMP");
    CSubsetFile file(&m_manager, path, SHubKey(0, path.GetFullPath()), 4);
    CBytesPart other(&m_manager, 302, "memory");
    ASSERT_FALSE(m_manager.Register(&other, 302, path.GetFullPath(), 1).IsNull());
    CBytesPart reader(&m_manager, 302);

    // One holder: read directly, nobody asked.
    file.SetHolderCount(1);
    ASSERT_TRUE(file.ReadSubset(reader, true));
    EXPECT_EQ(reader.m_payload, "disk");
    EXPECT_EQ(other.m_requests, 0);

    file.SetHolderCount(2);
    other.m_answerWithData = true;
    ASSERT_TRUE(file.ReadSubset(reader, true));
    EXPECT_EQ(reader.m_payload, "memory");

    other.m_answerWithData = false;
    other.m_answer = 0;
    EXPECT_FALSE(file.ReadSubset(reader, true));
    EXPECT_EQ(file.GetLastError(), kErrHolderRefused);
    EXPECT_EQ(test::TakeMessages().size(), 1u);

    // An answer the hub does not know: the read fails with message 1394
    // and the section keeps what it held.
    other.m_answer = 3;
    reader.m_payload = "kept";
    EXPECT_FALSE(file.ReadSubset(reader, true));
    const auto unknown = test::TakeMessages();
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].text, CStr(FindResourceText(1394)).Trim());
    EXPECT_EQ(reader.m_payload, "kept");

    other.m_answer = 2;
    ASSERT_TRUE(file.ReadSubset(reader, true));
    EXPECT_EQ(reader.m_payload, "disk");
}

// A section whose record asks for more bytes than the section holds: the
// read fails with 1003 and a message naming the file, and never takes the
// bytes that follow it in the file.
class CGreedyPart : public CBytesPart {
public:
    using CBytesPart::CBytesPart;
    bool ReadBody(std::istream& is) override
    {
        m_payload.assign(40, '\0');
        return bin::ReadBytes(is, m_payload.data(), m_payload.size());
    }
};

TEST_F(CSubsetFileTest, ARecordLongerThanItsSectionIsNotReadFromTheNextOne)
{
    MakeFile("greedy.SMP", {{302, "abcd"}, {303, std::string(200, 'n')}});
    CSubsetFile file(&m_manager, Path("greedy.SMP"), SHubKey(), 1);
    ASSERT_TRUE(file.IsLoaded());
    // The file goes on after the section: a reader not held to the section's
    // bytes would find the 40 it asks for.
    ASSERT_GT(Bytes("greedy.SMP").size(), file.GetDirectory()->EntryOffset(302) + 18u + 5u + 40u);
    test::TakeMessages();
    CGreedyPart greedy(nullptr, 302);
    EXPECT_FALSE(file.ReadSubset(greedy, false));
    EXPECT_EQ(file.GetLastError(), kErrSegmentHeader);
    EXPECT_EQ(kErrSegmentHeader, 1003);
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_GE(messages[0].text.Find(Path("greedy.SMP").GetFullPath()), 0) << messages[0].text.ToUtf8();
    CBytesPart next(nullptr, 303);
    ASSERT_TRUE(file.ReadSubset(next, false));
    EXPECT_EQ(next.m_payload, std::string(200, 'n'));
}

// A section is known by the id and length of its header: one whose tag
// reads "FREE  " (as a moved section's old room does) is still read.
TEST_F(CSubsetFileTest, ASectionIsReadByItsIdAndLengthWhateverItsTag)
{
    MakeFile("tag.SMP", {{302, "payload"}});
    std::uint32_t at = 0;
    {
        CSubsetFile file(&m_manager, Path("tag.SMP"), SHubKey(), 1);
        ASSERT_TRUE(file.IsLoaded());
        at = file.GetDirectory()->EntryOffset(302);
    }
    std::string bytes = Bytes("tag.SMP");
    ASSERT_EQ(bytes.substr(at, 6), "SUBSET");
    bytes.replace(at, 6, "FREE  ");
    ASSERT_TRUE(test::WriteFileBytes(m_dir.File("tag.SMP"), bytes));
    CSubsetFile file(&m_manager, Path("tag.SMP"), SHubKey(), 1);
    CBytesPart part(nullptr, 302);
    ASSERT_TRUE(file.ReadSubset(part, false));
    EXPECT_EQ(part.m_payload, "payload");
}

TEST_F(CSubsetFileTest, MissingSectionComesFromTheDefaultFile)
{
    MakeFile("default.SMP", {{303, "from default"}});
    MakeFile("own.SMP", {{302, "own"}});
    CSubsetFile defaults(&m_manager, Path("default.SMP"), SHubKey(), 1);
    m_manager.m_default = &defaults;
    CSubsetFile own(&m_manager, Path("own.SMP"), SHubKey(), 4);
    CBytesPart part(nullptr, 303);
    ASSERT_TRUE(own.ReadSubset(part, false));
    EXPECT_EQ(part.m_payload, "from default");
    CBytesPart absent(nullptr, 999);
    EXPECT_FALSE(own.ReadSubset(absent, false));
    EXPECT_EQ(own.GetLastError(), kErrNotInFile);
    m_manager.m_default = nullptr;
    EXPECT_TRUE(test::TakeMessages().empty());
}

// A section whose record a newer program wrote is not damage: it is neither
// taken from the default file nor written over (what the part would write
// is its defaults), and the file says so once, naming the file. A record
// that is damaged (version 0) is not filled in from the default file
// either (only a section the file lacks is): it fails with its own
// message.
TEST_F(CSubsetFileTest, ASectionOfANewerRecordVersionIsNeitherFilledInNorWrittenOver)
{
    MakeFile("default.SMP", {{302, "from default"}});
    CSubsetFile defaults(&m_manager, Path("default.SMP"), SHubKey(), 1);
    m_manager.m_default = &defaults;
    struct Case {
        const char* name;
        char version;
        bool newer;
    };
    for (const Case& c : {Case{"newer.SMP", 2, true}, Case{"damaged.SMP", 0, false}}) {
        SCOPED_TRACE(c.name);
        MakeFile(c.name, {{302, "kept"}, {303, "other"}});
        std::uint32_t at = 0;
        {
            CSubsetFile look(&m_manager, Path(c.name), SHubKey(), 1);
            at = look.GetDirectory()->FindEntry(302).offset + kSegmentHeaderSize;
        }
        std::string bytes = Bytes(c.name);
        ASSERT_EQ(bytes[at], 1);
        bytes[at] = c.version;
        ASSERT_TRUE(test::WriteFileBytes(m_dir.File(c.name), bytes));
        test::TakeMessages();

        CSubsetFile file(&m_manager, Path(c.name), SHubKey(), 4);
        CBytesPart part(nullptr, 302);
        EXPECT_FALSE(file.ReadSubset(part, false));
        EXPECT_EQ(part.m_payload, "") << "an unreadable section shows no other file's data";
        EXPECT_EQ(file.HasNewerSections(), c.newer);
        const auto read = test::TakeMessages();
        ASSERT_EQ(read.size(), 1u);
        const CStr newerText = FormatFromResource(kTextNewerFile) % Path(c.name).GetFullPath();
        EXPECT_EQ(read[0].text == newerText, c.newer) << read[0].text.ToUtf8();
        if (!c.newer)
            continue;
        part.m_payload = "defaults";
        EXPECT_FALSE(file.WriteSubset(part));
        EXPECT_EQ(file.GetLastError(), kErrReadOnly);
        EXPECT_EQ(Bytes(c.name), bytes) << "the newer section was written over";
        const auto written = test::TakeMessages();
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].text, CStr(FormatFromResource(kTextNewerNotWritten) % Path(c.name).GetFullPath()));
        CBytesPart other(nullptr, 303, "changed");
        EXPECT_TRUE(file.WriteSubset(other)) << "the sections it reads stay writable";
    }
    m_manager.m_default = nullptr;
}

// A unit's configuration file has writers that keep it open for the whole
// session (the script log counters, the degas positions) and writers that
// open it for one save (the gas inlets, the wizards' states, the log
// window's settings). Each handle writes into the room its own directory
// calls free and then switches the header to its own directory: a handle
// that kept an older directory wrote over the other's new sections and put
// back sections whose rooms the other had already marked FREE, so the file
// no longer opened ("The section header does not match the file's
// directory"). Every handle now reads the directory on the disk again before
// it writes or reads, when another handle switched it since.
TEST_F(CSubsetFileTest, TwoHandlesWritingOneFileKeepEveryoneElsesSections)
{
    const CFileSpec path = Path("DEM001.cfg");
    MakeFile("DEM001.cfg", {{1367, "six gas names"}});
    CSubsetFile held(&m_manager, path, SHubKey(), 2);
    ASSERT_TRUE(held.IsLoaded());
    std::map<std::uint16_t, std::string> expected{{1367, "six gas names"}};
    auto write = [&](CSubsetFile& file, std::uint16_t id, std::string payload) {
        CBytesPart part(nullptr, id, payload);
        ASSERT_TRUE(file.WriteSubset(part)) << id;
        ASSERT_TRUE(file.Commit()) << id;
        expected[id] = std::move(payload);
    };
    // The held handle also removes a section of its own; the removal lasts
    // with its next commit whatever the others wrote meanwhile.
    write(held, 1058, "to be removed");
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const std::string n = std::to_string(round);
        write(held, 1056, "analysis log counters " + n + std::string(round * 7, '.'));
        {
            // One save of another part while the held handle stays open.
            CSubsetFile once(&m_manager, path, SHubKey(), 2);
            ASSERT_TRUE(once.IsLoaded());
            write(once, static_cast<std::uint16_t>(1367 + round % 2 * 40), "inlets " + n);
            // The held handle writes while the other is still open, and the
            // other then writes again over what it had read before.
            write(held, 1057, "degas log counters " + n);
            if (round == 2)
                held.RemoveSubset(1058);
            write(once, 1020, "log window " + n + std::string((6 - round) * 11, '-'));
        }
        if (round == 2) {
            ASSERT_TRUE(held.Commit());
            expected.erase(1058);
        }
        // The held handle reads what the other wrote.
        CBytesPart inlets(nullptr, 1020);
        ASSERT_TRUE(held.ReadSubsetDirect(inlets));
        EXPECT_EQ(inlets.m_payload, expected[1020]);
        // A fresh opening finds every section as last written.
        CSubsetFile fresh(&m_manager, path, SHubKey(), 1);
        ASSERT_TRUE(fresh.IsLoaded());
        std::string overlap;
        EXPECT_TRUE(fresh.CheckFreeSpace(&overlap)) << overlap;
        std::set<std::uint16_t> ids;
        for (const auto& [id, payload] : expected) {
            ids.insert(id);
            CBytesPart back(nullptr, id);
            ASSERT_TRUE(fresh.ReadSubsetDirect(back)) << id;
            EXPECT_EQ(back.m_payload, payload) << id;
        }
        ids.insert(kAttributeId);
        EXPECT_EQ(fresh.ListSubsetIds(), ids);
    }
    EXPECT_TRUE(test::TakeMessages().empty());
}

// The write lock of a data file is a hidden file beside it that only this
// account's processes can open (the data file itself any reader can open).
std::string WriteLockOf(const std::string& dataFile)
{
    const std::filesystem::path p(dataFile);
    return (p.parent_path() / ("." + p.filename().string() + ".porosa-lock")).string();
}

// The lock another instance of the program holds on a lock file (a write
// lock of its open file description), and a reader's read lock of the same
// kind; any other kind is a flock lock.
constexpr int kInstanceLock = -1;
constexpr int kReadLock = -2;

// A forked process that holds a lock (flock, kind) on a file of its own
// opening until it is told to let go, bounded in time; as root it drops to
// another account first when asked, as a reader elsewhere would be.
struct SLockHolder {
    pid_t pid = -1;
    int release = -1;
    bool held = false;

    SLockHolder(const std::string& path, int openFlags, int kind)
    {
        int ready[2];
        int go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            ::alarm(30);
            const int fd = ::open(path.c_str(), openFlags | O_CLOEXEC, 0600);
            struct flock range {};
            range.l_type = kind == kInstanceLock ? F_WRLCK : F_RDLCK;
            const bool locked = kind < 0 ? ::fcntl(fd, F_OFD_SETLK, &range) == 0 : ::flock(fd, kind | LOCK_NB) == 0;
            const char ok = fd >= 0 && locked ? 1 : 0;
            (void)!::write(ready[1], &ok, 1);
            char byte = 0;
            (void)!::read(go[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        release = go[1];
        char ok = 0;
        held = ::read(ready[0], &ok, 1) == 1 && ok == 1;
        ::close(ready[0]);
    }
    void Release()
    {
        if (pid <= 0)
            return;
        ::close(release);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }
    ~SLockHolder() { Release(); }
};

// A process that may only read the file (another account, where the
// samples folder is shared) holds a lock on the data file itself: the
// program's writes neither wait for it nor fail, and no lock file stays
// beside the data file afterwards.
TEST_F(CSubsetFileTest, AReaderHoldingALockOnTheDataFileNeitherStallsNorFailsAWrite)
{
    MakeFile("shared.SMP", {{1367, "names"}});
    for (const int kind : {kReadLock, LOCK_SH, LOCK_EX}) {
        SLockHolder reader(m_dir.File("shared.SMP"), O_RDONLY, kind);
        ASSERT_TRUE(reader.held);
        CSubsetFile file(&m_manager, Path("shared.SMP"), SHubKey(), 2);
        ASSERT_TRUE(file.IsLoaded());
        const auto began = std::chrono::steady_clock::now();
        CBytesPart part(nullptr, 1056, kind == LOCK_SH ? "shared" : "exclusive");
        EXPECT_TRUE(file.WriteSubset(part));
        EXPECT_TRUE(file.Commit());
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2)) << "the write waited for a reader";
        EXPECT_TRUE(test::TakeMessages().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(WriteLockOf(m_dir.File("shared.SMP"))));
    CSubsetFile fresh(&m_manager, Path("shared.SMP"), SHubKey(), 1);
    CBytesPart back(nullptr, 1056);
    ASSERT_TRUE(fresh.ReadSubsetDirect(back));
    EXPECT_EQ(back.m_payload, "exclusive");
}

// Another instance's write holds the lock file: a write waits for it when
// it is let go soon, and fails at once (error 11, reported, the file as it
// was) when it stays held, never waiting long on the caller's thread. A
// lock name that is a link, or a file of another account, is not used: the
// write goes on without it and leaves that name as it was.
TEST_F(CSubsetFileTest, AWriteWaitsBrieflyForAnotherInstancesLockAndOnlyForItsOwnLockFile)
{
    MakeFile("locked.cfg", {{1367, "names"}});
    const std::string lock = WriteLockOf(m_dir.File("locked.cfg"));
    CSubsetFile file(&m_manager, Path("locked.cfg"), SHubKey(), 2);
    ASSERT_TRUE(file.IsLoaded());
    {
        // Let go soon: the write waits, then goes on.
        SLockHolder other(lock, O_RDWR | O_CREAT, kInstanceLock);
        ASSERT_TRUE(other.held);
        std::thread letGo([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            other.Release();
        });
        CBytesPart part(nullptr, 1056, "counters");
        EXPECT_TRUE(file.WriteSubset(part));
        letGo.join();
    }
    EXPECT_TRUE(test::TakeMessages().empty());
    {
        // Held on: the write fails soon, reported, and leaves the file.
        SLockHolder other(lock, O_RDWR | O_CREAT, kInstanceLock);
        ASSERT_TRUE(other.held);
        const std::string before = Bytes("locked.cfg");
        const auto began = std::chrono::steady_clock::now();
        CBytesPart part(nullptr, 1058, "refused");
        EXPECT_FALSE(file.WriteSubset(part));
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
        EXPECT_EQ(file.GetLastError(), EWOULDBLOCK);
        // Reported, and the program log names what holds the lock.
        const auto messages = test::TakeMessages();
        ASSERT_EQ(messages.size(), 2u) << "the failure is reported";
        EXPECT_NE(messages[0].text.Find(CStr::FromUtf8("held by process " + std::to_string(other.pid) + " (")), -1)
            << messages[0].text.ToUtf8();
        EXPECT_EQ(Bytes("locked.cfg"), before);
    }
    // Free again: the next write of the same handle goes through (the
    // commit still answers for the failed one).
    CBytesPart again(nullptr, 1058, "written");
    EXPECT_TRUE(file.WriteSubset(again));
    EXPECT_FALSE(file.Commit());

    // A lock file an older program left readable (or one a reader opened
    // before its rights were narrowed), held by a reader: a read lock, and
    // a flock lock beside it, are no writer's and stall nothing; the name
    // goes to a file of its own.
    for (const int kind : {kReadLock, LOCK_EX}) {
        ASSERT_TRUE(test::WriteFileBytes(lock, ""));
        ASSERT_EQ(::chmod(lock.c_str(), 0644), 0);
        SLockHolder reader(lock, O_RDONLY, kind);
        ASSERT_TRUE(reader.held);
        const auto began = std::chrono::steady_clock::now();
        CBytesPart part(nullptr, 1059, kind == LOCK_EX ? "beside a flock" : "beside a read lock");
        EXPECT_TRUE(file.WriteSubset(part)) << kind;
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1)) << kind;
    }
    EXPECT_FALSE(std::filesystem::exists(lock)) << "the write left its lock file";

    // A link under the lock's name: never followed, never locked.
    const std::string target = m_dir.File("elsewhere.txt");
    ASSERT_TRUE(test::WriteFileBytes(target, "untouched"));
    ASSERT_EQ(::symlink(target.c_str(), lock.c_str()), 0);
    {
        SLockHolder other(target, O_RDWR, LOCK_EX);
        ASSERT_TRUE(other.held);
        CBytesPart part(nullptr, 1059, "beside a link");
        EXPECT_TRUE(file.WriteSubset(part)) << "a lock reached through a link stalled the write";
    }
    EXPECT_EQ(test::ReadFileBytes(target), "untouched");
    ASSERT_EQ(::unlink(lock.c_str()), 0);

    // Another account's file under the lock's name (one only root can
    // make here), held by a flock lock of a reader: it stalls nothing.
    if (::geteuid() == 0) {
        ASSERT_TRUE(test::WriteFileBytes(lock, ""));
        ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
        SLockHolder other(lock, O_RDWR, LOCK_EX);
        ASSERT_TRUE(other.held);
        CBytesPart part(nullptr, 1060, "beside another's file");
        EXPECT_TRUE(file.WriteSubset(part)) << "another account's lock file stalled the write";
    }
    EXPECT_TRUE(file.Commit());
    EXPECT_TRUE(test::TakeMessages().empty());
}

// An opening reads the header and the directory while no other instance
// writes: one that starts while another instance's write holds the lock
// waits for it and reads the file as that write left it, grown past the
// size the file had when it was opened. A lock held on for the whole wait
// still lets the file open. A stream open refused by a busy lock (error 11)
// leaves the handle able to open the next one.
TEST_F(CSubsetFileTest, AnOpeningWaitsForAnotherInstancesWriteAndAStreamRefusedByItIsNoLastingFailure)
{
    MakeFile("grown.SMP", {{302, std::string(9, 'x')}});
    const std::string before = Bytes("grown.SMP");
    {
        CSubsetFile writer(&m_manager, Path("grown.SMP"), SHubKey(), 0);
        CBytesPart big(nullptr, 1056, std::string(200000, 'g'));
        ASSERT_TRUE(writer.WriteSubset(big));
    }
    const std::string after = Bytes("grown.SMP");
    ASSERT_GT(after.size(), before.size());
    ASSERT_TRUE(test::WriteFileBytes(m_dir.File("grown.SMP"), before));
    const std::string lock = WriteLockOf(m_dir.File("grown.SMP"));
    {
        SLockHolder other(lock, O_RDWR | O_CREAT, kInstanceLock);
        ASSERT_TRUE(other.held);
        std::unique_ptr<CSubsetFile> opened;
        std::thread opening(
            [&] { opened = std::make_unique<CSubsetFile>(&m_manager, Path("grown.SMP"), SHubKey(), 0); });
        // The other instance's write lands in the same file while the
        // opening waits, then lets go.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        {
            std::fstream same(m_dir.File("grown.SMP"), std::ios::in | std::ios::out | std::ios::binary);
            same.write(after.data(), static_cast<std::streamsize>(after.size()));
            ASSERT_TRUE(same.good());
        }
        other.Release();
        opening.join();
        ASSERT_TRUE(opened);
        ASSERT_TRUE(opened->IsLoaded()) << opened->GetLastError();
        EXPECT_TRUE(opened->HasSubset(1056)) << "the opening read the file before the other write";
        CBytesPart back(nullptr, 1056);
        EXPECT_TRUE(opened->ReadSubsetDirect(back));
        EXPECT_EQ(back.m_payload, std::string(200000, 'g'));
    }
    EXPECT_TRUE(test::TakeMessages().empty());

    SLockHolder other(lock, O_RDWR | O_CREAT, kInstanceLock);
    ASSERT_TRUE(other.held);
    const auto began = std::chrono::steady_clock::now();
    CSubsetFile file(&m_manager, Path("grown.SMP"), SHubKey(0, Path("grown.SMP").GetFullPath()), 0);
    ASSERT_TRUE(file.IsLoaded()) << "a lock held on kept the file from opening";
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    EXPECT_TRUE(file.HasSubset(1056));
    CBytesPart owner(nullptr, 300);
    m_manager.Register(&owner, 0, Path("grown.SMP").GetFullPath(), 4);
    auto refused = file.OpenWriteSegment(&owner, 0);
    EXPECT_FALSE(refused->GetStatus().IsOk());
    EXPECT_EQ(file.GetLastError(), EWOULDBLOCK);
    EXPECT_EQ(test::TakeMessages().size(), 2u) << "the refusal is reported, and its holder logged";
    other.Release();
    refused.reset();
    auto writer = file.OpenWriteSegment(&owner, 0);
    ASSERT_TRUE(writer->GetStatus().IsOk()) << "one refused open kept the handle from opening streams";
    EXPECT_EQ(writer->GetId(), kFirstStreamedId);
    EXPECT_TRUE(writer->Write("point", 5).IsOk());
    writer.reset();
    CSubsetFile fresh(&m_manager, Path("grown.SMP"), SHubKey(), 1);
    EXPECT_EQ(fresh.GetSubsetLength(kFirstStreamedId), kSegmentHeaderSize + 5);
    EXPECT_TRUE(test::TakeMessages().empty());
}

// Where the lock's name beside the data file cannot be used (a folder, a
// link: what another account may put into a shared folder), writes still
// keep out of each other: every instance of the account takes the file's
// lock in the account's own lock folder too. Two processes that write one
// file at once keep every point (without a lock, two writers damaged the
// file in most rounds, and it no longer opened: error 1003).
TEST_F(CSubsetFileTest, WritersBesideAnUnusableLockNameStillKeepOutOfEachOther)
{
    const std::string target = m_dir.File("elsewhere.txt");
    ASSERT_TRUE(test::WriteFileBytes(target, "untouched"));
    struct SCase {
        const char* what;
        std::function<bool(const std::string&)> make;
    };
    const std::vector<SCase> cases{
        {"a folder", [](const std::string& lock) { return ::mkdir(lock.c_str(), 0700) == 0; }},
        {"a link", [&](const std::string& lock) { return ::symlink(target.c_str(), lock.c_str()) == 0; }},
    };
    constexpr int kProcesses = 2;
    constexpr int kWrites = 60;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("unlocked-") + (c.what[2] == 'f' ? "folder" : "link") + ".SMP";
        MakeFile(name.c_str(), {{302, std::string(9, 'x')}});
        ASSERT_TRUE(c.make(WriteLockOf(m_dir.File(name.c_str()))));
        std::vector<pid_t> children;
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        for (int p = 0; p < kProcesses; ++p) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(start[1]);
                ::alarm(120);
                char byte = 0;
                (void)!::read(start[0], &byte, 1);
                CTestManager manager;
                CSubsetFile file(&manager, Path(name.c_str()), SHubKey(), 2);
                int failures = file.IsLoaded() ? 0 : kWrites;
                for (int i = 0; i < kWrites && file.IsLoaded(); ++i) {
                    // Each process its own sections, rewritten with growing
                    // payloads so that rooms move and free space is reused.
                    const auto id = static_cast<std::uint16_t>(1100 + p * 10 + i % 5);
                    CBytesPart part(nullptr, id,
                                    std::to_string(i) + std::string(static_cast<std::size_t>(i * 13), 'a' + p));
                    bool written = false;
                    for (int attempt = 0; attempt < 20 && !written; ++attempt)
                        written = file.WriteSubset(part) && file.Commit();
                    failures += written ? 0 : 1;
                }
                ::_exit(failures > 255 ? 255 : failures);
            }
            children.push_back(pid);
        }
        ::close(start[0]);
        ::close(start[1]); // all start together
        for (const pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "writes that never got through";
        }
        CSubsetFile fresh(&m_manager, Path(name.c_str()), SHubKey(), 1);
        ASSERT_TRUE(fresh.IsLoaded()) << "the file was damaged: " << fresh.GetLastError();
        std::string overlap;
        EXPECT_TRUE(fresh.CheckFreeSpace(&overlap)) << overlap;
        for (int p = 0; p < kProcesses; ++p)
            for (int i = kWrites - 5; i < kWrites; ++i) {
                const auto id = static_cast<std::uint16_t>(1100 + p * 10 + i % 5);
                CBytesPart back(nullptr, id);
                ASSERT_TRUE(fresh.ReadSubsetDirect(back)) << id;
                EXPECT_EQ(back.m_payload, std::to_string(i) + std::string(static_cast<std::size_t>(i * 13), 'a' + p))
                    << id;
            }
    }
    EXPECT_EQ(test::ReadFileBytes(target), "untouched");
    test::TakeMessages();
}

// Processes that each prepared the same file before any of them made it,
// then write at once: one makes the file, the others find it made
// meanwhile and open it as an existing file under the write lock, keeping
// what the maker wrote (every write of the late ones failed with error 17).
// Each writes a section and then reads the others' back through its handle.
TEST_F(CSubsetFileTest, ProcessesMakingOneNewFileAtOnceAllWriteIntoIt)
{
    constexpr int kProcesses = 3;
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const std::string name = "together" + std::to_string(round) + ".SMP";
        std::vector<pid_t> children;
        int ready[2];
        int start[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(start), 0);
        for (int p = 0; p < kProcesses; ++p) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(ready[0]);
                ::close(start[1]);
                ::alarm(60);
                CTestManager manager;
                CSubsetFile file(&manager, Path(name.c_str()), SHubKey(), 2);
                (void)!::write(ready[1], "r", 1);
                char byte = 0;
                (void)!::read(start[0], &byte, 1);
                int failures = file.IsLoaded() ? 0 : 10;
                const auto id = static_cast<std::uint16_t>(1100 + p);
                CBytesPart part(nullptr, id, "from " + std::to_string(p));
                failures += file.WriteSubset(part) && file.Commit() ? 0 : 1;
                // Once all have written, each sees every other's section.
                (void)!::write(ready[1], "w", 1);
                (void)!::read(start[0], &byte, 1);
                for (int q = 0; q < kProcesses; ++q) {
                    CBytesPart back(nullptr, static_cast<std::uint16_t>(1100 + q));
                    failures += file.ReadSubsetDirect(back) && back.m_payload == "from " + std::to_string(q) ? 0 : 1;
                }
                ::_exit(failures);
            }
            children.push_back(pid);
        }
        ::close(ready[1]);
        const auto waitAll = [&] {
            for (int p = 0; p < kProcesses; ++p) {
                char byte = 0;
                ASSERT_EQ(::read(ready[0], &byte, 1), 1);
            }
        };
        waitAll(); // every handle prepared, none made the file
        ASSERT_FALSE(std::filesystem::exists(m_dir.File(name)));
        ::close(start[0]);
        ASSERT_EQ(::write(start[1], "sss", kProcesses), kProcesses);
        waitAll(); // every one wrote
        ::close(start[1]);
        ::close(ready[0]);
        for (const pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "writes or reads that failed";
        }
        CSubsetFile fresh(&m_manager, Path(name.c_str()), SHubKey(), 1);
        ASSERT_TRUE(fresh.IsLoaded()) << fresh.GetLastError();
        for (int q = 0; q < kProcesses; ++q) {
            CBytesPart back(nullptr, static_cast<std::uint16_t>(1100 + q));
            ASSERT_TRUE(fresh.ReadSubsetDirect(back)) << q;
            EXPECT_EQ(back.m_payload, "from " + std::to_string(q));
        }
    }
    test::TakeMessages();
}

// A write that can have no lock at all (the name beside the file is a
// folder, and the account's own lock folder is not to be had: another
// account made it first) is refused with ENOLCK and said in the program
// log; it is never made unlocked. Run as another account (only root can
// make one's lock folder another's here).
TEST_F(CSubsetFileTest, AWriteWithNoLockToBeHadIsRefusedNotMadeUnlocked)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make another account's lock folder";
    const std::string squatted = "/tmp/porosa-locks-65534";
    if (std::filesystem::exists(squatted))
        GTEST_SKIP() << "the account's lock folder is there already";
    MakeFile("nolock.SMP", {{1367, "names"}});
    const std::string data = m_dir.File("nolock.SMP");
    std::filesystem::permissions(m_dir.Path(), std::filesystem::perms::all);
    std::filesystem::permissions(data, std::filesystem::perms::owner_all | std::filesystem::perms::group_all |
                                           std::filesystem::perms::others_read | std::filesystem::perms::others_write);
    ASSERT_EQ(::mkdir(WriteLockOf(data).c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(squatted.c_str(), 0755), 0);
    const std::string before = Bytes("nolock.SMP");
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        test::TakeMessages();
        CSubsetFile file(&m_manager, Path("nolock.SMP"), SHubKey(), 2);
        if (!file.IsLoaded())
            ::_exit(11);
        CBytesPart part(nullptr, 1056, "unlocked");
        const bool written = file.WriteSubset(part);
        const int error = file.GetLastError();
        bool said = false;
        for (const auto& m : test::TakeMessages())
            said = said || m.text.Find(CStr::FromUtf8(WriteLockOf(data))) >= 0;
        ::_exit(written ? 12 : error != ENOLCK ? 13 : !said ? 14 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::rmdir(squatted.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // 12: written unlocked; 13: another error; 14: the log did not say why.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(Bytes("nolock.SMP") == before) << "the file was written";
}

// Processes that open streams in one file at the same moment each take a
// free id of their own: none fails because another took the id it had
// chosen, and every opening sees the file whole, also while the others
// switch its directory (an opening that read the header before another
// process appended its new directory, or that read the directory as its
// room was being freed, failed every open of its handle with error 17).
// On a busy machine a lock wait may run out (error 11, reported): the
// handle's next attempt goes on, as a caller's retry does. Each stream
// written to holds its point.
TEST_F(CSubsetFileTest, ProcessesOpeningStreamsAtTheSameMomentEachTakeTheNextFreeId)
{
    MakeFile("streams.SMP", {{302, std::string(9, 'x')}});
    constexpr int kProcesses = 3;
    constexpr int kOpens = 40;
    constexpr int kAttempts = 20;
    std::vector<pid_t> children;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    for (int c = 0; c < kProcesses; ++c) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(start[1]);
            ::alarm(120);
            char byte = 0;
            (void)!::read(start[0], &byte, 1);
            CTestManager manager;
            CBytesPart owner(nullptr, 300);
            const CFileSpec path = Path("streams.SMP");
            manager.Register(&owner, 0, path.GetFullPath(), 4);
            CSubsetFile file(&manager, path, SHubKey(0, path.GetFullPath()), 0);
            // Failures other than a lock wait that ran out, and opens that
            // never got through.
            int failures = file.IsLoaded() ? 0 : kOpens;
            for (int i = 0; i < kOpens && file.IsLoaded(); ++i) {
                bool written = false;
                for (int attempt = 0; attempt < kAttempts && !written; ++attempt) {
                    auto writer = file.OpenWriteSegment(&owner, 0);
                    written = writer->GetStatus().IsOk() && writer->Write("point", 5).IsOk();
                    if (!written && file.GetLastError() != EWOULDBLOCK)
                        ++failures;
                }
                failures += written ? 0 : 1;
            }
            ::_exit(failures > 255 ? 255 : failures);
        }
        children.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]); // all start together
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "streams that failed to open or to take their point in one process";
    }
    CSubsetFile fresh(&m_manager, Path("streams.SMP"), SHubKey(), 1);
    ASSERT_TRUE(fresh.IsLoaded());
    CBytesPart reader(nullptr, 300);
    std::size_t points = 0;
    for (const auto id : fresh.ListSubsetIds()) {
        if (id < kFirstStreamedId)
            continue;
        // A stream whose write was refused stays empty; any other holds
        // the point written to it.
        auto segment = fresh.OpenReadSegment(&reader, id, false);
        ASSERT_TRUE(segment->GetStatus().IsOk()) << "stream " << id;
        if (segment->GetSize() == 0)
            continue;
        char got[5] = {};
        ASSERT_EQ(segment->GetSize(), 5u) << "stream " << id;
        ASSERT_TRUE(segment->Read(got, 5).IsOk()) << "stream " << id;
        EXPECT_EQ(std::string(got, 5), "point") << "stream " << id;
        ++points;
    }
    EXPECT_EQ(points, static_cast<std::size_t>(kProcesses * kOpens));
    std::string overlap;
    EXPECT_TRUE(fresh.CheckFreeSpace(&overlap)) << overlap;
}

} // namespace

// A script-test sample file keeps its recorded blocks as sections 2000 to
// 3099 (the first streamed id 3100 is set by its document, not stored). A
// block shorter than a segment header is no streamed segment: such a file
// opens, with 3100; a file sound with 2000 keeps 2000.
TEST_F(CSubsetFileTest, FileWithSmallSectionsBelow3100Opens)
{
    {
        CSubsetFile file(&m_manager, Path("run.SVT"), SHubKey(), 2);
        ASSERT_TRUE(file.IsLoaded());
        file.SetFirstStreamedId(kScriptTestFirstStreamedId);
        CBytesPart block(nullptr, 2000, "7 bytes");
        ASSERT_TRUE(file.WriteSubset(block));
        file.Commit();
    }
    CSubsetFile reopened(&m_manager, Path("run.SVT"), SHubKey(), 1);
    ASSERT_TRUE(reopened.IsLoaded());
    EXPECT_EQ(reopened.GetDirectory()->GetFirstStreamedId(), kScriptTestFirstStreamedId);
    CBytesPart block(nullptr, 2000);
    ASSERT_TRUE(reopened.ReadSubsetDirect(block));
    EXPECT_EQ(block.m_payload, "7 bytes");

    MakeFile("plain.SMP", {{302, std::string(9, 'x')}});
    CSubsetFile plain(&m_manager, Path("plain.SMP"), SHubKey(), 1);
    ASSERT_TRUE(plain.IsLoaded());
    EXPECT_EQ(plain.GetDirectory()->GetFirstStreamedId(), kFirstStreamedId);
}

// The file lists take a file's description from its attribute section
// without opening it as a document. Only a sound file gives one: a file
// whose header, directory or attribute section is damaged gives nothing,
// never a half-read or stale description.
TEST_F(CSubsetFileTest, TheLightReaderGivesTheAttributesOfASoundFileOnly)
{
    {
        CSubsetFile file(&m_manager, Path("a.SMP"), SHubKey(), 2);
        ASSERT_TRUE(file.IsLoaded());
        CBytesPart part(nullptr, 302, "abc");
        ASSERT_TRUE(file.WriteSubset(part));
        file.SetAttribute(4, CStr(u"Kaolin lot 7"));
        file.Commit();
    }
    const std::string sound = Bytes("a.SMP");
    const std::uint32_t directory = U32(sound, 24);
    std::uint32_t attributes = 0;
    for (std::uint16_t i = 0; i < U16(sound, directory + 18 + 1); ++i) {
        const std::size_t at = directory + 18 + 3 + 10 * std::size_t(i);
        if (U16(sound, at) == kAttributeId)
            attributes = U32(sound, at + 2);
    }
    ASSERT_NE(attributes, 0u);

    struct SCase {
        const char* what;
        std::function<void(std::string&)> damage;
        bool read;
    };
    const std::vector<SCase> cases = {
        {"sound", [](std::string&) {}, true},
        {"older magic and layout",
         [](std::string& b) {
             std::memcpy(b.data(),
                         "C++ IS GOOD\0"
                         "01",
                         14);
         },
         true},
        {"minor version 01", [](std::string& b) { b[15] = '1'; }, false},
        {"magic without its zero byte", [](std::string& b) { b[11] = 'S'; }, false},
        {"directory inside another segment", [&](std::string& b) { b[24] = char(directory + 1); }, false},
        {"attribute section of another id", [&](std::string& b) { b[attributes + 12] ^= 0x40; }, false},
        {"attribute record of an unknown version", [&](std::string& b) { b[attributes + 18] = 9; }, false},
        {"cut inside the attribute section", [&](std::string& b) { b.resize(attributes + 20); }, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = sound;
        c.damage(bytes);
        std::istringstream in(bytes, std::ios::in | std::ios::binary);
        const SHeaderAndAttributes got = ReadFileHeaderAndAttributes(in);
        EXPECT_EQ(got.success, c.read);
        EXPECT_EQ(got.group.GetAttribute(4).ToUtf8(), c.read ? "Kaolin lot 7" : "");
    }
    std::istringstream broken(sound, std::ios::in | std::ios::binary);
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(ReadFileHeaderAndAttributes(broken).success);
    EXPECT_TRUE(test::TakeMessages().empty()) << "the light reader shows nothing";
}

// The file answers for its attribute subset and its directory, and moves a
// holder to another access value without registering it again.
TEST_F(CSubsetFileTest, AttributesLengthsAndHolderModeGoThroughTheFile)
{
    MakeFile("forward.SMP", {{302, "twelve bytes"}});
    CFileSpec path = Path("forward.SMP");
    const SHubKey key(0, path.GetFullPath());
    CSubsetFile file(&m_manager, path, key, 4);
    ASSERT_TRUE(file.IsLoaded());

    file.SetAttribute(4, u"BET of alumina"_s);
    file.SetNumberAttribute(16);
    EXPECT_EQ(file.GetAttribute(4), u"BET of alumina"_s);
    EXPECT_EQ(file.GetAttribute(3), u"16"_s);
    EXPECT_EQ(file.GetAttributeGroup().GetAttribute(3), u"16"_s);
    EXPECT_TRUE(file.HasAttribute(SFileGroupEntry(3, u"16")));
    EXPECT_FALSE(file.HasAttribute(SFileGroupEntry(7, u"")));

    CBytesPart probe(nullptr, 302);
    ASSERT_TRUE(file.ReadSubsetDirect(probe));
    EXPECT_EQ(file.GetSubsetLength(302), probe.GetSize());
    EXPECT_EQ(file.GetSubsetLength(303), 0u);

    CBytesPart holder(&m_manager, 302);
    ASSERT_FALSE(m_manager.Register(&holder, 0, path.GetFullPath(), 8).IsNull());
    EXPECT_TRUE(file.SetHolderMode(&holder, 4));
    EXPECT_EQ(m_manager.GetMode(&holder, key), 4) << "a supplier becomes an editor";
    m_manager.Unregister(&holder);
}
