/*
 * Checks the on-disk pieces of a data file as bytes in memory: the file header, segment headers,
 * the list of free blocks and the directory that holds that list. Each test builds an object,
 * writes it to a binary string stream, compares exact bytes or reads them back, and then patches
 * single bytes to make records the reader must refuse. Removing an entry from a directory puts its
 * room in the directory's own free list, and the list's record follows the entries in the
 * directory's record. The tests share no state.
 */
#include "datafiles/CDirectory.h"
#include "datafiles/CFreeList.h"
#include "datafiles/DataFileFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

using namespace datafile;

namespace {

// The texts are copied by length, because the 12-byte magic holds zeros that would end a normal
// string copy. Callers must pass at least 12, 2 and 2 bytes. The last 16 of the 32 bytes stay
// zero.
std::string HeaderBytes(const char* magic12, const char* version, const char* minor)
{
    std::string b(32, '\0');
    std::memcpy(b.data(), magic12, 12);
    std::memcpy(b.data() + 12, version, 2);
    std::memcpy(b.data() + 14, minor, 2);
    return b;
}

TEST(DataFileFormat, HeaderValidity)
{
    struct SCase {
        std::string bytes;
        bool valid;
    };
    const SCase cases[] = {
        {HeaderBytes("^vZUL##&&FS\0", "02", "00"), true},
        {HeaderBytes("^vZUL##&&FS\0", "01", "00"), true},
        {HeaderBytes("C++ IS GOOD\0", "01", "00"), true},
        {HeaderBytes("C++ IS GOOD\0", "02", "00"), true},
        {HeaderBytes("^vZUL##&&FS\0", "03", "00"), false},
        {HeaderBytes("^vZUL##&&FS\0", "02", "01"), false},
        {HeaderBytes("^vZUL##&&FSX", "02", "00"), false}, // no terminating zero
        {HeaderBytes("^vZUL##&&F\0\0", "02", "00"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidFileHeader(c.bytes.data()), c.valid) << c.bytes.substr(0, 16);

    const SFileHeader fresh;
    EXPECT_TRUE(IsValidFileHeader(fresh));
    EXPECT_EQ(fresh.directoryOffset, 0xFFFFFFFFu);
    EXPECT_EQ(fresh.directoryLength, 0xFFFFFFFFu);
    // A plain cast would wrap -5000000000 to -705032704, so the value has to be clamped to the
    // nearest 32-bit limit instead.
    EXPECT_EQ(ClampTime(-5000000000LL), INT32_MIN);
    EXPECT_EQ(ClampTime(5000000000LL), INT32_MAX);
}

TEST(DataFileFormat, SegmentHeaderLayout)
{
    SSegmentHeader h;
    h.Set(101, 14508);
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(h.Write(os));
    // The 18 bytes are a 12-byte zero-padded label, the id in two bytes and the length in four,
    // low byte first: 101 is 65 00, and 14508 is 0x38AC, stored as AC 38 00 00.
    EXPECT_EQ(os.str(), std::string("SUBSET101\0\0\0\x65\x00\xAC\x38\x00\x00", 18));

    // Id 1 gets the label FREE instead of SUBSET, with the number padded by blanks to three
    // places.
    h.Set(1, 40);
    std::ostringstream free(std::ios::binary);
    h.Write(free);
    EXPECT_EQ(free.str().substr(0, 8), std::string("FREE  1\0", 8));

    std::istringstream is(os.str(), std::ios::binary);
    SSegmentHeader back;
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.id, 101);
    EXPECT_EQ(back.length, 14508u);
}

TEST(CFreeList, MergesAndTakesFirstFit)
{
    struct SCase {
        std::vector<SFreeBlock> added;
        std::vector<SFreeBlock> expected;
    };
    const SCase cases[] = {
        {{{100, 50}, {150, 10}}, {{100, 60}}},                  // touching blocks merge
        {{{100, 50}, {168, 10}}, {{100, 50}, {168, 10}}},       // 18 bytes between: an empty stream's room
        {{{100, 50}, {151, 10}}, {{100, 50}, {151, 10}}},       // any gap keeps them apart
        {{{168, 10}, {100, 50}, {150, 18}}, {{100, 78}}},       // the room between freed too
        {{{100, 50}, {169, 10}}, {{100, 50}, {169, 10}}},
        {{{200, 30}, {200, 50}}, {{200, 50}}},
        {{{300, 10}, {100, 10}, {200, 0}}, {{100, 10}, {300, 10}}}, // sorted; size 0 ignored
        {{{100, 100}, {120, 10}}, {{100, 100}}},        // contained block
    };
    for (const auto& c : cases) {
        CFreeList list;
        for (const auto& b : c.added)
            list.AddBlock(b.offset, b.size);
        EXPECT_EQ(list.GetBlocks(), c.expected);
    }

    CFreeList take;
    take.AddBlock(100, 30);
    take.AddBlock(300, 60);
    take.AddBlock(500, 40);
    // The 30 bytes at 100 are too small, so the 60 at 300 serve: the front 40 go out and {340, 20}
    // stays. The next request skips that rest and uses up the block at 500 exactly, which leaves
    // two blocks.
    EXPECT_EQ(take.TakeBlock(40), 300u);
    EXPECT_EQ(take.GetBlocks()[1], (SFreeBlock{340, 20}));
    EXPECT_EQ(take.TakeBlock(40), 500u);
    EXPECT_EQ(take.GetBlocks().size(), 2u);
    // An answer of 0 means that no room was found. It also covers a request for nothing, and one
    // for 0x7FFFFFFF, a number that stands in one of the list's own marker slots and must not be
    // taken for a block.
    EXPECT_EQ(take.TakeBlock(1000), 0u);
    EXPECT_EQ(take.TakeBlock(0), 0u);
    EXPECT_EQ(take.TakeBlock(0x7FFFFFFF), 0u);
    take.DropFrom(300);
    EXPECT_EQ(take.GetBlocks(), (std::vector<SFreeBlock>{{100, 30}}));

    // Capacity grows in steps of 50 and never shrinks.
    for (const int blocks : {47, 48}) {
        // Two slots belong to the markers. 47 blocks use 49 slots and stay within 50, while 48
        // blocks use 50 and already move the capacity to 100. The blocks lie 100 apart, so none
        // merge and each takes a slot.
        CFreeList list;
        for (int i = 0; i < blocks; ++i)
            list.AddBlock(1000 + 100 * static_cast<std::uint32_t>(i), 10);
        EXPECT_EQ(list.GetCapacity(), blocks == 47 ? 50 : 100);
        list.DropFrom(0);
        list.AddBlock(5, 5);
        EXPECT_EQ(list.GetCapacity(), blocks == 47 ? 50 : 100);
    }
}

TEST(CFreeList, RecordRoundTripsAndRejectsBadCounts)
{
    CFreeList list;
    list.AddBlock(100, 50);
    list.AddBlock(400, 20);
    std::stringstream ss(std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(list.Write(ss));
    EXPECT_EQ(ss.str().size(), list.GetSize());
    CFreeList back;
    ASSERT_TRUE(back.Read(ss));
    EXPECT_EQ(back.GetBlocks(), list.GetBlocks());

    // Used slots above the capacity, or a capacity past the record's end.
    std::string bytes = ss.str();
    // Byte 0 is the version, bytes 1 and 2 the capacity, bytes 3 and 4 the used slots, so this
    // changes the low byte of the used count.
    bytes[3] = 60; // used slots 60 > capacity 50
    std::istringstream bad(bytes, std::ios::binary);
    CFreeList rejected;
    EXPECT_FALSE(rejected.Read(bad));
    EXPECT_TRUE(rejected.GetBlocks().empty());
    // The whole record takes 1 + 4 + 50 * 8 = 405 bytes, so 100 bytes end in the middle of the
    // slots its header promises.
    std::istringstream truncated(ss.str().substr(0, 100), std::ios::binary);
    EXPECT_FALSE(rejected.Read(truncated));

    // A record whose slots are all used (another writer may fill it to its
    // capacity) ending right after its last slot reads whole.
    CFreeList full;
    for (std::uint32_t i = 0; i < 48; ++i)
        full.AddBlock(1000 + 100 * i, 10);
    std::stringstream fs(std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(full.Write(fs));
    // With 48 blocks the list writes a capacity of 100. Cutting after 50 slots and setting the
    // capacity to 50 gives a record with no spare slot, and reading it must not grow the capacity.
    std::string fullBytes = fs.str().substr(0, 1 + 4 + 50 * 8);
    fullBytes[1] = 50; // capacity 50 = used slots (48 blocks and the two markers)
    fullBytes[2] = 0;
    ASSERT_EQ(static_cast<unsigned char>(fullBytes[3]), 50u);
    std::istringstream exact(fullBytes, std::ios::binary);
    CFreeList back50;
    ASSERT_TRUE(back50.Read(exact));
    EXPECT_EQ(back50.GetBlocks(), full.GetBlocks());
    EXPECT_EQ(back50.GetCapacity(), 50);
}

TEST(CDirectory, EntriesEndOfDataAndRecord)
{
    CDirectory dir;
    dir.SetEntry(302, 14558, 200);
    dir.SetEntry(2000, 14776, 1018);
    // The length of 302 leaves out its 18-byte segment header, so it spans 14558 to 14776. The
    // length of 2000 includes the header, so the data ends at 14776 + 1018 = 15794.
    EXPECT_EQ(dir.EndOfData(14558), 15794u);
    EXPECT_EQ(dir.FindEntry(7).id, 0);
    EXPECT_EQ(dir.ListIds(), (std::set<std::uint16_t>{302, 2000}));

    dir.RemoveEntry(302);
    EXPECT_EQ(dir.GetFreeList().GetBlocks(), (std::vector<SFreeBlock>{{14558, 218}}));
    // This room lies apart from the one freed before, so it stays a block of its own. Its size is
    // 1018, not 1036, as the length of a streamed entry already counts the header.
    dir.SetEntry(2001, 40960, 1018);
    dir.RemoveEntry(2001);
    EXPECT_EQ(dir.GetFreeList().GetBlocks().back(), (SFreeBlock{40960, 1018}));
    EXPECT_EQ(dir.GetCount(), 1);

    // An empty directory: version 2, count 0, 14100 zero bytes, free list
    // version 1, capacity 50, used 2, the markers, 48 zero slots.
    CDirectory empty;
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(empty.Write(os));
    const std::string b = os.str();
    // 3 bytes of version and count, 14100 of entries, 5 of free-list header and 50 slots of 8
    // bytes make 14508.
    ASSERT_EQ(b.size(), 14508u);
    EXPECT_EQ(b.substr(0, 3), std::string("\x02\x00\x00", 3));
    EXPECT_EQ(b.substr(3, 14100), std::string(14100, '\0'));
    EXPECT_EQ(b.substr(14103, 21), std::string("\x01\x32\x00\x02\x00\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\x7F\x00\x00\x00\x00", 21));
    EXPECT_EQ(b.substr(14124), std::string(48 * 8, '\0'));

    // Full directory refuses a new id.
    CDirectory full;
    for (int i = 0; i < kDirectoryEntries; ++i)
        ASSERT_TRUE(full.SetEntry(static_cast<std::uint16_t>(2000 + i), 100, 18));
    // A full table has no slot for a new id, but changing an entry it already holds needs none and
    // still works.
    EXPECT_FALSE(full.SetEntry(5, 1, 1));
    EXPECT_TRUE(full.SetEntry(2000, 200, 18));
}

TEST(CDirectory, ReadsOldLayoutAndRejectsBadCounts)
{
    // Version 1: 60 entries, and (old-layout file) no free list.
    std::string rec;
    rec.push_back('\x01');
    rec += std::string("\x01\x00", 2);
    rec += std::string("\x2E\x01\x20\x00\x00\x00\x0A\x00\x00\x00", 10); // (302, 32, 10)
    rec += std::string(59 * 10, '\0');
    // The bytes end right after the 60 entries, so a reader that went on to look for a free list
    // would find nothing there.
    std::istringstream is(rec, std::ios::binary);
    CDirectory old(nullptr, true);
    ASSERT_TRUE(old.Read(is));
    EXPECT_EQ(old.GetCount(), 1);
    EXPECT_EQ(old.EntryOffset(302), 32u);

    struct SCase {
        std::uint16_t count;
        std::uint16_t secondId;
    };
    // The three cases are a count above the 1410 entries the record has room for, an id that
    // occurs twice, and a counted entry with id 0, the id FindEntry gives for "not found".
    for (const SCase c : {SCase{1411, 7}, SCase{2, 302}, SCase{2, 0}}) {
        CDirectory source;
        source.SetEntry(302, 32, 10);
        std::ostringstream os(std::ios::binary);
        source.Write(os);
        std::string bytes = os.str();
        // The count sits after the version byte. Entries start at byte 3 and take 10 bytes each,
        // so the second id is at 13. The copy uses the machine's own byte order, which has to be
        // low byte first to match the record.
        std::memcpy(bytes.data() + 1, &c.count, 2);
        std::memcpy(bytes.data() + 13, &c.secondId, 2); // second entry's id
        std::istringstream in(bytes, std::ios::binary);
        CDirectory dir;
        EXPECT_FALSE(dir.Read(in)) << c.count << " " << c.secondId;
        EXPECT_EQ(dir.GetCount(), 0);
    }
}

} // namespace
