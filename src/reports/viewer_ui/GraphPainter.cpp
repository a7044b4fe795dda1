/*
 * Draws a report graph in three stages that share the painter's members. BuildViews makes axis and
 * curve views from the graph record and settles the axis ranges. Layout restores those ranges,
 * places the plot in a rectangle and may widen the ranges for point labels. Draw then paints axes
 * and grids, titles, curves, overlays, surface, legend and front frame, and does nothing until a
 * Layout has followed the last build. Curve views hold plain pointers to axis views and curve
 * records, so they must not outlive either.
 */
#include "reports/viewer_ui/GraphPainter.h"

#include <QPainter>
#include <QPolygon>
#include <QRectF>

// Qt's "slots" keyword would swallow the curve record's slot table.
#pragma push_macro("slots")
#undef slots

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "calc/CXYInterpolator.h"
#include "reports/viewer/CurveDefaults.h"
#include "reports/viewer/ReportFonts.h"
#include "reports/viewer_ui/DrawnTextProbe.h"
#include "reports/viewer_ui/PaintDeviceMetrics.h"

namespace {

QColor GraphQColor(ReportColor c)
{
    return QColor(static_cast<int>(ColorRed(c)), static_cast<int>(ColorGreen(c)), static_cast<int>(ColorBlue(c)));
}

QColor GraphQColor(std::int32_t c) { return GraphQColor(static_cast<ReportColor>(c)); }

// Pen styles 0 to 4: solid, dash, dot, dash-dot, dash-dot-dot.
Qt::PenStyle GraphPenStyle(std::int32_t style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// Hatch -1 (or 255, the older code) solid; 0 to 5 horizontal, vertical,
// falling and rising diagonals, cross, diagonal cross.
QBrush GraphFillBrush(std::int32_t hatch, const QColor& colour)
{
    // Values outside 0 to 5 reach the default, so an unknown hatch still gives a filled area.
    switch (hatch) {
    case 0: return QBrush(colour, Qt::HorPattern);
    case 1: return QBrush(colour, Qt::VerPattern);
    case 2: return QBrush(colour, Qt::FDiagPattern);
    case 3: return QBrush(colour, Qt::BDiagPattern);
    case 4: return QBrush(colour, Qt::CrossPattern);
    case 5: return QBrush(colour, Qt::DiagCrossPattern);
    default: return QBrush(colour, Qt::SolidPattern);
    }
}

// Right and bottom become a width and a height: left 10 and right 110 give 100. An outline drawn
// on this with a one-pixel pen has its right line at x 110, the column an axis at r.right uses.
QRect GraphQRect(const SPixelRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

} // namespace

// The symbol shapes in units of half the width of "A" (y grows downwards).
void DrawGraphSymbol(QPainter& p, int symbol, int x, int y, int unit)
{
    // Offsets are -1, 0 or 1, scaled by unit. With x 100 and unit 4, at(-1, 0) and at(1, 0) are 96
    // and 104, so a symbol spans 9 pixels and stays centred on its point.
    auto at = [&](int dx, int dy) { return QPoint(x + dx * unit, y + dy * unit); };
    switch (symbol) {
    // Symbol 9 is the blank one; FreeStyleIndex hands it back for a curve that asks for it, which
    // leaves that curve without marks.
    case 9: return;
    case 0: {
        // One stroke passes through the centre twice, so a single polyline draws both arms of the
        // plus sign. Case 2 does the same for the diagonal cross.
        const QPoint pts[] = {at(-1, 0), at(1, 0), at(0, 0), at(0, -1), at(0, 1), at(0, 0)};
        p.drawPolyline(pts, 6);
        return;
    }
    case 1: p.drawEllipse(QRect(at(-1, -1), at(1, 1)).adjusted(0, 0, 1, 1)); return;
    case 2: {
        const QPoint pts[] = {at(-1, -1), at(1, 1), at(0, 0), at(1, -1), at(-1, 1), at(0, 0)};
        p.drawPolyline(pts, 6);
        return;
    }
    case 3: {
        const QPoint pts[] = {at(-1, 1), at(0, -1), at(1, 1)};
        p.drawPolygon(pts, 3);
        return;
    }
    case 4: {
        const QPoint pts[] = {at(-1, -1), at(0, 1), at(1, -1)};
        p.drawPolygon(pts, 3);
        return;
    }
    case 5: {
        const QPoint pts[] = {at(-1, -1), at(-1, 1), at(1, 1), at(1, -1)};
        p.drawPolygon(pts, 4);
        return;
    }
    case 6: {
        const QPoint pts[] = {at(0, 1), at(1, 0), at(0, -1), at(-1, 0)};
        p.drawPolygon(pts, 4);
        return;
    }
    case 7: {
        // The corner order matters: bottom edge, diagonal, top edge, diagonal give an hourglass.
        // Taken round the square they would give case 5's shape.
        const QPoint pts[] = {at(-1, 1), at(1, 1), at(-1, -1), at(1, -1)};
        p.drawPolygon(pts, 4);
        return;
    }
    case 8: {
        // The same crossing with the left and right edges gives a bow tie, the hourglass turned on
        // its side.
        const QPoint pts[] = {at(-1, 1), at(-1, -1), at(1, 1), at(1, -1)};
        p.drawPolygon(pts, 4);
        return;
    }
    default: {
        // An unknown symbol number gets the plus sign of case 0; closing the polygon runs back
        // over the left arm and adds nothing visible.
        const QPoint pts[] = {at(-1, 0), at(1, 0), at(0, 0), at(0, -1), at(0, 1), at(0, 0)};
        p.drawPolygon(pts, 6);
        return;
    }
    }
}

namespace {

// A text put down at a baseline point, told to the drawn-text listener.
void DrawTextAt(QPainter& p, int x, int baseline, const QString& text)
{
    p.drawText(x, baseline, text);
    if (HasDrawnTextProbe()) {
        // The text has no rectangle of its own, so a null box is reported. The extent is rebuilt
        // from the baseline: with baseline 50, ascent 12 and height 15 it starts at y 38.
        const QFontMetrics fm(p.font());
        ProbeDrawnText(p, text, QRect(), QRect(x, baseline - fm.ascent(), fm.horizontalAdvance(text), fm.height()));
    }
}

// A tick label (mantissa with a raised exponent) against its anchor: kind
// 0 centred below, 1 centred above, 3 and 5 starting at it, 2 and 4 ending
// at it, vertically centred.
void DrawGraphTickLabel(QPainter& p, const IDeviceMetrics& device, const SDeviceFont& font, const STickLabel& label,
                        int x, int y, int kind)
{
    const STextSize m = device.TextExtent(font, label.mantissa);
    // Without an exponent its size stays zero, so the placement below needs no case of its own for
    // plain labels.
    const STextSize e = label.exponent.IsEmpty() ? STextSize{} : device.TextExtent(font, label.exponent);
    const STextSize box = MeasureTickLabel(device, font, label);
    int left = x, top = y;
    switch (kind) {
    // A box 30 wide at anchor x 100 starts at 85 and hangs below the anchor; kind 1 differs in
    // standing on it.
    case 0: left = x - box.cx / 2; top = y; break;
    case 1: left = x - box.cx / 2; top = y - box.cy; break;
    // A depth axis's ticks point right from the slant: its labels start at
    // the tick's end too, or they lie over the tick and the slant.
    case 3:
    case 4:
    case 5: left = x; top = y - box.cy / 2; break;
    // Kind 2 ends here, with its right edge on the anchor, as does a kind not listed above.
    default: left = x - box.cx; top = y - box.cy / 2; break;
    }
    const QFontMetrics fm(p.font());
    // The mantissa is lowered by half the exponent's height while the exponent stays at the top of
    // the box, which raises it: an exponent 12 high puts the mantissa 6 pixels lower.
    const int mantissaTop = label.exponent.IsEmpty() ? top : top + e.cy / 2;
    DrawTextAt(p, left, mantissaTop + fm.ascent(), ToReportQString(label.mantissa));
    if (!label.exponent.IsEmpty())
        DrawTextAt(p, left + m.cx, top + fm.ascent(), ToReportQString(label.exponent));
}

// The pixel of an axis-space value on the view, as a double-free int.
int GraphPixel(const CRSGraphAxisView& view, double axisValue) { return view.ValueToPixel(axisValue); }

} // namespace

// Draws one highlighted value box over an axis, reusing the tick label drawing so a power of ten
// looks as it does on the scale. Painter state is saved and restored, so it can be called between
// other drawing steps.
void DrawAxisReadout(QPainter& p, const IDeviceMetrics& device, const SDeviceFont& font, const SAxisReadout& readout)
{
    const SPixelRect& b = readout.box;
    p.save();
    p.setFont(ToReportQFont(font));
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    p.setBrush(QColor(255, 255, 128));
    // An outline reaches one pixel past the rectangle's width, so 1 is taken off to stay within
    // the box: left 10 and right 60 put the lines at 10 and 59.
    p.drawRect(QRect(b.left, b.top, b.right - b.left - 1, b.bottom - b.top - 1));
    // Kind 3 starts the label at the anchor and centres it vertically, here one pixel in from the
    // frame.
    DrawGraphTickLabel(p, device, font, readout.label, b.left + 1, (b.top + b.bottom) / 2, 3);
    p.restore();
}

// Finds the lowest symbol number that no other curve shows, for marking line-only curves. It reads
// the marks as they stand in the views, so Draw stores one curve's mark before asking for the
// next; otherwise two curves could be given the same one. With 0 and 1 taken, the answer is 2.
int FreeStyleIndex(const std::vector<SGraphCurveView>& views, std::size_t self)
{
    if (self < views.size() && views[self].curve && views[self].curve->symbol == 9)
        return 9;
    bool used[10] = {};
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (i == self || !views[i].curve)
            continue;
        const CRSGraphCurveData& c = *views[i].curve;
        // Curves of types 2 and 3 claim the symbol of their record, line-only curves the mark
        // assigned to them, if they carry marks. The range tests keep the index within the ten
        // flags.
        if ((c.drawType == 2 || c.drawType == 3) && c.symbol < 10)
            used[c.symbol] = true;
        else if (c.drawType == 1 && views[i].marking && views[i].markingSymbol >= 0 && views[i].markingSymbol < 10)
            used[views[i].markingSymbol] = true;
    }
    for (int k = 0; k < 10; ++k)
        if (!used[k])
            return k;
    // With all ten numbers taken, symbols start to repeat from 0.
    return 0;
}

// Turns a curve's points into smooth polylines in pixels. The points are split wherever x stops
// running strictly one way, because the interpolator needs distinct, rising x values. Each stretch
// is then evaluated once per pixel column between its points. Neighbouring stretches share their
// end point, so x values 1, 2, 3, 2 give one piece over the first three points and a second from
// the third to the fourth.
std::vector<std::vector<SGraphPoint>> SmoothedPieces(const SGraphCurveView& view)
{
    std::vector<std::vector<SGraphPoint>> out;
    const SCurvePoints& pts = view.points;
    const std::size_t n = std::min(pts.x.size(), pts.y.size());
    if (n < 2 || !view.x || !view.y)
        return out;
    // A binary search, so the breaks have to be in ascending order.
    auto isBreak = [&](std::size_t i) { return std::binary_search(pts.breaks.begin(), pts.breaks.end(), i); };
    auto at = [&](double x, double y) { return SGraphPoint{GraphPixel(*view.x, x), GraphPixel(*view.y, y)}; };
    // Axis limits are plain values while the points are already in axis space, so on a logarithmic
    // axis a limit of 1000 is turned into 3 first.
    const auto xEnd = [&](double v) { return view.x->ValueToPixel(view.x->IsLinear() ? v : std::log10(v)); };
    // The lower and higher pixel are sorted out here because an axis may run either way across the
    // plot.
    const int xLo = std::min(xEnd(view.x->GetMinimum()), xEnd(view.x->GetMaximum()));
    const int xHi = std::max(xEnd(view.x->GetMinimum()), xEnd(view.x->GetMaximum()));
    std::size_t start = 0;
    while (start + 1 < n) {
        // A break at the next point means no segment leads to it. The walk moves on to that point,
        // and a point standing alone between two breaks adds no piece.
        if (isBreak(start + 1)) {
            ++start;
            continue;
        }
        if (pts.x[start + 1] == pts.x[start]) {
            // Two points on one x: a vertical segment of its own.
            out.push_back({at(pts.x[start], pts.y[start]), at(pts.x[start + 1], pts.y[start + 1])});
            ++start;
            continue;
        }
        // The direction is fixed by the first pair, and the stretch is extended while x keeps
        // strictly to it and no break intervenes.
        const bool rising = pts.x[start + 1] > pts.x[start];
        std::size_t end = start + 1;
        while (end + 1 < n && !isBreak(end + 1) && (rising ? pts.x[end + 1] > pts.x[end] : pts.x[end + 1] < pts.x[end]))
            ++end;
        // Points start..end have strictly monotonic x; the interpolator
        // takes them in rising order.
        const std::size_t count = end - start + 1;
        std::vector<double> xs(count), ys(count);
        for (std::size_t i = 0; i < count; ++i) {
            // A falling stretch is read from its far end: with start 2 and end 4, i of 0, 1, 2
            // takes points 4, 3, 2, so xs rises.
            const std::size_t k = rising ? start + i : end - i;
            xs[i] = pts.x[k];
            ys[i] = pts.y[k];
        }
        CXYInterpolator interp;
        // Two points are joined by a straight line; the cubic is used from three points up.
        interp.InitFromArrays(static_cast<std::uint32_t>(count), xs.data(), ys.data(),
                              count > 2 ? CXYInterpolator::kCubic : CXYInterpolator::kLinear);
        std::vector<SGraphPoint> line{at(xs[0], ys[0])};
        for (std::size_t i = 0; i + 1 < count; ++i) {
            const int a = GraphPixel(*view.x, xs[i]);
            const int b = GraphPixel(*view.x, xs[i + 1]);
            // Only the columns within the drawn x range are visited: a pair
            // wholly outside it is joined straight (the clip hides it), and
            // a pair within one column has nothing in between.
            const int lo = std::max(std::min(a, b), xLo), hi = std::min(std::max(a, b), xHi);
            if (a != b && lo <= hi) {
                const int step = a < b ? 1 : -1;
                // The clipped columns are walked from a towards b, whichever is larger, so the
                // polyline never doubles back on itself.
                const int first = step > 0 ? lo : hi, last = step > 0 ? hi : lo;
                for (int px = first; px != last + step; px += step) {
                    // The columns of the two data points are left out, as the points themselves
                    // are added from their own values and the curve passes exactly through them.
                    if (px == a || px == b)
                        continue;
                    // The share of the way from a to b: column 105 between 100 and 110 gives 0.5,
                    // and so the x halfway between the two data values.
                    const double t = static_cast<double>(px - a) / (b - a);
                    const double xv = xs[i] + t * (xs[i + 1] - xs[i]);
                    line.push_back({px, GraphPixel(*view.y, interp.Evaluate(xv))});
                }
            }
            line.push_back(at(xs[i + 1], ys[i + 1]));
        }
        // Puts a falling stretch back into the curve's own point order, so that it starts where
        // the piece before it ended.
        if (!rising)
            std::reverse(line.begin(), line.end());
        out.push_back(std::move(line));
        // The next piece starts at this one's last point.
        start = end;
    }
    return out;
}

CGraphPainter::CGraphPainter(CReportGraphData* graph, const CDataSetColumnList* columns)
    : m_graph(graph), m_columns(columns)
{
}

// The pointers belong to m_axes and become invalid when BuildViews clears it.
std::vector<CRSGraphAxisView*> CGraphPainter::GetAxisViews() const
{
    std::vector<CRSGraphAxisView*> v;
    for (const auto& a : m_axes)
        v.push_back(a.get());
    return v;
}

// Looks an axis up by its record's id, the first match winning. Null means that no axis view has
// the id, and the callers then leave out what depended on it.
CRSGraphAxisView* CGraphPainter::FindAxisView(std::uint32_t id) const
{
    for (const auto& a : m_axes)
        if (a->GetAxis() && a->GetAxis()->id == id)
            return a.get();
    return nullptr;
}

// Rebuilds the axis views, curve views and legend entries from the graph record. The ranges are
// settled in a fixed order: the automatic scale, then the preset, which can widen the bottom axis,
// then the ranges held from before, which override both. The result is kept in m_builtRanges for
// Layout to start from.
void CGraphPainter::BuildViews()
{
    struct SHeldRange {
        std::uint32_t id;
        std::uint8_t position;
        double minimum, maximum;
    };
    // Filled before the clearing below, since the old axis views and the curve views that tell
    // which of them were in use are gone afterwards.
    std::vector<SHeldRange> held;
    // Only an axis that showed a curve has a scale worth keeping: one that
    // showed none stood at its start range, and a curve shown on it now is
    // fitted instead of drawn against 0 to 1.
    auto showedCurve = [this](const CRSGraphAxisView* axis) {
        return std::any_of(m_curves.begin(), m_curves.end(),
                           [axis](const SGraphCurveView& v) { return v.x == axis || v.y == axis; });
    };
    if (m_scaleHeld)
        for (const auto& a : m_axes)
            if (a->GetAxis() != nullptr && showedCurve(a.get()))
                held.push_back({a->GetAxis()->id, a->GetAxis()->position, a->GetDataMinimum(), a->GetDataMaximum()});
    m_axes.clear();
    m_builtRanges.clear();
    m_curves.clear();
    m_legend.clear();
    m_laidOut = false;
    // Set before the test for a graph, so a painter without one is not rebuilt at each Layout.
    m_built = true;
    if (!m_graph)
        return;
    m_axes = BuildAxisViews(*m_graph);
    for (std::size_t i = 0; i < m_graph->GetCurveCount(); ++i) {
        int depth = 0;
        // Follows the chain of curves behind a list entry. The depth limit bounds the walk,
        // however long the chain is.
        for (const CRSGraphCurveData* c = m_graph->GetCurveAt(i); c && depth < CRSGraphCurveData::kMaxChainDepth;
             c = c->chained.get(), ++depth) {
            // A hidden curve ends the walk, so the curves chained behind it are not shown either.
            // The same goes for a curve whose x or y axis is not found.
            if (!c->visible)
                break;
            CRSGraphAxisView* x = FindAxisView(c->slots[0].axisId);
            CRSGraphAxisView* y = FindAxisView(c->slots[1].axisId);
            if (!x || !y)
                break;
            SGraphCurveView v;
            v.curve = c;
            v.x = x;
            v.y = y;
            // The points are prepared for the kinds of the two axes and come back in axis space,
            // logarithms on a logarithmic axis. Later steps pass them to ValueToPixel without
            // converting them again.
            v.points = PrepareCurvePoints(*c, x->IsLinear(), y->IsLinear());
            m_curves.push_back(std::move(v));
        }
    }
    AutoscaleAxisViews(*m_graph, GetAxisViews(), m_columns);
    if (m_preset) {
        CRSGraphAxisView* pickX = nullptr;
        bool hasLeft = false;
        for (CRSGraphAxisView* view : GetAxisViews()) {
            // The first bottom axis is the one offered to the preset, and the preset is asked only
            // if the graph has a left axis as well.
            if (view && view->GetKind() == CRSGraphAxisData::kBottom && !pickX)
                pickX = view;
            if (view && view->GetKind() == CRSGraphAxisData::kLeft)
                hasLeft = true;
        }
        // The preset's two values may come in either order and can only extend the range: data
        // from 2 to 8 with 10 and 5 gives 2 to 10.
        double lo = 0.0, hi = 0.0;
        if (pickX && hasLeft && m_preset(*pickX, lo, hi))
            pickX->SetDataRange(std::min(pickX->GetDataMinimum(), std::min(lo, hi)),
                                std::max(pickX->GetDataMaximum(), std::max(lo, hi)));
    }
    // Both id and position must match, so an axis moved to another side of the plot takes its
    // newly fitted range.
    for (const SHeldRange& h : held)
        for (CRSGraphAxisView* view : GetAxisViews())
            if (view->GetAxis()->id == h.id && view->GetAxis()->position == h.position)
                view->SetDataRange(h.minimum, h.maximum);
    // Kept in the order of m_axes, because Layout pairs the two by index.
    for (const auto& a : m_axes)
        m_builtRanges.emplace_back(a->GetDataMinimum(), a->GetDataMaximum());
    m_legend = CollectLegendEntries(*m_graph);
    // A curve none of whose points the axes can show (all of them at or
    // below 0 on a logarithmic axis) names nothing drawn: no entry.
    const auto drawsNothing = [this](const SLegendEntry& e) {
        const auto view = std::find_if(m_curves.begin(), m_curves.end(),
                                       [&](const SGraphCurveView& v) { return v.curve == e.curve; });
        // A legend entry whose curve has no view keeps its place; what counts here is a view with
        // an empty point list.
        return view != m_curves.end() && view->points.x.empty();
    };
    // The curves sharing a line are thinned out first, then the lines themselves.
    for (SLegendEntry& e : m_legend)
        std::erase_if(e.sharing, drawsNothing);
    std::erase_if(m_legend, drawsNothing);
}

// Places the graph in a rectangle for one device, building the views first if that has not been
// done. It can be repeated for another size or device, since it starts from the built ranges and
// not from those of the layout before.
void CGraphPainter::Layout(const IDeviceMetrics& device, const SPixelRect& rect)
{
    if (!m_built)
        BuildViews();
    m_rect = rect;
    if (!m_graph)
        return;
    // Undoes the widening of an earlier layout. Without this, the ranges would grow a little more
    // at each resize, and a layout for the screen would change the one for the printer.
    for (std::size_t i = 0; i < m_axes.size() && i < m_builtRanges.size(); ++i)
        m_axes[i]->SetDataRange(m_builtRanges[i].first, m_builtRanges[i].second);
    m_layout = LayoutGraphPlot(*m_graph, GetAxisViews(), m_legend, m_graph->GetLegendStyle(), device, rect);
    // The room labels need is known in pixels only once the plot has its
    // size; while a pick line or handle is dragged the held scale stays.
    if (!m_scaleHeld && WidenForPointLabels(device))
        m_layout = LayoutGraphPlot(*m_graph, GetAxisViews(), m_legend, m_graph->GetLegendStyle(), device, rect);
    m_laidOut = true;
}

// Widens the axis ranges until the point labels fit, measured against the plot as just laid out,
// so it must follow a first LayoutGraphPlot. True means that a range changed and the plot has to
// be laid out again, as its tick labels may now differ in size. Layout does this once and does not
// repeat the widening.
bool CGraphPainter::WidenForPointLabels(const IDeviceMetrics& device)
{
    bool changed = false;
    for (const auto& axis : m_axes) {
        double lo = axis->GetDataMinimum();
        double hi = axis->GetDataMaximum();
        const double wasLo = lo, wasHi = hi;
        for (const SGraphCurveView& v : m_curves) {
            const CRSGraphCurveData& c = *v.curve;
            const std::size_t n = std::min(v.points.x.size(), v.points.y.size());
            // A curve counts if its label slot is in use, it has exactly one label per point and
            // it is drawn on this axis.
            if (!c.slots[3].used || v.points.labels.size() != n || n == 0 || (v.x != axis.get() && v.y != axis.get()))
                continue;
            // The points are kept in axis space; the range is plain.
            std::vector<double> x(v.points.x), y(v.points.y);
            if (!v.x->IsLinear())
                for (double& d : x)
                    d = std::pow(10.0, d);
            // A stored 2 on a logarithmic axis becomes 100 again. The copies are changed, not the
            // view's points, which the drawing still needs in axis space.
            if (!v.y->IsLinear())
                for (double& d : y)
                    d = std::pow(10.0, d);
            // Holds pointers to the local copies, so it must not be kept beyond this pass.
            const SPointLabels labels{&x, &y, &v.points.labels, c.fourthStyle};
            const SDeviceFont font = ToDeviceFont(c.labelFont, device);
            if (v.x == axis.get())
                LabelRange(labels, axis.get(), 0, hi, lo, &device, font);
            // The upper end is passed before the lower one. Both carry over from curve to curve,
            // so the axis ends up wide enough for the labels of all its curves.
            if (v.y == axis.get())
                LabelRange(labels, axis.get(), 1, hi, lo, &device, font);
        }
        // An exact comparison is enough, since the values stay untouched unless a label moved
        // them.
        if (lo != wasLo || hi != wasHi) {
            axis->SetDataRange(lo, hi);
            changed = true;
        }
    }
    return changed;
}

// Lays out and draws in one call, so the same views can serve a window and then a page with other
// metrics.
void CGraphPainter::DrawInto(QPainter& painter, const IDeviceMetrics& device, const SPixelRect& rect,
                             const SGraphDrawOptions& options)
{
    Layout(device, rect);
    Draw(painter, device, options);
}

// Paints the graph from back to front. Axes and grids come first so that curves lie over them, and
// the front frame comes last so that it covers line ends on the border. It needs a Layout made for
// the same device, as the positions are in that device's pixels.
void CGraphPainter::Draw(QPainter& p, const IDeviceMetrics& device, const SGraphDrawOptions& options)
{
    if (!m_graph || !m_laidOut)
        return;
    p.save();
    p.setBackgroundMode(Qt::TransparentMode);
    p.setRenderHint(QPainter::Antialiasing, false);
    const std::vector<CRSGraphAxisView*> axes = GetAxisViews();
    // The running number of the axis in the list, handed on to find the anchor of its title.
    int ordinal = 0;
    for (CRSGraphAxisView* a : axes) {
        DrawAxis(p, device, *a, ordinal++);
        DrawGrid(p, *a);
    }
    DrawTitle(p, device);

    const SCurveDefaults defaults = GetCurveDefaults();
    QPen framePen(GraphQColor(m_graph->GetPenColor()));
    // At least one pixel, so a stored width of 0 still gives a frame.
    framePen.setWidth(std::max<int>(1, defaults.frameWidth));
    const QRect plot = GraphQRect(m_layout.plot);

    // Curves in list order when the draw-order option is set, else last
    // first (so the first curve lies on top).
    int lineCurves = 0;
    for (const SGraphCurveView& v : m_curves)
        lineCurves += v.curve->drawType == 1 ? 1 : 0;
    std::vector<std::size_t> order(m_curves.size());
    // With three curves and the option clear, the order is 2, 1, 0, which paints curve 0 over the
    // others.
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = (m_graph->GetOption() & 1) ? i : order.size() - 1 - i;
    // Marks are settled for the whole graph before anything is drawn and are stored in the views,
    // so the curves and their legend samples show the same symbol.
    for (std::size_t i : order) {
        SGraphCurveView& v = m_curves[i];
        const int index = FreeStyleIndex(m_curves, i);
        // Marks replace colour as the means to tell lines apart, so they are set for a monochrome
        // drawing with at least two line-only curves.
        v.marking = options.monochrome && lineCurves > 1 && v.curve->drawType == 1;
        v.markingSymbol = index;
    }
    // A surface plot's depth axis: the back frame is the plot moved by the
    // depth offsets at the axis minimum, joined to the front frame (moved
    // by the offsets at its maximum) at the left corners now and at the
    // right ones after the data.
    const CRSGraphAxisView* depth = nullptr;
    for (CRSGraphAxisView* a : axes)
        if (a->IsDepth())
            depth = a;
    QPoint back, front;
    if (depth) {
        auto at = [&](double v) {
            // The floor keeps the logarithm finite when an axis end is 0 or below.
            const double a = depth->IsLinear() ? v : std::log10(std::max(v, 1e-300));
            return QPoint(depth->DepthOffsetX(a), depth->DepthOffsetY(a));
        };
        back = at(depth->GetMinimum());
        front = at(depth->GetMaximum());
        p.setPen(framePen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(plot.translated(back));
        p.drawLine(plot.topLeft() + back, plot.topLeft() + front);
        p.drawLine(plot.bottomLeft() + back, plot.bottomLeft() + front);
    }
    // Symbols are drawn whole, over the frame where a point stands on it,
    // so they keep the clip the graph had before the plot's.
    const std::optional<QRectF> outerClip = p.hasClipping() ? std::optional(p.clipBoundingRect()) : std::nullopt;
    // Saved apart from the outer state so the plot's clip can be dropped again before the legend
    // and the front frame, which reach beyond it.
    p.save();
    // One pixel is added at the right and bottom because points on the frame line lie there. A
    // graph with a depth axis is not clipped, since its surface is shifted out of the plot by the
    // depth offsets.
    p.setClipRect(depth ? QRect() : plot.adjusted(0, 0, 1, 1), depth ? Qt::NoClip : Qt::ReplaceClip);
    for (std::size_t i : order)
        DrawCurve(p, device, m_curves[i], options, outerClip);
    for (std::size_t i = 0; i < m_graph->GetOverlayCount(); ++i)
        if (const CRSGraphOverlayData* o = m_graph->GetOverlayAt(i); o && o->visible)
            DrawOverlay(p, *o);
    // Fitted lines come after the curves and the graph's own overlays, so they are not hidden by
    // them.
    for (const SGraphCurveView& v : m_curves)
        if (v.curve->fit && v.curve->fit->visible)
            DrawOverlay(p, *v.curve->fit);
    DrawSurface(p);
    p.restore();
    DrawLegend(p, device, options);
    // The curves and the legend have changed pen and brush, so both are set again; a brush left
    // over would fill the plot.
    p.setPen(framePen);
    p.setBrush(Qt::NoBrush);
    if (depth) {
        p.drawRect(plot.translated(front));
        p.drawLine(plot.topRight() + back, plot.topRight() + front);
        p.drawLine(plot.bottomRight() + back, plot.bottomRight() + front);
    } else {
        p.drawRect(plot);
    }
    p.restore();
}

// Draws one axis: its line, major ticks with labels, minor ticks and title. Tick positions come as
// plain values and are taken to axis space before ValueToPixel, with values that have no logarithm
// left out.
void CGraphPainter::DrawAxis(QPainter& p, const IDeviceMetrics& device, CRSGraphAxisView& view, int ordinal) const
{
    const CRSGraphAxisData* axis = view.GetAxis();
    if (!axis)
        return;
    const SDeviceFont labelFont = ToDeviceFont(axis->scaleFont, device);
    // The line and ticks take the axis record's colour (the axis dialog
    // sets it to the label font's); the labels their font's own.
    const QPen axisPen(GraphQColor(axis->gridColor), 1, Qt::SolidLine);
    const QPen labelPen(GraphQColor(GetFontColor(axis->scaleFont)));
    p.setFont(ToReportQFont(labelFont));
    p.setPen(axisPen);
    const SPixelRect& r = m_layout.plot;
    const int kind = view.GetKind();
    const int off = view.GetAxisOffset();
    const int tick = view.GetTickLength();
    // The axis line and the direction ticks point to.
    int lineX = 0, lineY = 0, dx = 0, dy = 0;
    // The offset moves the line outwards from the plot, and the ticks point the same way. With the
    // plot's left at 50, an offset of 10 and ticks of 4, a left axis stands at x 40 and its ticks
    // end at 36.
    switch (kind) {
    case 0: lineY = r.bottom + off; dy = 1; p.drawLine(r.left, lineY, r.right, lineY); break;
    case 1: lineY = r.top - off; dy = -1; p.drawLine(r.left, lineY, r.right, lineY); break;
    case 2: lineX = r.left - off; dx = -1; p.drawLine(lineX, r.top, lineX, r.bottom); break;
    case 3: lineX = r.right + off; dx = 1; p.drawLine(lineX, r.top, lineX, r.bottom); break;
    default: break;
    }
    auto axisValue = [&](double v) { return view.IsLinear() ? v : std::log10(v); };
    const std::vector<double> majors = view.GetMajorTicks();
    const std::vector<STickLabel> labels = view.GetMajorLabels();
    for (std::size_t i = 0; i < majors.size(); ++i) {
        // Written as a negated comparison so that NaN is left out along with 0 and negative
        // values.
        if (!view.IsLinear() && !(majors[i] > 0))
            continue;
        const int px = view.ValueToPixel(axisValue(majors[i]));
        int x0 = 0, y0 = 0;
        if (view.IsHorizontal()) {
            x0 = px;
            y0 = lineY;
        } else if (view.IsVertical()) {
            x0 = lineX;
            y0 = px;
        } else {
            // Depth axis: ticks at the plot's bottom-right corner moved by
            // the depth offsets, horizontal.
            x0 = r.right + view.DepthOffsetX(axisValue(majors[i]));
            y0 = r.bottom + view.DepthOffsetY(axisValue(majors[i]));
            // The switch above leaves both directions at 0 for a depth axis, so its ticks get
            // their rightward direction here.
            dx = 1;
        }
        const int x1 = x0 + dx * tick, y1 = y0 + dy * tick;
        // Set again for each tick, because the label of the tick before has left its own colour in
        // the painter.
        p.setPen(axisPen);
        p.drawLine(x0, y0, x1, y1);
        // There may be fewer labels than ticks; the ticks beyond the last label are drawn bare.
        if (i < labels.size()) {
            p.setPen(labelPen);
            DrawGraphTickLabel(p, device, labelFont, labels[i], x1, y1, kind);
        }
    }
    p.setPen(axisPen);
    if (!view.IsDepth()) {
        for (double v : view.GetMinorTicks()) {
            if (!view.IsLinear() && !(v > 0))
                continue;
            const int px = view.ValueToPixel(axisValue(v));
            // Minor ticks are half as long as major ones in whole pixels, so a length of 5 gives
            // 2.
            if (view.IsHorizontal())
                p.drawLine(px, lineY, px, lineY + dy * (tick / 2));
            else
                p.drawLine(lineX, px, lineX + dx * (tick / 2), px);
        }
    }
    // The title: centred at its anchor; turned 90 degrees on a left axis,
    // 270 on a right one. Several lines are cut between words.
    if (axis->title.IsEmpty())
        return;
    const SDeviceFont titleFont = ToDeviceFont(axis->titleFont, device);
    p.setFont(ToReportQFont(titleFont));
    p.setPen(GraphQColor(GetFontColor(axis->titleFont)));
    const auto [ax, ay] = view.GetTitleAnchor(ordinal);
    const int lines = std::max(1, view.GetTitleLines());
    const int lineHeight = device.FontMetrics(titleFont).height;
    const std::vector<CStr> pieces = SplitAxisTitle(axis->title, lines);
    p.save();
    // The move comes before the turn, so the title turns about its anchor and not about the corner
    // of the page.
    p.translate(ax, ay);
    if (kind == 2)
        p.rotate(-90);
    else if (kind == 3)
        p.rotate(90);
    const QFontMetrics fm(p.font());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const QString text = ToReportQString(pieces[i]);
        const int w = fm.horizontalAdvance(text);
        // In the turned system x runs along the axis, so -w / 2 centres the line on the anchor.
        // Further lines follow at steps of lineHeight, which lead towards the plot on both a left
        // and a right axis.
        DrawTextAt(p, -w / 2, static_cast<int>(i) * lineHeight + fm.ascent(), text);
    }
    p.restore();
}

// Draws the grid lines of one axis across the plot. A depth axis has none.
void CGraphPainter::DrawGrid(QPainter& p, const CRSGraphAxisView& view) const
{
    const CRSGraphAxisData* axis = view.GetAxis();
    if (!axis || view.IsDepth())
        return;
    const SPixelRect& r = m_layout.plot;
    const QColor colour = GraphQColor(axis->gridColor);
    auto drawAt = [&](double step, std::uint8_t style) {
        // Style 1 is solid and 2 dotted; other values draw no grid.
        if (style != 1 && style != 2)
            return;
        // A step of 0, a negative one or NaN leads to no next tick, so it is turned away before
        // the walk.
        if (!(step > 0))
            return;
        p.setPen(QPen(colour, 1, style == 1 ? Qt::SolidLine : Qt::DotLine));
        // The gaps of a dotted line are painted too: a dotted major line
        // stays dotted where it lies on a solid minor one.
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(Qt::white);
        view.ForEachTick(view.GetFirstMajorTick(), view.GetMaximum(), step, [&](double v) {
            if (!view.IsLinear() && !(v > 0))
                return;
            const int px = view.ValueToPixel(view.IsLinear() ? v : std::log10(v));
            // A line on the plot's border is the frame's.
            if (view.IsHorizontal()) {
                if (px > r.left && px < r.right)
                    p.drawLine(px, r.bottom, px, r.top);
            } else if (px > r.top && px < r.bottom) {
                p.drawLine(r.left, px, r.right, px);
            }
        });
    };
    // Keeps the opaque background from reaching later drawing, which expects the transparent mode
    // that Draw has set.
    p.save();
    // Minor lines go first, so a major line painted at the same place stays visible on top.
    drawAt(view.GetMinorStep(), axis->minorGrid);
    drawAt(view.GetMajorStep(), axis->majorGrid);
    p.restore();
}

// Draws one curve as bars, line, symbols or line with symbols, then its point labels. The caller
// has set the plot's clip; outerClip is the clip from before that, or empty if there was none, and
// is used for symbols that stand on the frame.
void CGraphPainter::DrawCurve(QPainter& p, const IDeviceMetrics& device, const SGraphCurveView& view,
                              const SGraphDrawOptions& options, const std::optional<QRectF>& outerClip) const
{
    const CRSGraphCurveData& c = *view.curve;
    const SCurvePoints& pts = view.points;
    const std::size_t n = std::min(pts.x.size(), pts.y.size());
    if (n == 0)
        return;
    const SCurveDefaults defaults = GetCurveDefaults();
    // Pens are five times as wide on a raster printer: a stored width of 2 becomes 10 device
    // pixels.
    const int factor = options.rasterPrinter ? 5 : 1;
    // Curve style: switch A takes the default fill hatch, switch B the
    // default line width; the style value is the curve's own width.
    const int width = std::max(1, (c.switchB ? defaults.lineWidth : static_cast<int>(c.styleValue)) * factor);
    const std::int32_t hatch = c.switchA ? defaults.fillHatch : c.extraColor;
    const QColor lineColour = GraphQColor(c.lineColor);
    const QColor fillColour = GraphQColor(c.symbolColor);
    // Flat caps end a wide line at its last point, where square ones would carry it further by
    // half its width.
    QPen linePen(lineColour, width, GraphPenStyle(c.lineStyle), Qt::FlatCap, Qt::MiterJoin);
    const QPen symbolPen(lineColour, width, Qt::SolidLine);

    std::vector<int> px(n), py(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The points are in axis space already, so no logarithm is taken here, unlike for ticks
        // and overlays.
        px[i] = view.x->ValueToPixel(pts.x[i]);
        py[i] = view.y->ValueToPixel(pts.y[i]);
    }
    // Breaks past the points are dropped for the drawing; those among the
    // points still interrupt the line.
    std::vector<std::uint32_t> breaks = pts.breaks;
    std::erase_if(breaks, [n](std::uint32_t b) { return b >= n; });

    auto drawLine = [&]() {
        p.setPen(linePen);
        p.setBrush(Qt::NoBrush);
        if (c.markerMode != 0) {
            // SmoothedPieces reads the breaks from the view, so a copy carries the shortened list
            // and the view itself stays as it was.
            SGraphCurveView copy = view;
            copy.points.breaks = breaks;
            for (const std::vector<SGraphPoint>& piece : SmoothedPieces(copy)) {
                QPolygon poly;
                for (const SGraphPoint& q : piece)
                    poly.append(QPoint(q.x, q.y));
                if (poly.size() > 1)
                    p.drawPolyline(poly);
            }
            return;
        }
        QPolygon run;
        // The index of the next break to come. It advances only on a match, so the breaks must be
        // ascending and without repeats, or later ones would be passed over. With a break at 3,
        // six points give the runs 0 to 2 and 3 to 5.
        std::size_t b = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const bool atBreak = b < breaks.size() && breaks[b] == i;
            if (atBreak) {
                ++b;
                if (run.size() > 1)
                    p.drawPolyline(run);
                run.clear();
            }
            run.append(QPoint(px[i], py[i]));
        }
        if (run.size() > 1)
            p.drawPolyline(run);
    };
    const SDeviceFont labelFont = ToDeviceFont(c.labelFont, device);
    // Half the width of "A" in the label font, so symbols grow with the labels: an "A" 13 wide
    // gives 6. It stays at least 1, as 0 would shrink a symbol to a dot.
    const int unit = std::max(1, device.TextExtent(labelFont, u"A").cx / 2);
    // The symbol of a point on the plot (its frame included) is drawn
    // whole, reaching over the frame: the automatic axis ends are the
    // data's own, rounded to the minor step, so the outermost points often
    // stand on the frame line. A point beyond the plot (an end fixed inside
    // the data, a zoomed view) keeps the plot clip as its line does, so its
    // symbol never lands on the axis labels or outside the graph.
    const SPixelRect& plot = m_layout.plot;
    auto onPlot = [&](std::size_t i) {
        return px[i] >= plot.left && px[i] <= plot.right && py[i] >= plot.top && py[i] <= plot.bottom;
    };
    // Draws the wanted points in two passes: those on the plot with the wider clip, then, after
    // the restore has brought the plot's clip back, those beyond it. Pen and brush must be set by
    // the caller and hold for both passes.
    auto drawEach = [&](int symbol, const auto& wanted) {
        p.save();
        if (outerClip)
            p.setClipRect(*outerClip, Qt::ReplaceClip);
        else
            p.setClipping(false);
        for (std::size_t i = 0; i < n; ++i)
            if (wanted(i) && onPlot(i))
                DrawGraphSymbol(p, symbol, px[i], py[i], unit);
        p.restore();
        for (std::size_t i = 0; i < n; ++i)
            if (wanted(i) && !onPlot(i))
                DrawGraphSymbol(p, symbol, px[i], py[i], unit);
    };
    auto drawSymbols = [&](bool onlyMarks, int symbol) {
        p.setPen(onlyMarks ? linePen : symbolPen);
        p.setBrush(Qt::NoBrush);
        if (onlyMarks) {
            // A marked line gets its symbol at a selection of its points, enough to recognise it
            // by. They are drawn with the line's own pen, dashes included.
            const std::vector<std::size_t> marks = MarkingPoints(n);
            drawEach(symbol, [&](std::size_t i) { return std::find(marks.begin(), marks.end(), i) != marks.end(); });
            return;
        }
        // A curve with a point selection (the points a dragged range takes
        // in) fills the selected points' symbols in the line colour.
        const bool withSelection = pts.selected.size() == n;
        // A selection list of another length than the points is ignored, and the symbols are then
        // all drawn unfilled. Otherwise the unselected ones come first, so that the filled ones
        // lie on top.
        drawEach(symbol, [&](std::size_t i) { return !withSelection || pts.selected[i] == 0; });
        if (!withSelection)
            return;
        p.setBrush(QBrush(lineColour));
        drawEach(symbol, [&](std::size_t i) { return pts.selected[i] != 0; });
        p.setBrush(Qt::NoBrush);
    };

