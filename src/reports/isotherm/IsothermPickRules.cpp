/*
 * Stateless arithmetic for the marker: a default place, the place shown, and the choice made on
 * the drop.
 */
#include "reports/isotherm/IsothermPickRules.h"

#include <cmath>

double IsothermDefaultPickPressure(double firstRelative) { return firstRelative * kIsothermDefaultPickFactor; }

double IsothermMarkerPressure(double itemPressure, double defaultPressure)
{
    return itemPressure <= 0.0 ? defaultPressure : itemPressure;
}

int IsothermPickBranch(int summaryItem) { return summaryItem == 1 ? 1 : 0; }

double ChooseDroppedPressure(double dropped, double found, double defaultPressure, bool& tookFound)
{
    // Dropped at 0.30 with 0.28 found and 0.35 as default: 0.02 against 0.05 takes 0.28.
    tookFound = std::fabs(found - dropped) <= std::fabs(defaultPressure - dropped);
    return tookFound ? found : defaultPressure;
}
