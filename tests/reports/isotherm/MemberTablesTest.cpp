// The member trees the reflection layer builds of the isotherm-family
// report types.

#include <gtest/gtest.h>

#include "foundation/NMeta.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CManuIsothermReport.h"
#include "reports/isotherm/CValidationReportType.h"

namespace {

std::size_t Children(const NMeta::STypeValue& node) { return node.values.size() + node.groups.size(); }

TEST(MemberTables, ValidationListsItsTwentyTwoSwitches)
{
    CValidationReportType type;
    const NMeta::STypeValue tree = NMeta::DescribeObject(type);
    ASSERT_EQ(Children(tree), 1u);
    const NMeta::STypeValue& switches = tree.values.at(0);
    EXPECT_EQ(switches.label.ToUtf8(), CStr(3564).ToUtf8());
    ASSERT_EQ(switches.values.size(), 22u);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(switches.values[static_cast<std::size_t>(i)].label.ToUtf8(), CStr(3400 + i).ToUtf8()) << i;
    // Switches 2 and 3 are on by default.
    EXPECT_EQ(switches.values[2].value.ToUtf8(), "1");
    EXPECT_EQ(switches.values[0].value.ToUtf8(), "0");
}

TEST(MemberTables, IsothermReferenceIsothermAndSampleLog)
{
    CIsothermReportType iso;
    iso.basis = kIsoPerEnteredArea;
    const NMeta::STypeValue tree = NMeta::DescribeObject(iso);
    EXPECT_EQ(Children(tree), 12u);
    // The non-record members in order: table switches, basis, area, branches, items, weight, import.
    ASSERT_EQ(tree.values.size(), 7u);
    EXPECT_EQ(tree.values[0].values.size(), 3u);
    EXPECT_EQ(tree.values[1].text.ToUtf8(), IsothermBasisText(2).ToUtf8());
    EXPECT_EQ(tree.values[3].values.size(), 2u);
    EXPECT_EQ(tree.values[4].values.size(), 6u);

    CManuIsothermReport reference;
    const NMeta::STypeValue refTree = NMeta::DescribeObject(reference);
    ASSERT_EQ(Children(refTree), 3u);
    EXPECT_EQ(refTree.values[0].values.size(), 4u);
    EXPECT_EQ(refTree.values[2].value.ToUtf8(), "400");

    CSmpLogReportType log;
    const NMeta::STypeValue logTree = NMeta::DescribeObject(log);
    ASSERT_EQ(Children(logTree), 1u);
    EXPECT_EQ(logTree.values[0].values.size(), 1u);
}

} // namespace
