#pragma once
// The rules of the isotherm interactive editor's pressure pick: the user
// drags a marker on the isotherm to choose the relative pressure of one of
// the summary report's single-point items (0 adsorption total pore volume,
// 1 desorption total pore volume, 2 single-point surface area).

// A summary item without a pressure of its own (0 or less) shows its marker
// at this fraction (2/pi) of the main data set's first measured relative
// pressure: inside the measured range, clear of the first point.
constexpr double kIsothermDefaultPickFactor = 0.6366197730950255;

// The default marker pressure for the first measured relative pressure.
double IsothermDefaultPickPressure(double firstRelative);
// Where an item's marker stands: its pressure, or the default pressure
// when the item has none (0 or less).
double IsothermMarkerPressure(double itemPressure, double defaultPressure);
// The branch the dropped marker looks its point up on: the desorption
// branch (1) for the desorption total pore volume (item 1), else the
// adsorption branch (0).
int IsothermPickBranch(int summaryItem);
// Of the pressure found on the isotherm and the default pressure, the one
// nearer to where the marker was dropped; the found one on a tie.
// tookFound tells which was taken.
double ChooseDroppedPressure(double dropped, double found, double defaultPressure, bool& tookFound);
