#pragma once
// The view of one graph axis: it turns the axis settings and the plotted
// data range into a scale (major and minor steps of 1, 2 or 5 times a power
// of ten that fit the room available), converts values to pixels and back,
// formats the tick labels and measures labels and title. Drawing code walks
// the ticks and labels this gives; curve, overlay and surface views place
// every point through it.
//
// Axis kinds: 0 bottom, 1 top, 2 left, 3 right, 4 and 5 the depth axis of a
// surface plot. Pixel rectangles have bottom > top.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "reports/framework/CReportGraphData.h"
#include "reports/viewer/DeviceMetrics.h"

struct STickLabel {
    CStr mantissa; // "1,000", "2.5 x 10", "10", "????"
    CStr exponent; // the raised power of ten; empty for fixed labels
    bool operator==(const STickLabel&) const = default;
};

// The label of a tick value for a step (the major step; on a logarithmic
// axis the step becomes min(1, step) times the value's decade): fixed
// notation with thousands separators, or, with scientific labels, a
// mantissa "m x 10" and the exponent (just "10" and the exponent without
// mantissa). A step that is not positive gives "????".
STickLabel FormatTickLabel(double value, double step, bool linear, bool scientific, bool mantissa);

// A number with "," between thousands and decimals digits after ".",
// rounded half up in magnitude: 1234567.891 with 2 decimals is
// "1,234,567.89", -0.5 with 0 decimals "-1".
CStr FormatGroupedNumber(double value, int decimals);

// Size of a label: the exponent stands right of the mantissa and half its
// height higher. A label without exponent is the mantissa's extent.
STextSize MeasureTickLabel(const IDeviceMetrics& device, const SDeviceFont& font, const STickLabel& label);

// An axis record's reversed mark (bit 0 of its scale option): the report
// types set it for a plot whose stored minimum is not below its maximum,
// the axis dialog for its Reversed box.
bool IsAxisReversed(const CRSGraphAxisData& axis);
void SetAxisReversed(CRSGraphAxisData& axis, bool on);

// An axis title drawn on several lines: as many pieces of about equal
// character count, each cut moved to the nearest space so that no word is
// broken ("Relative Pre" / "ssure" reads as nonsense); a title without a
// space near a cut is cut there. The space at a cut is dropped.
std::vector<CStr> SplitAxisTitle(const CStr& title, int lines);

// A crosshair's readout on one axis: the value at the pointer, its label
// and the box it is drawn in (pixels, bottom > top).
struct SAxisReadout {
    double value = 0.0;
    STickLabel label;
    SPixelRect box;
};

class CRSGraphAxisView {
public:
    explicit CRSGraphAxisView(CRSGraphAxisData* axis);

    CRSGraphAxisData* GetAxis() const { return m_axis; }
    int GetKind() const { return m_axis ? m_axis->position : 0; }
    bool IsLinear() const { return !m_axis || m_axis->linear != 0; }
    bool IsHorizontal() const { return GetKind() == 0 || GetKind() == 1; }
    bool IsVertical() const { return GetKind() == 2 || GetKind() == 3; }
    bool IsDepth() const { return GetKind() == 4 || GetKind() == 5; }

    // The reversed direction (the maximum at the left or bottom end) is
    // the axis record's mark (bit 0 of its scale option), so that the
    // report types' reversed plots and a choice made in the axis dialog
    // outlive every rebuild of the views. The smallest automatic span is
    // the viewer's own.
    void SetReversed(bool on);
    bool IsReversed() const;
    void SetMinimumSpan(double span) { m_minSpan = span; }

    // The range the scale is built on: the data range where the ends are
    // automatic, else the stored ends; at least 1e-30 on a logarithmic
    // axis; the maximum never below the minimum; 0 to 0 becomes 0 to 1; an
    // empty range is widened by a millionth of its size.
    std::pair<double, double> GetRange() const;
    // The plotted data's range, widened to the axis's minimum span.
    void SetDataRange(double a, double b);
    double GetDataMinimum() const { return m_dataMin; }
    double GetDataMaximum() const { return m_dataMax; }

    // Stores the plot rectangle and works out how many major ticks fit (25
    // before the labels were first measured). With countOnly answers that
    // count, else chooses the scale and answers its tick count.
    int SetPlotRect(int left, int bottom, int right, int top, bool countOnly);
    // Steps down from one step per range (logarithmic: per the whole range
    // of decades) through 5, 2, 1 times powers of ten until the next step
    // would give more than min(maxTicks, 15) ticks; answers the tick count.
    int ChooseScale(int maxTicks);
    // Applies a major and minor step to the range; answers the number of
    // major ticks (a step that is not positive keeps the raw range and
    // answers a count above every limit).
    int ApplyScale(double major, double minor, double lo, double hi);
    // Calls visit for every tick value from start to end in steps (on a
    // logarithmic axis: steps below 10 are mantissa steps within a decade,
    // steps of 10^q a tick every q decades). Never more than 100000 calls.
    void ForEachTick(double start, double end, double step, const std::function<void(double)>& visit) const;

    double GetMinimum() const { return m_min; }
    double GetMaximum() const { return m_max; }
    double GetFirstMajorTick() const { return m_firstMajor; }
    double GetMajorStep() const { return m_major; }
    double GetMinorStep() const { return m_minor; }
    bool HasScientificLabels() const { return m_scientific; }
    bool HasMantissa() const { return m_mantissa; }
    bool IsScaled() const { return m_scaled; }

