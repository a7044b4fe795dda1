#pragma once
// The first analysis a fresh data root can run as shipped: a nitrogen
// isotherm at six relative pressures across the BET range, with an entered
// saturation pressure. The shipped analysis-conditions file, the default
// sample made from it and the demonstration job all take these values, so
// what `porosa --demo` measures is what File > New Sample starts with.

#include <array>

namespace shipped {

// Target relative pressures P/Po, in measuring order: the default BET
// range of the BET report (0.05 to 0.30) in steps of 0.05.
inline constexpr std::array<double, 6> kTargets = {0.05, 0.10, 0.15, 0.20, 0.25, 0.30};
// The entered saturation pressure, mmHg (nitrogen boils at 760 mmHg near
// the 77.35 K of a liquid-nitrogen bath).
inline constexpr double kEnteredPo = 760.0;

// The krypton analysis shipped beside it: the same six targets (the BET
// range is the same for krypton), with krypton's saturation pressure over
// the liquid-nitrogen bath, mmHg (the supercooled liquid's, as the BET
// area of krypton is usually reduced with).
inline constexpr double kKryptonEnteredPo = 2.63;

} // namespace shipped