    switch (c.drawType) {
    case 0: {
        // Bars stand on the value 0. A logarithmic axis has no 0, so there they stand on its lower
        // end.
        const int baseline = view.y->IsLinear() ? view.y->ValueToPixel(0.0)
                                                : view.y->ValueToPixel(std::log10(view.y->GetMinimum()));
        // Outline and fill of bars take the symbol colour, not the line colour, and the outline
        // stays one pixel wide.
        p.setPen(QPen(fillColour, 1));
        p.setBrush(GraphFillBrush(hatch, fillColour));
        for (const SPixelRect& bar : BarRects(px, py, breaks, baseline, m_layout.plot))
            p.drawRect(QRect(bar.left, bar.top, std::max(1, bar.right - bar.left), std::max(0, bar.bottom - bar.top)));
        break;
    }
    case 1:
        drawLine();
        if (view.marking)
            drawSymbols(true, view.markingSymbol);
        break;
    case 3:
        // The line goes first so that the symbols lie over it.
        drawLine();
        drawSymbols(false, c.symbol);
        break;
    case 2: drawSymbols(false, c.symbol); break;
    default: break;
    }
    // Point labels: one text per kept point, at the position's offsets.
    if (c.slots[3].used && pts.labels.size() == n) {
        p.setFont(ToReportQFont(labelFont));
        p.setPen(lineColour);
        const QFontMetrics fm(p.font());
        const int a = unit;
        // Positions beyond 8 are taken as 8, below and to the right of the point.
        const int pos = c.fourthStyle <= 8 ? c.fourthStyle : 8;
        for (std::size_t i = 0; i < n; ++i) {
            const STextSize s = device.TextExtent(labelFont, pts.labels[i]);
            // The nine positions form three rows of three around the point. Position 5 gives
            // column 2 and row 1: to the right, centred vertically. For a label 40 wide and a unit
            // of 5, the three columns start at -45, -20 and 5 from the point.
            const int col = pos % 3, row = pos / 3;
            const int ox = col == 0 ? -s.cx - a : (col == 1 ? -s.cx / 2 : a);
            const int oy = row == 0 ? -s.cy - a : (row == 1 ? -s.cy / 2 : a);
            // Tested by the point and not by its label, so a label goes when its point lies beyond
            // the frame. Without this test, the labels of hidden points could show at the plot's
            // edge.
            if (px[i] < m_layout.plot.left || px[i] > m_layout.plot.right || py[i] < m_layout.plot.top ||
                py[i] > m_layout.plot.bottom)
                continue;
            DrawTextAt(p, px[i] + ox, py[i] + oy + fm.ascent(), ToReportQString(pts.labels[i]));
        }
    }
}

