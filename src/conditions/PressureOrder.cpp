/*
 * Compares pressures by the text a user sees and checks a whole list for one rise followed by one
 * fall, applying that same comparison to neighbouring pairs.
 */
#include "conditions/PressureOrder.h"

#include "foundation/QuantityTypes.h"

int ComparePressures(double a, double b, const TFormatter<double>& formatter, double scale)
{
    if (formatter.FormatEdit(a * scale) == formatter.FormatEdit(b * scale))
        return 0;
    return a < b ? -1 : 1;
}

bool RisesThenFalls(const std::vector<double>& values, const TFormatter<double>& formatter, double scale)
{
    std::size_t i = 1;
    while (i < values.size() && ComparePressures(values[i - 1], values[i], formatter, scale) < 0)
        ++i;
    // An equal pair stops both loops, so i stays short of the end: 1, 2, 2 stops at i = 2 and
    // gives false.
    while (i < values.size() && ComparePressures(values[i - 1], values[i], formatter, scale) > 0)
        ++i;
    return i >= values.size();
}

const TFormatter<double>& ShownPressureFormatter(bool absolute, bool highAbsolute)
{
    if (!absolute)
        return DPressureRel::GetStaticFormatter();
    return highAbsolute ? DPressureAbsHigh::GetStaticFormatter() : DPressureAbs::GetStaticFormatter();
}
