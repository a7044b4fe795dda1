/*
 * Turns drags, menu commands and dialog values into changes to a graph's curve and axis records,
 * with no window involved. The menu builders and the command lookup share one walk over the
 * curves, so a command number leads back to its curve only while visibility and data are as they
 * were when the menu was built. The axis functions read pixel positions through the views and
 * write the result into the axis records behind them. The dialog functions work in pairs: one
 * copies a record into a plain state, the other narrows the edited values and writes them back.
 */
#include "reports/viewer/GraphInteraction.h"

#include <algorithm>
#include <cmath>

#include "reports/framework/CReportGraphData.h"
#include "reports/viewer/GraphAxisView.h"
#include "reports/viewer/ReportFonts.h"

bool IsZoomBand(int width, int height)
{
    // The sign is dropped, so a drag up or to the left counts like one down or to the right: -5 by
    // 5 zooms, 40 by 4 does not.
    return std::abs(width) > 4 && std::abs(height) > 4;
}

namespace {

bool IsShownCurve(const CRSGraphCurveData& curve)
{
    return curve.visible != 0;
}

// Hands each curve to visit with its index in the graph and its number within its own group.
// Curves that are visible, hidden and visible get the numbers 0, 0 and 1. Menus and lookup must
// both number through here, or a command would reach the wrong curve.
template <class F>
void ForEachMenuCurve(const CReportGraphData& graph, F&& visit)
{
    int hidden = 0, shown = 0;
    for (std::size_t i = 0; i < graph.GetCurveCount(); ++i) {
        const CRSGraphCurveData* curve = graph.GetCurveAt(i);
        // Skipped before the counting, so a curve without data uses up no number.
        if (curve == nullptr || curve->IsEmpty(true))
            continue;
        if (IsShownCurve(*curve))
            visit(i, *curve, true, shown++);
        else
            visit(i, *curve, false, hidden++);
    }
}

} // namespace

std::vector<SGraphMenuItem> BuildCurveToggleMenu(const CReportGraphData& graph)
{
    std::vector<SGraphMenuItem> items;
    ForEachMenuCurve(graph, [&](std::size_t i, const CRSGraphCurveData& curve, bool shown, int n) {
        // The number n has to stay below 100, the size of the block FindCurveOfCommand accepts for
        // each command.
        items.push_back({static_cast<unsigned>((shown ? kCmdGraphHideCurve : kCmdGraphShowCurve) + n), curve.title,
                         shown, i});
    });
    return items;
}

std::vector<SGraphMenuItem> BuildCurveDialogMenu(const CReportGraphData& graph)
{
    std::vector<SGraphMenuItem> items;
    ForEachMenuCurve(graph, [&](std::size_t i, const CRSGraphCurveData& curve, bool shown, int n) {
        // The number counts visible curves just as the hide commands do, so 34201 and 34301 mean
        // the same curve.
        if (shown)
            items.push_back({static_cast<unsigned>(kCmdGraphCurveDialog + n), curve.title, false, i});
    });
    return items;
}

CRSGraphCurveData* FindCurveOfCommand(const CReportGraphData& graph, unsigned command)
{
    CRSGraphCurveData* found = nullptr;
    const bool show = command >= kCmdGraphShowCurve && command < kCmdGraphShowCurve + 100;
    const bool hide = command >= kCmdGraphHideCurve && command < kCmdGraphHideCurve + 100;
    const bool dialog = command >= kCmdGraphCurveDialog && command < kCmdGraphCurveDialog + 100;
    if (!show && !hide && !dialog)
        return nullptr;
    // The three bases are multiples of 100, so the remainder is the number within the group: 34203
    // gives 3.
    const int wanted = static_cast<int>(command % 100);
    ForEachMenuCurve(graph, [&](std::size_t i, const CRSGraphCurveData&, bool shown, int n) {
        // A show command looks among the hidden curves, hide and dialog commands among the visible
        // ones. Numbers are unique within a group, so at most one curve matches.
        if (n == wanted && shown == !show)
            found = graph.GetCurveAt(i);
    });
    return found;
}

