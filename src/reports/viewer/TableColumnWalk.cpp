/*
 * Moves a selection through the columns of side-by-side blocks, finds the column at a point and
 * builds the column menu. The functions keep no state, so widths, visibility and block count come
 * in with the call. The hit test and the extent lookup run the same left-to-right pass with
 * different visitors, so they agree on where a column lies.
 */
#include "reports/viewer/TableColumnWalk.h"

STableSelection WalkTableColumn(const std::vector<bool>& shown, int blocks, STableSelection from, int direction)
{
    const int n = static_cast<int>(shown.size());
    if (n == 0 || blocks < 1)
        return from;
    STableSelection start = from;
    // The corrected position is where the walk leaves from: with column -1, a step right tries
    // column 1 before it comes round to column 0.
    if (start.column < 0 || start.column >= n)
        start.column = 0;
    if (start.block < 0 || start.block >= blocks)
        start.block = 0;
    STableSelection at = start;
    const int step = direction < 0 ? -1 : 1;
    // At most every (column, block) pair once.
    for (int i = 0; i < n * blocks; ++i) {
        at.column += step;
        if (at.column >= n) {
            at.column = 0;
            at.block = (at.block + 1) % blocks;
        } else if (at.column < 0) {
            at.column = n - 1;
            // Adding blocks keeps the remainder from going negative: with 2 blocks, left from
            // block 0 gives (0 + 2 - 1) % 2 = 1.
            at.block = (at.block + blocks - 1) % blocks;
        }
        if (at == start || shown[static_cast<std::size_t>(at.column)])
            return at;
    }
    return start;
}

namespace {

// Visits columns until visit answers true. A column beyond the end of shown counts as shown.
template <class F>
void WalkExtents(const std::vector<int>& widths, const std::vector<bool>& shown, int blocks, int blockGap,
                 int leftMargin, int resolution, F&& visit)
{
    int x = leftMargin;
    for (int b = 0; b < blocks; ++b) {
        if (b > 0)
            x += blockGap;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            if (c < shown.size() && !shown[c])
                continue;
            // Rounded down per column, before adding: 125 hundredths at 96 per inch give 120
            // pixels.
            const int w = widths[c] * resolution / 100;
            if (visit(static_cast<int>(c), b, x, x + w))
                return;
            x += w;
        }
    }
}

} // namespace

STableSelection TableColumnAtX(const std::vector<int>& widths, const std::vector<bool>& shown, int blocks,
                               int blockGap, int leftMargin, int resolution, int x)
{
    STableSelection hit;
    WalkExtents(widths, shown, blocks, blockGap, leftMargin, resolution, [&](int c, int b, int l, int r) {
        // The right edge belongs to the next column, so neighbours never both match.
        if (x >= l && x < r) {
            hit = {c, b};
            return true;
        }
        return false;
    });
    return hit;
}

std::pair<int, int> TableColumnExtent(const std::vector<int>& widths, const std::vector<bool>& shown, int blocks,
                                      int blockGap, int leftMargin, int resolution, STableSelection selection)
{
    std::pair<int, int> extent{0, 0};
    WalkExtents(widths, shown, blocks, blockGap, leftMargin, resolution, [&](int c, int b, int l, int r) {
        if (c == selection.column && b == selection.block) {
            extent = {l, r};
            return true;
        }
        return false;
    });
    return extent;
}

CStr TableColumnMenuCaption(const CStr& heading)
{
    std::u16string text = heading.Str();
    for (char16_t& ch : text)
        if (ch == u'\b' || ch == u'\n')
            ch = u' ';
    const std::size_t paren = text.find(u'(');
    if (paren != std::u16string::npos)
        text.resize(paren);
    return CStr(text);
}

std::vector<STableColumnMenuItem> BuildTableColumnMenu(const std::vector<CStr>& headings,
                                                       const std::vector<bool>& shown)
{
    std::vector<STableColumnMenuItem> items;
    for (std::size_t i = 0; i < headings.size(); ++i) {
        // A column without an entry in shown is listed as hidden.
        const bool isShown = i < shown.size() && shown[i];
        items.push_back({static_cast<unsigned>((isShown ? kCmdTableHideColumn : kCmdTableShowColumn) + i),
                         TableColumnMenuCaption(headings[i]), isShown});
    }
    return items;
}
