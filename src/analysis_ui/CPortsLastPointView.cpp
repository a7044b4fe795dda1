/*
 * Lays the last point of the listed ports out as a table of text cells and paints them. The
 * strings are gathered by column first, since the column edges are worked out from the contents,
 * and are then turned into cells row by row. Draw repeats the layout at each paint from the
 * current status data and view width.
 */
#include "analysis_ui/CPortsLastPointView.h"

#include "analysis_ui/StatusColumns.h"
#include "foundation/CFormat.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"

#include <algorithm>
#include <array>

namespace {
enum : int { kTextPortCaption = 8206, kTextSampleCaption = 8208, kTextIdleCaption = 8209 };

// Points, pressure, relative pressure, quantity, Po and time: the last
// point's six values.
std::array<CStr, 6> PointOf(const CGasAdsStatusData::SPortData& d)
{
    // The order matters: value c lands in column c + 1, under the caption of that index.
    return {d.countsText, d.pressureText, d.relativeText, d.quantityText, d.poText, d.timeText};
}
} // namespace

std::vector<CPortsLastPointView::SCell> CPortsLastPointView::LayOut(int width) const
{
    return LayOutPorts(GetData(), GetData().GetListedPorts(), width);
}

std::vector<CPortsLastPointView::SCell> CPortsLastPointView::LayOutPorts(const CGasAdsStatusData& data,
                                                                         const std::vector<int>& ports, int width)
{
    const ui::STextMetrics m = ui::GetDialogTextMetrics();
    const int lh = std::max(1, m.height + m.externalLeading);
    const int cw = std::max(1, m.aveCharWidth);
    // One port that shows a run switches the whole table to the six values; the messages appear
    // only while no listed port does.
    bool started = false;
    for (int port : ports)
        if (const CGasAdsStatusData::SPortData* d = data.GetPort(port))
            started = started || d->ShowsRun();

    // The port numbers' column, then the sample's and either the six values'
    // columns or one column for the message.
    const CStr portCaption(kTextPortCaption);
    int portWidth = ui::GetDialogTextWidth(portCaption);
    for (int port : ports)
        portWidth = std::max(portWidth, ui::GetDialogTextWidth((CFormat(u"%d"_s) % (port + 1)).Str()));
    const int left = cw;
    // In a very narrow view the limits collapse to left instead of crossing: width 10 with cw 8
    // gives right = 8, not 2.
    const int right = std::max(left, width - cw);
    const int rowLeft = std::min(right, left + portWidth + cw);
    const std::array<CStr, 7> captions = CGasAdsStatusData::GetCaptions();
    std::vector<std::vector<CStr>> columns(started ? 7 : 2);
    columns[0].push_back(CStr(kTextSampleCaption));
    columns[1].push_back(started ? captions[1] : CStr(kTextIdleCaption));
    if (started)
        for (std::size_t c = 2; c < 7; ++c)
            columns[c].push_back(captions[c]);
    for (int port : ports) {
        const CGasAdsStatusData::SPortData* d = data.GetPort(port);
        // The row loop at the end skips the same ports, which keeps its line numbers in step with
        // these columns.
        if (!d)
            continue;
        columns[0].push_back(d->ShownSample());
        if (started) {
            const std::array<CStr, 6> point = PointOf(*d);
            for (std::size_t c = 0; c < 6; ++c)
                columns[c + 1].push_back(point[c]);
        } else {
            columns[1].push_back(d->message);
        }
    }
    // One edge more than there are columns is needed, as the last column reads edges[c + 1] as its
    // right end.
    const std::vector<int> edges = StatusColumnEdges(rowLeft, right, 2 * cw, columns);

    std::vector<SCell> cells;
    int top = kMarginPixels / 2;
    const auto row = [&](const CStr& first, std::size_t line) {
        cells.push_back({FitStatusText(first, rowLeft - left), ui::SRect{left, top, rowLeft, top + lh}});
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const int x0 = edges[c];
            // The gap stays clear of the next column's text.
            const int x1 = c + 1 < columns.size() ? edges[c + 1] - cw : edges[c + 1];
            // With edges 100 and 180 and cw 8, the text is fitted to 72 pixels and its cell ends
            // at 172.
            cells.push_back({FitStatusText(columns[c][line], x1 - x0), ui::SRect{x0, top, x1, top + lh}});
        }
        top += lh;
    };
    row(portCaption, 0);
    std::size_t line = 1;
    for (int port : ports)
        if (data.GetPort(port))
            row((CFormat(u"%d"_s) % (port + 1)).Str(), line++);
    return cells;
}

void CPortsLastPointView::Draw(ui::IPainter& painter, int width, int)
{
    painter.SetTransparentBackground(true);
    painter.SetTextColour(GetTextColour());
    for (const SCell& cell : LayOut(width))
        painter.DrawText(cell.rect, cell.text, ui::kTextSingleLine);
}

CKVFrameInterface* MakePortsLastPointView(CInstrumentSystemBase* system, CKVViewFrame* frame)
{
    const CStatusDrawView::SSource source = CStatusDrawView::SourceOf(system);
    CKVFrameInterface* view = new CPortsLastPointView(frame, source.instrument, source.portCount, source.colours);
    return view;
}
