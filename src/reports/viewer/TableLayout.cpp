/*
 * Sizes a report table for a device and spreads its lines over pages or over the visible part of a
 * window. CalcTableLayout comes first: it settles the title and heading bands, then the blocks,
 * then the row heights, and the other functions read its result without changing it. Heights take
 * one of two forms, a list of row tops or one height shared by the lines, and variableRows tells
 * which is filled. A line holds one row from each block, so with one block lines and rows are the
 * same.
 */
#include "reports/viewer/TableLayout.h"

#include <algorithm>

#include "foundation/ResourceTexts.h"
#include "reports/viewer/ReportFonts.h"
#include "reports/viewer/TableCells.h"

namespace {

// Null and hidden columns drop out here, so the loops over the result need no check of their own.
std::vector<STableColumnInfo*> ShownColumns(CReportTableData& table)
{
    std::vector<STableColumnInfo*> shown;
    for (std::size_t k = 0; k < table.GetColumnCount(); ++k)
        if (STableColumnInfo* c = table.GetColumn(k); c && c->IsVisible())
            shown.push_back(c);
    return shown;
}

// Rounds up, so 10 over 4 gives 3. A divisor of 0 or less gives a back instead of dividing.
int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }

// One value in exponent form is enough for the whole column, because fixed rows share one height
// and one allowance.
bool ColumnUsesExponentForm(const STableColumnInfo& column)
{
    if (column.notation == STableColumnInfo::kExponential)
        return true;
    if (column.notation != STableColumnInfo::kAutomatic)
        return false;
    const std::size_t n = column.GetRowCount();
    for (std::size_t r = 0; r < n; ++r)
        if (IsExponentCell(column, r))
            return true;
    return false;
}

} // namespace

int ColumnPixels(const STableColumnInfo& column, int resolutionX) { return column.columnWidth * resolutionX / 100; }

int ColumnDrawPixels(const STableColumnInfo& column, int resolutionX)
{
    return (column.columnWidth - 6) * resolutionX / 100;
}

int STableLayout::Lines() const { return CeilDiv(rows, std::max(blocks, 1)); }

int STableLayout::LineHeight(int line) const
{
    // rowTops has one entry more than there are rows, so the last row also has a next top to
    // subtract from. A line outside the table has height 0.
    if (variableRows)
        return line >= 0 && line + 1 < static_cast<int>(rowTops.size()) ? rowTops[line + 1] - rowTops[line] : 0;
    return rowHeight;
}

std::pair<int, int> STableLayout::BlockRows(const SPagePlacement& placement, int block) const
{
    const int n = placement.endPart - placement.firstPart;
    const int first = placement.firstPart * std::max(blocks, 1) + block * n;
    return {std::min(first, rows), std::min(first + n, rows)};
}

int TableContentHeight(const STableLayout& layout, int frameHeight)
{
    const int rows = layout.variableRows ? (layout.rowTops.empty() ? 0 : layout.rowTops.back())
                                         : layout.Lines() * layout.rowHeight;
    return layout.titleHeight + layout.headingHeight + rows + 2 * frameHeight + 4;
}

SVisibleRows VisibleTableRows(const STableLayout& layout, bool headingsShown, int visibleTop, int visibleHeight)
{
    SVisibleRows v;
    const int heading = headingsShown ? layout.headingHeight : 0;
    v.headingTop = std::max(layout.titleHeight, visibleTop);
    v.rowsTop = v.headingTop + heading;
    v.stride = layout.variableRows ? layout.rows : layout.Lines();
    if (visibleTop == 0 && visibleHeight == 0) {
        v.first = 0;
        v.count = v.stride;
        return v;
    }
    // How far the rows have moved up under the headings, 0 until the title has scrolled away. With
    // a title of 30, headings of 20 and a view of 200 pixels from 100, the headings stand at 100,
    // the rows at 120, scrolled is 70 and room is 180.
    const int scrolled = v.rowsTop - heading - layout.titleHeight;
    const int room = visibleTop + visibleHeight - v.rowsTop;
    if (layout.variableRows) {
        const int rows = layout.rows;
        int first = 0;
        // A row that begins above the scrolled position is skipped whole: with tops 0, 20, 50, 80
        // and scrolled 70, first becomes 3.
        while (first < rows && layout.rowTops[static_cast<std::size_t>(first)] < scrolled)
            ++first;
        v.first = first;
        if (first >= rows)
            return v;
        const int top = layout.rowTops[static_cast<std::size_t>(first)];
        int n = 0;
        while (first + n < rows && layout.rowTops[static_cast<std::size_t>(first + n + 1)] - top <= room)
            ++n;
        // At least one row is drawn, even when it is taller than the room left for it.
        v.count = std::max(n, 1);
        return v;
    }
    // Fixed rows: whole lines; the first line not scrolled past, as many
    // as fit and the table has.
    if (layout.rowHeight >= 1) {
        const int lines = layout.Lines();
        v.first = std::min(std::max(scrolled, 0) / layout.rowHeight, lines);
        v.count = std::min(std::max(room, 0) / layout.rowHeight, lines - v.first);
    }
    return v;
}

