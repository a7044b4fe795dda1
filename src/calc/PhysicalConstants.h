#pragma once
// Physical constants shared by the reductions, in the values the stored
// results were computed with (CODATA 2010 for the Avogadro constant).

namespace physconst {

// Molecules per mole.
inline constexpr double kAvogadro = 6.02214129e23;

} // namespace physconst