// Draws a vertical marker or a function line, such as a curve's fit, against the two axes it
// names. If either axis has no view, nothing is drawn.
void CGraphPainter::DrawOverlay(QPainter& p, const CRSGraphOverlayData& overlay) const
{
    CRSGraphAxisView* xv = FindAxisView(static_cast<std::uint32_t>(overlay.xAxis));
    CRSGraphAxisView* yv = FindAxisView(static_cast<std::uint32_t>(overlay.yAxis));
    if (!xv || !yv)
        return;
    p.setPen(QPen(GraphQColor(overlay.color), 1, GraphPenStyle(overlay.style)));
    p.setBrush(Qt::NoBrush);
    const double yMin = yv->IsLinear() ? yv->GetMinimum() : std::log10(yv->GetMinimum());
    const double yMax = yv->IsLinear() ? yv->GetMaximum() : std::log10(yv->GetMaximum());
    if (overlay.type == CRSGraphOverlayData::kMarker) {
        const double x = overlay.value;
        if (!xv->IsLinear() && !(x > 0))
            return;
        // The marker spans the full height of the plot at this column, from the lower to the upper
        // end of the y axis.
        const int px = xv->ValueToPixel(xv->IsLinear() ? x : std::log10(x));
        p.drawLine(px, yv->ValueToPixel(yMin), px, yv->ValueToPixel(yMax));
        return;
    }
    // A function: one value per pixel column; a stretch above or below the
    // range is not drawn along the plot's edge.
    const double xMin = xv->IsLinear() ? xv->GetMinimum() : std::log10(xv->GetMinimum());
    const double xMax = xv->IsLinear() ? xv->GetMaximum() : std::log10(xv->GetMaximum());
    const int a = xv->ValueToPixel(xMin), b = xv->ValueToPixel(xMax);
    // The walk runs from the lower x end to the upper one, to the left if the axis is reversed,
    // and includes both end columns.
    const int step = a <= b ? 1 : -1;
    int prevX = 0, prevY = 0, prevSide = 0;
    bool first = true;
    for (int px = a;; px += step) {
        const double x = xv->PixelToValue(px);
        double y = overlay.line.Evaluate(x);
        // A value without a logarithm is sent far below the range, so the test that follows treats
        // it as running off the bottom.
        if (!yv->IsLinear())
            y = y > 0 ? std::log10(y) : -1e30;
        int side = 0;
        if (y > yMax) {
            y = yMax;
            // Remembers the side on which the value left the range: 1 above, -1 below, 0 inside. A
            // NaN counts as below, since it fails both comparisons.
            side = 1;
        } else if (y < yMin || std::isnan(y)) {
            y = yMin;
            side = -1;
        }
        const int py = yv->ValueToPixel(y);
        // A segment is dropped when both ends lie off the same side. For sides 0, 1, 1, 0 the line
        // runs up to the edge, pauses for the middle segment and comes back down, so a peak is cut
        // off without a flat top.
        if (!first && !(side != 0 && side == prevSide))
            p.drawLine(prevX, prevY, px, py);
        first = false;
        prevX = px;
        prevY = py;
        prevSide = side;
        if (px == b)
            break;
    }
}