    std::vector<double> GetMajorTicks() const;
    // From the first minor step at or above the minimum.
    std::vector<double> GetMinorTicks() const;
    std::vector<STickLabel> GetMajorLabels() const;

    // A value in axis space (its base-10 logarithm on a logarithmic axis)
    // to a pixel along the axis: floor((end - start) * (v - c) / (d - c) +
    // start + 0.50112341232), c and d the drawn ends (swapped when
    // reversed), start and end the plot's left and right (bottom and top
    // for vertical axes).
    int ValueToPixel(double axisValue) const;
    // The plain value at a pixel (no rounding).
    double PixelToValue(double pixel) const;
    // A plain value to a pixel; inside tells whether it lies in the drawn
    // range (and is positive on a logarithmic axis); 0 when it does not.
    int ValueToPixelChecked(double value, bool& inside) const;
    // Depth axes: the slant offset of an axis-space value.
    int DepthOffsetX(double axisValue) const;
    int DepthOffsetY(double axisValue) const;

    // Measures the title for the axis length (word-wrapped), the tick
    // length (width of "A" in the label font), the depth size (a quarter of
    // the plot for depth axes) and the labels; tells whether the title
    // block or the label extents changed since the last measurement.
    void Measure(const IDeviceMetrics& device, int plotWidth, int plotHeight, int axisLength, bool& titleChanged,
                 bool& labelsChanged);
    // The label band (widest label for vertical axes, tallest otherwise)
    // and both half-extents (half the other dimension, plus 1); scales with
    // 25 ticks first when not yet scaled.
    void MeasureLabels(const IDeviceMetrics& device);
    static int MeasureLabelBand(const IDeviceMetrics& device, const std::vector<CRSGraphAxisView*>& views);
    void SetLabelBand(int pixels) { m_labelBand = pixels; }
    int GetLabelBand() const { return m_labelBand; }
    int GetHalfExtent() const { return m_halfBefore; }
    int GetTickLength() const { return m_tickLength; }
    int GetTitleHeight() const { return m_titleHeight; }
    int GetTitleLines() const { return m_titleLines; }
    void SetAxisOffset(int offset) { m_offset = offset; }
    int GetAxisOffset() const { return m_offset; }
    int GetDepthWidth() const { return m_depthWidth; }
    // The plot's pixel length along the axis (0 before a plot rectangle).
    int GetPixelLength() const;
    // Whether pixels grow with the value (false for an upright axis drawn
    // the usual way, pixels growing downwards, and for a reversed x axis).
    bool PixelsRiseWithValue() const;
    int GetDepthHeight() const { return m_depthHeight; }

    // Where the title block is anchored (centred text); ordinal is the
    // graph window's number of the axis (a left title moves 20 pixels
    // further out for a non-negative even ordinal).
    std::pair<int, int> GetTitleAnchor(int ordinal) const;

    // The readout of a crosshair at (x, y) on this axis, measured in the
    // label font on the device: the value at the pointer along the axis
    // labelled as a tick to a tenth of the minor step (mantissa always
    // shown), in a box 2 pixels wider and taller than the label, centred
    // on the pointer along the axis and standing beyond the axis line and
    // its ticks (below a bottom axis, left of a left one). False for a
    // depth axis or an axis not yet scaled.
    bool MakeReadout(const IDeviceMetrics& device, const SDeviceFont& font, int x, int y, SAxisReadout& out) const;

private:
    int CountTicks() const;
    std::pair<int, int> PixelSpan() const;
    std::pair<double, double> AxisSpaceEnds() const;

    CRSGraphAxisData* m_axis;
    double m_minSpan = 0.0;
    double m_dataMin = 0.1, m_dataMax = 1.0;
    double m_min = 0.0, m_max = 0.0;
    double m_logMin = 0.0, m_logMax = 0.0;
    bool m_scientific = false;
    bool m_mantissa = true;
    double m_firstMajor = 0.0;
    double m_major = 0.0;
    double m_minor = 0.0;
    int m_titleHeight = 0, m_titleWidth = 0, m_titleLines = 1;
    int m_labelBand = 0;
    int m_tickLength = 0;
    int m_halfBefore = 0, m_halfAfter = 0;
    bool m_labelsMeasured = false;
    int m_left = 0, m_bottom = 0, m_right = 0, m_top = 0;
    int m_offset = 0;
    int m_depthWidth = 0, m_depthHeight = 0;
    bool m_scaled = false;
};

// Point labels of a curve that the axis range must leave room for: the x
// and y values of the points, their label texts, and the curve's label
// position code (0 to 8: columns left, centre, right of the point, rows
// above, level, below; another code counts as 8).
struct SPointLabels {
    const std::vector<double>* x = nullptr;
    const std::vector<double>* y = nullptr;
    const std::vector<CStr>* texts = nullptr;
    int position = 8;
};
// Widens min and max (plain values) of the axis of a slot (0 x, else y) so
// that the labels of the points within them stay inside the plot, placed
// as the curve drawing places them: half the width of "A" away from the
// point on the side the position code names. Each label is measured on the
// device when one is given, else taken as a cell of 8 by 16 pixels. The
// view must be laid out: its pixel length is the room the labels share
// with the range (a label longer than a quarter of it counts as a quarter,
// so a long text cannot squeeze the data into a corner). Nothing changes
// without a view or before a layout.
void LabelRange(const SPointLabels& labels, const CRSGraphAxisView* view, int slot, double& max, double& min,
                const IDeviceMetrics* device, const SDeviceFont& font);