STableLayout CalcTableLayout(CReportTableData& table, const IDeviceMetrics& device)
{
    STableLayout l;
    l.resolutionX = device.PixelsPerInchX();
    l.resolutionY = device.PixelsPerInchY();
    const SReportRect& item = table.GetRect();
    const int itemWidth = item.Width() * l.resolutionX / 100;
    const std::uint8_t display = table.GetDisplayFlags();
    const std::vector<STableColumnInfo*> shown = ShownColumns(table);

    if (display & CReportTableData::kShowTitle) {
        const SDeviceFont font = ToDeviceFont(table.GetTitleFont(), device);
        l.titleHeight = device.WrappedTextHeight(font, table.GetTitle(), itemWidth) * 5 / 4;
    }
    if (display & CReportTableData::kShowHeadings) {
        const SDeviceFont font = ToDeviceFont(table.GetHeadingFont(), device);
        int tallest = 0;
        for (const STableColumnInfo* c : shown)
            tallest = std::max(tallest, device.WrappedTextHeight(font, c->heading, ColumnDrawPixels(*c, l.resolutionX)));
        // The band is an eighth of an inch plus 2 pixels taller than the tallest heading: 14
        // pixels at 96 per inch.
        l.headingHeight = tallest + l.resolutionY / 8 + 2;
    }

    int sum = 0;
    for (const STableColumnInfo* c : shown)
        sum += ColumnPixels(*c, l.resolutionX);
    if ((display & kTableFoldRows) && table.GetColumnCount() > 0 && sum > 0) {
        // As many blocks as fit side by side, with the leftover width shared between the gaps. An
        // item of 700 pixels with columns of 200 in sum gives 3 blocks and two gaps of 100 / 2 =
        // 50.
        const int b = itemWidth / sum;
        if (b >= 2) {
            l.blocks = b;
            l.blockGap = (itemWidth % sum) / (b - 1);
        }
    }
    for (const STableColumnInfo* c : shown)
        if (c->bound)
            l.rows = std::max(l.rows, static_cast<int>(c->GetRowCount()));
    // No block stays empty: the rows are spread over as few blocks as their
    // lines need.
    const int perBlock = CeilDiv(l.rows, l.blocks);
    // With room for 3 blocks, 10 rows need 4 lines and keep 3 blocks, while 4 rows need 2 lines
    // and so fill just 2 blocks. Without rows perBlock is 0 and one block remains.
    l.blocks = perBlock < 1 ? 1 : CeilDiv(l.rows, perBlock);
    if (l.blocks < 2)
        l.blockGap = 0;
    // Centres the blocks in the item, with the final block count. For the 4 rows above, (700 - 50
    // - 400) / 2 = 125.
    l.leftMargin = (itemWidth - (l.blocks - 1) * l.blockGap - sum * l.blocks) / 2;

    const SDeviceFont body = ToDeviceFont(table.GetDataFont(), device);
    const STextMetrics metrics = device.FontMetrics(body);
    const int h = metrics.height + metrics.externalLeading;
    // Needs the final block count, because rows that stand side by side on one line must share its
    // height.
    l.variableRows = l.blocks == 1 && std::none_of(shown.begin(), shown.end(), [](const STableColumnInfo* c) {
                         return c->notation == STableColumnInfo::kAutomatic;
                     });
    if (l.variableRows) {
        l.rowTops.assign(static_cast<std::size_t>(l.rows) + 1, 0);
        l.rowAllowances.assign(static_cast<std::size_t>(l.rows), 0);
        for (STableColumnInfo* c : shown) {
            const SPixelRect cell{0, 0, ColumnDrawPixels(*c, l.resolutionX), 0};
            // rows counts bound columns only, so the column's own count is cut to it to stay
            // inside the two lists.
            const int count = std::min(l.rows, static_cast<int>(c->GetRowCount()));
            for (int r = 0; r < count; ++r) {
                const int u = MeasureTableCell(device, body, cell, *c, static_cast<std::size_t>(r));
                const int v = GetExponentAllowance(device, body, *c, static_cast<std::size_t>(r));
                l.rowAllowances[r] = std::max(l.rowAllowances[r], v);
                // Until the sum below, entry r + 1 holds the height of row r without its
                // allowance. Height and allowance have separate maxima because plain cells move
                // down by the allowance too: at a line height of 16, an exponent cell (24 - 8)
                // beside a two-line text (32) makes a row of 32 + 8 = 40.
                l.rowTops[r + 1] = std::max(l.rowTops[r + 1], u - v);
            }
        }
        // Turns the heights into running tops, in rising order because each top builds on the one
        // before.
        for (int r = 0; r < l.rows; ++r)
            l.rowTops[r + 1] += l.rowAllowances[r] + l.rowTops[r];
        // A table without any column is a heading (its title, as the
        // summary and validation reports open with): it has no rows to miss.
        if (l.rows == 0 && table.GetColumnCount() > 0)
            l.noRowsHeight = device.WrappedTextHeight(body, CStr(FindResourceText(kTextNoRows)), itemWidth);
        return l;
    }
    for (STableColumnInfo* c : shown) {
        int a = 0;
        int line = h;
        // Exponent form adds half a line, and other number columns keep one line. Text columns can
        // wrap, so they are measured cell by cell, and the tallest cell sets the height for the
        // whole table.
        if (ColumnUsesExponentForm(*c)) {
            a = h / 2;
            line = 3 * h / 2;
        } else if (c->bound && c->bound->IsText()) {
            const SPixelRect cell{0, 0, ColumnDrawPixels(*c, l.resolutionX), 0};
            const std::size_t count = c->GetRowCount();
            for (std::size_t r = 0; r < count; ++r)
                line = std::max(line, MeasureTableCell(device, body, cell, *c, r));
        }
        l.allowance = std::max(l.allowance, a);
        l.rowHeight = std::max(l.rowHeight, line - a);
    }
    // Added once, after the loop, when the largest allowance of the columns is known.
    l.rowHeight += l.allowance;
    return l;
}