// Draws the surface as strips of four-sided patches between neighbouring layers, each layer
// shifted by its depth. Cutting and clamping work on plain values, and the logarithm is taken
// last, when the corners become pixels. The strips are painted in layer order without sorting, so
// a later one covers those before it.
void CGraphPainter::DrawSurface(QPainter& p) const
{
    const CRSGraphSurfaceData* surface = m_graph->GetSurface();
    if (!surface || !m_columns || surface->columns.size() < 2)
        return;
    CRSGraphAxisView* xv = FindAxisView(static_cast<std::uint32_t>(surface->values[0]));
    CRSGraphAxisView* yv = FindAxisView(static_cast<std::uint32_t>(surface->values[1]));
    CRSGraphAxisView* zv = FindAxisView(static_cast<std::uint32_t>(surface->values[2]));
    if (!xv || !yv || !zv)
        return;
    const SSurfaceColumns cols = ResolveSurfaceColumns(*surface, *m_columns);
    if (!cols.x || !cols.x->IsNumeric())
        return;
    const std::vector<double>& xs = cols.x->Values();
    const double xLo = xv->GetMinimum(), xHi = xv->GetMaximum();
    const double yLo = yv->GetMinimum(), yHi = yv->GetMaximum();
    auto ax = [&](double v) { return xv->IsLinear() ? v : std::log10(std::max(v, 1e-300)); };
    auto ay = [&](double v) { return yv->IsLinear() ? v : std::log10(std::max(v, 1e-300)); };
    auto depth = [&](std::size_t j) {
        // Without a numeric depth column, or past its end, layers stand at 1, 2, 3 and so on.
        double d = static_cast<double>(j + 1);
        if (cols.z && cols.z->IsNumeric() && j < cols.z->Values().size())
            d = cols.z->Values()[j];
        const double a = zv->IsLinear() ? d : std::log10(std::max(d, 1e-300));
        return QPoint(zv->DepthOffsetX(a), zv->DepthOffsetY(a));
    };
    p.setPen(QPen(Qt::black, 1));
    for (std::size_t j = 1; j < cols.layers.size(); ++j) {
        const CDataSetColumn* s0 = cols.layers[j - 1];
        const CDataSetColumn* s1 = cols.layers[j];
        if (!s0 || !s1 || !s0->IsNumeric() || !s1->IsNumeric())
            continue;
        const QPoint d0 = depth(j - 1), d1 = depth(j);
        // The shortest of the three columns sets the count, so no index runs past the end of
        // another.
        const std::size_t n = std::min({xs.size(), s0->Values().size(), s1->Values().size()});
        for (std::size_t i = 1; i < n; ++i) {
            // Swapping the indices and not the values keeps x and both layers in step, and makes
            // xa the smaller end for the tests and cuts below.
            std::size_t i0 = i - 1, i1 = i;
            if (xs[i0] > xs[i1])
                std::swap(i0, i1);
            double xa = xs[i0], xb = xs[i1];
            double a0 = s0->Values()[i0], b0 = s0->Values()[i1];
            double a1 = s1->Values()[i0], b1 = s1->Values()[i1];
            if (xb < xLo || xa > xHi)
                continue;
            if (std::min({a0, b0, a1, b1}) > yHi || std::max({a0, b0, a1, b1}) < yLo)
                continue;
            // Moves one end of the patch to a limit and takes both layer values along the straight
            // line to the other end. With x from 0 to 10, values 0 to 20 and a limit of 4, t is
            // 0.6 and the value becomes 20 - 20 * 0.6 = 8.
            auto cut = [&](double at, double& xEnd, double& v0, double& v1, double xOther, double o0, double o1) {
                // Both ends at one x leave no line to follow, and the division below would be by
                // zero.
                if (xOther == xEnd)
                    return;
                const double t = (at - xOther) / (xEnd - xOther);
                v0 = o0 + (v0 - o0) * t;
                v1 = o1 + (v1 - o1) * t;
                xEnd = at;
            };
            if (xa < xLo)
                cut(xLo, xa, a0, a1, xb, b0, b1);
            // It may start from an end that has just been cut; that end lies on the same straight
            // line, so the values still agree.
            if (xb > xHi)
                cut(xHi, xb, b0, b1, xa, a0, a1);
            // In height the corners are pressed onto the limits instead of being cut, so a patch
            // that sticks out is flattened at the edge. std::clamp needs yLo not to exceed yHi.
            for (double* v : {&a0, &b0, &a1, &b1})
                *v = std::clamp(*v, yLo, yHi);
            // The patch has one colour, that of its highest corner. It is taken after the
            // clamping, so it stays within the colour range.
            const ReportColor colour = SurfaceColour(std::max({a0, b0, a1, b1}), yLo, yHi);
            p.setBrush(GraphQColor(colour));
            const int pxa = xv->ValueToPixel(ax(xa)), pxb = xv->ValueToPixel(ax(xb));
            // The corners go along one layer and back along the other; in another order the patch
            // would cross itself.
            const QPoint quad[] = {QPoint(pxa, yv->ValueToPixel(ay(a0))) + d0,
                                   QPoint(pxb, yv->ValueToPixel(ay(b0))) + d0,
                                   QPoint(pxb, yv->ValueToPixel(ay(b1))) + d1,
                                   QPoint(pxa, yv->ValueToPixel(ay(a1))) + d1};
            p.drawPolygon(quad, 4);
        }
    }
}

