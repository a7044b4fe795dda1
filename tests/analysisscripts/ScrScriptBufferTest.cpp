// The script buffer: room rules, the variable-length records, and the
// instrument records a manual command or a degas-temperature step writes.

#include "analysisscripts/CScrScript5130.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copies the value out with memcpy, because an offset need not be aligned for T. There is no
// bounds check: offset + sizeof(T) must lie within b, so callers check the size or know the layout
// first.
template <typename T>
T At(const std::vector<std::uint8_t>& b, std::size_t offset)
{
    T v{};
    std::memcpy(&v, b.data() + offset, sizeof(T));
    return v;
}

TEST(ScrScriptBuffer, RoomAndRecordLengths)
{
    {
        CScrScript5130 small(24);
        small.WriteWaitPressure({});
        EXPECT_TRUE(small.IsOverflow()) << "8 + 16 = 24 would fill the buffer exactly";
        // A refused record leaves nothing behind, not even its 8-byte header.
        EXPECT_EQ(small.GetUsed(), 0u);
        CScrScript5130 enough(25);
        enough.WriteWaitPressure({});
        EXPECT_FALSE(enough.IsOverflow());
        EXPECT_EQ(enough.GetUsed(), 24u);
    }
    {
        CScrScript5130 b(100);
        // This record takes 8 + 296 = 304 bytes, far beyond the 100 available.
        b.WriteDegasTempProgram({});
        EXPECT_TRUE(b.IsOverflow());
        b.WriteWaitPressure({});
        EXPECT_EQ(b.GetUsed(), 24u) << "a smaller record still fits after a refused one";
        EXPECT_TRUE(b.IsOverflow()) << "the flag stays";
    }
    // The payload is two 16-bit fields plus 2 bytes per channel, rounded up to a multiple of 8. No
    // channels: 4 becomes 8; three: 10 becomes 16; four: 12 becomes 16.
    struct {
        std::uint16_t n;
        std::uint32_t length;
    } channels[] = {{0, 8}, {3, 16}, {4, 16}};
    for (const auto& c : channels) {
        CScrScript5130 b(1024);
        const std::uint16_t numbers[4] = {7, 8, 9, 10};
        b.WriteRecordChannels(2, c.n, numbers);
        const auto bytes = b.DetachBuffer();
        // Fatal on purpose, since the reads below rely on these bytes being there.
        ASSERT_EQ(bytes.size(), 8u + c.length);
        EXPECT_EQ(At<std::uint32_t>(bytes, 0), 32764u);
        EXPECT_EQ(At<std::uint32_t>(bytes, 4), c.length) << c.n;
        EXPECT_EQ(At<std::uint16_t>(bytes, 8), 2);
        EXPECT_EQ(At<std::uint16_t>(bytes, 10), c.n);
        if (c.n == 3) {
            EXPECT_EQ(At<std::uint16_t>(bytes, 22), 0) << "padding after the channels is zero";
        }
    }
    {
        CScrScript5130 b(1024);
        const std::uint8_t cond16[16] = {};
        // Each condition record is 8 bytes longer than its condition: 16 gives 24, and 32 gives
        // 40. The second record starts at 8 + 24 = 32.
        b.WriteRepeatCondition(1, 0, cond16, 16);
        const std::int32_t cond32[8] = {};
        b.WriteDoIfCondition(cond32);
        const auto bytes = b.DetachBuffer();
        EXPECT_EQ(At<std::uint32_t>(bytes, 4), 24u);
        EXPECT_EQ(At<std::uint32_t>(bytes, 32 + 4), 40u);
    }
}

TEST(ScrScriptBuffer, ManualValveCommandAndHeaterProgram)
{
    CScrScript5130 manual(CScrScript5130::kManualCapacity);
    const std::uint8_t open[] = {7};
    // Only the first of three lists is given. The lists start 32 bytes apart in the payload, and
    // 25 fills the entries that were not given.
    manual.WriteManualValves(open, 1, nullptr, 0, nullptr, 0);
    const auto v = manual.DetachBuffer();
    ASSERT_EQ(v.size(), 8u + 104u);
    EXPECT_EQ(At<std::uint32_t>(v, 0), 10u);
    EXPECT_EQ(v[8], 7);
    EXPECT_EQ(v[9], 25);
    EXPECT_EQ(v[8 + 32], 25);
    EXPECT_EQ(v[8 + 64], 25);

    CScr5130Types::SDegasTempProgram program{};
    // The expected 100.5000061 rather than 100.5 shows that the offset is 273.15 rounded to float,
    // about 273.1499939.
    program.heaters[2] = {373.15 - CScr5130Types::kKelvinOffset + 0.5, 4.0, 1, 1};
    program.waitUntilDone = 1;
    CScrScript5130 b(2048);
    b.WriteDegasTempProgram(program);
    const auto bytes = b.DetachBuffer();
    // The payload is 12 heaters of 24 bytes and 8 bytes more. Heater 2 therefore starts at 2 * 24
    // = 48, with two doubles followed by two 32-bit flags, and the wait flag follows all heaters
    // at 288.
    ASSERT_EQ(At<std::uint32_t>(bytes, 4), 296u);
    EXPECT_DOUBLE_EQ(At<double>(bytes, 8 + 48), 100.5000061035156);
    EXPECT_DOUBLE_EQ(At<double>(bytes, 8 + 56), 4.0);
    EXPECT_EQ(At<std::uint32_t>(bytes, 8 + 64), 1u);
    EXPECT_EQ(At<std::uint32_t>(bytes, 8 + 68), 1u);
    for (std::size_t i = 0; i < 288; ++i)
        if (i < 48 || i >= 72) {
            ASSERT_EQ(bytes[8 + i], 0) << "byte " << i << " of another heater";
        }
    EXPECT_EQ(At<std::uint32_t>(bytes, 8 + 288), 1u);
}

} // namespace
