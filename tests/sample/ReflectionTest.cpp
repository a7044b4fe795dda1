// The text tree of the sample-information section.

#include "foundation/NMeta.h"
#include "sample/CDegasCond.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/CSampleTube.h"

#include <gtest/gtest.h>

namespace {

TEST(SampleReflectionTest, SampleInformationTree)
{
    CGasAdsSmpInfo info(nullptr);
    info.SetDescriptionAt(1, u"quartz"_s);
    const NMeta::STypeValue tree = NMeta::DescribeObject(info);
    ASSERT_EQ(tree.groups.size() + tree.values.size(), 2u) << "the shared section and the parameters";
    const NMeta::STypeValue& base = tree.groups.empty() ? tree.values[0] : tree.groups[0];
    // Sixteen shown members (the short text adds nothing); the mass is a
    // nested record of five.
    EXPECT_EQ(base.values.size() + base.groups.size(), 16u);
    bool foundDescription = false, foundMass = false;
    for (const auto& node : base.values)
        foundDescription = foundDescription || node.value == u"quartz"_s;
    for (const auto& node : base.groups)
        foundMass = foundMass || (node.label == CStr(3440) && node.values.size() == 5);
    EXPECT_TRUE(foundDescription);
    EXPECT_TRUE(foundMass);
}

} // namespace


namespace {

std::size_t Children(const NMeta::STypeValue& node)
{
    return node.values.size() + node.groups.size();
}

TEST(SampleReflectionTest, DegasTableListsEveryStepSlot)
{
    CDegasTable table;
    table.SetDefaults();
    table.Insert(CDegasTableEntry(), 1);
    const NMeta::STypeValue tree = NMeta::DescribeObject(table);
    ASSERT_EQ(Children(tree), 2u);
    const NMeta::STypeValue& steps = tree.values.size() == 2 ? tree.values[1] : tree.groups.back();
    EXPECT_EQ(Children(steps), 5u);

    CDegasCond cond(nullptr, CFileSpec(), accessvalue::kRead);
    EXPECT_EQ(Children(NMeta::DescribeObject(cond)), 14u);
}

TEST(SampleReflectionTest, TubeDataTree)
{
    CSampleTube tube(nullptr, CFileSpec(), accessvalue::kRead);
    const NMeta::STypeValue tree = NMeta::DescribeObject(tube);
    ASSERT_EQ(Children(tree), 1u);
    const NMeta::STypeValue& data = tree.groups.empty() ? tree.values[0] : tree.groups[0];
    EXPECT_EQ(Children(data), 12u);
}

} // namespace
