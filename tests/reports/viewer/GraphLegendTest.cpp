// Legend entries, legend and title sizes of report graphs.

#include <gtest/gtest.h>

#include <cmath>

#include "reports/viewer/GraphCopy.h"
#include "reports/viewer/GraphLegend.h"

namespace {

struct GraphWithCurves {
    GraphWithCurves()
    {
        for (int i = 0; i < 3; ++i) {
            x.AppendValue(i);
            y.AppendValue(i * 2.0);
        }
    }
    CRSGraphCurveData* Add(const CStr& title, CDataSetColumn* yColumn = nullptr)
    {
        return graph.AddCurve(title, &x, 1, yColumn ? yColumn : &y, 2);
    }
    CReportGraphData graph;
    CDataSetColumn x{1}, y{2};
};

} // namespace

TEST(GraphLegend, EntriesOfShownCurvesWithoutRepeats)
{
    GraphWithCurves g;
    CDataSetColumn empty(3);
    CDataSetColumn missing(4);
    missing.AppendValue(std::nan(""));
    g.Add(u"Adsorption");
    g.Add(u"Adsorption");               // the same entry again
    g.Add(u"Adsorption")->lineColor = 255; // another colour: an entry of its own
    g.Add(u"");                          // no title
    g.Add(u"Empty", &empty);             // no points
    g.Add(u"Missing", &missing);         // no point with a number
    g.Add(u"Hidden")->Hide();
    const auto entries = CollectLegendEntries(g.graph);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].lineColor, 255);
}

// A curve with a name of its own shows that name in the legend; its title
// stays what its menus and exports call it.
TEST(GraphLegend, ANamedCurveShowsItsNameInTheLegend)
{
    GraphWithCurves g;
    g.Add(u"Control curve 0")->name = u"BET surface area";
    g.Add(u"")->name = u"Named only";
    g.Add(u"Titled only");
    const auto entries = CollectLegendEntries(g.graph);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].title, u"BET surface area"_s);
    EXPECT_EQ(entries[1].title, u"Named only"_s);
    EXPECT_EQ(entries[2].title, u"Titled only"_s);
    EXPECT_EQ(g.graph.GetCurveAt(0)->GetTitle(), u"Control curve 0"_s);
}

TEST(GraphLegend, SizesAndEntryPlacesByPosition)
{
    // Entries of width 112: title 64 pixels (8 characters) plus 1.5 times
    // the 32-pixel sample.
    const CFixedPitchMetrics device(96, 8, 16);
    std::vector<SLegendEntry> entries(2);
    entries[0].title = u"Sample A";
    entries[1].title = u"Sample B";

    // Entries of exactly 100 on a device of 4-pixel characters: 19
    // characters (76) plus 1.5 times the 16-pixel sample.
    {
        const CFixedPitchMetrics narrow(96, 4, 16);
        std::vector<SLegendEntry> hundred(2);
        hundred[0].title = hundred[1].title = CStr(std::u16string(19, u'a'));
        const SLegendLayout h = LayoutLegend(5, hundred, narrow, SDeviceFont{}, 350);
        EXPECT_EQ(hundred[0].width, 100);
        EXPECT_EQ(h.perRow, 3);
        EXPECT_EQ(h.width, 300);
        EXPECT_EQ(h.height, (3 - 1 + 2) * 16 / 3);
    }
    SLegendLayout l = LayoutLegend(5, entries, device, SDeviceFont{}, 350);
    EXPECT_EQ(entries[0].width, 112);
    // 350 / 112 = 3 per row.
    EXPECT_EQ(l.perRow, 3);
    EXPECT_EQ(l.width, 336);
    EXPECT_EQ(l.height, (3 - 1 + 2) * 16 / 3);
    auto at = PlaceLegendEntries(5, l, entries, 10, 20);
    EXPECT_EQ(at[1], std::make_pair(122, 20));
    // Narrower than one entry: still one per row.
    EXPECT_EQ(LayoutLegend(2, entries, device, SDeviceFont{}, 50).perRow, 1);

    l = LayoutLegend(4, entries, device, SDeviceFont{}, 350);
    EXPECT_EQ(l.width, 112);
    EXPECT_EQ(l.height, 32);
    at = PlaceLegendEntries(4, l, entries, 500, 20);
    EXPECT_EQ(at[0], std::make_pair(388, 20));
    EXPECT_EQ(at[1], std::make_pair(388, 36));

    l = LayoutLegend(6, entries, device, SDeviceFont{}, 350);
    EXPECT_EQ(l.width, 224);
    EXPECT_EQ(l.height, 16);
    at = PlaceLegendEntries(1, LayoutLegend(1, entries, device, SDeviceFont{}, 0), entries, 0, 100);
    EXPECT_EQ(at[0].second, 68);

    l = LayoutLegend(0, entries, device, SDeviceFont{}, 350);
    EXPECT_EQ(l.width, 0);
    EXPECT_TRUE(PlaceLegendEntries(0, l, entries, 0, 0).empty());
}

TEST(GraphLegend, TitleWrapsAtThreeQuartersOfTheGraph)
{
    const CFixedPitchMetrics device(96, 10, 20);
    // 40 characters (400 pixels) in a graph of 400: wrap width 300, 2 lines
    // of 30 pixels; two subtitle lines of 20.
    const CStr title(std::u16string(40, u'T'));
    STitleLayout t = LayoutGraphTitle(title, {}, u"first line\nsecond", {}, 400, device);
    EXPECT_EQ(t.wrapWidth, 300);
    EXPECT_EQ(t.lines, 2);
    EXPECT_EQ(t.titleHeight, 60);
    EXPECT_EQ(t.subtitleHeight, 40);
    EXPECT_EQ(t.subtitleWidth, 100);
    EXPECT_EQ(t.totalHeight, 100);
    EXPECT_EQ(t.subtitleGap, 5);
    EXPECT_EQ(t.totalWidth, 300);
    // A graph with no width yet keeps the title on one line.
    t = LayoutGraphTitle(title, {}, {}, {}, 0, device);
    EXPECT_EQ(t.lines, 1);
    EXPECT_EQ(t.totalHeight, 30);
    EXPECT_EQ(t.subtitleGap, 0);
    // A line feed starts a line of its own: two short lines (10 characters
    // each, 210 pixels together) take two lines, not one; a long line after
    // it still wraps.
    const struct {
        std::u16string text;
        int lines;
    } feeds[] = {
        {std::u16string(10, u'T') + u"\n" + std::u16string(10, u'T'), 2},
        {std::u16string(10, u'T') + u"\n" + std::u16string(40, u'T'), 3},
    };
    for (const auto& f : feeds)
        EXPECT_EQ(LayoutGraphTitle(CStr(f.text), {}, {}, {}, 400, device).lines, f.lines);
}

TEST(GraphCopy, PictureFrameInHundredthsOfAMillimetre)
{
    // A 400 by 300 graph on a screen of 338 by 254 mm for 1280 by 960 pixels.
    EXPECT_EQ(GraphPictureFrame(400, 300, 338, 254, 1280, 960), (SPictureFrame{10562, 7937}));
    EXPECT_EQ(GraphPictureFrame(400, 300, 338, 254, 0, 960), SPictureFrame{});
}
