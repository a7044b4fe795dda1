// The shown graph's interaction rules: zoom bands, the curve and axis
// menus, the range window's preset range, the curve and axis dialogs'
// records.

#include <gtest/gtest.h>

#include "reports/framework/CReportGraphData.h"
#include "reports/viewer/GraphAxisView.h"
#include "reports/viewer/GraphInteraction.h"
#include "reports/viewer/GraphViews.h"
#include "reports/viewer/ReportFonts.h"

namespace {

// Three curves drawn from the same two columns, x = 1, 2, 3 and y = 2, 4, 6, so the tests can tell
// them apart only by index and title. The columns are handed over by address, so the fixture holds
// them beside the graph and has to outlive every use of it.
struct ThreeCurves {
    ThreeCurves()
    {
        for (int i = 1; i <= 3; ++i) {
            x.AppendValue(i);
            y.AppendValue(i * 2.0);
        }
        graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"x"));
        graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"y"));
        for (const char16_t* t : {u"first", u"second", u"third"})
            graph.AddCurve(CStr(t), &x, 1, &y, 2);
    }
    CReportGraphData graph;
    CDataSetColumn x{1}, y{2};
};

} // namespace

TEST(GraphInteraction, OnlyBandsWiderAndTallerThanFourPixelsZoom)
{
    // The limit is strict on both sides: a band of exactly 4 pixels in one direction is refused
    // however long the other is.
    EXPECT_FALSE(IsZoomBand(4, 30));
    EXPECT_FALSE(IsZoomBand(30, 4));
    EXPECT_TRUE(IsZoomBand(5, 5));
    // A drag up or to the left gives negative extents, and their size decides: -6 by -9 counts as
    // 6 by 9.
    EXPECT_TRUE(IsZoomBand(-6, -9));
}

TEST(GraphInteraction, ShowAndHideMenuCountsShownAndHiddenCurvesApart)
{
    ThreeCurves c;
    // Hiding the middle curve makes a curve's place among the shown ones differ from its index in
    // the graph.
    c.graph.GetCurveAt(1)->Hide();
    const auto toggle = BuildCurveToggleMenu(c.graph);
    ASSERT_EQ(toggle.size(), 3u);
    // Shown curves count up from 34200 and hidden ones from 34100, each group by itself. The curve
    // at index 2 is the second shown one, so it gets 34201 and not 34202. A command therefore has
    // a meaning only for the visibility the menu was built with.
    EXPECT_EQ(toggle[0].command, 34200u);
    EXPECT_TRUE(toggle[0].checked);
    EXPECT_EQ(toggle[1].command, 34100u);
    EXPECT_FALSE(toggle[1].checked);
    EXPECT_EQ(toggle[2].command, 34201u);
    EXPECT_TRUE(toggle[2].checked);
    EXPECT_EQ(FindCurveOfCommand(c.graph, 34100), c.graph.GetCurveAt(1));
    EXPECT_EQ(FindCurveOfCommand(c.graph, 34201), c.graph.GetCurveAt(2));
    // With one curve hidden, 34100 is the last valid command of that group, and the next one finds
    // no curve.
    EXPECT_EQ(FindCurveOfCommand(c.graph, 34101), nullptr);
    const auto props = BuildCurveDialogMenu(c.graph);
    // The hidden curve gets no entry here, so the second entry leads to the curve at index 2.
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(props[1].command, 34301u);
    EXPECT_EQ(FindCurveOfCommand(c.graph, 34301), c.graph.GetCurveAt(2));
}

TEST(GraphInteraction, AxesAreNumberedVerticalFirst)
{
    CRSGraphAxisData bottom(CRSGraphAxisData::kBottom, 1), left(CRSGraphAxisData::kLeft, 2),
        right(CRSGraphAxisData::kRight, 3);
    CRSGraphAxisView b(&bottom), l(&left), r(&right);
    // The bottom axis is passed first and still comes out last, so the order of the input does not
    // decide.
    const auto numbered = NumberGraphAxes({&b, &l, &r});
    ASSERT_EQ(numbered.size(), 3u);
    EXPECT_EQ(numbered[0], &l);
    EXPECT_EQ(numbered[1], &r);
    EXPECT_EQ(numbered[2], &b);
}