// Draws the legend at the places the layout found. It relies on the marks that Draw has stored in
// the curve views, so it must come after they are set.
void CGraphPainter::DrawLegend(QPainter& p, const IDeviceMetrics& device, const SGraphDrawOptions& options) const
{
    const int position = m_graph->GetLegendStyle();
    // Positions 1 to 7 show a legend; 0 and values outside that range show none.
    if (position <= 0 || position > 7 || m_legend.empty())
        return;
    const SDeviceFont font = ToDeviceFont(m_graph->GetLegendFont(), device);
    const std::vector<std::pair<int, int>> at =
        PlaceLegendEntries(position, m_layout.legend, m_legend, m_layout.legendX, m_layout.legendY);
    const SCurveDefaults defaults = GetCurveDefaults();
    const QFont qfont = ToReportQFont(font);
    const QFontMetrics fm(qfont);
    const int unit = std::max(1, device.TextExtent(font, u"A").cx / 2);
    // One entry: its title after the sample, the sample in the curve's style.
    const auto drawEntry = [&](const SLegendEntry& e, int left, int top) {
        const CRSGraphCurveData& c = *e.curve;
        const QColor lineColour = GraphQColor(c.lineColor);
        p.setFont(qfont);
        p.setPen(lineColour);
        DrawTextAt(p, left + e.sampleWidth, top + fm.ascent(), ToReportQString(e.title));
        const int h = e.textHeight;
        // The sample fills three quarters of its width and the rest is the gap before the title:
        // 40 pixels give a sample of 30 and a gap of 10.
        const int right = left + e.sampleWidth * 3 / 4;
        const int middle = top + h / 2;
        const int factor = options.rasterPrinter ? 5 : 1;
        // The same rule as in DrawCurve, printer factor included, so the sample is as thick as its
        // line.
        const int width = std::max(1, (c.switchB ? defaults.lineWidth : static_cast<int>(c.styleValue)) * factor);
        bool marking = false;
        int markingSymbol = 0;
        for (const SGraphCurveView& v : m_curves)
            if (v.curve == e.curve) {
                // A curve without a view keeps the defaults above and is drawn without a mark.
                marking = v.marking;
                markingSymbol = v.markingSymbol;
            }
        if (c.drawType == 0) {
            const QColor fill = GraphQColor(c.symbolColor);
            p.setPen(QPen(fill, 1));
            p.setBrush(GraphFillBrush(c.switchA ? defaults.fillHatch : c.extraColor, fill));
            // The bar sample leaves an eighth of the text height free above and below: with a
            // height of 16 it runs from 2 to 14.
            p.drawRect(QRect(QPoint(left, top + h / 8), QPoint(right, top + 7 * h / 8)));
        }
        if (c.drawType == 1 || c.drawType == 3) {
            p.setPen(QPen(lineColour, width, GraphPenStyle(c.lineStyle), Qt::FlatCap));
            p.drawLine(left, middle, right, middle);
        }
        if (c.drawType == 2 || c.drawType == 3 || (c.drawType == 1 && marking)) {
            p.setPen(QPen(lineColour, width));
            p.setBrush(Qt::NoBrush);
            DrawGraphSymbol(p, c.drawType == 1 ? markingSymbol : c.symbol, (left + right) / 2, middle, unit);
        }
    };
    for (std::size_t i = 0; i < m_legend.size() && i < at.size(); ++i) {
        const SLegendEntry& e = m_legend[i];
        // An entry without a measured height is passed over together with the curves that share
        // its line.
        if (e.textHeight == 0 || !e.curve)
            continue;
        const auto [left, top] = at[i];
        drawEntry(e, left, top);
        // The secondary curves sharing the line follow the title.
        int x = left + e.sampleWidth + e.textWidth;
        for (const SLegendEntry& s : e.sharing) {
            if (s.textHeight != 0 && s.curve)
                drawEntry(s, x, top);
            // The position moves on even past an entry that is not drawn, so those after it keep
            // the places measured for them.
            x += s.sampleWidth + s.textWidth;
        }
    }
}

