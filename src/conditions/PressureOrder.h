#pragma once
// The order rule of the pressure lists a user edits (the dosing entries and
// the equilibration rows): the pressures rise strictly and may then fall
// strictly; no two neighbours are equal and nothing rises again once the
// fall began. Two pressures are equal when they read the same in the edit
// format of the formatter that shows them (what the user sees); otherwise
// their values decide. Stored values are multiplied by the scale first (1000
// for absolute pressures kept as mmHg / 1000).

#include "foundation/TFormatter.h"

#include <vector>

// -1, 0 or 1 as a is below, equal to (same edit text) or above b.
int ComparePressures(double a, double b, const TFormatter<double>& formatter, double scale);

// True when the values rise strictly and then fall strictly (either leg
// may be empty); fewer than two values always hold.
bool RisesThenFalls(const std::vector<double>& values, const TFormatter<double>& formatter, double scale);

// The formatter that shows (and parses) a pressure column: relative
// pressures, or absolute ones up to 1000 mmHg, or up to 7500 mmHg where the
// high-pressure range is on.
const TFormatter<double>& ShownPressureFormatter(bool absolute, bool highAbsolute);
