/*
 * Turns the axis settings kept with a plot into graph axis data, converting the stored ends to
 * display units before choosing between automatic and fixed scaling.
 */
#include "reports/isotherm/TPlotFamilyParts.h"

#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportGraphData.h"

namespace {

void ApplyStoredAxisRange(CRSGraphAxisData& axis, bool automatic, double a, double b, bool reversed)
{
    axis.autoMin = 0;
    if (automatic) {
        axis.minimum = 0.0;
        axis.autoMax = 1;
        return;
    }
    axis.autoMax = 0;
    // Ends stored as 10 and 2 become minimum 2, maximum 10 and scaleOption 1.
    axis.minimum = reversed ? b : a;
    axis.maximum = reversed ? a : b;
    axis.scaleOption = reversed ? 1 : 0;
}

} // namespace

void ApplyPlotSettingsAxes(const CPlotData& plot, CRSGraphAxisData* x, CRSGraphAxisData* y,
                           double (*xToDisplay)(double), bool equalEndsReversed)
{
    if (x) {
        const double a = xToDisplay ? xToDisplay(plot.minimum.x) : plot.minimum.x;
        const double b = xToDisplay ? xToDisplay(plot.maximum.x) : plot.maximum.x;
        // Ends 5 and 5 satisfy !(a < b) but not a > b.
        ApplyStoredAxisRange(*x, plot.xAuto != 0, a, b, equalEndsReversed ? !(a < b) : a > b);
    }
    if (y) {
        ApplyStoredAxisRange(*y, plot.yAuto != 0, DVolumeAds(plot.minimum.y).GetDisplayValue(),
                             DVolumeAds(plot.maximum.y).GetDisplayValue(), false);
        // The automatic branch returns before it writes scaleOption, so it is cleared here.
        y->scaleOption = 0;
    }
}
