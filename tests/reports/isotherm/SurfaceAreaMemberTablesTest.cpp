// The member descriptions of the surface-area report types' options.

#include <gtest/gtest.h>

#include "foundation/NMeta.h"
#include "reports/isotherm/CBETReportType.h"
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

} // namespace
