#pragma once
// What the t-plot, alpha-s and f-plot report types share: the range of
// their older records, the axes of their graphs.

#include <istream>

#include "foundation/BinaryIO.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CPressureRange.h"

class CRSGraphAxisData;

// The relative-pressure range an older layout stores as two numbers, lower
// and upper, in place of the range record. False when the stream ended.
inline bool ReadRangeAsTwoNumbers(std::istream& is, CPressureRange& range)
{
    const double lower = bin::Read<double>(is);
    const double upper = bin::Read<double>(is);
    range.Set(lower, upper, 1);
    return static_cast<bool>(is);
}

// The axes of a graph from its plot settings: each automatic from 0, or
// fixed to the stored ends in display units (x through xToDisplay, null:
// as stored; y, the quantity adsorbed, in its unit). An x range stored high
// to low is drawn reversed, and one with equal ends too where
// equalEndsReversed; the y axis never is. A null axis is passed over.
void ApplyPlotSettingsAxes(const CPlotData& plot, CRSGraphAxisData* x, CRSGraphAxisData* y,
                           double (*xToDisplay)(double), bool equalEndsReversed);
