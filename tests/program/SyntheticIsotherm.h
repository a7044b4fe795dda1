#pragma once
// A synthetic nitrogen isotherm at 77 K with known answers, and the sample
// file made from it by the program's own entered-points import.
//
// Below a relative pressure of 0.35 the quantity adsorbed follows the BET
// equation exactly (monolayer kBetMonolayer cm3 STP/g, constant kBetC), so
// the BET surface area is the monolayer's: kBetMonolayer x 6.02214e23 x
// 0.162 nm2 / 22414 cm3 = kKnownBetArea m2/g. Above it a film thickens on
// the walls (Harkins-Jura thickness) and cylindrical pores of a narrow
// normal distribution of diameters (mean kKnownPoreDiameter, deviation
// kPoreDiameterSpread) fill by capillary condensation at their Kelvin
// pressure, so the BJH distribution peaks at the mean diameter.

#include "datafiles/CFileSpec.h"

#include <string>

namespace synth {

inline constexpr double kBetMonolayer = 50.0;       // cm3 STP/g
inline constexpr double kBetC = 100.0;
inline constexpr double kKnownBetArea = 217.6;      // m2/g (50 x 4.3525)
inline constexpr double kKnownPoreDiameter = 6.0;   // nm
inline constexpr double kPoreDiameterSpread = 0.4;  // nm
inline constexpr double kPoreVolume = 0.30;         // cm3 liquid/g

// The points as entered-points text ("Relative Pressure" and cm3/g).
std::string IsothermText();

// Makes the sample file at path (mass 0.1 g, a description, isotherm, BET,
// t-plot and BJH adsorption chosen); false with the reason in why.
bool WriteSyntheticSample(const CFileSpec& path, std::string& why);

// The committed fixture's path in the source tree: the synthetic sample,
// or another fixture of the folder by its file name (DEMONSTRATION.SMP: the
// sample the demonstration job measured on the simulated analyzer).
CFileSpec FixturePath(const std::string& name = "SYNTHETIC.SMP");

// Brings the fixture into a program's folder through the program's own
// Save As (so the folder's attribute cache knows it), opening it from a copy
// under the data root: a data file opened in a folder gives that folder an
// attribute cache, and the source tree must stay as it is.
bool SaveFixtureAs(const std::string& target, const std::string& name = "SYNTHETIC.SMP");

} // namespace synth
