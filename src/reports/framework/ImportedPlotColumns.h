#pragma once
// The plot columns of an imported pore-size distribution: x (pore width in
// the display unit given) and y for a plot-data kind.

#include "calc/CImportedPoreDataSet.h"

class CDataSetColumn;
class CUnitCategory;

// Clears both columns, then fills them from the distribution: kind 0 the
// cumulative curve (fromFirst), 1 boundaries and completed values, 2 dV/dD,
// 3 dV/dlog D (smooth), 4 or a failed derivative nothing. x is converted from
// angstrom by the unit (unchanged without one); both are cut to the shorter.
void GetPlotColumns(const CImportedPoreDistribution& data, CDataSetColumn& x, CDataSetColumn& y, SPoreDataKind kind,
                    const CUnitCategory* widthUnit, bool fromFirst, bool smooth);
