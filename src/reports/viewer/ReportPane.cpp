#include "reports/viewer/ReportPane.h"

#include <algorithm>

namespace {

int BarTop(int height, double fraction)
{
    return static_cast<int>((height - 5) * std::clamp(fraction, 0.0, 1.0));
}

} // namespace

SPaneGeometry LayoutReportPane(int width, int height, double fraction, bool hasHeader)
{
    width = std::max(width, 1);
    height = std::max(height, 5);
    SPaneGeometry g;
    g.hasHeader = hasHeader;
    if (!hasHeader) {
        g.body = {0, 0, width, height};
        return g;
    }
    const int y = BarTop(height, fraction);
    g.header = {0, 0, width, y};
    g.bar = {0, y, width, y + 5};
    g.body = {0, y + 4, width, height};
    return g;
}

int LineBoundaryAtOrAbove(int h, const std::vector<SLineSpan>& spans)
{
    // Bands may overlap (a row beside a taller one): rising to one band's
    // top can land inside another, so rise until no band is cut.
    int edge = h;
    for (bool moved = true; moved;) {
        moved = false;
        for (const SLineSpan& s : spans)
            if (s.top < edge && edge < s.bottom && s.top >= 1) {
                edge = s.top;
                moved = true;
            }
    }
    return edge;
}

bool HitsSplitBar(int y, int height, double fraction)
{
    const int b = BarTop(std::max(height, 5), fraction);
    return y >= b && y <= b + 5;
}
