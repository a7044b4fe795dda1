#include "analysis_ui/CFullStatusView.h"

#include "analysis_ui/StatusColumns.h"

#include "foundation/CFormat.h"
#include "platform/ui/Windows.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {
enum : int { kTextSampleLabel = 8205, kTextMessageLabel = 8218, kTextFirstPhase = 8219 };

std::array<CStr, 7> ValuesOf(const CGasAdsStatusData::SPortData& d)
{
    return {d.stateText, d.countsText, d.pressureText, d.relativeText, d.quantityText, d.poText, d.timeText};
}

// The seven columns in bands (one when the window is wide enough), each
// column fitted to its caption and every listed port's values: a narrow
// (tiled) window puts the columns that do not fit on further rows instead
// of running one caption into the next.
std::vector<SStatusColumnBand> ColumnBands(int left, int right, int gap, const std::array<CStr, 7>& captions,
                                           const CGasAdsStatusData& data)
{
    std::vector<std::vector<CStr>> columns;
    columns.reserve(captions.size());
    for (const CStr& caption : captions)
        columns.push_back({caption});
    for (int port : data.GetListedPorts())
        if (const CGasAdsStatusData::SPortData* d = data.GetPort(port)) {
            const std::array<CStr, 7> values = ValuesOf(*d);
            for (std::size_t c = 0; c < 7; ++c)
                columns[c].push_back(values[c]);
        }
    return StatusColumnBands(left, right, gap, columns);
}
} // namespace

void CFullStatusView::Draw(ui::IPainter& painter, int width, int height)
{
    const ui::STextMetrics m = ui::GetDialogTextMetrics();
    const int lh = std::max(1, m.height + m.externalLeading);
    const int cw = std::max(1, m.aveCharWidth);
    painter.SetTransparentBackground(true);
    painter.SetTextColour(ui::SColour{0, 0, 0});
    int top = lh / 2;
    const int left = 2 * cw;
    const int right = width - 2 * cw;
    const int x0 = left + 3 * cw;
    const std::array<CStr, 7> captions = CGasAdsStatusData::GetCaptions();
    const std::vector<SStatusColumnBand> bands = ColumnBands(left, right, 2 * cw, captions, GetData());
    const int valueLeft = bands.front().edges.size() > 2 ? bands.front().edges[1] : left + 10 * cw;
    for (int port : GetData().GetListedPorts()) {
        const CGasAdsStatusData::SPortData* d = GetData().GetPort(port);
        if (!d || top >= height)
            break;
        painter.DrawText(ui::SRect{left, top, x0, top + 2 * lh}, (CFormat(u"%d:"_s) % (port + 1)).Str(),
                         ui::kTextSingleLine);
        // Four phases: those before the current one full, the current one
        // at its percentage.
        const int boxWidth = std::max(1, (right - x0) / 4);
        for (int k = 0; k < 4; ++k) {
            const ui::SRect box{x0 + k * boxWidth, top, x0 + (k + 1) * boxWidth, top + 2 * lh};
            int percent = 0;
            if (d->state > 0)
                percent = k < d->state ? 100 : k == d->state ? d->percent : 0;
            const ui::SColour colour = d->error ? ui::SColour{255, 0, 0} : ui::SColour{0, 160, 0};
            DrawProgressBar(painter, box, colour, CStr(kTextFirstPhase + k), d->error ? 100 : percent);
        }
        top += 2 * lh + cw / 4;
        painter.DrawText(ui::SRect{left, top, valueLeft, top + lh}, CStr(kTextSampleLabel), ui::kTextSingleLine);
        painter.DrawText(ui::SRect{valueLeft, top, right, top + lh}, d->sampleName, ui::kTextSingleLine);
        top += lh + cw / 4;
        const std::array<CStr, 7> values = ValuesOf(*d);
        for (const SStatusColumnBand& band : bands) {
            for (std::size_t k = 0; k + 1 < band.edges.size(); ++k) {
                const std::size_t c = band.first + k;
                const ui::SRect caption{band.edges[k], top, band.edges[k + 1], top + lh};
                painter.DrawText(caption, captions[c], ui::kTextSingleLine);
                painter.DrawText(ui::SRect{caption.left, top + lh, caption.right, top + 2 * lh}, values[c],
                                 ui::kTextSingleLine);
            }
            top += 2 * lh;
        }
        top += lh / 2 + 1;
        painter.DrawText(ui::SRect{left, top, left + 10 * cw, top + lh}, CStr(kTextMessageLabel), ui::kTextSingleLine);
        painter.DrawText(ui::SRect{left + 10 * cw + 2, top, right, top + lh}, d->message, ui::kTextSingleLine);
        top += lh + 10;
    }
}

CKVFrameInterface* MakeFullStatusView(CInstrumentSystemBase* system, CKVViewFrame* frame)
{
    const CStatusDrawView::SSource source = CStatusDrawView::SourceOf(system);
    CKVFrameInterface* view = new CFullStatusView(frame, source.instrument, source.portCount);
    return view;
}
