#include "reports/viewer/GraphLayout.h"

#include <algorithm>

#include "reports/viewer/ReportFonts.h"

int AxisDepth(const CRSGraphAxisView& view)
{
    const int depth = view.GetLabelBand() + view.GetTitleHeight() + static_cast<int>(1.5 * view.GetTickLength());
    // A side axis's title stands half its height clear of the tick labels
    // (GetTitleAnchor); that gap is part of the axis's depth, or the title
    // runs past the graph's edge.
    return view.IsVertical() ? depth + (view.GetTitleHeight() + 1) / 2 : depth;
}

namespace {

// A legend above the plot stands clear of the plot's top border: its
// markers are centred in a row one text line high, and a symbol with its
// pen reached down onto the border. A quarter of the tallest entry's line.
int TopLegendGap(int position, const SLegendLayout& legend, const std::vector<SLegendEntry>& entries)
{
    if ((position != 1 && position != 2) || legend.height <= 0)
        return 0;
    int line = 0;
    for (const SLegendEntry& e : entries)
        line = std::max(line, e.lineHeight);
    return (line + 3) / 4;
}

} // namespace

SGraphLayout LayoutGraphPlot(const CReportGraphData& graph, const std::vector<CRSGraphAxisView*>& views,
                             std::vector<SLegendEntry>& legendEntries, int legendPosition,
                             const IDeviceMetrics& device, const SPixelRect& rect)
{
    SGraphLayout l;
    const CReportTextData* titleItem = graph.GetTitleItem();
    const CReportTextData* subtitleItem = graph.GetSubtitleItem();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const SDeviceFont legendFont = ToDeviceFont(graph.GetLegendFont(), device);
    // Three passes measure and place; the third chooses the scales. Their
    // labels were measured for the scales before, and a finer step can
    // need a decimal more (0.005 after 0.01): the labels of the chosen
    // scales are measured again, and when a band or overhang changed a
    // fourth pass places the plot for them, keeping the scales. Without it
    // a left axis's title stood in the wider labels' band, over them.
    // A surface plot's depth axis (the drawing takes the last one too).
    const CRSGraphAxisView* depthAxis = nullptr;
    for (const CRSGraphAxisView* v : views)
        if (v->IsDepth())
            depthAxis = v;
    bool rescaledLabels = false;
    int legendGap = 0;
    for (int pass = 0; pass < 3 || (pass == 3 && rescaledLabels); ++pass) {
        int left = 0, top = 0, right = 0, bottom = 0;
        for (const CRSGraphAxisView* v : views) {
            const int depth = AxisDepth(*v);
            switch (v->GetKind()) {
            case 0: bottom += depth; break;
            case 1: top += depth; break;
            case 2: left += depth; break;
            case 3: right += depth; break;
            default: break;
            }
        }
        // Labels at the plot's ends stick out by half their extent.
        for (const CRSGraphAxisView* v : views) {
            const int overhang = v->GetHalfExtent();
            if (v->IsHorizontal()) {
                left = std::max(left, overhang);
                right = std::max(right, overhang);
            } else if (v->IsVertical()) {
                top = std::max(top, overhang);
                bottom = std::max(bottom, overhang);
            }
        }
        top += l.title.totalHeight + l.title.subtitleGap;
        // The depth axis slants up and to the right of the plot by a
        // quarter of its height and width (measured in the pass before):
        // the slant takes the top, the slant and the axis's labels and
        // title the right.
        if (depthAxis) {
            top += depthAxis->GetDepthHeight();
            right += depthAxis->GetDepthWidth() + AxisDepth(*depthAxis);
        }
        l.legend = LayoutLegend(legendPosition, legendEntries, device, legendFont, std::max(0, width - right - left));
        legendGap = TopLegendGap(legendPosition, l.legend, legendEntries);
        switch (legendPosition) {
        case 1:
        case 2: top += l.legend.height + legendGap; break;
        case 3: left += l.legend.width; break;
        case 4: right += l.legend.width; break;
        case 5: bottom += l.legend.height; break;
        default: break;
        }
        l.marginLeft = left;
        l.marginTop = top;
        l.marginRight = right;
        l.marginBottom = bottom;
        l.plot = {rect.left + left, rect.top + top, rect.right - right, rect.bottom - bottom};
        l.title = LayoutGraphTitle(titleItem ? titleItem->GetText() : CStr(),
                                   titleItem ? ToDeviceFont(titleItem->GetFont(), device) : SDeviceFont{},
                                   subtitleItem ? subtitleItem->GetText() : CStr(),
                                   subtitleItem ? ToDeviceFont(subtitleItem->GetFont(), device) : SDeviceFont{},
                                   width, device);
        const int plotWidth = l.plot.right - l.plot.left;
        const int plotHeight = l.plot.bottom - l.plot.top;
        for (CRSGraphAxisView* v : views) {
            bool titleChanged = false, labelsChanged = false;
            const int length = v->IsHorizontal() ? plotWidth : (v->IsVertical() ? plotHeight : plotWidth / 2);
            v->Measure(device, width, height, length, titleChanged, labelsChanged);
        }
        for (CRSGraphAxisView* v : views) {
            v->SetPlotRect(l.plot.left, l.plot.bottom, l.plot.right, l.plot.top, pass != 2);
            if (pass == 2) {
                const int band = v->GetLabelBand();
                const int half = v->GetHalfExtent();
                v->MeasureLabels(device);
                rescaledLabels = rescaledLabels || band != v->GetLabelBand() || half != v->GetHalfExtent();
            }
        }
    }
    // Axes sharing a side stack outward in list order; on the top and the
    // right they start beyond the depth axis's slant.
    int sums[4] = {0, 0, 0, 0};
    if (depthAxis) {
        sums[1] = depthAxis->GetDepthHeight();
        sums[3] = depthAxis->GetDepthWidth() + AxisDepth(*depthAxis);
    }
    for (CRSGraphAxisView* v : views) {
        const int kind = v->GetKind();
        if (kind < 0 || kind > 3)
            continue;
        v->SetAxisOffset(sums[kind]);
        sums[kind] += AxisDepth(*v);
    }
    int& bottomSum = sums[0];
    int& topSum = sums[1];
    int& leftSum = sums[2];
    int& rightSum = sums[3];
    switch (legendPosition) {
    case 1:
    case 2:
        l.legendX = l.plot.left;
        l.legendY = l.plot.top - topSum - legendGap;
        topSum += l.legend.height + legendGap;
        break;
    case 3:
        l.legendX = l.plot.left - (leftSum + l.legend.width);
        l.legendY = l.plot.top;
        break;
    case 4:
        l.legendX = l.plot.right + rightSum + l.legend.width;
        l.legendY = l.plot.top;
        break;
    case 5:
        l.legendX = (l.plot.left + l.plot.right + rightSum - leftSum - l.legend.width) / 2;
        l.legendY = l.plot.bottom + bottomSum;
        break;
    case 6:
    case 7: {
        // A legend in one row takes no margin: it stands inside the plot,
        // in its upper left (6) or upper right (7) corner, a little off the
        // border so its samples are not drawn over the axis lines.
        const int inset = std::max(2, l.legend.height / 4);
        const int leftmost = l.plot.left + inset;
        l.legendX = legendPosition == 6 ? leftmost : std::max(leftmost, l.plot.right - inset - l.legend.width);
        l.legendY = l.plot.top + inset;
        break;
    }
    default: break;
    }
    l.titleOffset = topSum + l.title.subtitleGap;
    return l;
}
