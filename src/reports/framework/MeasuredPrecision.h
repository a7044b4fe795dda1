#pragma once
// The analyzer sends its pressures as single-precision numbers, and the
// relative pressures are worked out from them: digits past the seven a
// single carries are rounding noise (0.15 arrives as 0.15000001 and a
// nine-decimal column shows "0.150000010"). A report shows such a value
// rounded to seven significant digits, through its quantity's formatter.

// The value rounded to seven significant digits; non-finite values as they are.
double ToMeasuredPrecision(double value);
