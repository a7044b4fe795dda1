#pragma once
// The data side of a graph's views: a curve's points in axis space (with
// values a logarithmic axis cannot show dropped and the line breaks moved
// with them), the automatic ranges of the axes from the curves, surface
// data and horizontal overlay lines, and the colour of a surface cell.

#include <cstdint>
#include <memory>
#include <vector>

#include "reports/framework/CReportGraphData.h"
#include "reports/viewer/GraphAxisView.h"

struct SCurvePoints {
    std::vector<double> x; // axis space: base-10 logarithms on logarithmic axes
    std::vector<double> y;
    // Ascending point indices where the line is interrupted, without 0 and
    // without the point count.
    std::vector<std::uint32_t> breaks;
    // One per kept point, when the curve's label column is a text column
    // with one entry per point; else empty.
    std::vector<CStr> labels;
    // One per kept point (1 selected, 0 not), when the curve has a point
    // selection (a numeric column in slot 4; a point past its end is not
    // selected); else empty.
    std::vector<std::uint8_t> selected;
};
SCurvePoints PrepareCurvePoints(const CRSGraphCurveData& curve, bool xLinear, bool yLinear);

// The range of a curve's slot (0 x, 1 y, 2 and 4 further axes), over the
// curve and the curves chained behind it; false when no value counts. The y
// range only covers points whose x lies within the x axis's limits (its
// fixed ends where it has them).
bool CurveSlotRange(const CReportGraphData& graph, const CRSGraphCurveData& curve, int slot, double& minimum,
                    double& maximum);

// One view per shown axis of the graph, in the graph's axis order.
std::vector<std::unique_ptr<CRSGraphAxisView>> BuildAxisViews(CReportGraphData& graph);
// Gives every view the data range of what is drawn on its axis: visible
// curves, surface data (the depth axis spans the z column, or 1 to the
// layer count) and horizontal overlay lines. An axis nothing is drawn on
// keeps 0 to 1 (1 to 1 when logarithmic). The surface's columns are looked
// up in columns (the report's data-set columns); without them the surface
// adds nothing.
void AutoscaleAxisViews(const CReportGraphData& graph, const std::vector<CRSGraphAxisView*>& views,
                        const CDataSetColumnList* columns = nullptr);

// The points of a line curve that carry a marking symbol (for telling line
// curves apart on a printer without colours): count/4, count/2, 3*count/4.
std::vector<std::size_t> MarkingPoints(std::size_t count);

// The bars of a bar curve from its points in pixels: each bar reaches
// halfway to its neighbours (the first and last of a part as far outward
// as inward), a point alone between breaks is 3 pixels wide, and a curve of
// one point fills the plot's width. Bars run from the baseline to the
// point, everything kept inside the plot; a bar is never narrower than 1
// pixel. Rectangles have top <= bottom.
std::vector<SPixelRect> BarRects(const std::vector<int>& x, const std::vector<int>& y,
                                 const std::vector<std::uint32_t>& breaks, int baseline, const SPixelRect& plot);

// Colour of a surface cell whose highest corner value is given: from green
// (low) through blue to red (high), c = 255 * (value - minimum) / (maximum
// - minimum) within 0 to 255.
ReportColor SurfaceColour(double highest, double minimum, double maximum);
