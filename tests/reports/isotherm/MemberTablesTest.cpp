// The member trees the reflection layer builds of the isotherm-family
// report types.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/CThicknessFunction.h"
#include "foundation/CKVPoint.h"
#include "foundation/CStr.h"
#include "foundation/NMeta.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CManuIsothermReport.h"
#include "reports/isotherm/CTPlotReportType.h"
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

    // The options and sample-log reports: their one switch under text 3564,
    // the element named by text 3567, on by default.
    COptionsReportType options;
    CSmpLogReportType log;
    for (const NMeta::STypeValue& tree : {NMeta::DescribeObject(options), NMeta::DescribeObject(log)}) {
        ASSERT_EQ(Children(tree), 1u);
        EXPECT_EQ(tree.values[0].label.ToUtf8(), CStr(3564).ToUtf8());
        ASSERT_EQ(tree.values[0].values.size(), 1u);
        EXPECT_EQ(tree.values[0].values[0].label.ToUtf8(), CStr(3567).ToUtf8());
        EXPECT_EQ(tree.values[0].values[0].value.ToUtf8(), "1");
    }
}

// The t-plot's options as the reflection layer lists them: the plain
// members (curve type, window parameters, switches, area source and entered
// area) and the records (the six curves, the plot settings and the
// pressure range), each under its label and in the order of the options.
TEST(MemberTables, TPlotListsItsFourteenMembersInOrder)
{
    CTPlotReportType type;
    type.areaSource = CTPlotReportType::kAreaLangmuir;
    const NMeta::STypeValue tree = NMeta::DescribeObject(type);
    auto text = [](int n) { return CStr(n).ToUtf8(); };
    auto paren = [&](int a, int b) { return text(a) + " (" + text(b) + ")"; };
    auto comma = [&](int a, int b) { return text(a) + ", " + text(b); };
    std::vector<std::string> values, groups;
    for (const NMeta::STypeValue& v : tree.values)
        values.push_back(v.label.ToUtf8());
    for (const NMeta::STypeValue& g : tree.groups)
        groups.push_back(g.label.ToUtf8());
    EXPECT_EQ(values, (std::vector<std::string>{text(8776), text(3475), text(3567), text(3568), paren(3627, 3465),
                                                paren(3627, 3460)}));
    EXPECT_EQ(groups, (std::vector<std::string>{text(8770), text(8771), paren(3569, 3568), text(8772),
                                                paren(3566, 3514), text(8773), text(3615), text(8774)}));
    ASSERT_EQ(tree.values.size(), 6u);
    // The curve type's text, the window parameters' labels, the area source's text.
    EXPECT_EQ(tree.values[0].text.ToUtf8(), GetThicknessTypeText(CThicknessFunction::kHarkinsJura).ToUtf8());
    ASSERT_EQ(tree.values[1].values.size(), 3u);
    EXPECT_EQ(tree.values[1].values[0].label.ToUtf8(), comma(8782, 3549));
    EXPECT_EQ(tree.values[1].values[1].label.ToUtf8(), comma(8782, 3550));
    EXPECT_EQ(tree.values[1].values[2].label.ToUtf8(), comma(3592, 3627));
    EXPECT_EQ(tree.values[4].text.ToUtf8(), comma(3627, 8787));
}

// The alpha-s options as the reflection layer lists them: the reference
// table point by point, the window, the switches, the reference's name,
// area and quantity at 0.4, and the records (pressure range, plot
// settings), in the order of the options.
TEST(MemberTables, AlphaSListsItsMembersInOrder)
{
    CAlphaSReportType type;
    type.referenceTable = {CKVPoint(0.1, 0.5), CKVPoint(0.4, 1.0)};
    const NMeta::STypeValue tree = NMeta::DescribeObject(type);
    auto text = [](int n) { return CStr(n).ToUtf8(); };
    auto paren = [&](int a, int b) { return text(a) + " (" + text(b) + ")"; };
    std::vector<std::string> values, groups;
    for (const NMeta::STypeValue& v : tree.values)
        values.push_back(v.label.ToUtf8());
    for (const NMeta::STypeValue& g : tree.groups)
        groups.push_back(g.label.ToUtf8());
    EXPECT_EQ(values, (std::vector<std::string>{text(8768), paren(3566, 3549), paren(3566, 3550), text(3567),
                                                text(3568), text(3563), paren(3627, 3570), text(7319)}));
    EXPECT_EQ(groups, (std::vector<std::string>{paren(3566, 3514), text(3569)}));
    ASSERT_FALSE(tree.values.empty());
    EXPECT_EQ(tree.values[0].values.size(), 2u) << "one child per reference point";
}

} // namespace
