#pragma once
// The layout of a graph in a rectangle: margins for the axes (label band,
// title and ticks), the title block and the legend, the plot rectangle
// left in the middle, axes stacked outward where several share a side,
// and where the legend is drawn.

#include <vector>

#include "reports/viewer/GraphAxisView.h"
#include "reports/viewer/GraphLegend.h"

struct SGraphLayout {
    SPixelRect plot;    // bottom > top; right and bottom are pixel positions
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    STitleLayout title;
    SLegendLayout legend;
    int legendX = 0, legendY = 0; // the anchor handed to the legend's drawing
    int titleOffset = 0;          // the band below the title: top axes, a top legend, the subtitle's gap
};

// The depth an axis takes beside the plot: label band, title height and
// one and a half tick lengths.
int AxisDepth(const CRSGraphAxisView& view);

// Lays the graph out in rect (three passes, so scales chosen in one pass
// are measured in the next). legendPosition 0 to 7 (0 none); the entries
// are measured here. A depth axis (a surface plot's) adds its slant (a
// quarter of the plot's height) to the top margin and its slant (a quarter
// of the plot's width) with its own depth to the right margin; the top and
// right axes and a top or right legend stand beyond them.
SGraphLayout LayoutGraphPlot(const CReportGraphData& graph, const std::vector<CRSGraphAxisView*>& views,
                             std::vector<SLegendEntry>& legendEntries, int legendPosition,
                             const IDeviceMetrics& device, const SPixelRect& rect);