std::vector<CRSGraphAxisView*> NumberGraphAxes(const std::vector<CRSGraphAxisView*>& views)
{
    // A view's place in this list is its number; null views are dropped and take none.
    std::vector<CRSGraphAxisView*> numbered;
    for (CRSGraphAxisView* v : views)
        if (v != nullptr && v->IsVertical())
            numbered.push_back(v);
    for (CRSGraphAxisView* v : views)
        if (v != nullptr && v->IsHorizontal())
            numbered.push_back(v);
    for (CRSGraphAxisView* v : views)
        if (v != nullptr && v->IsDepth())
            numbered.push_back(v);
    return numbered;
}

void ZoomAxesToBand(const std::vector<CRSGraphAxisView*>& views, int x0, int y0, int x1, int y1)
{
    for (CRSGraphAxisView* v : views) {
        // A view without an axis record has nowhere to store the range.
        if (v == nullptr || v->IsDepth() || v->GetAxis() == nullptr)
            continue;
        const double a = v->PixelToValue(v->IsHorizontal() ? x0 : y0);
        const double b = v->PixelToValue(v->IsHorizontal() ? x1 : y1);
        CRSGraphAxisData& axis = *v->GetAxis();
        // The band may be dragged either way and pixel rows grow downward, so the first value can
        // be the larger one.
        axis.minimum = std::min(a, b);
        axis.maximum = std::max(a, b);
        // With both marks cleared the ends count as fixed, and ReadAxisDialog shows these numbers
        // instead of the view's range.
        axis.autoMin = 0;
        axis.autoMax = 0;
    }
}

void AutoScaleAxes(const std::vector<CRSGraphAxisView*>& views)
{
    for (CRSGraphAxisView* v : views) {
        if (v == nullptr || v->IsDepth() || v->GetAxis() == nullptr)
            continue;
        // Only the marks change; the last fixed minimum and maximum stay in the record.
        v->GetAxis()->autoMin = 1;
        v->GetAxis()->autoMax = 1;
    }
}

double PinnedPickValue(const CRSGraphAxisView& axis, int x, int plotLeft, int plotRight)
{
    // The plot's sides are sorted first because std::clamp needs its lower bound first. With a
    // plot from 60 to 400, a drag to 500 gives the value at 400.
    return axis.PixelToValue(std::clamp(x, std::min(plotLeft, plotRight), std::max(plotLeft, plotRight)));
}

int NearestMarkablePoint(const std::vector<std::pair<int, int>>& points, int x, int y, int plotLeft, int plotTop,
                         int plotRight, int plotBottom)
{
    constexpr int kReach = 9;
    int best = -1;
    long long bestDistance = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The squares are formed in 64 bits, so a point far outside the window does not overflow
        // them.
        const long long dx = points[i].first - x, dy = points[i].second - y;
        const long long d = dx * dx + dy * dy;
        // The strict comparison keeps the earlier of two points equally far away.
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    if (best < 0)
        return -1;
    const auto [px, py] = points[static_cast<std::size_t>(best)];
    const bool inside = px >= std::min(plotLeft, plotRight) && px <= std::max(plotLeft, plotRight) &&
                        py >= std::min(plotTop, plotBottom) && py <= std::max(plotTop, plotBottom);
    // Only the nearest point is tested, with no second choice. The reach is a square: a point 9
    // pixels right and 9 down still counts.
    return inside && std::abs(px - x) <= kReach && std::abs(py - y) <= kReach ? best : -1;
}

void RangeWindowPreset(double low, double high, bool logarithmic, double& minimum, double& maximum)
{
    // A logarithmic scale has no place for 0, so a range of 0 to 50 becomes 50 to 50.
    if (logarithmic && low == 0.0)
        low = high;
    minimum = low;
    maximum = high;
}

int PenStyleIndex(int style)
{
    return style >= 1 && style <= 4 ? style : 0;
}

SAxisDialogState ReadAxisDialog(const CRSGraphAxisData& axis, const CRSGraphAxisView* view)
{
    SAxisDialogState s;
    s.autoMaximum = axis.autoMax != 0;
    s.autoMinimum = axis.autoMin != 0;
    s.reversed = IsAxisReversed(axis);
    // The view's ends are plain values on either kind of axis.
    s.maximum = s.autoMaximum && view != nullptr && view->IsScaled() ? view->GetMaximum() : axis.maximum;
    // Each end decides for itself, so an automatic maximum can stand beside a fixed minimum.
    // Without a scaled view the stored number is used.
    s.minimum = s.autoMinimum && view != nullptr && view->IsScaled() ? view->GetMinimum() : axis.minimum;
    s.title = axis.title;
    s.scale = axis.linear != 0 ? 0 : 1;
    s.majorGrid = axis.majorGrid;
    s.minorGrid = axis.minorGrid;
    return s;
}

