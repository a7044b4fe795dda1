/*
 * Repairs a thickness window in place after one bound was typed, moving the other and shifting
 * both at the ends of the scale.
 */
#include "reports/isotherm/ThicknessRangeRule.h"

namespace thickness_range {

bool AfterLowerTyped(double& lower, double& upper)
{
    if (lower < upper)
        return false;
    upper = lower + kGap;
    // Typing 998.95 over an upper bound of 500 gives 999.05, so both bounds move.
    if (upper > kMaximum) {
        upper = kMaximum;
        lower = kMaximum - kGap;
    }
    return true;
}

bool AfterUpperTyped(double& lower, double& upper)
{
    if (upper > lower)
        return false;
    lower = upper - kGap;
    if (lower < 0.0) {
        lower = 0.0;
        upper = kGap;
    }
    return true;
}

} // namespace thickness_range
