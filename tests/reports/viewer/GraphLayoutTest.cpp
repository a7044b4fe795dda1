// Margins, plot rectangle, stacked axes and legend anchors of a graph
// laid out on a fixed-pitch device.

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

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
    EXPECT_LT(l.legendY, l.plot.top);
    EXPECT_EQ(l.titleOffset, l.legend.height + (l.plot.top - l.legendY));
}

// A legend above the plot (the t-plot's) stands clear of the plot's top
// border by a quarter of its line, its symbols included, and below the
// title block; the space comes out of the plot.
TEST(GraphLayout, ALegendAboveThePlotStandsClearOfItsTopBorder)
{
    for (const int position : {1, 2}) {
        SCOPED_TRACE(position);
        LaidOutGraph g;
        g.graph.SetTitle(u"t-Plot");
        const SGraphLayout none = g.Layout(0);
        const SGraphLayout l = g.Layout(position);
        ASSERT_FALSE(g.entries.empty());
        const int line = g.entries[0].textHeight;
        const std::vector<std::pair<int, int>> at = PlaceLegendEntries(position, l.legend, g.entries, l.legendX,
                                                                       l.legendY);
        ASSERT_EQ(at.size(), g.entries.size());
        for (std::size_t i = 0; i < at.size(); ++i) {
            // The marker is centred in its row and reaches half a line
            // down: the row ends a quarter line above the border.
            EXPECT_LE(at[i].second + line + line / 4, l.plot.top) << "entry " << i;
            EXPECT_GE(at[i].second, l.plot.top - l.titleOffset) << "entry " << i << " runs into the title block";
        }
        EXPECT_EQ(none.plot.top + l.legend.height + (line + 3) / 4, l.plot.top);
    }
}

// A surface plot's depth axis slants up and right of the plot by a quarter
// of its height and width: the slant takes the top margin, the slant with
// the axis's labels and title the right one, and a right axis stands
// beyond them, so nothing of the depth axis leaves the graph.
TEST(GraphLayout, ADepthAxisTakesItsSlantAtTheTopAndTheRight)
{
    LaidOutGraph flat;
    const SGraphLayout plain = flat.Layout(0);
    LaidOutGraph g;
    g.graph.AddAxis(4, 3, u"Layer");
    g.graph.AddAxis(CRSGraphAxisData::kRight, 4, u"Right");
    CDataSetColumn z(3), r(4);
    for (double v : {1.0, 2.0, 3.0}) {
        z.AppendValue(v);
        r.AppendValue(v);
    }
    g.graph.GetCurveAt(1)->SetDataColumn(2, &z, 3);
    g.graph.GetCurveAt(0)->SetDataColumn(2, &r, 4);
    const SGraphLayout l = g.Layout(0);
    ASSERT_EQ(g.views.size(), 4u);
    const CRSGraphAxisView& depth = *g.views[2];
    const CRSGraphAxisView& right = *g.views[3];
    ASSERT_TRUE(depth.IsDepth());
    EXPECT_GT(depth.GetDepthWidth(), 0);
    EXPECT_GT(depth.GetDepthHeight(), 0);
    EXPECT_LT(l.plot.right - l.plot.left, plain.plot.right - plain.plot.left);
    // The slant's top edge and its labels stay inside the 800 by 600 graph.
    EXPECT_GE(l.plot.top - depth.GetDepthHeight(), 0);
    EXPECT_LE(l.plot.right + right.GetAxisOffset() + AxisDepth(right), 800);
    EXPECT_EQ(right.GetAxisOffset(), depth.GetDepthWidth() + AxisDepth(depth))
        << "the right axis stands beyond the slant";
    EXPECT_EQ(l.marginRight, depth.GetDepthWidth() + AxisDepth(depth) + AxisDepth(right));
}

// A curve's secondary chained curve (the points a fit left out) shares its
// legend line: its entry follows the title, widens the line and moves the
// next entry of a one-row legend along; a chained curve without the mark,
// without points or hidden names nothing.
TEST(GraphLayout, ASecondaryChainedCurveSharesItsCurvesLegendLine)
{
    struct Case {
        const char* name;
        std::uint8_t mark;
        bool withPoints;
        bool shown;
        bool shares;
    } cases[] = {{"secondary", 1, true, true, true},
                 {"unmarked", 0, true, true, false},
                 {"no points", 1, false, true, false},
                 {"hidden", 1, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaidOutGraph g;
        CDataSetColumn emptyX(3), emptyY(4);
        auto outside = std::make_unique<CRSGraphCurveData>();
        outside->SetDataColumn(0, c.withPoints ? &g.x : &emptyX, 1);
        outside->SetDataColumn(1, c.withPoints ? &g.y : &emptyY, 2);
        outside->SetDrawType(2);
        outside->title = u"Outside";
        outside->furtherStyle = c.mark;
        CRSGraphCurveData* chained = outside.get();
        g.graph.GetCurveAt(0)->ChainCurve(std::move(outside));
        chained->visible = c.shown ? 1 : 0;
        const SGraphLayout l = g.Layout(6);
        ASSERT_EQ(g.entries.size(), 2u);
        const SLegendEntry& first = g.entries[0];
        ASSERT_EQ(first.sharing.size(), c.shares ? 1u : 0u);
        const int own = first.textWidth + 3 * first.sampleWidth / 2;
        const int shared = c.shares ? first.sharing[0].sampleWidth + first.sharing[0].textWidth : 0;
        EXPECT_EQ(first.totalWidth, own + shared);
        EXPECT_EQ(l.legend.width, first.totalWidth + g.entries[1].totalWidth);
        const auto at = PlaceLegendEntries(6, l.legend, g.entries, 0, 0);
        EXPECT_EQ(at[1].first, first.totalWidth);
    }
}
