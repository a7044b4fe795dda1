#pragma once
// Where a report item stands on the screen and on output pages: the
// conversions between its rectangle in hundredths of an inch (inclusive
// right and bottom) and pixels, the queue of held change notifications, and
// the placement of an item on printed pages.

#include <cstdint>
#include <deque>
#include <vector>

#include "reports/framework/CReportDataItemBase.h"
#include "reports/viewer/DeviceMetrics.h"

// A rectangle in pixels with inclusive right and bottom, as item
// rectangles on pages are kept.
struct SDeviceRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SDeviceRect&) const = default;
};

// The item rectangle on the screen of sx by sy pixels per inch, moved down
// by the vertical offset V (hundredths): left (sx * L + 50) / 100, right
// (sx * R + 50) / 100 + 1, top and bottom likewise plus (sy * V + 50) / 100
// (right and bottom exclusive). Empty while sx is 0.
SPixelRect ItemToDisplayRect(const SReportRect& item, int sx, int sy, std::int32_t verticalOffset);
// Display pixels back to hundredths: (v * 100 + 50) / s.
SReportRect DisplayToHundredths(const SPixelRect& display, int sx, int sy);
// The item rectangle on a device of dx by dy pixels per inch (inclusive),
// moved by the vertical offset and less the device offsets.
SDeviceRect ItemToDeviceRect(const SReportRect& item, int dx, int dy, std::int32_t verticalOffset, int offsetX = 0,
                             int offsetY = 0);
// The inverse: (v * 100 - 50) / d after adding the offsets back.
SReportRect DeviceToItemRect(const SDeviceRect& device, int dx, int dy, std::int32_t verticalOffset,
                             int offsetX = 0, int offsetY = 0);

// Change notifications of an item window: while held, each kind is queued
// once; releasing the hold replays them in the order they first came.
class CHeldChanges {
public:
    // True when the change is to be applied now (not held).
    bool Post(std::int32_t kind);
    void Hold() { m_held = true; }
    // Ends the hold and gives the kinds to apply, in order.
    std::vector<std::int32_t> Release();
    bool IsHeld() const { return m_held; }

private:
    bool m_held = false;
    std::deque<std::int32_t> m_queue;
};

// Where an item (or part of a table) falls on an output page: the page
// index, the first and end line (end exclusive; 0 and 0 for whole items),
// the destination rectangle in page pixels and whether the item begins on
// this page.
struct SPagePlacement {
    int page = 0;
    int firstPart = 0;
    int endPart = 0;
    SDeviceRect dest;
    bool firstPartFlag = true;
    bool operator==(const SPagePlacement&) const = default;
};

// The page: its rectangle, and the body band below the repeated header
// band (body top = the header band's height in page pixels).
struct SPageLayout {
    SDeviceRect page;
    SDeviceRect body;
    // A layout whose body band is empty (a header band as tall as the page,
    // or taller) holds nothing: pagination refuses it.
    bool HasBody() const;
};

// An item placed below another: the lowest placement of the anchor's row
// and the gap in device pixels.
struct SAnchorPlacement {
    SPagePlacement lowest;
    int gapPixels = 0;
};

// The page and top at which an item whose device rectangle begins at
// deviceTop starts, before any fitting: pages advance by the body height
// and repeat the header band. With an anchor the item follows it (next page
// when the gap reaches the body bottom).
struct SPageStart {
    int page = 0;
    int y = 0;
};
SPageStart StartOnPage(const SPageLayout& layout, int deviceTop, const SAnchorPlacement* anchor);

// Places a whole item (graph, text, image) on the pages: it moves to the
// next page when it does not fit below its start; an item taller than the
// body is cut at the body bottom, or gets no placement when it must be kept
// whole. Answers the last page used, or -1 for a layout without a body
// (nothing placed).
int PaginateItem(const SPageLayout& layout, const SDeviceRect& deviceRect, const SAnchorPlacement* anchor,
                 bool keepWhole, std::vector<SPagePlacement>& placements);
