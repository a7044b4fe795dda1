#pragma once
// The analyzer sends its pressures as single-precision numbers, and the
// relative pressures are worked out from them: digits past the seven a
// single carries are rounding noise (0.15 arrives as 0.15000001 and a
// nine-decimal column shows "0.150000010"). Reports and listings show such
// a value rounded to seven significant digits in the unit the user picked.

#include "foundation/TFormatter.h"

// The value rounded to seven significant digits; non-finite values as they are.
double ToMeasuredPrecision(double value);

// A measured value (base units) in the formatter's display unit, rounded to
// seven significant digits there: converted first, then rounded, so 304 mmHg
// reads 405.3001 mbar and not the 405.300096 that the rounded base value
// times the unit's factor gives.
double MeasuredDisplayValue(const TFormatter<double>& formatter, double value);

// The same value as a base value again, for a text written by a formatter
// (an edit text): the formatter's conversion gives back the rounded value.
double MeasuredBaseValue(const TFormatter<double>& formatter, double value);