TEST(GraphInteraction, RangeWindowOnALogAxisWithALowHandleOfZero)
{
    double lo = 0, hi = 0;
    // Zero has no logarithm, so the low end takes the value of the high handle. On a linear axis
    // the same zero is kept.
    RangeWindowPreset(0.0, 5.0, true, lo, hi);
    EXPECT_EQ(lo, 5.0);
    EXPECT_EQ(hi, 5.0);
    RangeWindowPreset(0.0, 5.0, false, lo, hi);
    EXPECT_EQ(lo, 0.0);
}

TEST(GraphInteraction, CurveDialogRecordAndEnables)
{
    ThreeCurves c;
    CRSGraphCurveData& curve = *c.graph.GetCurveAt(0);
    curve.extraColor = -1;
    SCurveDialogState s = ReadCurveDialog(curve);
    EXPECT_EQ(s.pattern, 0) << "hatch -1 shows index 0";
    s.pattern = 4;
    ApplyCurveDialog(s, curve);
    EXPECT_EQ(curve.extraColor, 3) << "index 4 stores 3";
    // A hatch outside the list falls back to index 0 instead of following the plus-one rule to
    // index 8.
    EXPECT_EQ(ComboIndexForFillHatch(7), 0);

    // Bars: only the default-pattern box and, while it is clear, the pattern.
    s.drawType = 0;
    s.defaultPattern = false;
    SCurveDialogEnables e = CurveDialogEnables(s, true);
    EXPECT_TRUE(e.defaultPattern);
    EXPECT_TRUE(e.pattern);
    // The six flags are joined with "or", so a single enabled control fails the check.
    EXPECT_FALSE(e.lineMode || e.symbol || e.lineColour || e.penStyle || e.width || e.defaultWidth);
    // A line of width 2: no pen style until the width is 1.
    s.drawType = 1;
    // The record carries on from the bar case, so only the fields set from here on differ.
    s.defaultWidth = false;
    s.width = 2;
    EXPECT_FALSE(CurveDialogEnables(s, true).penStyle);
    s.width = 1;
    EXPECT_TRUE(CurveDialogEnables(s, true).penStyle);
    s.hasLabels = false;
    EXPECT_FALSE(CurveDialogEnables(s, true).labelPosition);
}

TEST(GraphInteraction, AxisDialogScaleChoice)
{
    CRSGraphAxisData axis(CRSGraphAxisData::kBottom, 1, CStr(u"p/p°"));
    axis.linear = 0;
    axis.autoMin = axis.autoMax = 0;
    axis.minimum = 1e-6;
    axis.maximum = 1.0;
    SAxisDialogState s = ReadAxisDialog(axis, nullptr);
    EXPECT_EQ(s.scale, 1) << "a logarithmic axis opens on the second radio";
    EXPECT_DOUBLE_EQ(s.minimum, 1e-6);
    // The radio index runs opposite to the record's flag: scale 1 goes with linear 0, and scale 0
    // with linear 1.
    s.scale = 0;
    s.majorGrid = 2;
    ApplyAxisDialog(s, axis);
    EXPECT_EQ(axis.linear, 1);
    EXPECT_EQ(axis.majorGrid, 2);
}

