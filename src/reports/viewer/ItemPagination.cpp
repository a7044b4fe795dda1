/*
 * Converts item rectangles between hundredths of an inch and pixels, queues change notifications
 * while they are held, and places items on output pages. PaginateItem asks HasBody before anything
 * else, because StartOnPage divides by the page advance, and then fits the item at the start it
 * was given. Only CHeldChanges keeps state between calls.
 */
#include "reports/viewer/ItemPagination.h"

#include <algorithm>
#include <cmath>

namespace {

// Adding 50 rounds non-negative values to the nearest pixel: 33 hundredths at 96 per inch give
// (3168 + 50) / 100 = 32. The 64-bit v keeps the product from overflowing an int.
int Scale(std::int64_t v, int perInch) { return static_cast<int>((v * perInch + 50) / 100); }

} // namespace

SPixelRect ItemToDisplayRect(const SReportRect& item, int sx, int sy, std::int32_t verticalOffset)
{
    if (sx == 0)
        return {};
    // Scaled apart from the edges, so top and bottom move by the same number of pixels.
    const int v = Scale(verticalOffset, sy);
    return {Scale(item.left, sx), Scale(item.top, sy) + v, Scale(item.right, sx) + 1, Scale(item.bottom, sy) + 1 + v};
}

SReportRect DisplayToHundredths(const SPixelRect& display, int sx, int sy)
{
    if (sx == 0 || sy == 0)
        return {};
    auto back = [](int v, int s) { return static_cast<std::int32_t>((static_cast<std::int64_t>(v) * 100 + 50) / s); };
    return {back(display.left, sx), back(display.top, sy), back(display.right, sx), back(display.bottom, sy)};
}

SDeviceRect ItemToDeviceRect(const SReportRect& item, int dx, int dy, std::int32_t verticalOffset, int offsetX,
                             int offsetY)
{
    const int w = Scale(verticalOffset, dy) - offsetY;
    return {Scale(item.left, dx) - offsetX, Scale(item.top, dy) + w, Scale(item.right, dx) - offsetX,
            Scale(item.bottom, dy) + w};
}

SReportRect DeviceToItemRect(const SDeviceRect& device, int dx, int dy, std::int32_t verticalOffset, int offsetX,
                             int offsetY)
{
    if (dx == 0 || dy == 0)
        return {};
    // The same shift ItemToDeviceRect adds, so taking it off undoes the move before scaling back.
    const int w = Scale(verticalOffset, dy) - offsetY;
    auto back = [](int v, int d) { return static_cast<std::int32_t>((static_cast<std::int64_t>(v) * 100 - 50) / d); };
    return {back(device.left + offsetX, dx), back(device.top - w, dy), back(device.right + offsetX, dx),
            back(device.bottom - w, dy)};
}

bool CHeldChanges::Post(std::int32_t kind)
{
    if (!m_held)
        return true;
    if (std::find(m_queue.begin(), m_queue.end(), kind) == m_queue.end())
        m_queue.push_back(kind);
    return false;
}

std::vector<std::int32_t> CHeldChanges::Release()
{
    // The hold ends and the queue is emptied before the caller applies the kinds, so changes
    // posted meanwhile pass straight through.
    m_held = false;
    std::vector<std::int32_t> kinds(m_queue.begin(), m_queue.end());
    m_queue.clear();
    return kinds;
}

bool SPageLayout::HasBody() const
{
    const int h = page.bottom - page.top;
    // h - body.top + 1 is the divisor in StartOnPage, so it must be above zero.
    return body.bottom > body.top && h - body.top + 1 > 0 && body.top >= 0;
}

SPageStart StartOnPage(const SPageLayout& layout, int deviceTop, const SAnchorPlacement* anchor)
{
    // Single precision, as the page arithmetic has always been done; pages
    // advance by H + 1 - T report pixels, each repeating the header band T.
    const int h = layout.page.bottom - layout.page.top;
    const int t = layout.body.top;
    SPageStart s;
    // Kept within the range an int holds, whatever the rectangles say.
    s.page = static_cast<int>(std::clamp(static_cast<float>(deviceTop - t) / static_cast<float>(h - t + 1), 0.0f, 1.0e8f));
    const float f = std::max(0.0f, static_cast<float>(t * s.page + deviceTop) / static_cast<float>(h + 1));
    // With a page of 0 to 127 and t = 28, pages advance by 100. deviceTop 178 gives page 1, f =
    // 206 / 128 = 1.609375 and y = 128 - 50 = 78, which is 50 below the band.
    s.y = h + 1 - static_cast<int>((static_cast<float>(s.page + 1) - f) * static_cast<float>(h + 1));
    // An anchor replaces both results computed above.
    if (anchor) {
        s.page = anchor->lowest.page;
        s.y = anchor->lowest.dest.bottom + anchor->gapPixels;
        if (s.y >= layout.body.bottom) {
            s.y = t;
            ++s.page;
        }
    }
    return s;
}

int PaginateItem(const SPageLayout& layout, const SDeviceRect& deviceRect, const SAnchorPlacement* anchor,
                 bool keepWhole, std::vector<SPagePlacement>& placements)
{
    placements.clear();
    if (!layout.HasBody())
        return -1;
    SPageStart s = StartOnPage(layout, deviceRect.top, anchor);
    const int h = deviceRect.bottom - deviceRect.top;
    if (s.y + h + 1 >= layout.body.bottom) {
        s.y = layout.body.top;
        ++s.page;
    }
    SPagePlacement p;
    p.page = s.page;
    p.dest = {deviceRect.left, s.y, deviceRect.right, s.y + h};
    if (s.y + h > layout.body.bottom) {
        // This 0 comes with empty placements; only they tell it apart from an item on page 0.
        if (keepWhole)
            return 0;
        p.dest.bottom = layout.body.bottom;
    }
    placements.push_back(p);
    return s.page;
}
