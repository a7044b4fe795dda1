// The text tree of the sample-information section.

#include "foundation/NMeta.h"
#include "foundation/UnitCategories.h"
#include "sample/CDegasCond.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/CSampleTube.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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

// The tube's volumes and its non-ideality read as the tube form shows them
// (the parameter audit writes these texts into the sample's log).
TEST(SampleReflectionTest, TubeDataTree)
{
    CSampleTube tube(nullptr, CFileSpec(), accessvalue::kRead);
    tube.GetData().TubeVolume = 2.5;
    tube.GetData().FreeSpace2 = 12.25;
    const NMeta::STypeValue tree = NMeta::DescribeObject(tube);
    ASSERT_EQ(Children(tree), 1u);
    const NMeta::STypeValue& data = tree.groups.empty() ? tree.values[0] : tree.groups[0];
    EXPECT_EQ(Children(data), 12u);
    std::vector<std::string> texts;
    for (const NMeta::STypeValue& node : data.values)
        texts.push_back(node.text.ToUtf8());
    for (const char* shown : {"2.5000 cm³", "12.2500 cm³", "0.0000620"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
}

} // namespace

namespace {

// The member of that label, depth first (the first found).
const NMeta::STypeValue* FindLabelled(const NMeta::STypeValue& node, const CStr& label)
{
    for (const auto* list : {&node.values, &node.groups})
        for (const NMeta::STypeValue& child : *list) {
            if (child.label == label && child.values.empty() && child.groups.empty())
                return &child;
            if (const NMeta::STypeValue* found = FindLabelled(child, label))
                return found;
        }
    return nullptr;
}

// The degas conditions and their steps read in the user's units with the
// unit text, as the editor shows them (the parameter audit writes these
// texts into the sample's log); the raw value stays in base units.
TEST(SampleReflectionTest, DegasValuesReadInTheUsersUnits)
{
    const std::int16_t pressure = units::GasPressure.GetActiveUnit();
    const std::int16_t temperature = units::AbsTemp.GetActiveUnit();
    units::GasPressure.SetActiveUnit(32); // kPa
    units::AbsTemp.SetActiveUnit(54);     // K
    CDegasCond cond(nullptr, CFileSpec(), accessvalue::kRead);
    cond.HoldPressure = 100.0;
    cond.EvacTarget = 150.0;
    cond.HoldTime = 45;
    cond.GetTable().GetStep(0).SoakTemp = 200.0;
    const NMeta::STypeValue tree = NMeta::DescribeObject(cond);
    units::GasPressure.SetActiveUnit(pressure);
    units::AbsTemp.SetActiveUnit(temperature);

    const struct {
        int label;
        const char* value;
        const char* text;
    } cases[] = {
        {8674, "100", "13.3 kPa"}, // hold pressure
        {8666, "150", "423 K"},    // the evacuation target, listed before the steps' targets
        {8673, "45", "45 min"},    // the single step's hold time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const NMeta::STypeValue* node = FindLabelled(tree, CStr(c.label));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->value.ToUtf8(), c.value);
        EXPECT_EQ(node->text.ToUtf8(), c.text);
    }
    bool stepShown = false;
    std::function<void(const NMeta::STypeValue&)> walk = [&](const NMeta::STypeValue& node) {
        stepShown = stepShown || (node.value == u"200"_s && node.text == u"473 K"_s);
        for (const auto& child : node.values)
            walk(child);
        for (const auto& child : node.groups)
            walk(child);
    };
    walk(tree);
    EXPECT_TRUE(stepShown) << "the first step's target of 200 °C reads as 473 K";
}

} // namespace