// A reversed axis lives on its record: the mark a report type sets for a
// plot stored with its maximum first, and the axis dialog's Reversed box,
// both outlive the rebuild of the views that follows every command.
TEST(GraphInteraction, AReversedAxisRecordDrawsReversedThroughTheDialogAndEveryRebuild)
{
    CReportGraphData graph;
    CRSGraphAxisData* x = graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"Pore width"));
    // The graph has no curves, so fixed ends give the axis its range of 0 to 10.
    x->autoMin = x->autoMax = 0;
    x->minimum = 0.0;
    x->maximum = 10.0;
    // Pixel of the axis maximum in views built anew from the graph's records.
    auto maximumPixel = [&graph]() {
        // New views on each call mean that only what the axis record holds can affect the pixel.
        auto views = BuildAxisViews(graph);
        EXPECT_EQ(views.size(), 1u);
        views.front()->SetPlotRect(100, 400, 300, 50, false);
        return views.front()->ValueToPixel(views.front()->GetMaximum());
    };
    EXPECT_EQ(maximumPixel(), 300) << "an unmarked axis has its maximum at the right";
    EXPECT_FALSE(ReadAxisDialog(*x, nullptr).reversed);

    x->scaleOption = 1; // as the pore-size plots mark a range stored reversed
    EXPECT_EQ(maximumPixel(), 100) << "the report's reversed mark is not drawn";
    EXPECT_TRUE(ReadAxisDialog(*x, nullptr).reversed) << "the dialog opens with Reversed clear";

    struct Case {
        bool ticked;
        int maximumAt;
    };
    // The mark is still set when the loop starts, so the first case clears it. Ticking twice in a
    // row shows that applying the dialog sets the state and does not toggle it.
    for (const Case& c : {Case{false, 300}, Case{true, 100}, Case{true, 100}, Case{false, 300}}) {
        auto views = BuildAxisViews(graph);
        SAxisDialogState s = ReadAxisDialog(*x, views.front().get());
        s.reversed = c.ticked;
        ApplyAxisDialog(s, *x);
        EXPECT_EQ(maximumPixel(), c.maximumAt) << "Reversed " << (c.ticked ? "ticked" : "cleared") << " then rebuilt";
        EXPECT_EQ(ReadAxisDialog(*x, nullptr).reversed, c.ticked);
    }
}

TEST(GraphInteraction, PickLineDraggedPastThePlotPinsToItsEdge)
{
    CRSGraphAxisData bottom(CRSGraphAxisData::kBottom, 1);
    bottom.autoMin = bottom.autoMax = 0;
    bottom.minimum = 0.0;
    bottom.maximum = 1.0;
    CRSGraphAxisView view(&bottom);
    view.SetDataRange(0.0, 1.0);
    view.SetPlotRect(100, 300, 500, 50, false);
    // Pixels 900 and -40 are first brought to the plot's edges, 500 and 100, and then converted.
    // Pixel 300 lies inside and gives (300 - 100) / 400 = 0.5.
    EXPECT_DOUBLE_EQ(PinnedPickValue(view, 900, 100, 500), view.PixelToValue(500));
    EXPECT_DOUBLE_EQ(PinnedPickValue(view, -40, 100, 500), view.PixelToValue(100));
    EXPECT_NEAR(PinnedPickValue(view, 300, 100, 500), 0.5, 0.01);
}

TEST(GraphInteraction, CtrlClickMarksOnlyAPointWithinNinePixels)
{
    const std::vector<std::pair<int, int>> points{{120, 200}, {200, 150}, {300, 100}};
    // The result is the index of the point in the list, or -1 for none. This click is 5 pixels
    // across and 4 down from the point at index 1.
    EXPECT_EQ(NearestMarkablePoint(points, 205, 146, 100, 50, 500, 300), 1);
    EXPECT_EQ(NearestMarkablePoint(points, 210, 150, 100, 50, 500, 300), -1) << "10 pixels from every point";
    // Nine pixels still count and ten do not, so the limit is inclusive.
    EXPECT_EQ(NearestMarkablePoint(points, 209, 150, 100, 50, 500, 300), 1);
    // The click is exactly on the first point, but x = 120 lies left of the plot's edge at 130,
    // and that alone refuses it.
    EXPECT_EQ(NearestMarkablePoint(points, 120, 200, 130, 50, 500, 300), -1) << "outside the plot";
    EXPECT_EQ(NearestMarkablePoint({}, 0, 0, 0, 0, 10, 10), -1);
}
