#pragma once
// The surface-area report types of the isotherm family (BET so far).

// Installs their factories into the gas-adsorption report list.
void InstallSurfaceAreaReportTypes();
