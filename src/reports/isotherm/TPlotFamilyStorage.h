#pragma once
// What the alpha-s and f-plot records of older layouts share.

#include <istream>

#include "foundation/BinaryIO.h"
#include "reports/framework/CPressureRange.h"

// The relative-pressure range an older layout stores as two numbers, lower
// and upper, in place of the range record. False when the stream ended.
inline bool ReadRangeAsTwoNumbers(std::istream& is, CPressureRange& range)
{
    const double lower = bin::Read<double>(is);
    const double upper = bin::Read<double>(is);
    range.Set(lower, upper, 1);
    return static_cast<bool>(is);
}
