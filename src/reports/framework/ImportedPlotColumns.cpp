/*
 * Turns an imported distribution into two parallel plot columns; only x goes through the unit
 * conversion.
 */
#include "reports/framework/ImportedPlotColumns.h"

#include <algorithm>

#include "foundation/CUnitCategory.h"
#include "reports/framework/CDataSetColumn.h"

void GetPlotColumns(const CImportedPoreDistribution& data, CDataSetColumn& x, CDataSetColumn& y, SPoreDataKind kind,
                    const CUnitCategory* widthUnit, bool fromFirst, bool smooth)
{
    x.Clear();
    y.Clear();
    CNumVector<double> xs;
    CNumVector<double> ys;
    GetImportedPlotData(data, kind, fromFirst, smooth, xs, ys);
    // Values pair by index: 5 x values and 4 y values give 4 points, and the fifth x is dropped.
    const std::size_t n = std::min<std::size_t>(xs.GetSize(), ys.GetSize());
    for (std::size_t i = 0; i < n; ++i) {
        x.AppendValue(widthUnit ? widthUnit->ToDisplay(xs[i]) : xs[i]);
        y.AppendValue(ys[i]);
    }
}
