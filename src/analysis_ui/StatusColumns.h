#pragma once
// Columns of the status views' caption and value rows: each column as wide
// as its widest text plus a gap, the room left over shared out evenly, so
// that captions in long units ("Quantity (cm3/g STP)") do not run into the
// next column; when even that does not fit, the columns are equal
// (StatusColumnEdges) or go on in further bands below (StatusColumnBands).

#include "foundation/CStr.h"

#include <cstddef>
#include <vector>

// The left edges of the columns and the right edge of the last (one more
// than there are columns), between left and right. `columns` holds each
// column's texts (its caption and its values).
std::vector<int> StatusColumnEdges(int left, int right, int gap, const std::vector<std::vector<CStr>>& columns);

// One band of columns: the columns first to first + edges.size() - 2 and
// their edges, as StatusColumnEdges gives them.
struct SStatusColumnBand {
    std::size_t first = 0;
    std::vector<int> edges;
};

// The columns in as few bands as keep each column as wide as its widest
// text: all in one band when they fit side by side (the edges of
// StatusColumnEdges), else as many as fit in each band, in order, the last
// band's room shared out like the others'. A column wider than the whole
// room has a band of its own.
std::vector<SStatusColumnBand> StatusColumnBands(int left, int right, int gap,
                                                 const std::vector<std::vector<CStr>>& columns);

// The text as it fits a width in the dialog font: whole, or cut at the end
// with an ellipsis (empty when not even that fits).
CStr FitStatusText(const CStr& text, int width);
