#pragma once
// Columns of the status views' caption and value rows: each column as wide
// as its widest text plus a gap, the room left over shared out evenly, so
// that captions in long units ("Quantity (cm3/g STP)") do not run into the
// next column; when even that does not fit, the columns are equal.

#include "foundation/CStr.h"

#include <vector>

// The left edges of the columns and the right edge of the last (one more
// than there are columns), between left and right. `columns` holds each
// column's texts (its caption and its values).
std::vector<int> StatusColumnEdges(int left, int right, int gap, const std::vector<std::vector<CStr>>& columns);

// The text as it fits a width in the dialog font: whole, or cut at the end
// with an ellipsis (empty when not even that fits).
CStr FitStatusText(const CStr& text, int width);
