// The count and lookup of a report type's switched-on items.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "foundation/CStr.h"
#include "reports/framework/CShownReportItems.h"

namespace {

constexpr int kNone = CShownReportItems::kNone;

TEST(ShownReportItems, ItemNumbersWalkTheSwitchedOnEntriesInOrder)
{
    // The error entry, then the first three switches: on, off, on (any value
    // but 0 is on); the fourth is not an item and must not count.
    const std::array<std::uint16_t, 4> switches{1, 0, 2, 1};
    const struct {
        bool error;
        unsigned count;
        std::array<int, 4> entries; // Find(0) .. Find(3)
    } cases[] = {
        {false, 2, {1, 3, kNone, kNone}},
        {true, 3, {0, 1, 3, kNone}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const CShownReportItems items = CShownReportItems{c.error}.AddEach(switches, 3);
        EXPECT_EQ(items.Count(), c.count);
        for (unsigned k = 0; k < c.entries.size(); ++k)
            EXPECT_EQ(items.Find(k), c.entries[k]) << "item " << k;
    }
    EXPECT_EQ(CShownReportItems{}.Count(), 0u);
    EXPECT_EQ(CShownReportItems{}.Find(0), kNone);
}

TEST(ShownReportItems, AnItemIsNamedByTheEntryItShows)
{
    // Error off, table off, plot on, isotherm plot on: item 0 is the plot.
    const CShownReportItems items{false, false, true, true};
    const CStr prefix(u"Fit Report");
    EXPECT_EQ(items.ItemName(0, prefix, {3070, 3071, 3072, 8265}), CStr(prefix, CStr(3072)));
    EXPECT_EQ(items.ItemName(1, prefix, {3070, 3071, 3072, 8265}), CStr(prefix, CStr(8265)));
    EXPECT_TRUE(items.ItemName(2, prefix, {3070, 3071, 3072, 8265}).IsEmpty());
    // An entry without a text of its own names nothing.
    EXPECT_TRUE(items.ItemName(1, prefix, {3070, 3071, 3072}).IsEmpty());
}

} // namespace
