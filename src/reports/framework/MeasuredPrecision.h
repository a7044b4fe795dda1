#pragma once
// Measured values in reports: the rounding to a measurement's seven digits
// (foundation/MeasuredDigits.h) and the label text of one such value.

#include "foundation/CStr.h"
#include "foundation/MeasuredDigits.h"
#include "foundation/TFormattedNumeric.h"

// A single value named in a label (the pressure a summary value was taken
// at): its edit text at the measured precision, without the zeros that end
// its decimals, so a target of 0.3 reads "0.3" and not "0.300000000" while
// a measured 0.2987654 keeps its digits. One decimal always stays; the
// decimals never pass the edit format's. Columns of numbers keep their
// format's fixed decimals instead, so they line up.
CStr MeasuredLabelText(const TFormattedNumeric<double>& quantity);
