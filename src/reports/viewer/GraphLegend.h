#pragma once
// The arithmetic of a graph's legend and title block: which curves get a
// legend entry, the entry sizes, the legend's size and where each entry
// stands for each legend position, and the size of the title with its
// subtitle lines.
//
// Legend positions: 0 none; 1, 3, 4 entries stacked; 2, 5 rows of columns;
// 6, 7 one row. The anchor moves left by the legend width for 4 and up by
// its height for 1 and 2.

#include <cstddef>
#include <utility>
#include <vector>

#include "reports/framework/CReportGraphData.h"
#include "reports/viewer/DeviceMetrics.h"

struct SLegendEntry {
    const CRSGraphCurveData* curve = nullptr;
    CStr title;
    // What tells two entries apart besides the title.
    std::uint8_t drawType = 0;
    std::int32_t lineStyle = 0;
    std::int32_t lineColor = 0;
    std::uint8_t symbol = 0;
    // Measured: text size, sample width (the width of "XXXX"), entry width
    // (text width plus 1.5 sample widths).
    int textWidth = 0, textHeight = 0, sampleWidth = 0, width = 0;
    // The entries of the curve's chained curves that share its legend line
    // (a secondary curve: the points a fit left out beside the fitted
    // ones), drawn to its right in chain order.
    std::vector<SLegendEntry> sharing;
    // Measured: the whole line, the sharing entries included.
    int totalWidth = 0, lineHeight = 0;
};

// Two entries are the same when title, draw type, pen style, line colour
// and symbol agree.
bool SameLegendEntry(const SLegendEntry& a, const SLegendEntry& b);
// Points a curve shows: rows where both its x and y columns hold a number.
std::size_t CountCurvePoints(const CRSGraphCurveData& curve);
// The entries of the graph's visible curves, in order: a curve with an
// empty title or without points has none, and an entry the same as an
// earlier one is left out. A curve's chained curves marked secondary follow
// on its line while the chain keeps that mark (each one shown, titled and
// with points).
std::vector<SLegendEntry> CollectLegendEntries(const CReportGraphData& graph);

struct SLegendLayout {
    int width = 0;
    int height = 0;
    int perRow = 1;
    int entryWidth = 0;  // rows of columns: the widest entry
    int entryHeight = 0; // rows of columns: the tallest entry
};
// Measures the entries and sizes the legend for the available width.
SLegendLayout LayoutLegend(int position, std::vector<SLegendEntry>& entries, const IDeviceMetrics& device,
                           const SDeviceFont& font, int availableWidth);
// Where each entry's top-left corner stands when the legend is drawn at
// the anchor (x, y).
std::vector<std::pair<int, int>> PlaceLegendEntries(int position, const SLegendLayout& layout,
                                                    const std::vector<SLegendEntry>& entries, int x, int y);

struct STitleLayout {
    int wrapWidth = 0;
    int lines = 1;
    int titleHeight = 0; // the title block
    int subtitleHeight = 0;
    // The room the plot's layout keeps between a subtitle and what is
    // below it (a quarter of a subtitle line, rounded up, as the title
    // block keeps a quarter line below its text; 0 without a subtitle): on
    // the plot's top edge itself, the top row of point symbols was drawn
    // over the subtitle's last line.
    int subtitleGap = 0;
    int subtitleWidth = 0;
    int totalHeight = 0;
    int totalWidth = 0;
};
// The title wraps at three quarters of the graph's width, each line one and
// a half text heights; a line feed in the title starts a line of its own.
// The subtitle's lines (split at line feeds) follow.
STitleLayout LayoutGraphTitle(const CStr& title, const SDeviceFont& titleFont, const CStr& subtitle,
                              const SDeviceFont& subtitleFont, int graphWidth, const IDeviceMetrics& device);