// Draws the title and the subtitle above the plot, centred on the plot and not on the whole graph.
// The title is wrapped to a width; the subtitle is cut at its line feeds alone.
void CGraphPainter::DrawTitle(QPainter& p, const IDeviceMetrics& device) const
{
    const CReportTextData* titleItem = m_graph->GetTitleItem();
    const CReportTextData* subtitleItem = m_graph->GetSubtitleItem();
    const STitleLayout& t = m_layout.title;
    const int left = m_layout.plot.left, right = m_layout.plot.right;
    // The block is measured upwards from the plot: with the plot's top at 100, a total height of
    // 30 and an offset of 6, it starts at 64.
    const int top = m_layout.plot.top - (t.totalHeight + m_layout.titleOffset);
    if (titleItem && !titleItem->GetText().IsEmpty()) {
        const SDeviceFont font = ToDeviceFont(titleItem->GetFont(), device);
        p.setFont(ToReportQFont(font));
        p.setPen(GraphQColor(GetFontColor(titleItem->GetFont())));
        const int w = std::max(1, t.wrapWidth);
        // Centred between the plot's edges, and free to be wider than the plot: edges 50 and 250
        // with a width of 120 give a left side of 90.
        const QRect block((left + right - w) / 2, top, w, std::max(1, t.titleHeight));
        const QString text = ToReportQString(titleItem->GetText());
        QRect used;
        // The extent Qt reports back is what the glyphs took up, which the listener compares with
        // the block.
        p.drawText(block, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, text, &used);
        if (HasDrawnTextProbe())
            ProbeDrawnText(p, text, block, used);
    }
    if (subtitleItem && !subtitleItem->GetText().IsEmpty()) {
        const SDeviceFont font = ToDeviceFont(subtitleItem->GetFont(), device);
        p.setFont(ToReportQFont(font));
        p.setPen(GraphQColor(GetFontColor(subtitleItem->GetFont())));
        const QFontMetrics fm(p.font());
        const QStringList lines = ToReportQString(subtitleItem->GetText()).split(QLatin1Char('\n'));
        // Starts below the height reserved for the title and not below the text as drawn, so it
        // agrees with the layout's measurements.
        int y = top + t.titleHeight;
        for (const QString& line : lines) {
            const int w = fm.horizontalAdvance(line);
            DrawTextAt(p, (left + right - w) / 2, y + fm.ascent(), line);
            // Advances for an empty line too, so blank lines in the subtitle keep their height.
            y += fm.height();
        }
    }
}

#pragma pop_macro("slots")
