#pragma once
// Installs the factories of the isotherm report type and its companions
// into the gas-adsorption report list.
void InstallIsothermFamilyReportTypes();
