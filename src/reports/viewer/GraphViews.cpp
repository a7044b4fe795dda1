/*
 * Turns report graph data into what drawing needs: curve points in axis space, data ranges for the
 * axis views, surface colours and bar rectangles in pixels. AutoscaleAxisViews takes views such as
 * BuildAxisViews makes and, for each, merges the ranges of curves, surface columns and flat
 * overlay lines into one SRange before handing it to the view. Curve ranges come from
 * CurveSlotRange, which follows the chained curves. The functions share no state and pass
 * everything through arguments and results.
 */
#include "reports/viewer/GraphViews.h"

#include <algorithm>
#include <cmath>

#include "reports/viewer/CurveDefaults.h"

namespace {

// Running union of ranges. found tells an empty range from a real 0 to 0, so minimum and maximum
// mean nothing until the first Merge.
struct SRange {
    bool found = false;
    double minimum = 0.0;
    double maximum = 0.0;
    void Merge(double lo, double hi)
    {
        // The first range replaces the zeros; comparing with them would turn 5 to 9 into 0 to 9.
        if (!found) {
            minimum = lo;
            maximum = hi;
            found = true;
            return;
        }
        minimum = std::min(minimum, lo);
        maximum = std::max(maximum, hi);
    }
};

// Smallest and largest value of a numeric column, NaN left out. On false (no column, not numeric,
// nothing but NaN) lo and hi keep what the caller had, so they count only after true.
bool ColumnRange(const CDataSetColumn* column, double& lo, double& hi)
{
    if (!column || !column->IsNumeric())
        return false;
    bool any = false;
    for (double v : column->Values()) {
        if (std::isnan(v))
            continue;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    }
    return any;
}

// Range of one slot of a single curve, without its chain. Only slot 1 with a non-empty x column
// takes the paired scan; other slots use their whole column. slot must already be in range, which
// CurveSlotRange tests.
bool OneCurveSlotRange(const CReportGraphData& graph, const CRSGraphCurveData& curve, int slot, double& lo,
                       double& hi)
{
    const CDataSetColumn* column = curve.slots[slot].bound;
    if (!column || column->GetLength() == 0)
        return false;
    const CDataSetColumn* x = curve.slots[0].bound;
    if (slot != 1 || !x || x->GetLength() == 0)
        return ColumnRange(column, lo, hi);
    const CRSGraphAxisData* xAxis = graph.FindAxis(curve.slots[0].axisId);
    if (!xAxis || !x->IsNumeric() || !column->IsNumeric())
        return false;
    double xMin = 0.0, xMax = 0.0;
    ColumnRange(x, xMin, xMax);
    // An automatic end takes the data's own extreme, a fixed end the axis setting. With x data 0
    // to 10, a fixed minimum of 4 and an automatic maximum, only y values at x 4 to 10 count.
    const double a = xAxis->autoMin ? xMin : xAxis->minimum;
    const double b = xAxis->autoMax ? xMax : xAxis->maximum;
    // Sorted, so that ends given in reverse order still enclose the same points.
    const double low = std::min(a, b), high = std::max(a, b);
    bool any = false;
    const std::size_t n = std::min(x->Values().size(), column->Values().size());
    for (std::size_t i = 0; i < n; ++i) {
        const double xv = x->Values()[i];
        const double yv = column->Values()[i];
        // The negated test also drops a NaN x, since comparisons with NaN are false.
        if (std::isnan(yv) || !(xv >= low && xv <= high))
            continue;
        lo = any ? std::min(lo, yv) : yv;
        hi = any ? std::max(hi, yv) : yv;
        any = true;
    }
    return any;
}

} // namespace

