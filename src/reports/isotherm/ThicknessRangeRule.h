#pragma once
// The thickness window of the t-plot line fit as its two option fields keep
// it (thicknesses in the base unit, ångström): the window never becomes
// empty or inverted and stays inside 0 to 999 with at least 0.1 between its
// bounds.
//
// After the lower bound was typed: when it is not below the upper bound,
// the upper bound becomes lower + 0.1; past 999 the window becomes 998.9 to
// 999. After the upper bound was typed: when it is not above the lower
// bound, the lower bound becomes upper - 0.1; below 0 the window becomes 0
// to 0.1. Each answers whether the other bound (or both) changed.

namespace thickness_range {

inline constexpr double kMaximum = 999.0;
inline constexpr double kGap = 0.1;

bool AfterLowerTyped(double& lower, double& upper);
bool AfterUpperTyped(double& lower, double& upper);

} // namespace thickness_range
