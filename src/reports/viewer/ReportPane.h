#pragma once
// The geometry of the report pane: the header window above a 5-pixel split
// bar and the body window below, the bar at the fraction f of the pane
// height (kept as "SplitLoc" in "rptsys.ini"). Rectangles are (left, top,
// right, bottom) with right and bottom exclusive.

#include <vector>

#include "reports/viewer/DeviceMetrics.h"

// A band of a window that shows one line of text (pixels, top inclusive,
// bottom exclusive).
struct SLineSpan {
    int top = 0, bottom = 0;
};

struct SPaneGeometry {
    bool hasHeader = false;
    SPixelRect header;
    SPixelRect bar;
    SPixelRect body;
};

// Width below 1 counts as 1 and height below 5 as 5. The bar's top is
// trunc((H - 5) * f); the body starts 4 pixels below it (the bar's last
// pixel row is the body's first). Without a header the body fills the pane.
SPaneGeometry LayoutReportPane(int width, int height, double fraction, bool hasHeader);
// The nearest line boundary at or above the edge h of a window showing the
// bands: h itself when it cuts no band, else the top of the highest band it
// cuts (and again while that top cuts another band). Never below 1: a first
// line taller than the window is left cut rather than hiding the window.
int LineBoundaryAtOrAbove(int h, const std::vector<SLineSpan>& spans);
// Whether a press at y grabs the bar (y within its top to top + 5).
bool HitsSplitBar(int y, int height, double fraction);
