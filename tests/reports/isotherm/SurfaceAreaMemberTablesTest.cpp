// The member descriptions of the surface-area report types' options.

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CTemkinReportType.h"

namespace {

TEST(SurfaceAreaMemberTables, ChildCountsAndLabels)
{
    const NMeta::STypeValue freundlich = NMeta::DescribeObject(CFreundlichReportType());
    EXPECT_EQ(freundlich.values.size() + freundlich.groups.size(), 10u);
    EXPECT_EQ(freundlich.groups.size(), 2u); // the two plots

    const NMeta::STypeValue temkin = NMeta::DescribeObject(CTemkinReportType());
    EXPECT_EQ(temkin.values.size() + temkin.groups.size(), 13u);
    ASSERT_FALSE(temkin.groups.empty());
    EXPECT_EQ(temkin.groups.back().label, CStr(3566) + u" (" + CStr(3514) + u")"); // ends with its range

    CBETReportType bet;
    const NMeta::STypeValue tree = NMeta::DescribeObject(bet);
    ASSERT_EQ(tree.values.size(), 7u); // plus the range as a group
    ASSERT_EQ(tree.groups.size(), 1u);
    EXPECT_EQ(tree.values[0].values.size(), 6u);  // plot switches
    EXPECT_EQ(tree.values[1].values.size(), 4u);  // report switches
    EXPECT_EQ(tree.values[1].values[0].label.Left(CStr(3567).GetLength()), CStr(3567));
    EXPECT_EQ(tree.values[3].values.size(), 5u);  // table rows
    EXPECT_EQ(tree.values[4].value, u"0.05"_s);   // fit lower bound

    const NMeta::STypeValue langmuir = NMeta::DescribeObject(CLangmuirReportType());
    EXPECT_EQ(langmuir.values.size() + langmuir.groups.size(), 10u);
    EXPECT_EQ(langmuir.groups.size(), 3u); // two plots and the range
}

// "A (B)", the label form of a member named by two texts.
std::string Paren(int a, const std::string& b)
{
    return CStr(a).ToUtf8() + " (" + b + ")";
}
std::string Paren(int a, int b)
{
    return Paren(a, CStr(b).ToUtf8());
}
std::string Text(int a)
{
    return CStr(a).ToUtf8();
}

std::vector<std::string> Labels(const std::vector<NMeta::STypeValue>& nodes)
{
    std::vector<std::string> labels;
    for (const NMeta::STypeValue& node : nodes)
        labels.push_back(node.label.ToUtf8());
    return labels;
}

// Every member of the four surface-area types under its own label: the plain
// members (switches, quantities, arrays) in their order, and the records
// (plot settings, pressure range) in theirs.
TEST(SurfaceAreaMemberTables, EachMemberCarriesItsLabel)
{
    const std::vector<std::string> fitSwitches = {Paren(3552, 3610), Paren(3552, 3611), Paren(3552, 3612)};
    const struct {
        const char* name;
        NMeta::STypeValue tree;
        const std::type_info& type;
        int classLabel;
        std::vector<std::string> values, groups;
    } cases[] = {
        {"Freundlich",
         NMeta::DescribeObject(CFreundlichReportType()),
         typeid(CFreundlichReportType),
         3413,
         {Paren(8808, 3460), Text(8808), Text(3567), Text(3568), Text(3580), fitSwitches[0], fitSwitches[1],
          fitSwitches[2]},
         {Paren(3569, 3568), Paren(3569, 3523)}},
        {"Temkin",
         NMeta::DescribeObject(CTemkinReportType()),
         typeid(CTemkinReportType),
         3414,
         {Paren(8808, 3460), Text(8808), Paren(8809, 3460), Text(8809), Text(3567), Text(3568), Text(3580),
          fitSwitches[0], fitSwitches[1], fitSwitches[2]},
         {Paren(3569, 3568), Paren(3569, 3523), Paren(3566, 3514)}},
        {"Langmuir",
         NMeta::DescribeObject(CLangmuirReportType()),
         typeid(CLangmuirReportType),
         3404,
         {Text(3567), Text(3568), Text(3580), Paren(3576, 3466), Paren(8769, 3549), Paren(8769, 3550), Text(3576)},
         {Paren(3569, 3568), Paren(3569, 3523), Paren(3514, 3566)}},
        {"BET",
         NMeta::DescribeObject(CBETReportType()),
         typeid(CBETReportType),
         3403,
         {Text(3561), Text(3564), Text(3524), Paren(3576, 3466), Paren(8769, 3549), Paren(8769, 3550), Text(3576)},
         {Paren(3514, 3566)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NMeta::LabelText(NMeta::FindTypeEntry(c.type).label).ToUtf8(), Text(c.classLabel));
        EXPECT_EQ(Labels(c.tree.values), c.values);
        EXPECT_EQ(Labels(c.tree.groups), c.groups);
    }
}

// The BET type's arrays: the plot switches and scale points by their
// enumeration texts, the pressure table by row index, the fit range as
// relative pressures.
TEST(SurfaceAreaMemberTables, BETArraysAreLabelledByTheirEnumerations)
{
    CBETReportType bet;
    const NMeta::STypeValue tree = NMeta::DescribeObject(bet);
    ASSERT_EQ(tree.values.size(), 7u);
    const std::string x = Text(3573) + ", X", y = Text(3573) + ", Y";
    EXPECT_EQ(Labels(tree.values[0].values),
              (std::vector<std::string>{x, y, Text(3559), Text(3559) + " (2)", x + " (2)", y + " (2)"}));
    EXPECT_EQ(Labels(tree.values[1].values), (std::vector<std::string>{Text(3567), Text(3568) + ", " + Text(3579),
                                                                       Text(3568) + ", " + Text(3580), Text(3578)}));
    EXPECT_EQ(Labels(tree.values[2].values),
              (std::vector<std::string>{Text(3574), Text(3575), Text(3574) + " (2)", Text(3575) + " (2)"}));
    EXPECT_EQ(Labels(tree.values[3].values), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(tree.values[5].text, DPressureRel(bet.GetFitUpper()).GetTextWithLabel(0));
}

// An enumeration value outside its table reads as text 3433.
TEST(SurfaceAreaMemberTables, AnUnlistedEnumerationValueReadsAsTheUnknownText)
{
    CIsothermReportType iso;
    iso.basis = 7;
    const NMeta::STypeValue tree = NMeta::DescribeObject(iso);
    ASSERT_GE(tree.values.size(), 2u);
    EXPECT_EQ(tree.values[1].label.ToUtf8(), Paren(3569, 8804));
    EXPECT_EQ(tree.values[1].text.ToUtf8(), Text(3433));
}

} // namespace
