// The selection word of a pressure row: 31 report bits, each set and
// cleared alone, the highest like the lowest; the ids kept beside them
// follow a reordered report list, the last position included, and a row
// holding 31 ids writes and reads back whole.

#include "conditions/CPressureData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

TEST(PressureRowSelectionBits, EachOfThe31BitsSetsAndClearsAlone)
{
    CPressureData row;
    row.SetAllFlags(true);
    ASSERT_EQ(row.GetSelectionWord(), 0x7FFFFFFFu);
    for (std::uint16_t n = 0; n < CPressureData::kMaxReportIds; ++n) {
        SCOPED_TRACE(n);
        row.SetFlag(n, false);
        EXPECT_EQ(row.GetSelectionWord(), 0x7FFFFFFFu & ~(1u << n));
        EXPECT_FALSE(row.TestFlag(n));
        row.SetFlag(n, true);
        EXPECT_EQ(row.GetSelectionWord(), 0x7FFFFFFFu);
    }
    row.SetAllFlags(false);
    row.SetFlag(30, true);
    EXPECT_EQ(row.GetSelectionWord(), 1u << 30);
    // Past the 31 bits nothing is kept and nothing reads as set.
    row.SetFlag(31, true);
    EXPECT_EQ(row.GetSelectionWord(), 1u << 30);
    EXPECT_FALSE(row.TestFlag(31));
}

TEST(PressureRowSelectionBits, IdsFollowTheReportListToItsLastPosition)
{
    std::vector<std::uint16_t> list;
    for (std::uint16_t id = 101; id < 101 + CPressureData::kMaxReportIds; ++id)
        list.push_back(id);
    CPressureData row;
    row.SetFlag(0, true);
    row.SetFlag(30, true);
    row.FlagsToReportIds(list);
    ASSERT_EQ(row.GetReportIdCount(), 2u);

    // The same reports in reverse order: the bits move with their ids.
    std::vector<std::uint16_t> reversed(list.rbegin(), list.rend());
    row.FlagsFromReportIds(reversed);
    EXPECT_EQ(row.GetSelectionWord(), (1u << 30) | 1u);
    std::vector<std::uint16_t> moved = list;
    std::swap(moved[1], moved[30]); // report 131 now at position 1
    row.FlagsFromReportIds(moved);
    EXPECT_EQ(row.GetSelectionWord(), (1u << 1) | 1u);

    // Clearing the first report's bit keeps the other id.
    row.SetFlag(0, false);
    row.FlagsToReportIds(moved);
    ASSERT_EQ(row.GetReportIdCount(), 1u);
    EXPECT_EQ(row.GetReportId(0), 131u);

    // All 31 ids held: the record reads back with every one of them.
    CPressureData full;
    full.SetAllFlags(true);
    full.FlagsToReportIds(list);
    ASSERT_EQ(full.GetReportIdCount(), CPressureData::kMaxReportIds);
    std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(full.WriteBody(stream));
    CPressureData back;
    ASSERT_TRUE(back.ReadBody(stream));
    ASSERT_EQ(back.GetReportIdCount(), CPressureData::kMaxReportIds);
    for (int i = 0; i < CPressureData::kMaxReportIds; ++i)
        EXPECT_EQ(back.GetReportId(i), list[static_cast<std::size_t>(i)]) << i;
    back.FlagsFromReportIds(list);
    EXPECT_EQ(back.GetSelectionWord(), 0x7FFFFFFFu);
}
