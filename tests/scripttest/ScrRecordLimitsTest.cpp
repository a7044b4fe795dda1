// A script test's recording tables at their limits: the largest block count
// a table record may hold reads back, one more is a damaged record; the
// last of the recording tables is a table of its own.

#include "foundation/BinaryIO.h"
#include "scripttest/CScrCollectedData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The body of a table record with n blocks (ids 1..n, each of n records).
std::string TableBody(std::size_t n)
{
    std::ostringstream os(std::ios::binary);
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(i + 1));
        bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(n));
    }
    bin::Write<std::uint32_t>(os, 77);
    bin::Write<std::uint16_t>(os, 3);
    return os.str();
}

} // namespace

TEST(ScrRecordLimits, BlockCountUpToTheLimitReads)
{
    const struct {
        std::size_t blocks;
        bool reads;
    } cases[] = {{0, true}, {1, true}, {CScrCollTableData::kMaxBlocks, true},
                 {CScrCollTableData::kMaxBlocks + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocks);
        std::istringstream is(TableBody(c.blocks), std::ios::binary);
        CScrCollTableData table;
        EXPECT_EQ(table.ReadBody(is), c.reads);
        if (!c.reads)
            continue;
        ASSERT_EQ(table.blocks.size(), c.blocks);
        if (c.blocks > 0) {
            EXPECT_EQ(table.blocks.back(), (CScrCollTableData::SBlock{static_cast<std::uint16_t>(c.blocks),
                                                                       static_cast<std::uint16_t>(c.blocks)}));
        }
        EXPECT_EQ(table.recordCount, 77u);
        EXPECT_EQ(table.valuesPerRecord, 3u);
        // It writes back the same bytes, and its size says so.
        std::ostringstream os(std::ios::binary);
        ASSERT_TRUE(table.WriteBody(os));
        EXPECT_EQ(os.str(), TableBody(c.blocks));
        EXPECT_EQ(table.GetSize(), 9u + 4u * c.blocks);
    }
}

TEST(ScrRecordLimits, LastRecordingTableIsItsOwn)
{
    CScrCollectedData collected(nullptr);
    const std::size_t last = CScrCollectedData::kTableCount - 1;
    collected.GetTable(last).recordCount = 9;
    EXPECT_EQ(collected.GetTable(last).recordCount, 9u);
    EXPECT_EQ(collected.GetTable(0).recordCount, 0u);
    // Past the last, table 0 stands in; nothing beyond is touched.
    collected.GetTable(CScrCollectedData::kTableCount).recordCount = 4;
    EXPECT_EQ(collected.GetTable(0).recordCount, 4u);
    EXPECT_EQ(collected.GetTable(last).recordCount, 9u);
}
