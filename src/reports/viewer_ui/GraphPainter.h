#pragma once
// The drawing of a report graph into a rectangle of a painter: axes with
// ticks, labels, grid and titles, curves (bars, straight or smoothed lines,
// symbols, point labels), overlays, surface quadrilaterals, the legend and
// the title block. The same drawing serves the screen (a window's buffer
// image), printing (QPrinter), PDF (QPdfWriter) and the copied picture
// (PNG and SVG): the painter is pointed at the device and the layout is
// measured on the same device.
//
// The arithmetic (scales, pixels, layout, legend and title sizes) is the
// headless viewer core's; this class only builds the views from the graph
// item, asks the core where things go and draws them.

#include <QtCore/QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The report records name a member "slots", which Qt defines as a
// keyword: the macro is set aside while they are read.
#pragma push_macro("slots")
#undef slots
#include "reports/framework/CReportGraphData.h"
#include "reports/viewer/GraphLayout.h"
#include "reports/viewer/GraphViews.h"
#pragma pop_macro("slots")

class QPainter;

// A point in device pixels.
struct SGraphPoint {
    int x = 0;
    int y = 0;
    bool operator==(const SGraphPoint&) const = default;
};


struct SGraphDrawOptions {
    // A raster printer draws curve lines five times as wide (its pixels are
    // far smaller than the screen's).
    bool rasterPrinter = false;
    // A device of at most two colours: line curves get marking symbols so
    // they can be told apart.
    bool monochrome = false;
};

// One drawn curve (or a curve chained behind one) with its points in axis
// space.
struct SGraphCurveView {
    const CRSGraphCurveData* curve = nullptr;
    CRSGraphAxisView* x = nullptr;
    CRSGraphAxisView* y = nullptr;
    SCurvePoints points;
    bool marking = false;
    int markingSymbol = 0;
};

// Draws graph symbol 0 to 9 (above 9: the plus's vertices as a polygon)
// centred at (x, y), unit pixels to half its width, with the painter's pen
// and brush.
void DrawGraphSymbol(QPainter& p, int symbol, int x, int y, int unit);

// The symbol numbers (0 to 9) in use by other curve views: a symbol curve
// uses its symbol, a marked line curve its marking symbol. The free index
// is the smallest unused one (9 for a curve whose symbol is 9; 0 when all
// are taken).
int FreeStyleIndex(const std::vector<SGraphCurveView>& views, std::size_t self);

// The pixel points of a smoothed line over one run of points in pixels
// along x: pieces of strictly monotonic x between breaks are interpolated
// (cubic, through every point) one pixel column at a time; two points on
// one x give a vertical segment. The result is the polyline of each piece.
std::vector<std::vector<SGraphPoint>> SmoothedPieces(const SGraphCurveView& view);

// A crosshair readout (CRSGraphAxisView::MakeReadout) drawn in the axis's
// label font: a pale yellow box with a black frame, the label at its left
// edge + 1, vertically centred, the exponent raised.
void DrawAxisReadout(QPainter& painter, const IDeviceMetrics& device, const SDeviceFont& font,
                     const SAxisReadout& readout);

class CGraphPainter {
public:
    // columns: the report's data-set columns, for surface data (the curves
    // carry their own bound columns).
    explicit CGraphPainter(CReportGraphData* graph = nullptr, const CDataSetColumnList* columns = nullptr);

    // Rebuilds the views from the graph (axis views of the shown axes,
    // curve views of the visible curves whose axes are shown) and scales
    // the axes from the data.
    void BuildViews();
    // Lays the graph out in rect of the device (views built first when
    // there are none). Axes carrying point labels are widened from their
    // data ranges so that the labels stay inside the plot, unless the
    // scale is held: every layout starts from the ranges the views were
    // built with, so laying out again does not widen them further.
    void Layout(const IDeviceMetrics& device, const SPixelRect& rect);
    // Draws the laid-out graph. The painter's device must be the one the
    // layout measured (or one of the same resolution).
    void Draw(QPainter& painter, const IDeviceMetrics& device, const SGraphDrawOptions& options = {});
    // Builds, lays out for rect and draws.
    void DrawInto(QPainter& painter, const IDeviceMetrics& device, const SPixelRect& rect,
                  const SGraphDrawOptions& options = {});

    // A window that draws pick lines or range handles over the graph adds
    // their values to the automatic range of the pick axis (the first
    // bottom axis, when a first left axis is shown too): the answer of the
    // preset, merged into the data range after every scaling from the data.
    using PresetRange = std::function<bool(const CRSGraphAxisView& axis, double& minimum, double& maximum)>;
    void SetPresetRange(PresetRange preset) { m_preset = std::move(preset); }
    const PresetRange& GetPresetRange() const { return m_preset; }

    // While a pick line or range handle is dragged the views built again
    // keep their axes' data ranges (by axis id): a handle dragged beyond
    // the data, or a recalculation that changes them, would otherwise
    // rescale the axis under the pointer.
    void SetScaleHeld(bool held) { m_scaleHeld = held; }
    bool IsScaleHeld() const { return m_scaleHeld; }

    CReportGraphData* GetGraph() const { return m_graph; }
    const SGraphLayout& GetLayout() const { return m_layout; }
    std::vector<CRSGraphAxisView*> GetAxisViews() const;
    CRSGraphAxisView* FindAxisView(std::uint32_t id) const;
    const std::vector<SGraphCurveView>& GetCurveViews() const { return m_curves; }
    const std::vector<SLegendEntry>& GetLegendEntries() const { return m_legend; }
    bool IsLaidOut() const { return m_laidOut; }

private:
    void DrawAxis(QPainter& p, const IDeviceMetrics& device, CRSGraphAxisView& view, int ordinal) const;
    void DrawGrid(QPainter& p, const CRSGraphAxisView& view) const;
    // outerClip: the clip the graph had before the plot's (none when
    // empty), which the symbols of points on the plot are drawn in.
    void DrawCurve(QPainter& p, const IDeviceMetrics& device, const SGraphCurveView& view,
                   const SGraphDrawOptions& options, const std::optional<QRectF>& outerClip) const;
    void DrawOverlay(QPainter& p, const CRSGraphOverlayData& overlay) const;
    void DrawSurface(QPainter& p) const;
    void DrawLegend(QPainter& p, const IDeviceMetrics& device, const SGraphDrawOptions& options) const;
    void DrawTitle(QPainter& p, const IDeviceMetrics& device) const;
    // Widens the data ranges of the laid-out axes for the curves' point
    // labels; true when a range changed.
    bool WidenForPointLabels(const IDeviceMetrics& device);

    CReportGraphData* m_graph;
    const CDataSetColumnList* m_columns;
    std::vector<std::unique_ptr<CRSGraphAxisView>> m_axes;
    std::vector<SGraphCurveView> m_curves;
    std::vector<SLegendEntry> m_legend;
    // The data range of each axis view as built, before room for labels.
    std::vector<std::pair<double, double>> m_builtRanges;
    SGraphLayout m_layout;
    SPixelRect m_rect;
    bool m_built = false;
    bool m_laidOut = false;
    bool m_scaleHeld = false;
    PresetRange m_preset;
};
