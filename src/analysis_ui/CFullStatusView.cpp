#include "analysis_ui/CFullStatusView.h"

#include "analysis_ui/StatusColumns.h"

#include "foundation/CFormat.h"
#include "platform/ui/Windows.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {
enum : int { kTextSampleLabel = 8205, kTextMessageLabel = 8218, kTextFirstPhase = 8219, kTextErrorMessage = 8225 };

// The phases' colours: green, navy, yellow, grey; dark red after an error.
constexpr std::array<ui::SColour, 4> kPhaseColours = {ui::SColour{0, 128, 0}, ui::SColour{0, 0, 128},
                                                      ui::SColour{230, 230, 20}, ui::SColour{90, 90, 90}};
constexpr ui::SColour kErrorColour{192, 0, 0};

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

std::array<int, 5> PhaseBoxEdges(int left, int right, bool showThirdPhase)
{
    if (showThirdPhase) {
        const int h = (right - left) / 5;
        return {left, left + h, left + static_cast<int>(3.3 * h), left + 4 * h, right};
    }
    const int h = (right - left) / 4;
    return {left, left + h, left + 3 * h, left + 3 * h, right};
}

std::array<int, 5> PhaseBoxEdges(int left, int right, bool showThirdPhase, const std::array<int, 4>& least)
{
    const std::array<int, 5> nominal = PhaseBoxEdges(left, right, showThirdPhase);
    std::array<int, 4> width{};
    std::array<int, 4> need{};
    long long surplus = 0;
    long long deficit = 0;
    long long needed = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        width[k] = nominal[k + 1] - nominal[k];
        // A box not shown (zero wide) needs nothing.
        need[k] = width[k] > 0 ? std::max(0, least[k]) : 0;
        needed += need[k];
        if (width[k] > need[k])
            surplus += width[k] - need[k];
        else
            deficit += need[k] - width[k];
    }
    if (deficit == 0)
        return nominal;
    const long long room = right - left;
    if (room < needed) {
        // Too narrow for every label: shares by the least widths.
        for (std::size_t k = 0; k < 4; ++k)
            width[k] = needed > 0 ? static_cast<int>(need[k] * room / needed) : 0;
    } else {
        const long long spare = surplus - deficit;
        for (std::size_t k = 0; k < 4; ++k)
            width[k] = width[k] > need[k] ? need[k] + static_cast<int>((width[k] - need[k]) * spare / surplus)
                                          : need[k];
    }
    std::array<int, 5> edges{};
    edges[0] = left;
    for (std::size_t k = 0; k < 4; ++k)
        edges[k + 1] = edges[k] + width[k];
    // Rounding left over goes to the last box.
    edges[4] = right;
    return edges;
}

namespace {
// Each phase box's least width: its label and a character's margin on
// either side.
std::array<int, 4> PhaseLabelWidths(const std::function<int(const CStr&)>& measure, int cw)
{
    std::array<int, 4> least{};
    for (int k = 0; k < 4; ++k)
        least[static_cast<std::size_t>(k)] = measure(CStr(kTextFirstPhase + k)) + 2 * cw;
    return least;
}
} // namespace

int CFullStatusView::GetLeastWidth() const
{
    const int cw = std::max(1, ui::GetDialogTextMetrics().aveCharWidth);
    const std::array<int, 4> least = PhaseLabelWidths([](const CStr& text) { return ui::GetDialogTextWidth(text); },
                                                      cw);
    // The margins Draw keeps: two characters either side, three for the
    // port's number; the third phase's box counts (a port may show it).
    int width = 7 * cw;
    for (int w : least)
        width += w;
    return width;
}

CStr ShownMessage(const CGasAdsStatusData::SPortData& port)
{
    if (!port.sampleName.IsEmpty() && port.error)
        return (FormatFromResource(kTextErrorMessage) % port.message).Str();
    return port.message;
}

void CFullStatusView::Draw(ui::IPainter& painter, int width, int height)
{
    const ui::STextMetrics m = ui::GetDialogTextMetrics();
    const int lh = std::max(1, m.height + m.externalLeading);
    const int cw = std::max(1, m.aveCharWidth);
    painter.SetTransparentBackground(true);
    painter.SetTextColour(GetTextColour());
    int top = lh / 2;
    const int left = 2 * cw;
    const int right = width - 2 * cw;
    const int x0 = left + 3 * cw;
    const std::array<CStr, 7> captions = CGasAdsStatusData::GetCaptions();
    const std::vector<SStatusColumnBand> bands = ColumnBands(left, right, 2 * cw, captions, GetData());
    const int valueLeft = bands.front().edges.size() > 2 ? bands.front().edges[1] : left + 10 * cw;
    // A narrow (tiled) window keeps every phase box's label whole.
    const std::array<int, 4> labelWidths = PhaseLabelWidths(
        [&painter](const CStr& text) { return painter.MeasureTextWidth(text); }, cw);
    for (int port : GetData().GetListedPorts()) {
        const CGasAdsStatusData::SPortData* d = GetData().GetPort(port);
        if (!d || top >= height)
            break;
        painter.DrawText(ui::SRect{left, top, x0, top + 2 * lh}, (CFormat(u"%d:"_s) % (port + 1)).Str(),
                         ui::kTextSingleLine);
        // Four phases: those before the current one full, the current one
        // at its percentage, each in its own colour (all dark red after an
        // error, filled as they stood). The third phase's box shows only for
        // a port that asks for it; otherwise the second takes its room.
        const std::array<int, 5> edges = PhaseBoxEdges(x0, right, d->showThirdPhase, labelWidths);
        for (int k = 0; k < 4; ++k) {
            const ui::SRect box{edges[k], top, edges[k + 1], top + 2 * lh};
            if (box.Width() <= 0)
                continue;
            const int percent = CGasAdsStatusData::PhaseFill(d->state, k, d->percent);
            const ui::SColour colour = d->error ? kErrorColour : kPhaseColours[k];
            DrawProgressBar(painter, box, colour, CStr(kTextFirstPhase + k), percent);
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
        // The message in a frame, wrapped: two lines for a long one.
        const ui::SRect frame{left + 10 * cw, top, right, top + 2 * lh + 2};
        painter.SetPen(GetTextColour());
        painter.DrawLine(frame.left, frame.top, frame.right - 1, frame.top);
        painter.DrawLine(frame.right - 1, frame.top, frame.right - 1, frame.bottom - 1);
        painter.DrawLine(frame.right - 1, frame.bottom - 1, frame.left, frame.bottom - 1);
        painter.DrawLine(frame.left, frame.bottom - 1, frame.left, frame.top);
        painter.DrawText(ui::SRect{frame.left + 2, frame.top + 1, frame.right - 2, frame.bottom - 1}, ShownMessage(*d),
                         ui::kTextWordBreak);
        top = frame.bottom + 10;
    }
}

CKVFrameInterface* MakeFullStatusView(CInstrumentSystemBase* system, CKVViewFrame* frame)
{
    const CStatusDrawView::SSource source = CStatusDrawView::SourceOf(system);
    CKVFrameInterface* view = new CFullStatusView(frame, source.instrument, source.portCount, source.colours);
    return view;
}
