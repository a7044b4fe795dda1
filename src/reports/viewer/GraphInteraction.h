#pragma once
// The rules of a shown graph's interaction that need no window: when a
// mouse drag zooms, the numbering of the context menu's curve and axis
// commands, zooming the axes to a dragged band, the pick line pinned to the
// plot, the preset range of a range window, and the records the graph's
// curve and axis dialogs edit.

#include <cstdint>
#include <vector>

#include "foundation/CStr.h"

class CReportGraphData;
class CRSGraphAxisData;
class CRSGraphAxisView;
class CRSGraphCurveData;

// Graph window commands.
enum : unsigned {
    kCmdGraphAutoScale = 34019,
    kCmdGraphDefaultScale = 34020,
    kCmdGraphTitle = 34021,
    kCmdGraphLegend = 34022,
    kCmdGraphCopyPicture = 34023,
    kCmdGraphCopyText = 34024,
    kCmdGraphShowCurve = 34100, // + hidden number
    kCmdGraphHideCurve = 34200, // + visible number
    kCmdGraphCurveDialog = 34300, // + visible number
    kCmdGraphAxisDialog = 34400,  // + axis number
};

// A band zooms only when both its width and height exceed 4 pixels; a
// smaller drag is a click (it places cursor 0).
bool IsZoomBand(int width, int height);

struct SGraphMenuItem {
    unsigned command = 0;
    CStr caption;
    bool checked = false;
    std::size_t curve = 0; // index of the curve (curve items) in the graph
};

// The show-and-hide list: hidden curves unchecked under 34100 + n, visible
// ones checked under 34200 + n, hidden and visible counted apart from 0
// in curve order; curves without data (with their linked curves) skipped.
std::vector<SGraphMenuItem> BuildCurveToggleMenu(const CReportGraphData& graph);
// The curve-properties list: visible curves under 34300 + n.
std::vector<SGraphMenuItem> BuildCurveDialogMenu(const CReportGraphData& graph);
// The graph's curve of a toggle or properties command; null when none.
CRSGraphCurveData* FindCurveOfCommand(const CReportGraphData& graph, unsigned command);

// Axes as the menu numbers them: vertical axes first, then horizontal
// ones, then depth axes, each in view order.
std::vector<CRSGraphAxisView*> NumberGraphAxes(const std::vector<CRSGraphAxisView*>& views);

// Zooms the axes to a band: horizontal axes take the values at the band's
// x pixels, vertical ones at its y pixels, as a fixed range (smaller value
// first, automatic scaling off); depth axes are left alone.
void ZoomAxesToBand(const std::vector<CRSGraphAxisView*>& views, int x0, int y0, int x1, int y1);
// Every axis but depth axes scaled from the data again.
void AutoScaleAxes(const std::vector<CRSGraphAxisView*>& views);

// A pick line dragged to pixel x: the value at x pinned to the plot's left
// and right.
double PinnedPickValue(const CRSGraphAxisView& axis, int x, int plotLeft, int plotRight);
// The point a Ctrl+click marks: the nearest of the points (pixel
// positions, squared distance) that lies inside the plot and within 9
// pixels of the click both horizontally and vertically; -1 for none.
int NearestMarkablePoint(const std::vector<std::pair<int, int>>& points, int x, int y, int plotLeft, int plotTop,
                         int plotRight, int plotBottom);

// The range a range window adds to the automatic x range: low and high, or
// both the high value on a logarithmic axis whose low value is 0.
void RangeWindowPreset(double low, double high, bool logarithmic, double& minimum, double& maximum);

// (The curve dialog's fill-pattern list maps through ComboIndexForFillHatch
// and FillHatchForComboIndex, ReportFonts.h.)
// Pen styles 1 to 4 as they are; any other value is 0 (solid).
int PenStyleIndex(int style);

// What the curve dialog edits (draw type 0 bars, 1 line, 2 symbols, 3 line
// and symbols; the fill pattern as its list index).
struct SCurveDialogState {
    CStr title;
    int drawType = 1, symbol = 0, lineMode = 0, labelPosition = 0;
    std::int32_t lineColour = 0, fillColour = 0;
    int penStyle = 0, pattern = 0;
    bool defaultWidth = true, defaultPattern = true, hasLabels = false;
    int width = 1;
};
SCurveDialogState ReadCurveDialog(const CRSGraphCurveData& curve);
// Every value through the curve's setters (linked curves follow).
void ApplyCurveDialog(const SCurveDialogState& state, CRSGraphCurveData& curve);
// Which of the dialog's controls are enabled for the state; defaultWidth1:
// the default curve style's line width is 1.
struct SCurveDialogEnables {
    bool lineMode = false, symbol = false, lineColour = false, penStyle = false, defaultPattern = false,
         pattern = false, defaultWidth = false, width = false, labelPosition = false;
};
SCurveDialogEnables CurveDialogEnables(const SCurveDialogState& state, bool defaultWidthIsOne);

// What the axis dialog edits, read from the axis (the shown range for an
// automatic end) and written back on OK.
struct SAxisDialogState {
    bool autoMaximum = false, autoMinimum = false, reversed = false;
    double maximum = 0.0, minimum = 0.0;
    CStr title;
    int scale = 0; // 0 linear, 1 logarithmic
    int majorGrid = 0, minorGrid = 0;
};
SAxisDialogState ReadAxisDialog(const CRSGraphAxisData& axis, const CRSGraphAxisView* view);
// Everything goes into the axis record (the reversed mark included), which
// the views are built from again after the dialog.
void ApplyAxisDialog(const SAxisDialogState& state, CRSGraphAxisData& axis);