int PaginateTable(CReportTableData& table, const STableLayout& layout, const SPageLayout& page,
                  const SDeviceRect& deviceRect, const SAnchorPlacement* anchor,
                  std::vector<SPagePlacement>& placements)
{
    placements.clear();
    if (!page.HasBody())
        return -1;
    SPageStart s = StartOnPage(page, deviceRect.top, anchor);
    const int lines = layout.Lines();
    // Title, headings and, for a table without rows, the line that says so
    // (without it the items below were printed over that line).
    const int bands = layout.titleHeight + layout.headingHeight + layout.noRowsHeight;
    const int keep = std::clamp(table.GetKeepTogetherLines(), 0, lines);
    int need = 0;
    for (int j = 0; j < keep; ++j)
        need += layout.LineHeight(j);
    // Title, headings and kept lines that exactly fill the rest of the page still move to the next
    // one, unlike the break in the loop below, which accepts an exact fit.
    if (page.body.bottom <= s.y + bands + need) {
        ++s.page;
        s.y = page.body.top;
    }
    SPagePlacement current;
    current.page = s.page;
    current.dest = {deviceRect.left, s.y, deviceRect.right, s.y};
    int y = s.y + bands;
    for (int j = 0; j < lines; ++j) {
        const int hj = layout.LineHeight(j);
        // A page always takes at least one line, so a line taller than the
        // body cannot push the table onto page after empty page.
        if (page.body.bottom < y + hj && j > current.firstPart) {
            current.endPart = j;
            current.dest.bottom = y;
            placements.push_back(current);
            current.page += 1;
            current.firstPart = j;
            current.dest.top = page.body.top;
            current.firstPartFlag = false;
            y = page.body.top + bands;
        }
        y += hj;
    }
    current.endPart = lines;
    current.dest.bottom = y;
    // Closes the last page. A table without lines gets its single placement here, which holds the
    // bands alone.
    placements.push_back(current);
    // The placements lie on consecutive pages, so their count gives the last page.
    return s.page + static_cast<int>(placements.size()) - 1;
}
