// Margins, plot rectangle, stacked axes and legend anchors of a graph
// laid out on a fixed-pitch device.

#include <gtest/gtest.h>

#include <deque>

#include "reports/viewer/GraphLayout.h"
#include "reports/viewer/GraphViews.h"

namespace {

struct LaidOutGraph {
    LaidOutGraph()
    {
        for (int i = 0; i <= 10; ++i) {
            x.AppendValue(i * 0.1);
            y.AppendValue(i * 10.0);
        }
        graph.AddAxis(CRSGraphAxisData::kBottom, 1, u"Relative pressure");
        graph.AddAxis(CRSGraphAxisData::kLeft, 2, u"Quantity");
        graph.AddCurve(u"Adsorption", &x, 1, &y, 2);
        graph.AddCurve(u"Desorption", &x, 1, &y, 2)->lineColor = 255;
    }
    SGraphLayout Layout(int legendPosition)
    {
        views = BuildAxisViews(graph);
        raw.clear();
        for (auto& v : views)
            raw.push_back(v.get());
        AutoscaleAxisViews(graph, raw);
        entries = CollectLegendEntries(graph);
        return LayoutGraphPlot(graph, raw, entries, legendPosition, device, {0, 0, 800, 600});
    }
    CReportGraphData graph;
    CDataSetColumn x{1}, y{2};
    std::vector<std::unique_ptr<CRSGraphAxisView>> views;
    std::vector<CRSGraphAxisView*> raw;
    std::vector<SLegendEntry> entries;
    CFixedPitchMetrics device{96, 8, 16};
};

} // namespace

TEST(GraphLayout, MarginsHoldAxesTitleAndLegend)
{
    LaidOutGraph g;
    g.graph.SetTitle(u"Isotherm");
    const SGraphLayout l = g.Layout(0);
    const CRSGraphAxisView& bottom = *g.views[0];
    const CRSGraphAxisView& left = *g.views[1];
    EXPECT_EQ(l.marginBottom, AxisDepth(bottom));
    EXPECT_EQ(l.marginLeft, AxisDepth(left));
    EXPECT_GT(AxisDepth(left), left.GetLabelBand());
    // The title block sits in the top margin, above the y axis labels'
    // overhang.
    EXPECT_EQ(l.marginTop, std::max(left.GetHalfExtent(), 0) + l.title.totalHeight);
    EXPECT_GT(l.title.totalHeight, 0);
    EXPECT_EQ(l.plot.left, l.marginLeft);
    EXPECT_EQ(l.plot.bottom, 600 - l.marginBottom);
    // The axes were scaled for the plot they got.
    EXPECT_TRUE(bottom.IsScaled());
    EXPECT_EQ(bottom.ValueToPixel(bottom.GetMinimum()), l.plot.left);
    EXPECT_EQ(left.ValueToPixel(left.GetMaximum()), l.plot.top);
}

TEST(GraphLayout, AxesOnOneSideStackOutward)
{
    LaidOutGraph g;
    g.graph.AddAxis(CRSGraphAxisData::kBottom, 3, u"Second");
    CDataSetColumn z(3);
    z.AppendValue(5.0);
    g.graph.GetCurveAt(1)->SetDataColumn(2, &z, 3);
    const SGraphLayout l = g.Layout(0);
    ASSERT_EQ(g.views.size(), 3u);
    EXPECT_EQ(g.views[0]->GetAxisOffset(), 0);
    EXPECT_EQ(g.views[2]->GetAxisOffset(), AxisDepth(*g.views[0]));
    EXPECT_EQ(l.marginBottom, AxisDepth(*g.views[0]) + AxisDepth(*g.views[2]));
}

TEST(GraphLayout, LegendAnchorsByPosition)
{
    LaidOutGraph g;
    SGraphLayout l = g.Layout(5);
    const int leftDepth = AxisDepth(*g.views[1]);
    const int bottomDepth = AxisDepth(*g.views[0]);
    EXPECT_GT(l.legend.height, 0);
    EXPECT_EQ(l.legendX, (l.plot.left + l.plot.right - leftDepth - l.legend.width) / 2);
    EXPECT_EQ(l.legendY, l.plot.bottom + bottomDepth);
    EXPECT_EQ(l.marginBottom, bottomDepth + l.legend.height);

    l = g.Layout(3);
    EXPECT_EQ(l.legendX, l.plot.left - (leftDepth + l.legend.width));
    EXPECT_EQ(l.legendY, l.plot.top);
    EXPECT_EQ(l.marginLeft, leftDepth + l.legend.width);

    l = g.Layout(1);
    EXPECT_EQ(l.legendY, l.plot.top);
    EXPECT_EQ(l.titleOffset, l.legend.height);
}
