// Member tables of the t-plot and alpha-s report types.

#include <gtest/gtest.h>

#include "foundation/NMeta.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CTPlotReportType.h"

namespace {

TEST(TPlotFamilyMemberTables, TPlotListsFourteenMembersInOrder)
{
    CTPlotReportType tplot;
    tplot.areaSource = CTPlotReportType::kAreaEntered;
    const auto& entry = NMeta::FindTypeEntry(typeid(CTPlotReportType));
    EXPECT_EQ(NMeta::LabelText(entry.label), CStr(3405));
    const NMeta::STypeValue tree = NMeta::DescribeObject(tplot);
    // Values: type, parameters, two switches, area source, entered area;
    // groups: six curves, the plot settings and the range.
    EXPECT_EQ(tree.values.size(), 6u);
    EXPECT_EQ(tree.groups.size(), 8u);
    ASSERT_GE(tree.values.size(), 6u);
    EXPECT_EQ(tree.values[0].text, CStr(8771)); // Harkins-Jura by default
    ASSERT_EQ(tree.values[1].values.size(), 3u);
    EXPECT_EQ(tree.values[1].values[0].value, u"3.5"_s);
    EXPECT_EQ(tree.values[2].text, CStr(1480));
    EXPECT_EQ(tree.values[4].value, u"2"_s);
    EXPECT_EQ(tree.groups[0].label, CStr(8770));
    EXPECT_EQ(tree.groups[7].label, CStr(8774)); // the last curve follows the range
    EXPECT_FALSE(tree.groups[0].values.empty());
}

TEST(TPlotFamilyMemberTables, AlphaSListsItsReferenceTableByRow)
{
    CAlphaSReportType alphaS;
    alphaS.referenceTable = {CKVPoint(0.1, 5.0), CKVPoint(0.4, 9.0)};
    alphaS.referenceName = u"silica"_s;
    alphaS.referenceQuantityAt04 = 12.5;
    const NMeta::STypeValue tree = NMeta::DescribeObject(alphaS);
    // Nine members, then the reference's quantity at 0.4 (record version 6).
    EXPECT_EQ(tree.values.size() + tree.groups.size(), 10u);
    ASSERT_FALSE(tree.values.empty());
    EXPECT_EQ(tree.values[0].label, CStr(8768));
    EXPECT_EQ(tree.values[0].values.size(), 2u);
    bool named = false, quantity = false;
    for (const NMeta::STypeValue& v : tree.values) {
        named = named || (v.label == CStr(3563) && v.value == u"silica"_s);
        quantity = quantity || (v.label == CStr(7319) && v.value.ToUtf8().find("12.5") == 0);
    }
    EXPECT_TRUE(named);
    EXPECT_TRUE(quantity) << "the reference's quantity at 0.4 is not listed";
}

} // namespace
