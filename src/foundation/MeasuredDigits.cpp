/*
 * Rounds doubles to seven significant digits by writing them as decimal text and parsing that text
 * back, with the rounding done in the display unit before a value returns to base units.
 */
#include "foundation/MeasuredDigits.h"

#include <charconv>
#include <cmath>
#include <system_error>

double ToMeasuredPrecision(double value)
{
    if (!std::isfinite(value))
        return value;
    // Through the shortest decimal text of seven digits, independent of the
    // user's number locale.
    char text[40];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
    double rounded = value;
    // The parse ends at written.ptr because to_chars adds no terminating null.
    if (written.ec != std::errc() || std::from_chars(text, written.ptr, rounded).ec != std::errc())
        return value;
    return rounded;
}

double MeasuredDisplayValue(const TFormatter<double>& formatter, double value)
{
    return ToMeasuredPrecision(formatter.ToDisplay(value));
}

double MeasuredBaseValue(const TFormatter<double>& formatter, double value)
{
    return formatter.FromDisplay(MeasuredDisplayValue(formatter, value));
}
