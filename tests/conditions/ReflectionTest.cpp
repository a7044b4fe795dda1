/*
 * Describes default-built condition records and a small pressure table through NMeta, then checks
 * the number, order, text and labels of the nodes in the resulting tree.
 */
#include "conditions/CGasAdsFreespace.h"
#include "conditions/CPressureTable.h"
#include "conditions/PoAndTDC.h"
#include "foundation/NMeta.h"

#include <gtest/gtest.h>

TEST(ConditionsReflectionTest, RecordsDescribeTheirMembers)
{
    CGasAdsFreespace freeSpace(nullptr);
    const NMeta::STypeValue fs = NMeta::DescribeObject(freeSpace);
    ASSERT_EQ(fs.values.size(), 10u);
    EXPECT_EQ(fs.values[0].text, CStr(8710));
    EXPECT_EQ(fs.values[1].text, CStr(1480));

    PoAndTDC options(nullptr);
    const NMeta::STypeValue po = NMeta::DescribeObject(options);
    // Members may appear as plain values or as groups, so the two are added.
    EXPECT_EQ(po.values.size() + po.groups.size(), 12u);
}

TEST(ConditionsReflectionTest, TableRowsAreNamedByTheirIndexFromZero)
{
    CPressureTable table;
    table.Append(CPressureData(1.0, 0.1, 0.0, 0.0, 0));
    table.Append(CPressureData(2.0, 0.2, 0.0, 0.0, 0));
    const NMeta::STypeValue tree = NMeta::DescribeObject(table);
    ASSERT_FALSE(tree.values.empty());
    // With two rows the index is a single digit, so comparing the first character is enough.
    EXPECT_EQ(tree.values.front().label.Left(1), u"0"_s);
    bool second = false;
    for (const NMeta::STypeValue& node : tree.values)
        second = second || node.label.Left(1) == u"1"_s;
    EXPECT_TRUE(second);
    EXPECT_EQ(tree.values.back().text, CStr(1480)); // absolute mode after construction
}