// Walks the x and y columns once, up to the shorter, keeping labels, selection and breaks in step
// with the kept points. A missing or non-numeric column makes count 0 and the result empty.
SCurvePoints PrepareCurvePoints(const CRSGraphCurveData& curve, bool xLinear, bool yLinear)
{
    SCurvePoints p;
    const CDataSetColumn* x = curve.slots[0].bound;
    const CDataSetColumn* y = curve.slots[1].bound;
    const std::size_t count =
        x && y && x->IsNumeric() && y->IsNumeric() ? std::min(x->Values().size(), y->Values().size()) : 0;
    const CDataSetColumn* labels = curve.slots[3].used ? curve.slots[3].bound : nullptr;
    const bool withLabels = labels && labels->IsText() && labels->Texts().size() == count;
    const CDataSetColumn* selection = curve.slots[4].used ? curve.slots[4].bound : nullptr;
    if (selection && !selection->IsNumeric())
        selection = nullptr;
    // A working copy, since the indices are lowered as points are dropped and the curve is const.
    std::vector<std::uint32_t> breaks(curve.breaks.begin(), curve.breaks.end());
    for (std::size_t i = 0; i < count; ++i) {
        const double xv = x->Values()[i];
        const double yv = y->Values()[i];
        // Written as negations so that NaN goes the way of zero and negative values on a
        // logarithmic axis. With breaks 2 and 4 and point 1 dropped, kept is 1 and the breaks
        // become 1 and 3.
        if ((!xLinear && !(xv > 0)) || (!yLinear && !(yv > 0))) {
            // Breaks after the dropped point move down with the points; the
            // breaks already moved are compared with the kept index.
            const auto kept = static_cast<std::uint32_t>(p.x.size());
            for (std::uint32_t& b : breaks)
                if (b > kept)
                    --b;
            continue;
        }
        p.x.push_back(xLinear ? xv : std::log10(xv));
        p.y.push_back(yLinear ? yv : std::log10(yv));
        if (withLabels)
            p.labels.push_back(labels->Texts()[i]);
        if (selection)
            p.selected.push_back(i < selection->Values().size() && selection->Values()[i] != 0.0 ? 1 : 0);
    }
    // Dropped points can make breaks meet: 2 and 3 with point 2 dropped both become 2. Sorting
    // comes first because unique only removes equal neighbours.
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    const auto kept = static_cast<std::uint32_t>(p.x.size());
    for (std::uint32_t b : breaks)
        if (b != 0 && b != kept)
            p.breaks.push_back(b);
    return p;
}

bool CurveSlotRange(const CReportGraphData& graph, const CRSGraphCurveData& curve, int slot, double& minimum,
                    double& maximum)
{
    if (slot < 0 || slot >= CRSGraphCurveData::kSlots)
        return false;
    SRange range;
    int depth = 0;
    // The depth limit ends the walk however long the chain is.
    for (const CRSGraphCurveData* c = &curve; c && depth < CRSGraphCurveData::kMaxChainDepth;
         c = c->chained.get(), ++depth) {
        double lo = 0.0, hi = 0.0;
        if (OneCurveSlotRange(graph, *c, slot, lo, hi))
            range.Merge(lo, hi);
    }
    if (!range.found)
        return false;
    // Written only on success; after false the caller's values are unchanged.
    minimum = range.minimum;
    maximum = range.maximum;
    return true;
}

std::vector<std::unique_ptr<CRSGraphAxisView>> BuildAxisViews(CReportGraphData& graph)
{
    std::vector<std::unique_ptr<CRSGraphAxisView>> views;
    // Disabled axes get no view, so a view's index can differ from its axis's index in the graph.
    for (std::size_t i = 0; i < graph.GetAxisCount(); ++i)
        if (CRSGraphAxisData* axis = graph.GetAxisAt(i); axis && axis->IsEnabled())
            views.push_back(std::make_unique<CRSGraphAxisView>(axis));
    return views;
}

void AutoscaleAxisViews(const CReportGraphData& graph, const std::vector<CRSGraphAxisView*>& views,
                        const CDataSetColumnList* columns)
{
    const CRSGraphSurfaceData* surface = graph.GetSurface();
    for (CRSGraphAxisView* view : views) {
        if (!view || !view->GetAxis())
            continue;
        const std::uint32_t id = view->GetAxis()->id;
        SRange range;
        for (std::size_t c = 0; c < graph.GetCurveCount(); ++c) {
            const CRSGraphCurveData* curve = graph.GetCurveAt(c);
            if (!curve || !curve->visible)
                continue;
            // Slot 3 is left out: it holds the point labels, which have no range.
            for (int slot : {0, 1, 2, 4}) {
                if (!curve->slots[slot].used || curve->slots[slot].axisId != id)
                    continue;
                double lo = 0.0, hi = 0.0;
                if (CurveSlotRange(graph, *curve, slot, lo, hi))
                    range.Merge(lo, hi);
            }
        }
        if (surface && columns) {
            const SSurfaceColumns cols = ResolveSurfaceColumns(*surface, *columns);
            const auto axisOf = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
            double lo = 0.0, hi = 0.0;
            if (axisOf(surface->values[0]) == id && ColumnRange(cols.x, lo, hi))
                range.Merge(lo, hi);
            if (axisOf(surface->values[1]) == id)
                for (const CDataSetColumn* layer : cols.layers)
                    if (ColumnRange(layer, lo, hi))
                        range.Merge(lo, hi);
            // Whatever was merged for this axis so far is discarded here. Overlay lines are looked
            // at afterwards and can still widen it.
            if (axisOf(surface->values[2]) == id) {
                // The depth axis spans the z values, or the layers 1 to n.
                range.found = false;
                if (ColumnRange(cols.z, lo, hi))
                    range.Merge(lo, hi);
                else
                    range.Merge(1.0, static_cast<double>(cols.layers.size()));
            }
        }
        for (std::size_t o = 0; o < graph.GetOverlayCount(); ++o) {
            const CRSGraphOverlayData* overlay = graph.GetOverlayAt(o);
            if (!overlay || !overlay->visible || overlay->type != CRSGraphOverlayData::kLine ||
                static_cast<std::uint32_t>(overlay->yAxis) != id)
                continue;
            // A line without slope has the height of coefficient 0, which serves as both ends. A
            // sloping line leaves the axis alone.
            if (overlay->line.GetDegree() < 2 && overlay->line.GetCoefficient(1) == 0.0)
                range.Merge(overlay->line.GetCoefficient(0), overlay->line.GetCoefficient(0));
        }
        if (!range.found) {
            // A logarithmic axis cannot begin at 0, so both ends become 1.
            range.minimum = view->IsLinear() ? 0.0 : 1.0;
            range.maximum = 1.0;
        }
        view->SetDataRange(range.minimum, range.maximum);
    }
}

