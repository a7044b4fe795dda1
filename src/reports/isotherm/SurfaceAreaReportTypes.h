#pragma once
// The surface-area report types of the isotherm family (BET, Langmuir,
// Freundlich, Temkin, f-plot).

// Installs their factories into the gas-adsorption report list.
void InstallSurfaceAreaReportTypes();