void ApplyAxisDialog(const SAxisDialogState& s, CRSGraphAxisData& axis)
{
    axis.title = s.title;
    // Clamped before the narrowing to a byte, where 256 would otherwise turn into 0; here it
    // becomes 2.
    axis.majorGrid = static_cast<std::uint8_t>(std::clamp(s.majorGrid, 0, 2));
    axis.minorGrid = static_cast<std::uint8_t>(std::clamp(s.minorGrid, 0, 2));
    axis.autoMax = s.autoMaximum ? 1 : 0;
    axis.autoMin = s.autoMinimum ? 1 : 0;
    SetAxisReversed(axis, s.reversed);
    // Stored for an automatic end too, so the record then holds the number the dialog had.
    axis.maximum = s.maximum;
    axis.minimum = s.minimum;
    axis.linear = s.scale == 0 ? 1 : 0;
}

SCurveDialogState ReadCurveDialog(const CRSGraphCurveData& c)
{
    SCurveDialogState s;
    s.title = c.title;
    s.drawType = c.drawType;
    s.symbol = c.symbol;
    // Several names differ between dialog and curve: line mode is markerMode, label position
    // fourthStyle, fill colour symbolColor and pattern extraColor. ApplyCurveDialog must keep the
    // same pairs.
    s.lineMode = c.markerMode;
    s.labelPosition = c.fourthStyle;
    s.lineColour = c.lineColor;
    s.penStyle = PenStyleIndex(c.lineStyle);
    s.fillColour = c.symbolColor;
    s.pattern = ComboIndexForFillHatch(c.extraColor);
    // Read only to enable the label position; ApplyCurveDialog does not write it back.
    s.hasLabels = c.slots[3].used != 0;
    s.defaultPattern = c.switchA != 0;
    s.defaultWidth = c.switchB != 0;
    s.width = c.styleValue;
    return s;
}

void ApplyCurveDialog(const SCurveDialogState& s, CRSGraphCurveData& c)
{
    c.title = s.title;
    c.SetDrawType(static_cast<std::uint8_t>(s.drawType));
    c.SetSymbol(static_cast<std::uint8_t>(s.symbol));
    c.SetMarkerMode(static_cast<std::uint8_t>(s.lineMode));
    c.fourthStyle = static_cast<std::uint8_t>(s.labelPosition);
    c.SetLineColor(s.lineColour);
    c.SetSymbolColor(s.fillColour);
    c.SetLineStyle(PenStyleIndex(s.penStyle));
    c.SetExtraColor(FillHatchForComboIndex(s.pattern));
    c.SetSwitchA(s.defaultPattern ? 1 : 0);
    c.SetSwitchB(s.defaultWidth ? 1 : 0);
    // Widths outside 1 to 9 go to the nearer end: 0 is stored as 1, 12 as 9.
    c.SetStyleValue(static_cast<std::uint16_t>(std::clamp(s.width, 1, 9)));
}

SCurveDialogEnables CurveDialogEnables(const SCurveDialogState& s, bool defaultWidthIsOne)
{
    SCurveDialogEnables e;
    // Draw type 3 counts as both line and symbols, so it enables the controls of both.
    const bool line = s.drawType == 1 || s.drawType == 3;
    const bool symbols = s.drawType == 2 || s.drawType == 3;
    const bool bars = s.drawType == 0;
    // The pen style can be chosen only for a line of width 1. With the default width ticked, the
    // default style's width decides and s.width is ignored.
    const bool thin = line && (s.defaultWidth ? defaultWidthIsOne : s.width == 1);
    e.lineMode = line;
    e.symbol = symbols;
    e.lineColour = line || symbols;
    e.penStyle = thin;
    e.defaultPattern = bars;
    e.pattern = bars && !s.defaultPattern;
    e.defaultWidth = line || symbols;
    e.width = (line || symbols) && !s.defaultWidth;
    e.labelPosition = s.hasLabels;
    return e;
}
