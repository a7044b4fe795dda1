#pragma once
// The pore-size report types (BJH and Dollimore-Heal, Horvath-Kawazoe,
// DFT, Dubinin, MP).

// Installs the factories of the types built so far into the gas-adsorption
// report list (SetGasAdsReportTypeFactory); the program calls it once at
// start, before the report list is built. Ids without a type keep their
// stand-in.
void InstallPoreSizeReportTypes();
