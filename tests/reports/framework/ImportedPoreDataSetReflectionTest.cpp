// The text tree of an imported pore data set.

#include <gtest/gtest.h>

#include "calc/CImportedPoreDataSet.h"
#include "foundation/NMeta.h"
#include "reports/framework/ImportedPoreDataSetReflection.h"

namespace {

// Fills a data set, describes it through the registered type and checks the labels, order and
// values of the resulting tree.
TEST(ImportedPoreDataSetReflection, DescribesTheFiveMembersInOrder)
{
    ASSERT_TRUE(RegisterImportedPoreDataSetType());
    CImportedPoreDataSet set;
    set.description = u"Cycle 1"_s;
    // Three boundaries enclose two values, 500 to 100 and 100 to 20, so the two lists differ in
    // length by one.
    set.boundaries = CNumVector<double>{500.0, 100.0, 20.0};
    set.values = CNumVector<double>{0.01, 0.02};
    set.leadingCumulative = 0.5;
    set.trailingCumulative = 0.75;
    const NMeta::STypeValue tree = NMeta::DescribeObject(set);
    // Must hold before the entries are indexed below.
    ASSERT_EQ(tree.values.size(), 5u);
    EXPECT_EQ(tree.values[0].label, CStr(3531));
    EXPECT_EQ(tree.values[0].value, u"Cycle 1"_s);
    EXPECT_EQ(tree.values[1].label, CStr(3527));
    EXPECT_EQ(tree.values[1].values.size(), 3u);
    EXPECT_EQ(tree.values[2].values.size(), 2u);
    EXPECT_EQ(tree.values[3].label, CStr(3529) + u" ("_s + CStr(3532) + u")"_s);
    EXPECT_EQ(tree.values[4].value, u"0.75"_s);
}

} // namespace
