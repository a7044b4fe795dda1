// The text tree of the sample-information section.

#include "foundation/NMeta.h"
#include "sample/CGasAdsSmpInfo.h"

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
