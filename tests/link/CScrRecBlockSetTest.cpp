#include "link/CScrRecBlockSet.h"

#include <gtest/gtest.h>

#include "link/WireBytes.h"
#include "platform/os/Clock.h"

namespace {

// Records `n` rows on a channel, value k of row i being i*10+k.
void RecordRows(CScrRecBlockSet& set, int channel, int rows, int base = 0)
{
    for (int i = 0; i < rows; ++i) {
        std::uint8_t* slot = set.NextRecordSlot(channel);
        for (int k = 0; k < set.ValueCount(channel); ++k)
            CScrRecBlockSet::SetValue(slot, k, (base + i) * 10 + k);
        set.CommitRecord(channel);
    }
}

TEST(CScrRecBlockSet, SharesBlocksAmongChannelsAndServesOthersFromTheSpare)
{
    CScrRecBlockSet set(256);
    ASSERT_TRUE(set.SetChannelCount(3));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(set.BlocksPerChannel(c), 85);
    EXPECT_FALSE(set.SetChannelCount(129));
    EXPECT_EQ(set.ChannelCount(), 3);

    set.StartRecording();   // a new recording starts with no channels
    EXPECT_EQ(set.ChannelCount(), 0);
    ASSERT_TRUE(set.SetChannelCount(3));
    ASSERT_TRUE(set.StartChannel(1, 2));
    EXPECT_FALSE(set.StartChannel(1, 3)) << "a started channel keeps its value count";
    EXPECT_FALSE(set.StartChannel(3, 1)) << "no such channel";
    RecordRows(set, 1, 4);

    // A channel beyond the count gets the empty spare block, header only.
    const std::vector<std::uint8_t> spare = set.CopyBlock(7, 0);
    ASSERT_EQ(spare.size(), CScrRecBlockSet::kHeaderSize);
    EXPECT_EQ(wire::U16(spare.data(), 8), 0);
    // Recording on a channel that was never started changes nothing.
    RecordRows(set, 2, 5);
    EXPECT_EQ(set.RecordCount(2), 0);
    EXPECT_EQ(set.RecordCount(1), 4);
}

TEST(CScrRecBlockSet, BlockHeaderRecordsAndTimeStamps)
{
    os::CSteppedClock clock(1000);
    os::SetClock(&clock);
    CScrRecBlockSet set(8);
    set.StartRecording();
    set.SetChannelCount(2);
    set.StartChannel(1, 3);
    clock.Advance(250);
    RecordRows(set, 1, 2);
    os::SetClock(nullptr);

    const std::vector<std::uint8_t> b = set.CopyBlock(1, 0);
    ASSERT_EQ(b.size(), 12u + 2u * 16u);
    EXPECT_EQ(wire::U16(b.data(), 0), 1);   // channel
    EXPECT_EQ(wire::U16(b.data(), 2), 3);   // value count
    EXPECT_EQ(b[4], 0);                     // not full
    EXPECT_EQ(wire::U16(b.data(), 6), 0);   // block number
    EXPECT_EQ(wire::U16(b.data(), 8), 2);   // record count
    EXPECT_EQ(wire::U32(b.data(), 12), 250u);   // 32-bit elapsed time
    EXPECT_EQ(wire::F32(b.data(), 12 + 16 + 4 + 8), 12.0f);   // row 1, value 2
}

TEST(CScrRecBlockSet, FullRingDropsItsOldestBlock)
{
    CScrRecBlockSet set(4);   // two channels of two blocks
    set.StartRecording();
    set.SetChannelCount(2);
    const int valueCount = 252;   // one 1012-byte record per block
    ASSERT_TRUE(set.StartChannel(0, valueCount));
    RecordRows(set, 0, 1);
    EXPECT_EQ(set.CopyBlock(0, 0)[4], 1) << "a block with no room left is full";
    RecordRows(set, 0, 1, 1);
    EXPECT_EQ(set.OldestBlock(0), 0);
    EXPECT_EQ(set.CurrentBlock(0), 1);
    RecordRows(set, 0, 1, 2);   // block 2 takes block 0's holder
    EXPECT_EQ(set.OldestBlock(0), 1);
    EXPECT_EQ(set.CurrentBlock(0), 2);
    EXPECT_EQ(set.CopyBlock(0, 0).size(), CScrRecBlockSet::kHeaderSize) << "dropped block is gone";
    const std::vector<std::uint8_t> b2 = set.CopyBlock(0, 2);
    EXPECT_EQ(wire::U16(b2.data(), 6), 2);
    EXPECT_EQ(wire::F32(b2.data(), 16), 20.0f);
    // Channel 1's blocks were never touched by channel 0's ring.
    EXPECT_EQ(set.RecordCount(1), 0);
}

TEST(CScrRecBlockSet, StopAllMarksCurrentBlocksFull)
{
    CScrRecBlockSet set(6);
    set.StartRecording();
    set.SetChannelCount(1);
    set.StartChannel(0, 1);
    RecordRows(set, 0, 3);
    EXPECT_TRUE(set.TakeChanged());
    EXPECT_FALSE(set.TakeChanged());
    set.StopAll();
    EXPECT_EQ(set.CopyBlock(0, 0)[4], 1);
    RecordRows(set, 0, 1);   // nothing records after the stop
    EXPECT_EQ(set.RecordCount(0), 3);
}

} // namespace