ReportColor SurfaceColour(double highest, double minimum, double maximum)
{
    int c = 0;
    // Tested first, so when minimum equals maximum a value at that level gets the top colour.
    if (highest >= maximum)
        c = 255;
    else if (highest <= minimum || !(maximum > minimum))
        c = 0;
    else
        c = std::clamp(static_cast<int>(255.0 * (highest - minimum) / (maximum - minimum)), 0, 255);
    // Two ramps meet at blue. On a range of 0 to 10 a value of 5 gives c = 127 and (0, 1, 254); c
    // = 128 gives (0, 0, 255) and c = 255 ends at (254, 0, 1).
    if (c < 128)
        return MakeReportColor(0, static_cast<unsigned>(255 - 2 * c), static_cast<unsigned>(2 * c));
    return MakeReportColor(static_cast<unsigned>(2 * c - 256), 0, static_cast<unsigned>(511 - 2 * c));
}

std::vector<std::size_t> MarkingPoints(std::size_t count)
{
    if (count == 0)
        return {};
    // 8 points give 2, 4 and 6. The indices stay below count, but short curves repeat them: 2
    // points give 0, 1 and 1.
    return {count / 4, count / 2, 3 * count / 4};
}

std::vector<SPixelRect> BarRects(const std::vector<int>& x, const std::vector<int>& y,
                                 const std::vector<std::uint32_t>& breaks, int baseline, const SPixelRect& plot)
{
    const std::size_t n = std::min(x.size(), y.size());
    std::vector<SPixelRect> bars;
    if (n == 0)
        return bars;
    // std::clamp needs its bounds in order, so the plot's edges are sorted first. A baseline
    // outside the plot moves to the nearest edge.
    const int lo = std::min(plot.left, plot.right), hi = std::max(plot.left, plot.right);
    const int top = std::min(plot.top, plot.bottom), bottom = std::max(plot.top, plot.bottom);
    const int base = std::clamp(baseline, top, bottom);
    auto bar = [&](int left, int right, std::size_t i) {
        left = std::clamp(left, lo, hi);
        right = std::clamp(right, lo, hi);
        // Points closer than a pixel, or bars clamped onto an edge, would otherwise have no width.
        if (right <= left)
            right = left + 1;
        const int yv = std::clamp(y[i], top, bottom);
        bars.push_back({left, std::min(yv, base), right, std::max(yv, base)});
    };
    if (n == 1) {
        bar(lo, hi, 0);
        return bars;
    }
    // The parts between breaks.
    std::vector<std::size_t> starts = {0};
    // Each part runs from one start to the next, with n closing the last. Asking for b above the
    // last start passes over 0, duplicates and entries out of order, so no part is empty.
    for (std::uint32_t b : breaks)
        if (b > starts.back() && b < n)
            starts.push_back(b);
    starts.push_back(n);
    for (std::size_t p = 0; p + 1 < starts.size(); ++p) {
        const std::size_t s = starts[p], e = starts[p + 1];
        // A lone point has no neighbour in its part; the formulas below would read one from
        // another part or beyond the vector.
        if (e - s == 1) {
            bar(x[s] - 1, x[s] + 1, s);
            continue;
        }
        for (std::size_t i = s; i < e; ++i) {
            int left = 0, right = 0;
            if (i == s) {
                // The outer edge mirrors the inner one: for x 10, 20 and 40 the bars run 5 to 15,
                // 15 to 30 and 30 to 50.
                left = (3 * x[i] - x[i + 1]) / 2;
                right = (x[i] + x[i + 1]) / 2;
            } else if (i + 1 == e) {
                left = (x[i - 1] + x[i]) / 2;
                right = (3 * x[i] - x[i - 1]) / 2;
            } else {
                left = (x[i - 1] + x[i]) / 2;
                right = (x[i] + x[i + 1]) / 2;
            }
            // Points that run from right to left give the edges in reverse.
            if (left > right)
                std::swap(left, right);
            bar(left, right, i);
        }
    }
    return bars;
}
