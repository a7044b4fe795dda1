#pragma once
// The analyzer sends its pressures as single-precision numbers, and the
// relative pressures are worked out from them: digits past the seven a
// single carries are rounding noise (0.15 arrives as 0.15000001 and a
// nine-decimal column shows "0.150000010"). A report shows such a value
// rounded to seven significant digits, through its quantity's formatter.

#include "foundation/CStr.h"
#include "foundation/TFormattedNumeric.h"

// The value rounded to seven significant digits; non-finite values as they are.
double ToMeasuredPrecision(double value);

// A single value named in a label (the pressure a summary value was taken
// at): its edit text at the measured precision, without the zeros that end
// its decimals, so a target of 0.3 reads "0.3" and not "0.300000000" while
// a measured 0.2987654 keeps its digits. One decimal always stays; the
// decimals never pass the edit format's. Columns of numbers keep their
// format's fixed decimals instead, so they line up.
CStr MeasuredLabelText(const TFormattedNumeric<double>& quantity);
