#pragma once
// The surface-area and isotherm report types (isotherm, BET, Langmuir,
// Freundlich, Temkin, t-plot, alpha-s, f-plot, heat of adsorption, reference
// isotherm, options, sample log, validation, summary).

// Installs the factories of the types built so far into the gas-adsorption
// report list (SetGasAdsReportTypeFactory); the program calls it once at
// start, before the report list is built. Ids without a type keep their
// stand-in.
void InstallIsothermReportTypes();
