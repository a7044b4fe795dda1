#include "analysis_ui/StatusColumns.h"

#include "platform/ui/Windows.h"

#include <algorithm>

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
        const int w = needed <= room ? widths[static_cast<std::size_t>(c)] + (room - needed) / n : room / n;
        edges[static_cast<std::size_t>(c) + 1] = edges[static_cast<std::size_t>(c)] + w;
    }
    edges.back() = right;
    return edges;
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
