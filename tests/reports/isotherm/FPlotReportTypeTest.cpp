// The f-plot report type: the ratio to the reference isotherm within its
// span, the errors of a missing reference, stored options.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "foundation/BinaryIO.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/isotherm/CFPlotReportType.h"
#include "SurfaceAreaTestData.h"

namespace {

using surfacearea_test::DataSets;

bool HasError(const CReport& report, int text)
{
    for (const CStr& e : report.GetErrors())
        if (e.Equals(CStr(text)))
            return true;
    return false;
}

TEST(FPlotReport, DefaultsNameNoReference)
{
    DataSets data;
    data.Add({{76.0, 1.0}, {152.0, 2.0}});
    CFPlotReportType type;
    ASSERT_EQ(type.ReferencePoints().size(), 1u);
    EXPECT_FALSE(type.DoInitReport(data.list, 1));
    EXPECT_TRUE(HasError(type, 7346));
    EXPECT_EQ(type.GetItemCount(), 3u);
    EXPECT_TRUE(type.GetItemName(0).Equals(CStr(7321) + CStr(3070)));
    EXPECT_TRUE(type.GetItemName(3).IsEmpty());
}

TEST(FPlotReport, RatioWithinTheReferenceSpan)
{
    DataSets data;
    // Relative pressures 0.1 to 0.99 (pressure / 760).
    std::vector<std::pair<double, double>> points;
    for (double x : {0.1, 0.3, 0.5, 0.7, 0.9, 0.95, 0.99})
        points.emplace_back(x * 760.0, 20.0 * x);
    data.Add(points);
    data.sample->Own<CFPlotReportType>(117).GetPressureRange().Set(0.0, 1.0, 1);
    CFPlotReportType type;
    type.ReferenceFile() = CFileSpec(CStr(u"/data/reference.SMP"));
    type.ReferencePoints() = {{0.05, 1.0}, {0.3, 0.0}, {0.5, 5.0}, {0.9, 9.0}};
    ASSERT_TRUE(type.DoInitReport(data.list, 1));
    ASSERT_EQ(type.GetSamplePoints().size(), 5u); // 0.95 and 0.99 lie above the reference
    EXPECT_NEAR(type.GetReferenceAtSample()[2].y, 5.0, 1e-12);

    type.ItemSwitches() = {1, 1};
    CReportTypeData table;
    type.DoReport(0, data.model, table, data.list, nullptr);
    auto* points_ = dynamic_cast<CReportTableData*>(table.GetItemList().GetAt(1));
    ASSERT_NE(points_, nullptr);
    const std::vector<double>& ratio = points_->GetColumn(3)->bound->Values();
    ASSERT_EQ(ratio.size(), 5u);
    EXPECT_TRUE(std::isnan(ratio[1])); // reference quantity 0 at 0.3
    EXPECT_NEAR(ratio[2], 10.0 / 5.0, 1e-12);

    CReportTypeData plot;
    type.DoReport(1, data.model, plot, data.list, nullptr);
    auto* graph = dynamic_cast<CReportGraphData*>(plot.GetItemList().GetAt(0));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetLegendStyle(), 2) << "curves named in a legend";
    EXPECT_EQ(graph->GetCurveAt(0)->slots[0].bound->GetLength(), 4u); // no point at 0.3
}

TEST(FPlotReport, StoredOptions)
{
    CFPlotReportType type;
    type.ReferenceFile() = CFileSpec(CStr(u"/data/ref.SMP"));
    type.ReferencePoints() = {{0.1, 2.0}, {0.2, 3.0}};
    type.ReferenceText() = CStr(u"carbon black");
    std::ostringstream os;
    ASSERT_TRUE(type.Write(os));
    EXPECT_EQ(os.str().size(), type.GetSize());
    CFPlotReportType back;
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.ReferencePoints().size(), 2u);
    EXPECT_EQ(back.ReferenceText().ToUtf8(), "carbon black");
    EXPECT_EQ(back.ReferenceFile().GetFullPath().ToUtf8(), "/data/ref.SMP");

    // Version 1: the text is the path, the range two doubles.
    std::ostringstream old;
    bin::Write(old, std::uint8_t{1});
    old << std::string(168, '\0');
    bin::Write(old, std::uint16_t{0});
    CFileSpec(CStr(u"/data/old.SMP")).Write(old);
    bin::Write(old, std::uint16_t{1});
    bin::Write(old, std::uint16_t{0});
    CPlotData().Write(old);
    bin::Write(old, 0.2);
    bin::Write(old, 0.8);
    CFPlotReportType fromOld;
    std::istringstream oldIs(old.str());
    ASSERT_TRUE(fromOld.Read(oldIs));
    EXPECT_EQ(fromOld.ReferenceText().ToUtf8(), "/data/old.SMP");
    EXPECT_EQ(fromOld.GetPressureRange().GetMaximum(), 0.8);
    EXPECT_TRUE(fromOld.GetPressureRange().IsRelative());
    EXPECT_EQ(fromOld.GetItemCount(), 1u);
    EXPECT_TRUE(fromOld.GetItemName(0).Equals(CStr(7321) + CStr(3071)));
}

} // namespace
