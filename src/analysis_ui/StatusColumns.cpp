/*
 * Measures texts in the dialog font and divides a row's width into columns. StatusColumnBands
 * picks which columns go together and leaves their edges to StatusColumnEdges; FitStatusText
 * shortens a single text.
 */
#include "analysis_ui/StatusColumns.h"

#include "platform/ui/Windows.h"

#include <algorithm>
#include <cstddef>

std::vector<int> StatusColumnEdges(int left, int right, int gap, const std::vector<std::vector<CStr>>& columns)
{
    const int n = static_cast<int>(columns.size());
    std::vector<int> edges(columns.size() + 1, left);
    if (n == 0)
        return edges;
    std::vector<int> widths;
    int needed = 0;
    for (const std::vector<CStr>& texts : columns) {
        int w = gap;
        for (const CStr& text : texts)
            w = std::max(w, ui::GetDialogTextWidth(text) + gap);
        widths.push_back(w);
        needed += w;
    }
    const int room = right - left;
    for (int c = 0; c < n; ++c) {
        // Widths of 40 and 60 in a room of 120 leave 20 over, so the columns become 50 and 70.
        // When the widths do not fit, the texts are disregarded and each column gets room / n.
        const int w = needed <= room ? widths[static_cast<std::size_t>(c)] + (room - needed) / n : room / n;
        edges[static_cast<std::size_t>(c) + 1] = edges[static_cast<std::size_t>(c)] + w;
    }
    // Integer division can leave a few pixels: a room of 100 in three equal columns ends at 99, so
    // the last edge is set to right.
    edges.back() = right;
    return edges;
}

std::vector<SStatusColumnBand> StatusColumnBands(int left, int right, int gap,
                                                 const std::vector<std::vector<CStr>>& columns)
{
    std::vector<SStatusColumnBand> bands;
    const int room = right - left;
    std::size_t first = 0;
    while (first < columns.size()) {
        // As many columns as fit the room side by side, at least one.
        std::size_t end = first;
        int needed = 0;
        while (end < columns.size()) {
            int w = gap;
            for (const CStr& text : columns[end])
                w = std::max(w, ui::GetDialogTextWidth(text) + gap);
            // The first column of a band is taken even when it is too wide; otherwise end would
            // stay at first and the outer loop would not finish.
            if (end > first && needed + w > room)
                break;
            needed += w;
            ++end;
        }
        const std::vector<std::vector<CStr>> band(columns.begin() + static_cast<std::ptrdiff_t>(first),
                                                  columns.begin() + static_cast<std::ptrdiff_t>(end));
        bands.push_back({first, StatusColumnEdges(left, right, gap, band)});
        first = end;
    }
    return bands;
}

CStr FitStatusText(const CStr& text, int width)
{
    if (ui::GetDialogTextWidth(text) <= width)
        return text;
    const CStr ellipsis = u"\u2026"_s;
    for (int n = text.GetLength() - 1; n > 0; --n) {
        CStr cut = text.Left(n) + ellipsis;
        if (ui::GetDialogTextWidth(cut) <= width)
            return cut;
    }
    return CStr();
}
