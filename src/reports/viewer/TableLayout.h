#pragma once
// The layout of a report table on a device (screen, printer or PDF canvas):
// title and heading bands, side-by-side row blocks, row heights, and the
// split of the table's lines over output pages with title and headings
// repeated on every page.

#include <utility>
#include <vector>

#include "reports/framework/CReportTableData.h"
#include "reports/viewer/DeviceMetrics.h"
#include "reports/viewer/ItemPagination.h"

// Display flag bit 4: rows may fold into side-by-side blocks.
constexpr std::uint8_t kTableFoldRows = 16;
// What a table without rows says in their place.
constexpr int kTextNoRows = 1929;

struct STableLayout {
    int resolutionX = 0, resolutionY = 0;
    int titleHeight = 0;
    int headingHeight = 0;
    int blocks = 1;
    int blockGap = 0;
    int leftMargin = 0;
    // The largest value count over the shown columns.
    int rows = 0;
    // Variable-row mode (one block, no column fixed-or-scientific by
    // magnitude): each row's top relative to the first (rows + 1 entries)
    // and its exponent allowance. Fixed-row mode: one row height and one
    // allowance for every line.
    bool variableRows = false;
    std::vector<int> rowTops;
    std::vector<int> rowAllowances;
    int rowHeight = 0;
    int allowance = 0;
    // A variable-row table without rows says so in one line across the
    // item (kTextNoRows in the data font, wrapped over the item's width):
    // that line's height, which pages and windows give it; 0 otherwise,
    // and 0 for a table without any column, which is a heading made of its
    // title. (The header's own tables draw no such line.)
    int noRowsHeight = 0;

    // Lines: rows divided over the blocks, rounded up.
    int Lines() const;
    int LineHeight(int line) const;
    // The rows of a block for a page placement (first part, end part in
    // lines): block i shows rows first * blocks + i * n onwards, n = the
    // placement's line count; the end is cut to the table's rows.
    std::pair<int, int> BlockRows(const SPagePlacement& placement, int block) const;
};

// The window height that shows the whole table: title, headings, every
// line, and the window frame (twice frameHeight plus 4).
int TableContentHeight(const STableLayout& layout, int frameHeight);

// The rows a window draws when the report window shows the part of it from
// visibleTop for visibleHeight pixels: the first row (with several blocks,
// the first line) not scrolled past below the headings (which stay at the
// top of the visible part) and how many lines fit. With both 0 (not told
// yet) every row from 0.
struct SVisibleRows {
    int first = 0;
    int count = 0;
    // Rows from a line of one block to the same line of the next: every
    // block holds its whole share of the rows (Lines) wherever the window
    // is scrolled or cut, so no row moves to another block on screen.
    int stride = 0;
    int headingTop = 0; // where the heading row is drawn
    int rowsTop = 0;    // where the first row is drawn
};
SVisibleRows VisibleTableRows(const STableLayout& layout, bool headingsShown, int visibleTop, int visibleHeight);

// Column geometry: a shown column takes width * resolution / 100 pixels,
// and its cells are drawn 6 hundredths narrower.
int ColumnPixels(const STableColumnInfo& column, int resolutionX);
int ColumnDrawPixels(const STableColumnInfo& column, int resolutionX);

// Lays the table out for the device; the item width comes from the table's
// item rectangle (hundredths, inclusive).
STableLayout CalcTableLayout(CReportTableData& table, const IDeviceMetrics& device);

// Splits the table's lines over pages below its start (with an anchor,
// below that): the first lines (the table's keep-together count) must fit
// with title and headings on the start page, else the table starts on the
// next one; every page after a break starts at the body top with title and
// headings again. A page gets at least one line, so a line taller than the
// body stands alone on its page. Answers the last page used, or -1 for a
// layout without a body (nothing placed).
int PaginateTable(CReportTableData& table, const STableLayout& layout, const SPageLayout& page,
                  const SDeviceRect& deviceRect, const SAnchorPlacement* anchor,
                  std::vector<SPagePlacement>& placements);
