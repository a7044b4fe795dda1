// The operation channel's one decoder of data records and saturation-pressure
// values, against replies captured from the simulated analyzer (port 2, three
// points at 0.1, 0.2 and 0.3 of 760 mmHg, the analyzer measuring its own Po).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "link/OperationRecord.h"
#include "link/OperationReplies.h"

using namespace oprec;

namespace {

// Reply 102's header and its first three records, as the analyzer sent them.
constexpr std::array<std::uint8_t, 56> kCapturedTable = {
    0x03, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00,                                                 //
    0x00, 0x00, 0x9C, 0x42, 0xAE, 0xE8, 0x14, 0x42, 0x2A, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, //
    0x00, 0x00, 0x1A, 0x43, 0x2B, 0xB5, 0x3B, 0x42, 0x56, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, //
    0x01, 0x00, 0x66, 0x43, 0x85, 0x46, 0x63, 0x42, 0xBA, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
};
// Reply 104's header and its first two values.
constexpr std::array<std::uint8_t, 24> kCapturedPoTable = {
    0x0A, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, //
    0x00, 0x00, 0x3C, 0x44, 0x20, 0x00, 0x00, 0x00, //
    0x00, 0x40, 0x3C, 0x44, 0x5C, 0x00, 0x00, 0x00,
};

// Expands a captured prefix to a full-length reply, because the tests store only the header and
// the first few entries. The size must be at least N: the copy writes all N bytes into a vector
// that does not grow.
template <std::size_t N>
std::vector<std::uint8_t> Reply(const std::array<std::uint8_t, N>& captured, std::size_t size)
{
    // Everything past the captured bytes stays zero, so entries that the header counts but the
    // capture lacks decode as zero.
    std::vector<std::uint8_t> reply(size, 0);
    std::copy(captured.begin(), captured.end(), reply.begin());
    return reply;
}

} // namespace

TEST(OperationReplies, ACapturedDataTableDecodesFieldByFieldAndEachRecordEncodesBackToItsBytes)
{
    const std::vector<std::uint8_t> reply = Reply(kCapturedTable, kReplyTableSize);
    const SDataTable table = DecodeDataTable(reply.data());
    EXPECT_EQ(table.port, 2);
    EXPECT_EQ(table.adsorptionCount, 3);
    // Floats without a short decimal form are given by their bit pattern, so the comparison is
    // exact. The bytes are little-endian: AE E8 14 42 is 0x4214E8AE, and the elapsed time 56 01 00
    // 00 is 0x156, or 342.
    const SDataRecord expected[3] = {
        {78.0f, std::bit_cast<float>(0x4214E8AEu), 42u, 1},
        {154.0f, std::bit_cast<float>(0x423BB52Bu), 342u, 1},
        {std::bit_cast<float>(0x43660001u), std::bit_cast<float>(0x42634685u), 442u, 1},
    };
    // This has to stop the test on a mismatch, since the loop below indexes three records.
    ASSERT_EQ(table.records.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The body follows the 8 header bytes and each record takes 16, so record 1 starts at byte
        // 24.
        const std::uint8_t* bytes = reply.data() + kReplyBody + kDataRecordSize * i;
        EXPECT_EQ(DecodeDataRecord(bytes), expected[i]);
        EXPECT_EQ(table.records[i], expected[i]);
        std::array<std::uint8_t, kDataRecordSize> written{};
        // The filler differs from the zero bytes that end each record. If the encoder left one of
        // them unwritten, 0xEE would remain and the comparison would fail; a zeroed buffer would
        // hide that.
        written.fill(0xEE);
        EncodeDataRecord(expected[i], written.data());
        EXPECT_TRUE(std::equal(written.begin(), written.end(), bytes))
            << "the simulated analyzer writes the same bytes";
    }
}

TEST(OperationReplies, ACapturedPoTableDecodesToValuesWithTheirStamps)
{
    const std::vector<std::uint8_t> reply = Reply(kCapturedPoTable, kReplyPoTableSize);
    const SPoTable table = DecodePoTable(reply.data());
    EXPECT_EQ(table.port, 2);
    // The header counts 0x0A values although only two were captured; the other eight come from the
    // zero padding.
    ASSERT_EQ(table.values.size(), 10u) << "the count the header gives";
    EXPECT_EQ(table.values[0], (SPoValue{752.0f, 32}));
    EXPECT_EQ(table.values[1], (SPoValue{753.0f, 92}));
    EXPECT_EQ(table.values[9], SPoValue{}) << "values the capture left out are zero";
    std::array<std::uint8_t, kPoRecordSize> written{};
    EncodePoValue(table.values[1], written.data());
    // Value 1 lies one value size past the start of the body.
    EXPECT_TRUE(std::equal(written.begin(), written.end(), reply.data() + kReplyBody + kPoRecordSize));
    // A negative stamp stays signed.
    const std::uint8_t negative[kPoRecordSize] = {0x00, 0x00, 0x3C, 0x44, 0xFB, 0xFF, 0xFF, 0xFF};
    // FB FF FF FF is 0xFFFFFFFB, which is -5 as a signed 32-bit number but 4294967291 if read as
    // unsigned.
    EXPECT_EQ(DecodePoValue(negative).stamp, -5);
}
