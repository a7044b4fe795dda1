/*
 * Turns a window size into the split between four panes. Layout is Preview plus the memory of the
 * last split, so each Layout result has to be applied once for the controls to keep up with dx and
 * dy. GetPaneRect and AnchorMove work from a split alone and read nothing from the object.
 */
#include "reports/editors/CInteractiveLayout.h"

#include <algorithm>
#include <cmath>

SInteractiveSplit CInteractiveLayout::Preview(int cx, int cy) const
{
    SInteractiveSplit s;
    s.width = std::max(cx, m_templateWidth);
    s.height = std::max(cy, m_templateHeight);
    // Whole percents first, as the stored shares are percent settings.
    const int rowPercent = static_cast<int>(std::floor(m_rowFraction * 100.0));
    const int columnPercent = static_cast<int>(std::floor(m_columnFraction * 100.0));
    s.y = rowPercent * s.height / 100;
    s.x = columnPercent * s.width / 100;
    // With the default 64 %, a width of 1000 gives 640 and leaves 360, so the split moves back to
    // 550.
    if (s.width - s.x < kRightColumnMinimum)
        s.x = s.width - kRightColumnMinimum;
    s.dx = s.x - m_lastX;
    s.dy = s.y - m_lastY;
    return s;
}

SInteractiveSplit CInteractiveLayout::Layout(int cx, int cy)
{
    const SInteractiveSplit s = Preview(cx, cy);
    m_lastX = s.x;
    m_lastY = s.y;
    return s;
}

SInteractiveRect CInteractiveLayout::GetPaneRect(int pane, int width, int height, int x, int y, int scrollX,
                                                 int scrollY)
{
    SInteractiveRect r;
    switch (pane) {
    case 0: r = {0, 0, x, y}; break;
    case 1: r = {x, 0, width, y}; break;
    case 2: r = {0, y, x, height}; break;
    case 3: r = {x, y, width, height}; break;
    // Returned before the scroll shift, so an unknown pane stays 0, 0, 0, 0.
    default: return r;
    }
    r.left -= scrollX;
    r.right -= scrollX;
    r.top -= scrollY;
    r.bottom -= scrollY;
    return r;
}

void CInteractiveLayout::AnchorMove(int mode, const SInteractiveSplit& split, int& moveX, int& moveY)
{
    moveX = (mode == 0 || mode == 1 || mode == 3) ? split.dx : 0;
    moveY = (mode == 2 || mode == 3) ? split.dy : 0;
}
