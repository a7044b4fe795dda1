// Curve points in axis space, automatic axis ranges and surface colours.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "reports/viewer/GraphViews.h"

namespace {

struct Graph {
    Graph()
    {
        xAxis = graph.AddAxis(CRSGraphAxisData::kBottom, 1, u"x");
        yAxis = graph.AddAxis(CRSGraphAxisData::kLeft, 2, u"y");
    }
    CRSGraphCurveData* Curve(std::vector<double> xs, std::vector<double> ys, std::vector<std::uint32_t> breaks = {})
    {
        CDataSetColumn& x = columns.emplace_back(static_cast<std::uint32_t>(columns.size() + 1));
        x.SetValues(xs.data(), xs.size());
        CDataSetColumn& y = columns.emplace_back(static_cast<std::uint32_t>(columns.size() + 1));
        y.SetValues(ys.data(), ys.size());
        return graph.AddCurve(u"c", &x, 1, &y, 2, nullptr, 0, breaks);
    }
    std::vector<std::unique_ptr<CRSGraphAxisView>> Scale()
    {
        auto views = BuildAxisViews(graph);
        std::vector<CRSGraphAxisView*> raw;
        for (auto& v : views)
            raw.push_back(v.get());
        AutoscaleAxisViews(graph, raw);
        return views;
    }
    CReportGraphData graph;
    CRSGraphAxisData* xAxis;
    CRSGraphAxisData* yAxis;
    std::deque<CDataSetColumn> columns;
};

} // namespace

TEST(GraphViews, LogarithmicAxisDropsPointsAndMovesBreaks)
{
    Graph g;
    CRSGraphCurveData* curve = g.Curve({0, 1, 10}, {5, 6, 7}, {2});
    SCurvePoints p = PrepareCurvePoints(*curve, false, true);
    ASSERT_EQ(p.x.size(), 2u);
    EXPECT_DOUBLE_EQ(p.x[0], 0.0);
    EXPECT_DOUBLE_EQ(p.x[1], 1.0);
    EXPECT_EQ(p.breaks, (std::vector<std::uint32_t>{1}));
    // Two dropped points before a break, breaks at 0 and at the count, and a
    // repeated break.
    curve = g.Curve({-1, 0, 1, 2, 3, 4}, {1, 1, 1, 1, 1, 1}, {5, 0, 3, 3, 6});
    p = PrepareCurvePoints(*curve, false, true);
    EXPECT_EQ(p.x.size(), 4u);
    EXPECT_EQ(p.breaks, (std::vector<std::uint32_t>{1, 3}));
    // On linear axes everything stays.
    EXPECT_EQ(PrepareCurvePoints(*curve, true, true).x.size(), 6u);
}

TEST(GraphViews, PointSelectionFollowsTheKeptPoints)
{
    Graph g;
    CRSGraphCurveData* curve = g.Curve({0, 1, 10, 100}, {5, 6, 7, 8});
    // No selection column: no selection.
    EXPECT_TRUE(PrepareCurvePoints(*curve, true, true).selected.empty());
    // The point dropped on the logarithmic axis takes its mark with it; a
    // point past the column's end is not selected.
    CDataSetColumn& marks = g.columns.emplace_back(99);
    const double values[] = {1, 0, 1};
    marks.SetValues(values, 3);
    curve->SetDataColumn(4, &marks, 0);
    EXPECT_EQ(PrepareCurvePoints(*curve, false, true).selected, (std::vector<std::uint8_t>{0, 1, 0}));
    EXPECT_EQ(PrepareCurvePoints(*curve, true, true).selected, (std::vector<std::uint8_t>{1, 0, 1, 0}));
}

TEST(GraphViews, FixedXAxisLimitsTheYRange)
{
    Graph g;
    g.Curve({5, 15, 25}, {100, 2, 300});
    g.xAxis->autoMin = g.xAxis->autoMax = 0;
    g.xAxis->minimum = 10;
    g.xAxis->maximum = 20;
    auto views = g.Scale();
    EXPECT_DOUBLE_EQ(views[1]->GetDataMinimum(), 2.0);
    EXPECT_DOUBLE_EQ(views[1]->GetDataMaximum(), 2.0);
    EXPECT_DOUBLE_EQ(views[0]->GetDataMinimum(), 5.0);
    EXPECT_DOUBLE_EQ(views[0]->GetDataMaximum(), 25.0);
}

TEST(GraphViews, HorizontalOverlayWidensTheAxis)
{
    Graph g;
    g.Curve({0, 1, 2}, {0, 50, 100});
    g.graph.AddLineOverlay(0.0, 150.0, 1, 2);
    g.graph.AddLineOverlay(1.0, 500.0, 1, 2); // sloped: not a level
    auto views = g.Scale();
    EXPECT_DOUBLE_EQ(views[1]->GetDataMinimum(), 0.0);
    EXPECT_DOUBLE_EQ(views[1]->GetDataMaximum(), 150.0);
}

TEST(GraphViews, AxesWithoutDataKeepTheirStartRange)
{
    Graph g;
    g.yAxis->linear = 0;
    g.Curve({}, {});
    auto views = g.Scale();
    EXPECT_DOUBLE_EQ(views[0]->GetDataMinimum(), 0.0);
    EXPECT_DOUBLE_EQ(views[0]->GetDataMaximum(), 1.0);
    EXPECT_DOUBLE_EQ(views[1]->GetDataMinimum(), 1.0);
    EXPECT_DOUBLE_EQ(views[1]->GetDataMaximum(), 1.0);
    // A hidden curve counts for nothing.
    g.Curve({3, 4}, {30, 40})->Hide();
    views = g.Scale();
    EXPECT_DOUBLE_EQ(views[0]->GetDataMaximum(), 1.0);
}

TEST(GraphViews, SurfaceColoursRunFromGreenThroughBlueToRed)
{
    const struct {
        double value;
        unsigned r, g, b;
    } cases[] = {{100, 254, 0, 1}, {150, 254, 0, 1}, {0, 0, 255, 0}, {-5, 0, 255, 0}, {50, 0, 1, 254}};
    for (const auto& c : cases)
        EXPECT_EQ(SurfaceColour(c.value, 0, 100), MakeReportColor(c.r, c.g, c.b)) << c.value;
}

TEST(GraphViews, BarsAndMarkingPoints)
{
    const SPixelRect plot{100, 50, 400, 250};
    // One point fills the plot's width, from the baseline to the point.
    auto bars = BarRects({200}, {120}, {}, 250, plot);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0], (SPixelRect{100, 120, 400, 250}));
    // Bars reach halfway to their neighbours; the first reaches as far
    // outward (cut at the plot), a point alone after a break is 3 wide.
    bars = BarRects({150, 200, 250, 380}, {60, 70, 300, 90}, {3}, 400, plot);
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[0], (SPixelRect{125, 60, 175, 250}));
    EXPECT_EQ(bars[1], (SPixelRect{175, 70, 225, 250}));
    EXPECT_EQ(bars[2], (SPixelRect{225, 250, 275, 250})); // below the plot: no height left
    EXPECT_EQ(bars[3], (SPixelRect{379, 90, 381, 250}));
    EXPECT_EQ(MarkingPoints(100), (std::vector<std::size_t>{25, 50, 75}));
    EXPECT_TRUE(MarkingPoints(0).empty());
}
